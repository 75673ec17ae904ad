#pragma once
// Rows of the parameter files and their one reader and one writer each.
//
// Readers follow the comma-separated field stream of the files: fields are
// separated by "," and line ends, surrounding blanks are ignored, a field in
// double quotes is read without them, every field is read with TextToNumber,
// and rows are taken `fieldsPerRow` fields at a time in file order.
#include <filesystem>
#include <string>
#include <vector>

namespace rs {

namespace fs = std::filesystem;

struct ElementGeometry;

struct LineElement {
  double k0 = 0;       // start station, metres
  double k1 = 0;       // end station, metres
  double x0 = 0;       // start X (northing), metres
  double y0 = 0;       // start Y (easting), metres
  double azimuth = 0;  // start azimuth, D.MMSS, clockwise from north
  double r1 = 0;       // start radius, metres: right +, left -, 0 = straight
  double r2 = 0;       // end radius, metres
};

// A grade-change point of the vertical profile.
struct ProfilePoint {
  double station = 0;    // metres
  double elevation = 0;  // metres
  double radius = 0;     // vertical-curve radius, metres; 0 = plain break in grade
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

// The rows of a parameter file after the check of its kind (below); a file
// with errors gives no rows (the report says why).
struct TableReport;
std::vector<LineElement> ReadAlignment(const fs::path& path, TableReport* report = nullptr);
std::vector<ProfilePoint> ReadProfile(const fs::path& path, TableReport* report = nullptr);
std::vector<WidthRow> ReadWidthRows(const fs::path& path, TableReport* report = nullptr);  // widths and slopes

// The lines as the editors write them.
std::string AlignmentLine(const LineElement& e);
std::string ProfileLine(const ProfilePoint& p);
std::string WidthLine(const WidthRow& w);
std::string SlopeLine(const SlopeRow& s);
bool WriteAlignment(const fs::path& path, const std::vector<LineElement>& rows, std::string* error = nullptr);
bool WriteProfile(const fs::path& path, const std::vector<ProfilePoint>& rows, std::string* error = nullptr);
bool WriteWidthRows(const fs::path& path, const std::vector<WidthRow>& rows, std::string* error = nullptr);
bool WriteSlopeRows(const fs::path& path, const std::vector<SlopeRow>& rows, std::string* error = nullptr);

// Checks a parameter file for lines that are not `fieldsPerRow` numbers.
// Returns an empty text when the file is sound, else a message naming the
// file and the first bad line.
std::string CheckTableFile(const fs::path& path, int fieldsPerRow);

// ---- The check of each parameter file kind ----
// One reader and one check per kind: every line must decode (UTF-8 or
// GB18030), hold exactly the kind's number of fields, each a finite number of
// sane size; then the rows must make sense together (stations in order,
// elements contiguous, vertical curves apart). Errors refuse the table;
// warnings leave it usable but are shown to the user.
enum class TableKind { Alignment, Profile, Width, Slope };
int FieldsPerRow(TableKind kind);
// The kind of a parameter file by its name (平曲线参数.txt …); Width for the
// width files, Slope for the slope files.
TableKind TableKindOfFile(std::string_view fileName);

struct TableReport {
  std::vector<std::string> errors;    // each names the file, the line and what is wrong
  std::vector<std::string> warnings;  // each names the file and the rows concerned
  bool ok() const { return errors.empty(); }
  // The errors (else the warnings), one per line.
  std::string Text() const;
};

// The numbers of a table, one row per non-blank line (empty when it has errors).
struct TableRows {
  std::vector<std::vector<double>> rows;
  std::vector<int> lines;  // 1-based line number of each row
  TableReport report;
};
// Reads and checks the raw bytes of a table; `fileName` names it in the messages.
TableRows ParseTable(TableKind kind, std::string_view bytes, std::string_view fileName);
// The same on a file; a missing file is an empty, sound table.
TableRows ReadTable(TableKind kind, const fs::path& path);
TableReport CheckTable(TableKind kind, const fs::path& path);

// The check of rows already in memory (the editors and the workbook
// conversion, before they save): `lines` gives the line or row number to name
// per row (1, 2, … when empty).
// `geometry`, when given, receives what the check worked out of each element
// (start azimuth in radians, curvatures), one per row, for the computations
// that follow.
TableReport CheckAlignmentRows(const std::vector<LineElement>& rows, std::string_view name,
                               const std::vector<int>& lines = {}, std::vector<ElementGeometry>* geometry = nullptr);
TableReport CheckProfileRows(const std::vector<ProfilePoint>& rows, std::string_view name,
                             const std::vector<int>& lines = {});
TableReport CheckStationRows(const std::vector<WidthRow>& rows, std::string_view name,
                             const std::vector<int>& lines = {});

// The typed rows of a table's bytes after the check of its kind, as
// ParseTable reads them (no rows when the check finds errors); the alignment
// also hands on what its check worked out of each element.
std::vector<LineElement> ParseAlignment(std::string_view bytes, std::string_view fileName, TableReport& report,
                                        std::vector<ElementGeometry>* geometry = nullptr);
std::vector<ProfilePoint> ParseProfile(std::string_view bytes, std::string_view fileName, TableReport& report);
// Widths (kind Width) or slopes (kind Slope).
std::vector<WidthRow> ParseWidthRows(TableKind kind, std::string_view bytes, std::string_view fileName,
                                     TableReport& report);

// Typed rows of a checked table.
std::vector<LineElement> AlignmentRows(const TableRows& t);
std::vector<ProfilePoint> ProfileRows(const TableRows& t);
std::vector<WidthRow> WidthRows(const TableRows& t);

}  // namespace rs
