#pragma once
// A line element known by its two end points, its two end radii and its
// length: its kind, clothoid parameter A, total turning angle and the tangent
// azimuths at both ends; points on it; and its input and report files.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace rs {

class Messages;
class Mxk;

inline constexpr const char* kTwoPointSpiralInputFile = "揪心曲线参数.txt";
inline constexpr const char* kTwoPointSpiralReportFile = "揪心曲线结果.txt";

// The texts of the input boxes.
struct TwoPointSpiralInput {
  std::string x1, y1, r1;  // start point and radius
  std::string x2, y2, r2;  // end point and radius
  std::string l;           // element length (may be empty for a straight or an arc)
};

// The texts of the result boxes. Every solution sets all four; a rejected
// input leaves them empty.
struct TwoPointSpiralResult {
  std::string a;                 // clothoid parameter, 6 decimals
  std::string o;                 // total turning angle, "+" or "-" and °′″ text
  std::string q1;                // start tangent azimuth, °′″ text
  std::string q2;                // end tangent azimuth, °′″ text
  std::optional<std::string> l;  // the length written back for a straight or an arc
};

// Solves the element; each finding or rejection is shown through `msgs`.
// The chord is measured with mxk.PointInverse and the trial element laid out
// with mxk.ElementPoint, so their records hold this call's values afterwards.
TwoPointSpiralResult SolveTwoPointSpiral(const TwoPointSpiralInput& in, Mxk& mxk, Messages& msgs);

// A point on the solved element by distance from the start, offset and angle.
struct TwoPointSpiralPointInput {
  TwoPointSpiralInput element;
  std::string startAzimuth;  // the °′″ text of the start tangent (or DDDMMSS.ss)
  std::string distance;
  std::string offset;
  std::string angle;  // D.MMSS, from the tangent to the offset direction
};
struct TwoPointSpiralPointResult {
  std::string x, y;     // 4 decimals
  std::string azimuth;  // tangent azimuth at the point, °′″ text
};
TwoPointSpiralPointResult TwoPointSpiralPoint(const TwoPointSpiralPointInput& in, Mxk& mxk);

// Appends the input record (six lines) to the input file. Returns false when
// nothing was written (empty data or a file error, each reported).
bool SaveTwoPointSpiralInput(const std::filesystem::path& file, const TwoPointSpiralInput& in,
                             std::chrono::system_clock::time_point now, Messages& msgs);
// Reads the first record of the input file; nullopt (after the two messages)
// when the file is missing or its first item is empty.
std::optional<TwoPointSpiralInput> LoadTwoPointSpiralInput(const std::filesystem::path& file, Messages& msgs);

// Appends the report of the current box texts to the report file.
bool SaveTwoPointSpiralReport(const std::filesystem::path& file, const TwoPointSpiralInput& in,
                              const TwoPointSpiralResult& result, std::chrono::system_clock::time_point now,
                              Messages& msgs);

// The text of the help box.
std::string TwoPointSpiralHelp(std::chrono::system_clock::time_point now);

}  // namespace rs
