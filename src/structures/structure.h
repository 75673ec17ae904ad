#pragma once
// Structures crossing the road (culverts, underpasses, channels) with their
// four splayed wing walls: the corner geometry in the three skew modes, the
// structure screen's computation, its record file, result file and plan
// drawing, and the wing-wall slope side calculator.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/point_files.h"
#include "core/station_equation.h"
#include "structures/plan_file.h"

namespace rs {

class Cad;
class Messages;
class Mxk;
class Workspace;

// 斜交斜做: ends parallel to the road; 斜交正做: ends square to the axis;
// 斜交斜斜做: each end at its own angle to the axis.
enum class SkewMode { Skew = 1, Square = 2, SkewSkew = 3 };

// Angles in radians, lengths in metres.
struct StructureShape {
  SkewMode mode = SkewMode::Skew;
  double alpha = 0;  // crossing angle, clockwise from the forward tangent to the axis (right end)
  double theta = 0;  // wing-wall splay
  double beta = 0, gamma = 0;     // end angles of the left and right barrel ends (SkewSkew)
  double delta = 0, epsilon = 0;  // end angles of the left and right wing walls (SkewSkew)
  double a = 0, b = 0;  // axis lengths to the left and right end
  double c = 0, d = 0;  // wing-wall lengths along the axis beyond the ends
  double e = 0;         // width square to the axis
};

// "前" is the side of increasing stations, "后" the other; "左" the a-end.
struct StructurePoints {
  // BarrelPoints, cells 1..12 in this order:
  Pt leftMid;     // 1,2   左中
  Pt rightMid;    // 3,4   右中
  Pt leftFront;   // 5,6   左前
  Pt leftBack;    // 7,8   左后
  Pt rightFront;  // 9,10  右前
  Pt rightBack;   // 11,12 右后
  // WingWallPoints, cells 1..12 in this order:
  Pt wingLeftMid;    // 1,2   八左中2
  Pt wingRightMid;   // 3,4   八右中5
  Pt wingLeftFront;  // 5,6   八左前1
  Pt wingLeftBack;   // 7,8   八左后3
  Pt wingRightFront; // 9,10  八右前4
  Pt wingRightBack;  // 11,12 八右后6
};

// The points about centre `c` with tangent azimuth `t` (radians). A shape whose
// divisors vanish (an end or wing wall parallel to its reference line) has no
// points: nullopt, with the message to show in *problem.
std::optional<StructurePoints> StructureGeometry(Pt c, double t, const StructureShape& shape, std::string* problem);

// The fields of the structure screen as typed (screen defaults).
struct StructureFields {
  std::string station;                // PK 结构桩号
  std::string crossingAngle = "90";   // PJ 斜交角α
  std::string leftEndAngle = "90";    // PJJ 斜做角β
  std::string rightEndAngle = "90";   // PJJJ γ
  std::string wingSplayAngle = "30";  // PJJJJ 八字墙转角θ
  std::string leftWingAngle;          // PJ1 八墙夹角δ
  std::string rightWingAngle;         // PJ2 八墙夹角ε
  std::string leftLength;             // A1 左距a
  std::string rightLength;            // B1 右距b
  std::string leftWingLength;         // C1 八字墙左距c
  std::string rightWingLength;        // D1 八字墙右距d
  std::string width;                  // E1 涵宽e
  SkewMode mode = SkewMode::Skew;     // XZ / ZZ / XX
};

// The 24 point boxes: X[1..6], Y[1..6] (左前, 左后, 右前, 右后, 左中, 右中) and
// BX[1..6], BY[1..6] (八左前1, 八左中2, 八左后3, 八右前4, 八右中5, 八右后6); index 0 unused.
struct StructureBoxes {
  std::array<std::string, 7> x, y, bx, by;
  bool Empty() const { return x[1].empty() && bx[6].empty(); }
};
StructureBoxes BoxesOf(const StructurePoints& p);

// What 结构坐标计算 produced.
struct StructureComputation {
  // NoSuchStation: the station names no point (a short chain's gap, a
  // misplaced "#2") or the project's break file fails its check.
  enum class Stop { None, MissingData, MissingSkewAngles, BadAngle, OutOfRange, NoSuchStation };
  Stop stop = Stop::None;
  bool centreShown = false;           // X0, Y0, Z0, TX refreshed (from step 3 on)
  std::string x0, y0, z0, tx;         // centre X, Y, design elevation, tangent azimuth texts
  Pt centre;                          // StructureCentre
  double tangent = 0;                 //   and its tangent azimuth T (radians)
  std::optional<StructurePoints> points;  // set when the points were computed
  bool clearPoints = false;           // the point boxes are emptied (station outside the alignment)
};

// The computation behind 计算 and 平面展图: checks, centre, points. The station
// field is a design station (unmarked in a long chain's stretch: the first
// pass; "#2": the second), computed at the continuous station it names. Messages of
// the checks go through `msgs`. A station outside the alignment shows the
// out-of-range text in the centre boxes and gives no points: the point boxes
// are emptied rather than filled with points about (0, 0).
StructureComputation ComputeStructure(Mxk& mxk, Messages& msgs, const StructureFields& f);

inline constexpr const char* kStructureComputed = "结构物坐标计算完毕，请自行展图或保存！";
inline constexpr const char* kStructureSaved = "结构物坐标保存完毕，请自行查看表格！";

// ---- Record file 结构物参数.txt ----
std::vector<std::string> ReadStructureRecords(const Workspace& ws);
// Fills the fields from a record line; missing fields leave theirs unchanged.
void ApplyStructureRecord(const std::string& line, StructureFields& f);
// Why line `lineNo` (1-based) of the record file `file` cannot be applied
// (file, line and field named), or "" when it can.
std::string StructureRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line);
// 记录: checks and appends. In Skew and Square mode β, γ, δ, ε are emptied in `f`.
enum class RecordOutcome { Added, Missing, MissingSkewAngles, Failed };
RecordOutcome AppendStructureRecord(const Workspace& ws, StructureFields& f, Messages& msgs);

