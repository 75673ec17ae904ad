#pragma once
// One vertical curve typed by hand: the elevation at a station by the
// traditional parabola or the exact circle, crest or sag, external distance
// and tangent lengths; and a batch table of both formulas side by side.
#include <filesystem>
#include <optional>
#include <string>

#include "sheet/workbook.h"

namespace rs {

class Messages;
class Mxk;

inline constexpr const char* kSingleVcBatchStem = "单条竖曲线批量计算";

struct SingleVcInput {
  std::string k, h, r;     // PVI station, elevation, radius
  std::string i1, i2;      // incoming and outgoing grade, per cent
  std::string s;           // station to compute; batch start
  std::string interval;    // batch interval
  std::string end;         // batch end station
  bool exact = false;      // the circle ("精确公式") instead of the parabola ("传统公式")
};

struct SingleVcPoint {
  std::string elevation;  // A8, 4 decimals
  std::string shape;      // A9: "凸" crest, "凹" sag
  std::string external;   // A10: external distance, shortest form
  std::string t1, t2;     // A11, A12: tangent lengths, 3 decimals
};
// Evaluates through mxk.VcParabola / mxk.VcCircle (their tangent values stay set).
// nullopt when the curve is refused (a negative radius: crest or sag follows
// from the grades), with the message shown through `msgs`.
std::optional<SingleVcPoint> SingleVcCompute(const SingleVcInput& in, Mxk& mxk, Messages& msgs);
// The message for a curve that cannot be evaluated; empty when it can.
std::string SingleVcProblem(const SingleVcInput& in);

// The batch table; nullopt when the curve or the batch fields are incomplete
// or the interval cannot end the table (each reported, except a missing curve).
std::optional<Workbook> SingleVcBatchWorkbook(const SingleVcInput& in, Mxk& mxk, Messages& msgs);
// Builds the table and saves it in `folder` under a new name; the path written.
std::optional<std::filesystem::path> SingleVcBatch(const SingleVcInput& in, Mxk& mxk,
                                                   const std::filesystem::path& folder, Messages& msgs);

}  // namespace rs
