#pragma once
// Point files exchanged with field instruments (total stations, GNSS
// controllers), in three formats:
//   csv      "点名,X,Y,Z,编码" with that header, UTF-8 with BOM;
//   dat      "点名,编码,Y,X,Z" without header, GB18030, CR LF (the classic
//            survey point file, also what data collectors give back);
//   landxml  <CgPoints> with <CgPoint name code>northing easting elevation.
// Writers take points in survey coordinates (X north, Y east); the reader
// tells the format by extension and content and gives the same points back.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

namespace fs = std::filesystem;

enum class PointFormat { Csv, Dat, LandXml };

struct FieldPoint {
  std::string name;
  std::string code;
  double x = 0;  // northing
  double y = 0;  // easting
  double z = 0;
  bool hasZ = false;  // false: the point has no elevation (field left empty)
  // false: a "点名,编码,Y,X,Z" line whose Y, X or Z is missing or not a number
  // (another separator, a cut line); its coordinates are not to be used.
  bool readable = true;
};

// "csv", "dat" or "landxml" (case-insensitive); nullopt for anything else.
std::optional<PointFormat> ParsePointFormat(std::string_view text);
// ".csv", ".dat", ".xml".
const char* PointFormatExtension(PointFormat f);

// The name of a stake: the station text (whole metres without decimals) and,
// off the centre line, the side (左/右) and the offset in shortest form:
// K1+250, K1+250左7.5, K1+250.125右12.25.
std::string StakePointName(double station, double offset, std::string_view prefix);
// Makes names unique within one file: a repeated name gets "-2", "-3" ...
void MakeNamesUnique(std::vector<FieldPoint>& points);

// The point file written beside a batch result file: "<result name>【放样点】"
// with the format's extension, never an existing file.
fs::path PointFileBeside(const fs::path& resultFile, PointFormat format);

// The bytes of a point file (names made unique first). Coordinates and
// elevations are written with 4 decimals.
std::string PointFileBytes(std::vector<FieldPoint> points, PointFormat format);
bool WritePointFile(const fs::path& path, const std::vector<FieldPoint>& points, PointFormat format,
                    std::string* error = nullptr);

struct PointFileContent {
  bool ok = false;
  PointFormat format = PointFormat::Dat;
  std::vector<FieldPoint> points;
  std::vector<std::string> lines;  // the lines as read (one per point for text formats)
  std::string error;               // why the file was not read (names file and line)
};
// Reads any of the three formats: ".xml" or text that starts with "<" is
// LandXML; a first line "点名,X,Y,Z,编码" (or ".csv" with that header) is
// the csv form; everything else is read as "点名,编码,Y,X,Z" lines.
// One "点名,编码,Y,X,Z" line. Missing or non-numeric fields read 0, and the
// point is marked unreadable unless Y, X and Z are all numbers.
FieldPoint ParseDatLine(std::string_view line);

PointFileContent ReadFieldPoints(const fs::path& path);
PointFileContent ParseFieldPoints(std::string_view bytes, const std::string& fileNameForMessages);

}  // namespace rs
