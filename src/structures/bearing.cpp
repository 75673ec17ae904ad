/*
 * Draws the bearing pads and pile groups of a bridge's piers into the plan drawing, and keeps a
 * record file of the input fields. `DrawBearings` runs a pad pass and then a pile pass. Each pass
 * checks its fields, builds a `PierRun` through `MakeRun`, takes the centre point and tangent
 * azimuth of each pier from `StakeCoordinates`, and draws the shapes that `PierPads` or
 * `PierPiles` place around it. A pier off the alignment stops the whole action before any save.
 * The record functions share one 14-field order: bridge name, stations, spacing, serial, then pad
 * and pile fields.
 */
#include "structures/bearing.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "structures/pier_line.h"
#include "structures/records.h"

namespace rs {
namespace {

// Compared while the count is still a double, so it is checked before the cast to int in
// `MakeRun`.
constexpr double kMaxPiers = 100000;

Pt Mid(Pt a, Pt b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The outline is closed by repeating corner 0; the two lines on layer 9 join the midpoints of
// opposite sides.
void DrawPad(Cad& cad, const PadCorners& k) {
  cad.CadUseLayer(7);
  cad.CadPolyline(DrawingVertices({k[0], k[1], k[2], k[3], k[0]}));
  cad.CadUseLayer(9);
  cad.CadPolyline(DrawingVertices({Mid(k[0], k[1]), Mid(k[2], k[3])}));
  cad.CadPolyline(DrawingVertices({Mid(k[0], k[3]), Mid(k[1], k[2])}));
}

// The pier stations of a run: KQ and KZ are design stations, the piers
// stand a whole number of spacings along the route from KQ (pier_line.h).
struct PierRun {
  PierLine line;
  int count = 0;  // N = Int((KZ - KQ) / KJ) + 1, at least 0
};

// Checks the spacing and the stations and counts the piers; false after a message.
bool MakeRun(Mxk& mxk, const BearingFields& f, Messages& msgs, PierRun& run) {
  // A zero or non-finite spacing is refused before the pier line is loaded.
  const double spacing = TextToNumber(f.pierSpacing);
  if (spacing == 0 || !std::isfinite(spacing)) {
    msgs.Error(kSpacingZero, "错误提示");
    return false;
  }
  auto line = LoadPierLine(mxk, msgs, f.firstPierStation, f.lastPierStation, spacing);
  if (!line) return false;
  run.line = std::move(*line);
  // For example, 3 spans give 4 piers; a result of 0 or below leaves `count` at 0, and the walk
  // then draws nothing.
  const double n = run.line.Spans() + 1;
  if (n > kMaxPiers) {
    msgs.Error("桥墩数量超过100000个，请检查起终点桩号与墩间距！", "错误提示");
    return false;
  }
  run.count = n > 0 ? static_cast<int>(n) : 0;
  return true;
}

}  // namespace

// Lets through only the keys that station texts such as K1+234.5 and semicolon lists need; any
// other key becomes 0.
int SrFh(int key) {
  const bool allowed = (key >= '0' && key <= '9') || key == '.' || key == '+' || key == '-' || key == ';' ||
                       key == kKeyBackspace || key == kKeyEnter;
  return allowed ? key : 0;
}

// Every piece between semicolons becomes one number, so "1.5;3" gives {1.5, 3}. A trailing ';'
// adds one more entry from the empty tail, and text without ';' gives exactly one value.
std::vector<double> SplitList(const std::string& text) {
  std::vector<double> values;
  size_t start = 0;
  while (true) {
    size_t semi = text.find(';', start);
    values.push_back(TextToNumber(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start)));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return values;
}

// The result has as many entries as `offsets`. A shorter axis list repeats its last value, and an
// empty one gives 0 everywhere: offsets {1, 2, 3} with axis {0.5} pair to {0.5, 0.5, 0.5}.
std::vector<double> PairedAxisOffsets(const std::vector<double>& offsets, const std::vector<double>& axisOffsets) {
  std::vector<double> paired(offsets.size());
  double b = 0;
  for (size_t j = 0; j < offsets.size(); ++j) {
    if (j < axisOffsets.size()) b = axisOffsets[j];
    paired[j] = b;
  }
  return paired;
}

// `u` is the pier axis, turned `alpha` from the tangent. Each offset `a` gives two pads `w` wide,
// centred at -a and +a along `u`; for a=2 and w=1, e1 = c-2.5u and e2 = c-1.5u. Each pad is `l`
// long along the tangent and sits `b` ahead. A nonzero `b` adds a mirrored pad behind, so there
// are 2 or 4 pads per offset. The corners are given in ring order for a closed outline.
std::vector<PadCorners> PierPads(Pt c, double t, double alpha, const std::vector<double>& offsets,
                                 const std::vector<double>& axisOffsets, double w, double l) {
  std::vector<PadCorners> pads;
  const Pt u = Dir(t + alpha);
  const std::vector<double> bs = PairedAxisOffsets(offsets, axisOffsets);
  for (size_t j = 0; j < offsets.size(); ++j) {
    const double a = offsets[j], b = bs[j];
    const Pt e1 = c - (a + w / 2) * u, e2 = c - (a - w / 2) * u;
    const Pt e3 = c + (a - w / 2) * u, e4 = c + (a + w / 2) * u;
    auto pad = [&](Pt p, Pt q, double towards) {
      const Pt dir = Dir(towards);
      pads.push_back({p + (b + l / 2) * dir, p + (b - l / 2) * dir, q + (b - l / 2) * dir, q + (b + l / 2) * dir});
    };
    pad(e1, e2, t);
    if (b != 0) pad(e1, e2, t + kPi);
    pad(e3, e4, t);
    if (b != 0) pad(e3, e4, t + kPi);
  }
  return pads;
}

// Piles sit at -a and +a along the skewed axis. A nonzero `b` moves each one both ahead and behind
// along the tangent, giving 4 piles per offset instead of 2.
std::vector<Pt> PierPiles(Pt c, double t, double alpha, const std::vector<double>& offsets,
                          const std::vector<double>& axisOffsets) {
  std::vector<Pt> piles;
  const Pt u = Dir(t + alpha);
  const std::vector<double> bs = PairedAxisOffsets(offsets, axisOffsets);
  for (size_t j = 0; j < offsets.size(); ++j) {
    const double a = offsets[j], b = bs[j];
    const Pt f1 = c - a * u, f2 = c + a * u;
    if (b != 0) {
      const Pt fwd = b * Dir(t), back = b * Dir(t + kPi);
      piles.insert(piles.end(), {f1 + fwd, f1 + back, f2 + fwd, f2 + back});
    } else {
      piles.insert(piles.end(), {f1, f2});
    }
  }
  return piles;
}

const char* BearingPassCaption(int pass) { return pass == 2 ? "群桩序号" : "垫石序号"; }

BearingRunResult DrawBearings(Mxk& mxk, Cad& cad, Messages& msgs, const BearingFields& f, bool pads, bool piles,
                              const Progress& progress, const std::function<void()>& toFront) {
  BearingRunResult res;
  if (!pads && !piles) {
    msgs.Show({"支座垫石和群桩基础必须至少选择一个！", "错误提示", MsgIcon::Question, MsgButtons::OkCancel, true});
    return res;
  }
  const Workspace& ws = mxk.workspace();
  // Nothing is drawn unless the plan drawing is attached; the window is raised only after that.
  if (!AttachPlanDrawing(cad, ws, msgs)) return res;
  if (toFront) toFront();
  const std::string& prefix = ws.StationPrefix;
  Mxk::BatchScope scope(mxk);

  // One pass over the piers; `drawPier` draws one pier's entries. False when a
  // pier outside the alignment stopped the whole action.
  auto walk = [&](const PierRun& run, int pass, const std::function<void(Pt, double, ProgressStep&)>& drawPier) {
    ProgressStep step;
    step.pass = pass;
    step.total = run.count;
    for (int i = 0; i < run.count; ++i) {
      const double s = run.line.Station(i);
      step.done = i + 1;
      step.station = s;
      step.detail = run.line.Text(s, prefix);
      // Offset 0 gives the pier's centre point and tangent azimuth, which are the only inputs that
      // `drawPier` gets.
      mxk.StakeCoordinates(s, 0, 90);
      if (mxk.AlignmentStatus == 1) {
        // Entities already drawn stay in the drawing, `completed` stays false and the save is
        // never asked.
        res.stopStation = s;
        msgs.Info("桩号" + step.detail + "的桥墩超出平曲线范围，展图在此停止！已画出的内容尚未保存。", "提示");
        return false;
      }
      const Pt c{TextToNumber(mxk.StakeText[1]), TextToNumber(mxk.StakeText[2])};
      const double t = mxk.StakeRecord.azimuthRad;
      cad.ZoomCenter(Cad::SurveyToDrawing(c.x, c.y), 30);
      drawPier(c, t, step);
    }
    return true;
  };

  // The pad pass runs first; if it fails or stops, the pile pass does not run.
  if (pads) {
    // Each pass checks only its own fields, so a pile-only run needs no pad fields.
    for (const std::string* field : {&f.firstPierStation, &f.lastPierStation, &f.pierSpacing, &f.firstSerial,
                                     &f.padAngle, &f.padOffsets, &f.padAxisOffsets, &f.padWidth, &f.padLength}) {
      if (field->empty()) {
        msgs.Info("您输入的【垫石】数据有空缺，检查数据的完整性！", "提示");
        return res;
      }
    }
    PierRun run;
    if (!MakeRun(mxk, f, msgs, run)) return res;
    // `axis` is already paired, so `axis[j]` exists for every `j`. Calling `PierPads` with one
    // offset at a time lets the counter advance per offset: "1.5;3" shows "1/2", then "2/2".
    const auto offsets = SplitList(f.padOffsets), axis = PairedAxisOffsets(offsets, SplitList(f.padAxisOffsets));
    const double alpha = ConvertAngle(f.padAngle, 1).number, w = TextToNumber(f.padWidth),
                 l = TextToNumber(f.padLength);
    const std::string m = std::to_string(offsets.size());
    const bool ok = walk(run, 1, [&](Pt c, double t, ProgressStep& step) {
      for (size_t j = 0; j < offsets.size(); ++j) {
        step.counter = std::to_string(j + 1) + "/" + m;
        progress.Report(step);
        for (const PadCorners& k : PierPads(c, t, alpha, {offsets[j]}, {axis[j]}, w, l)) {
          DrawPad(cad, k);
          ++res.pads;
        }
      }
      // Counts piers, while `res.pads` counts the single pads.
      ++res.pierPads;
    });
    if (!ok) return res;
  }

  if (piles) {
    for (const std::string* field : {&f.firstPierStation, &f.lastPierStation, &f.pierSpacing, &f.firstSerial,
                                     &f.pileAngle, &f.pileOffsets, &f.pileAxisOffsets, &f.pileDiameter}) {
      if (field->empty()) {
        msgs.Info("您输入的【群桩】基础数据有空缺，检查数据的完整性！", "提示");
        return res;
      }
    }
    PierRun run;
    if (!MakeRun(mxk, f, msgs, run)) return res;
    const auto offsets = SplitList(f.pileOffsets), axis = PairedAxisOffsets(offsets, SplitList(f.pileAxisOffsets));
    const double alpha = ConvertAngle(f.pileAngle, 1).number, radius = TextToNumber(f.pileDiameter) / 2;
    const std::string m = std::to_string(offsets.size());
    const bool ok = walk(run, 2, [&](Pt c, double t, ProgressStep& step) {
      cad.CadUseLayer(8);
      for (size_t j = 0; j < offsets.size(); ++j) {
        step.counter = std::to_string(j + 1) + "/" + m;
        progress.Report(step);
        for (const Pt& p : PierPiles(c, t, alpha, {offsets[j]}, {axis[j]})) {
          // Pile centres are rounded to four places before the circle is drawn; pad corners are
          // not.
          cad.CadCircle(Round4(p.x), Round4(p.y), radius);
          ++res.piles;
        }
      }
      ++res.pierPiles;
    });
    if (!ok) return res;
  }

  // Set only after both chosen passes have walked every pier.
  cad.SetVariable("PDMODE", 2);
  cad.SetVariable("PDSIZE", 2);
  res.completed = true;
  // Reached only on a complete run, so a stopped run is never saved.
  res.saved = SavePlanAfterAsking(cad, ws, msgs, "您确定把【垫石群桩】加载到平面图中并保存吗？");
  return res;
}

// ---- Record file ----

std::vector<std::string> ReadBearingRecords(const Workspace& ws) {
  return ReadRecordLines(ws.ParamFile(kBearingRecordFile));
}

// The layout follows the order of `ApplyBearingRecord`: field 0 is free text, fields 1 and 2 are
// stations, fields 6, 7, 11 and 12 are semicolon lists, and the rest keep the `RecordField`
// defaults.
std::string BearingRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line) {
  std::vector<RecordField> layout(14);
  layout[0].number = false;  // the bridge name
  for (size_t list : {6, 7, 11, 12}) layout[list].list = true;  // offset and axis lists
  layout[1].station = layout[2].station = true;                 // first and last pier
  return RecordLineProblem(file, lineNo, line, layout);
}

// Fields are copied by position. A short line leaves the later boxes as they were, and fields past
// the fourteenth are ignored.
void ApplyBearingRecord(const std::string& line, BearingFields& f) {
  const auto fields = SplitRecord(line);
  std::string* boxes[] = {&f.bridgeName, &f.firstPierStation, &f.lastPierStation, &f.pierSpacing, &f.firstSerial,
                          &f.padAngle,   &f.padOffsets,       &f.padAxisOffsets,  &f.padWidth,    &f.padLength,
                          &f.pileAngle,  &f.pileOffsets,      &f.pileAxisOffsets, &f.pileDiameter};
  for (size_t i = 0; i < 14 && i < fields.size(); ++i) *boxes[i] = fields[i];
}

bool AppendBearingRecord(const Workspace& ws, const BearingFields& f, Messages& msgs) {
  // All 14 fields must be non-empty, whether or not a pass uses them.
  for (const std::string* field : {&f.bridgeName, &f.firstPierStation, &f.lastPierStation, &f.pierSpacing,
                                   &f.firstSerial, &f.padAngle, &f.pileAngle, &f.padOffsets, &f.padAxisOffsets,
                                   &f.padWidth, &f.padLength, &f.pileOffsets, &f.pileAxisOffsets, &f.pileDiameter}) {
    if (field->empty()) {
      msgs.Error("缺少数据，请检查盖梁、墩柱数据的完整性！", "错误提示");
      return false;
    }
  }
  // The written order has to match `ApplyBearingRecord` and `BearingRecordProblem`; if the append
  // fails, the added-record notice is not shown.
  if (!AppendRecord(
          ws.ParamFile(kBearingRecordFile),
          {f.bridgeName, f.firstPierStation, f.lastPierStation, f.pierSpacing, f.firstSerial, f.padAngle, f.padOffsets,
           f.padAxisOffsets, f.padWidth, f.padLength, f.pileAngle, f.pileOffsets, f.pileAxisOffsets, f.pileDiameter},
          msgs))
    return false;
  msgs.Info(kRecordAdded, "提示");
  return true;
}

}  // namespace rs
