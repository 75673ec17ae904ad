#pragma once
// Bridge substructure pier by pier: the corners of the two cap beams, the four
// column centres and the corners of the two pile caps at a pier station, the
// bridge screen's stepping from pier to pier, its record file, and the batch
// run over every pier with its result file and plan drawing.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/point_files.h"
#include "core/progress.h"
#include "structures/plan_file.h"
#include "structures/structure.h"

namespace rs {

class Cad;
class Messages;
class Mxk;
class Workspace;

// The fields of the bridge screen as typed (screen defaults).
struct BridgeFields {
  std::string bridgeName;        // KM 项目名称
  std::string firstPierStation;  // KQ 起点桩号
  std::string lastPierStation;   // KZ 终点桩号
  std::string span;              // KJ 桥梁跨径
  std::string firstSerial;       // KX 起始序号
  // Cap beams.
  std::string capAxisAngle = "90";      // J1 斜交α
  std::string capLeftEndAngle = "90";   // J2 斜做β
  std::string capRightEndAngle = "90";  // J3 斜做γ
  std::string capInnerOffset;           // a1 中距a
  std::string capLength;                // b1 盖长b
  std::string capWidth;                 // c1 盖度c
  // Columns.
  std::string columnAngle;        // J4 斜交α
  std::string columnInnerOffset;  // a2 偏中距a
  std::string columnSpacing;      // b2 柱间距b
  std::string columnDiameter;     // c2 柱直径d
  // Pile caps.
  std::string pileCapAxisAngle;      // J5 斜交α
  std::string pileCapLeftEndAngle;   // J6 斜交β
  std::string pileCapRightEndAngle;  // J7 斜交γ
  std::string pileCapInnerOffset;    // a3 偏距a
  std::string pileCapLength;         // b3 台长b
  std::string pileCapWidth;          // c3 台宽c
  bool pileCaps = false;             // Check1 承台
};

// Angles in radians, lengths in metres.
struct PierShape {
  double alpha1 = 0, beta1 = 0, gamma1 = 0, a1 = 0, b1 = 0, c1 = 0;  // cap beams
  double alpha2 = 0, a2 = 0, b2 = 0;                                 // columns
  bool pileCaps = false;
  double alpha3 = 0, beta3 = 0, gamma3 = 0, a3 = 0, b3 = 0, c3 = 0;  // pile caps
};
PierShape PierShapeOf(const BridgeFields& f);

// PierPoints, cells 1..56 as X,Y pairs in this order.
struct PierPoints {
  std::array<Pt, 4> capAxis;   // 1-8   A1 left outer, A2 left inner, A3 right inner, A4 right outer
  std::array<Pt, 8> cap;       // 9-24  cap-beam corners 1# .. 8#
  std::array<Pt, 4> column;    // 25-32 column centres 0 .. 3
  std::array<Pt, 4> pileAxis;  // 33-40 pile-cap axis points B1 .. B4
  std::array<Pt, 8> pileCap;   // 41-56 pile-cap corners 1# .. 8#
  double Cell(int i) const;    // 1..56
};

// The points about centre `c` with tangent azimuth `t`; pile caps only when the shape has them.
PierPoints PierGeometry(Pt c, double t, const PierShape& shape);

// One pier computed on the alignment.
struct PierResult {
  bool inRange = false;   // the station lies on the alignment
  double x = 0, y = 0;    // centre, read back from the 4-decimal texts
  double tangent = 0;     // T, radians
  std::string azimuthText;  // the tangent azimuth text (or the out-of-range text)
  PierPoints points;
};
// ComputePierPoints: StakeCoordinates(s, 0, 90), then the points.
PierResult ComputePierPoints(Mxk& mxk, double station, const PierShape& shape);

// The checks before a pier is computed (stepping and batch run): fields
// present, pile-cap fields present when 承台 is ticked, a span that advances,
// end angles that make corners. Shows the message and returns false.
bool CheckPierInput(const BridgeFields& f, Messages& msgs);

inline constexpr const char* kSpanZero = "桥梁跨径不能为0，请重新输入！";

// The pier serial: KX + Int((s - KQ) / span) (a hair of tolerance keeps binary
// noise from taking a whole pier off).
double PierSerial(double station, double first, double span, double firstSerial);

// The result boxes of a computed pier: X0, Y0, M0, Z0, cap corners X[1..8],
// columns X[10..13], pile-cap corners X[21..28] (empty without pile caps).
struct PierBoxes {
  std::string x0, y0, m0, z0;
  std::array<std::string, 29> x, y;
};

// 上一桩号 / 下一桩号: steps from the pier shown in `qzh` and computes the new one.
// KQ and KZ are design stations; the step is one span along the route
// (structures/pier_line.h).
struct PierStep {
  std::string qzh, qxh;  // new station (design station text) and serial texts
  double station = 0;    // continuous station of the pier
  PierResult pier;
  PierBoxes boxes;
};
std::optional<PierStep> StepPier(Mxk& mxk, Messages& msgs, const BridgeFields& f, const std::string& qzh, bool next);
// The pier of serial `serial` (KX for the first, counted by spans from KQ), as
// the stepping shows it; nullopt after a message when the fields fail their
// checks or no pier of that serial lies between KQ and KZ.
std::optional<PierStep> PierBySerial(Mxk& mxk, Messages& msgs, const BridgeFields& f, int serial);

// ---- Record file 桥梁参数.txt ----
std::vector<std::string> ReadBridgeRecords(const Workspace& ws);
// Fills the fields from a record line; missing fields leave theirs unchanged,
// and a line without field 22 ticks 承台 (as the screen always did).
void ApplyBridgeRecord(const std::string& line, BridgeFields& f);
// Why line `lineNo` (1-based) of the record file `file` cannot be applied
// (file, line and field named), or "" when it can.
std::string BridgeRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line);
// 记录: checks and appends; without 承台 the pile-cap fields are emptied in `f`.
bool AppendBridgeRecord(const Workspace& ws, BridgeFields& f, Messages& msgs);

// ---- Batch run 平面展图\保存数据 ----
std::filesystem::path BridgeResultPath(const Workspace& ws, const std::string& km);

struct BridgeBatchResult {
  bool written = false;         // the result file was written
  std::filesystem::path file;
  int piers = 0;                // piers computed and written
  int total = 0;                // n + 1
  bool completed = false;       // false when a pier outside the alignment stopped the run
  double stopStation = 0;       // that pier's continuous station
  bool drawn = false;           // entities were added to the drawing
  bool saved = false;           // the plan drawing was saved
};

// Runs over every pier from KQ to KZ by KJ (spans along the route, piers
// named by their design stations, structures/pier_line.h): draws each into the plan drawing
// (when `cad` is given), writes 【KM】坐标.csv, and at the end asks whether to
// save the drawing. A pier outside the alignment stops the run: the lines
// written so far are kept and a message names the station.
// When `points` is given, every point written is also collected there (point
// file of a field instrument), named by pier station and point name.
// Progress reports each pier: detail its station text (QZH), counter its
// serial over the count ("15/11", QXH).
BridgeBatchResult RunBridgeBatch(Mxk& mxk, Messages& msgs, const BridgeFields& f, Cad* cad,
                                 const Progress& progress = {}, std::vector<FieldPoint>* points = nullptr);

}  // namespace rs
