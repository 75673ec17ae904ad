#pragma once
// Rows of the parameter files and their one reader and one writer each.
//
// Readers follow the comma-separated field stream of the files: fields are
// separated by "," and line ends, surrounding blanks are ignored, a field in
// double quotes is read without them, every field is read with TextToNumber,
// and rows are taken `fieldsPerRow` fields at a time in file order.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

namespace fs = std::filesystem;

struct LineElement {
  double k0 = 0;       // start station
  double k1 = 0;       // end station
  double x0 = 0;       // start X (northing)
  double y0 = 0;       // start Y (easting)
  double azimuth = 0;  // start azimuth, D.MMSS
  double r1 = 0;       // start radius: right +, left -, 0 = straight
  double r2 = 0;       // end radius
};

struct ProfilePoint {
  double station = 0;
  double elevation = 0;
  double radius = 0;
};

// One row of a width file (band widths, metres) or slope file (per cent).
struct WidthRow {
  double station = 0;
  double band[3] = {0, 0, 0};
};
using SlopeRow = WidthRow;

// The fields of a text, split at "," and line ends (quotes and blanks removed).
std::vector<std::string> SplitFields(std::string_view text);
// Numbers of a file's field stream, grouped by `fieldsPerRow`; a missing file
// gives no rows; an incomplete last row is dropped.
std::vector<std::vector<double>> ReadNumberRows(const fs::path& path, int fieldsPerRow);
// The same rows from a file's decoded text.
std::vector<std::vector<double>> ParseNumberRows(std::string_view text, int fieldsPerRow);

std::vector<LineElement> ReadAlignment(const fs::path& path);
std::vector<ProfilePoint> ReadProfile(const fs::path& path);
std::vector<WidthRow> ReadWidthRows(const fs::path& path);  // width and slope files alike

// The lines as the editors write them.
std::string AlignmentLine(const LineElement& e);
std::string ProfileLine(const ProfilePoint& p);
std::string WidthLine(const WidthRow& w);
std::string SlopeLine(const SlopeRow& s);
bool WriteAlignment(const fs::path& path, const std::vector<LineElement>& rows, std::string* error = nullptr);
bool WriteProfile(const fs::path& path, const std::vector<ProfilePoint>& rows, std::string* error = nullptr);
bool WriteWidthRows(const fs::path& path, const std::vector<WidthRow>& rows, std::string* error = nullptr);
bool WriteSlopeRows(const fs::path& path, const std::vector<SlopeRow>& rows, std::string* error = nullptr);

// The rows of a table file's decoded text (as ParseNumberRows) and, in the
// same pass, the first problem CheckTableFile reports for it ("" when sound).
struct ParsedTable {
  std::vector<double> values;  // complete rows only, one after the other
  size_t fieldsPerRow = 0;
  std::string problem;
  size_t Rows() const { return fieldsPerRow ? values.size() / fieldsPerRow : 0; }
  const double* Row(size_t i) const { return values.data() + i * fieldsPerRow; }
};
ParsedTable ParseTable(std::string_view text, int fieldsPerRow, std::string_view fileName);

// Checks a parameter file for lines that are not `fieldsPerRow` numbers.
// Returns an empty text when the file is sound, else a message naming the
// file and the first bad line.
std::string CheckTableFile(const fs::path& path, int fieldsPerRow);

}  // namespace rs
