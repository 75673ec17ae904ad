#pragma once
// Stations of measured points: single points and files of points from a
// data collector (name, code, Y, X, Z per line), written to a CSV table.
#include <filesystem>
#include <string>
#include <vector>

#include "core/station_equation.h"
#include "core/station_run.h"

namespace rs {

struct MeasuredPoint {
  std::string name;
  double x = 0, y = 0, z = 0;  // metres: X northing, Y easting
  bool hasZ = true;  // false: a csv or LandXML point without elevation (no height difference)
  bool readable = true;  // false: the line does not hold Y, X and Z as numbers
};

// The points of a point file in any of the instrument formats (name, code,
// Y, X, Z lines; the csv form with header 点名,X,Y,Z,编码; LandXML CgPoints),
// told apart by extension and content. `lines` are the file's point lines.
// Point files larger than this are refused before they are read.
inline constexpr std::uintmax_t kMaxPointFileBytes = 128u << 20;

struct PointFile {
  bool ok = false;
  std::string error;  // why it was not read (file, line, field)
  std::vector<std::string> lines;
  std::vector<MeasuredPoint> points;
};
PointFile ReadPointFile(const std::filesystem::path& path);
// True for the extensions the inverse screen accepts (".dat", ".txt", ".csv", ".xml").
bool IsPointFileName(const std::string& name);

// Result decimals from the field text: its first character read as a number, rounded.
int InverseDecimals(const std::string& fieldText);

// Station and offset texts of one point, as the single inverse shows them.
struct InverseResult {
  bool found = true;    // false: no foot point on the alignment (texts then as the core left them)
  std::string station;  // FormatStation of the station rounded to d decimals
  std::string offset;   // FormatFixed(offset, d)
  std::string elevation;
};
// X, Y in metres. With station equations the station is the design station
// ("#2" marked in a long chain's second pass).
InverseResult InvertPoint(Mxk& mxk, double x, double y, int decimals, const StationEquation& eq = {});

struct InverseBatchResult {
  bool written = false;
  std::filesystem::path file;
  int rows = 0;
  int outside = 0;     // points without a foot point ("平曲线超限！" in the station field)
  int unreadable = 0;  // lines that could not be read ("数据格式有误！" in the station field)
  bool cancelled = false;  // stopped on request; no file was written
  std::string error;
};
inline constexpr const char* kUnreadablePoint = "数据格式有误！";
// The closing message of a batch: done, and how many points were marked.
std::string InverseBatchSummary(const InverseBatchResult& r);
// Stations are design stations when the project has station equations. A stop
// asked through `progress` ends the batch leaving no file (`cancelled`).
InverseBatchResult RunInverseBatch(Mxk& mxk, Messages& msgs, const std::vector<MeasuredPoint>& points, int decimals,
                                   const Progress& progress = {});

}  // namespace rs
