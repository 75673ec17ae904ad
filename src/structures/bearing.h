#pragma once
// Bearing pads on the cap beams and piles of the pile groups, pier by pier,
// drawn into the plan drawing; the bearing screen's record file.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "structures/plan_file.h"

namespace rs {

class Cad;
class Messages;
class Mxk;
class Workspace;

// Key filter of the list fields (偏距a, 心轴b): digits . + - ; Backspace Enter.
int SrFh(int key);

// The fields of the bearing screen as typed (screen defaults).
struct BearingFields {
  std::string bridgeName;        // KM 项目名称
  std::string firstPierStation;  // KQ 起点桩号
  std::string lastPierStation;   // KZ 终点桩号
  std::string pierSpacing;       // KJ 墩间距
  std::string firstSerial;       // KX 起始序号
  // Pads.
  std::string padAngle = "90";  // J1 斜交α
  std::string padOffsets;       // a1 偏距a (list)
  std::string padAxisOffsets;   // b1 心轴b (list)
  std::string padWidth;         // c1 石宽c
  std::string padLength;        // d1 石长d
  // Piles.
  std::string pileAngle = "90";  // J2 斜交α
  std::string pileOffsets;       // a2 偏距a (list)
  std::string pileAxisOffsets;   // b2 心轴b (list)
  std::string pileDiameter;      // d2 桩径d
};

// The entries of a list field split at ";" (each read as a number).
std::vector<double> SplitList(const std::string& text);

// The b entry paired with each a entry: a missing b keeps the previous value
// (0 at the first); entries beyond the a list are ignored.
std::vector<double> PairedAxisOffsets(const std::vector<double>& offsets, const std::vector<double>& axisOffsets);

// Pads of one pier: for each entry of `offsets` (a) paired with `axisOffsets`
// (b; a missing entry keeps the previous b, 0 at the first) the left pad
// forward of the pier axis, behind it when b != 0, then the right pad forward
// and behind. Each pad is K1..K4. Angles in radians.
using PadCorners = std::array<Pt, 4>;
std::vector<PadCorners> PierPads(Pt c, double t, double alpha, const std::vector<double>& offsets,
                                 const std::vector<double>& axisOffsets, double width, double length);
// Pile centres of one pier: for each entry, four piles when b != 0
// (F1 forward, F1 behind, F2 forward, F2 behind), else F1 and F2.
std::vector<Pt> PierPiles(Pt c, double t, double alpha, const std::vector<double>& offsets,
                          const std::vector<double>& axisOffsets);

// The caption of DZ for a pass of the drawing run: "垫石序号" (1, pads) or
// "群桩序号" (2, piles).
const char* BearingPassCaption(int pass);

struct BearingRunResult {
  int pierPads = 0;   // piers whose pads were drawn
  int pierPiles = 0;  // piers whose piles were drawn
  int pads = 0, piles = 0;
  bool completed = false;  // every pier drawn and the closing question reached
  double stopStation = 0;  // a pier outside the alignment that stopped the run (continuous)
  bool saved = false;
};

inline constexpr const char* kSpacingZero = "墩间距不能为0，请重新输入！";

// 平面展图: draws pads and/or piles for every pier into the plan drawing, then
// asks whether to save it. `toFront` brings the screen back to the front after
// the drawing was attached. Progress reports each entry of each pier: pass 1
// pads, pass 2 piles; done/total count the piers (QXH), detail is the pier's
// station (QZH), counter the entry's number among the pier's ("2/4", DZH).
BearingRunResult DrawBearings(Mxk& mxk, Cad& cad, Messages& msgs, const BearingFields& f, bool pads, bool piles,
                              const Progress& progress = {}, const std::function<void()>& toFront = {});

// ---- Record file 支座桩基参数.txt ----
std::vector<std::string> ReadBearingRecords(const Workspace& ws);
// Fills the fields from a record line; missing fields leave theirs unchanged.
void ApplyBearingRecord(const std::string& line, BearingFields& f);
// Why line `lineNo` (1-based) of the record file `file` cannot be applied
// (file, line and field named), or "" when it can.
std::string BearingRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line);
bool AppendBearingRecord(const Workspace& ws, const BearingFields& f, Messages& msgs);

}  // namespace rs
