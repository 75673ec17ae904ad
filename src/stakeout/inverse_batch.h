#pragma once
// Stations of measured points: single points and files of points from a
// data collector (name, code, Y, X, Z per line), written to a CSV table.
#include <filesystem>
#include <string>
#include <vector>

#include "core/station_run.h"

namespace rs {

struct MeasuredPoint {
  std::string name;
  double x = 0, y = 0, z = 0;
};

// One line of a point file: name, code, Y (east), X (north), Z; missing
// fields read 0.
MeasuredPoint ParsePointLine(const std::string& line);
// Every non-blank line of a point file, in order (the file is read as UTF-8 or GB18030).
struct PointFile {
  bool ok = false;
  std::vector<std::string> lines;
  std::vector<MeasuredPoint> points;
};
PointFile ReadPointFile(const std::filesystem::path& path);
// True for the extensions the inverse screen accepts (".dat", ".txt").
bool IsPointFileName(const std::string& name);

// Result decimals from the field text: its first character read as a number, rounded.
int InverseDecimals(const std::string& fieldText);

// Station and offset texts of one point, as the single inverse shows them.
struct InverseResult {
  std::string station;  // FormatStation of the station rounded to d decimals
  std::string offset;   // FormatFixed(offset, d)
  std::string elevation;
};
InverseResult InvertPoint(Mxk& mxk, double x, double y, int decimals);

struct InverseBatchResult {
  bool written = false;
  std::filesystem::path file;
  int rows = 0;
  std::string error;
};
InverseBatchResult RunInverseBatch(Mxk& mxk, Messages& msgs, const std::vector<MeasuredPoint>& points, int decimals,
                                   const ProgressFn& progress = {});

}  // namespace rs