// ---- Result file 结构物坐标[station].csv ----
// The station in the name and in line 1 is the design station of the field,
// with "#2" for a second pass (FieldStationText).
std::filesystem::path StructureResultPath(const Workspace& ws, const std::string& pkText);
// The file's lines from the station text and the boxes' current texts.
std::vector<std::string> StructureResultLines(const std::string& stationText, const StructureBoxes& boxes);
// Writes the result file (replacing an old one); false with a message when it fails.
bool WriteStructureResult(const Workspace& ws, const std::string& pkText, const StructureBoxes& boxes,
                          Messages& msgs, std::filesystem::path* written = nullptr);

// The twelve points of the result file as points of a field instrument,
// named by station and point name (K1+250左前 …), code 结构物; the
// coordinates are the boxes' texts, as the result file holds them.
std::vector<FieldPoint> StructureFieldPoints(DesignStation station, const std::string& prefix, const StructureBoxes& b);

// ---- Plan drawing ----
struct StructureDrawingInput {
  Pt centre;                 // StructureCentre
  double tangent = 0;        //   and T
  StructurePoints points;    // the last complete computation
  std::string stationText;   // FieldStationText of the station typed now
  double pjNumber = 90;      // the number typed in 斜交角α (chooses the label side)
};
// Attaches to the plan drawing, draws outline, axis and station label, zooms,
// asks and saves. False when nothing was drawn.
bool DrawStructure(Cad& cad, const Workspace& ws, Messages& msgs, const StructureDrawingInput& in);

// ---- Side calculator 八字墙斜坡平面长cd ----
// Plan length of a wing-wall slope: height × ratio / sin(angle), 3 decimals.
// nullopt after showing the range message when the angle is not strictly
// between 0 and 180 (the screen then sets the angle back to "90").
std::optional<std::string> WingSlopeLength(const std::string& height, const std::string& ratio,
                                           const std::string& angleDms, Messages& msgs);

}  // namespace rs
