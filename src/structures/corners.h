#pragma once
// The stand-alone structure corner calculator: the four corners of a barrel
// from its centre point and the road's tangent azimuth there, without any
// alignment, and its result file in the project root.
#include <array>
#include <optional>
#include <string>

#include "structures/plan_file.h"

namespace rs {

class Messages;
class Workspace;

struct CornerShape {
  bool square = false;  // false: 斜交斜做 (edges parallel to the road); true: 斜交正做
  double tangent = 0;   // T, radians
  double alpha = 0;     // radians, clockwise from the tangent to the axis
  double a = 0, b = 0;  // axis lengths to the left and right end
  double c = 0, d = 0;  // widths from the axis to the front and back edge
};

// 左前, 左后, 右前, 右后 about centre `c`; nullopt when the skew edges cannot be
// built (α of 0 or 180 in 斜交斜做).
std::optional<std::array<Pt, 4>> StructureCorners(Pt c, const CornerShape& shape);

// The calculator's eight fields as typed; `square` is the option 斜交正做.
struct CornerFields {
  std::string centreX;               // X0 结构中心X
  std::string centreY;               // Y0 结构中心Y
  std::string tangentAzimuth;        // TX 结构切线角
  std::string crossingAngle = "90";  // PJ 右夹角α
  std::string leftLength;            // a1 左距a
  std::string rightLength;           // b1 右距b
  std::string frontWidth;            // c1 前距c
  std::string backWidth;             // d1 后距d
  bool square = false;               // ZZ 斜交正做
};

// 计算: the eight result texts X[1..4], Y[1..4] (index 0 unused), each rounded
// to 4 decimals and shown as "0.0000"; nullopt after a message when a field is
// empty or the angle is unusable. A completed computation closes with the
// message the screen has always shown.
struct CornerTexts {
  std::array<std::string, 5> x, y;
};
std::optional<CornerTexts> ComputeCorners(const CornerFields& f, Messages& msgs);

inline constexpr const char* kCornerFile = "结构物坐标.csv";
inline constexpr const char* kCornersSaved = "结构坐标保存完毕，请自行查看表格！";

// 保存: writes ProjectRoot/结构物坐标.csv from the result boxes' texts and
// shows the completion message; a failed write shows its reason.
bool WriteCornerResult(const Workspace& ws, const CornerTexts& boxes, Messages& msgs);

}  // namespace rs
