/*
 * Turns the bridge screen's text fields into a PierShape of radians and metres, places that shape
 * at a pier's alignment point and tangent to get cap-beam, column and pile-cap points, and formats
 * them into result boxes. StepPier and PierBySerial both run CheckPierInput first, load the pier
 * line from KQ, KZ and the span, pick a continuous station, and hand it to PierAt. PierAt calls
 * ComputePierPoints and fills the coordinate boxes only when that station lies on the alignment.
 * The record functions map the 21 text fields plus the 承台 flag to and from one record line, in a
 * single field order that ApplyBridgeRecord, BridgeRecordProblem and AppendBridgeRecord must keep
 * in step.
 */
#include "structures/bridge.h"

#include <algorithm>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "structures/pier_line.h"
#include "structures/records.h"

namespace rs {
namespace {

// Yields the value PierShape stores as radians. The text is not validated here; CheckPierInput
// only tests for empty fields and degenerate end-angle sines.
double Rad(const std::string& dms) { return ConvertAngle(dms, 1).number; }

// Axis points and the eight corners of a pair of beams (cap beams or pile caps)
// whose axis runs at `axisAzimuth`, with end lines at `beta` (left) and `gamma` (right).
void BeamPair(Pt c, double axisAzimuth, double beta, double gamma, double a, double b, double width,
              std::array<Pt, 4>& axis, std::array<Pt, 8>& corners) {
  // Axis points lie at -(a+b), -a, +a and +(a+b) along the unit vector. For example, a = 2 and b =
  // 5 put them 7 and 2 metres either side of c.
  const Pt u = Dir(axisAzimuth);
  axis = {c - (a + b) * u, c - a * u, c + a * u, c + (a + b) * u};
  const double k = width / 2;
  // Each half-width offset is stretched by 1/sin of its end angle and turned off the axis by that
  // angle. At 90° it is exactly k across the axis; at 30° it is 2k long, so the beam's true width
  // stays c. A sine near zero would blow up here, which is why CheckPierInput rejects it.
  const Pt e = (k / std::sin(beta)) * Dir(axisAzimuth - beta);
  const Pt f = (k / std::sin(gamma)) * Dir(axisAzimuth - gamma);
  // The corners come as ± pairs at each axis point, in the 1#..8# order that PierPoints and the
  // result boxes rely on.
  corners = {axis[0] + e, axis[0] - e, axis[1] + e, axis[1] - e, axis[2] + f, axis[2] - f, axis[3] + f, axis[3] - f};
}

}  // namespace

PierShape PierShapeOf(const BridgeFields& f) {
  PierShape s;
  s.alpha1 = Rad(f.capAxisAngle);
  s.beta1 = Rad(f.capLeftEndAngle);
  s.gamma1 = Rad(f.capRightEndAngle);
  s.a1 = TextToNumber(f.capInnerOffset);
  s.b1 = TextToNumber(f.capLength);
  s.c1 = TextToNumber(f.capWidth);
  s.alpha2 = Rad(f.columnAngle);
  s.a2 = TextToNumber(f.columnInnerOffset);
  s.b2 = TextToNumber(f.columnSpacing);
  s.pileCaps = f.pileCaps;
  s.alpha3 = Rad(f.pileCapAxisAngle);
  s.beta3 = Rad(f.pileCapLeftEndAngle);
  s.gamma3 = Rad(f.pileCapRightEndAngle);
  s.a3 = TextToNumber(f.pileCapInnerOffset);
  s.b3 = TextToNumber(f.pileCapLength);
  s.c3 = TextToNumber(f.pileCapWidth);
  return s;
}

// Each point takes two cells, X at the odd cell and Y at the even one. For example, cell 9 gives k
// = 4, which is cap[0].x, and cell 34 gives k = 16, which is pileAxis[0].y. Any index outside
// 1..56 reads 0.
double PierPoints::Cell(int i) const {
  if (i < 1 || i > 56) return 0;
  const int k = (i - 1) / 2;
  const Pt* p;
  if (k < 4) p = &capAxis[k];
  else if (k < 12) p = &cap[k - 4];
  else if (k < 16) p = &column[k - 12];
  else if (k < 20) p = &pileAxis[k - 16];
  else p = &pileCap[k - 20];
  return (i % 2) ? p->x : p->y;
}

// The columns run along t + alpha2 like the beam axis but have no end angles. Without pile caps,
// pileAxis and pileCap keep their default points.
PierPoints PierGeometry(Pt c, double t, const PierShape& s) {
  PierPoints p;
  BeamPair(c, t + s.alpha1, s.beta1, s.gamma1, s.a1, s.b1, s.c1, p.capAxis, p.cap);
  const Pt u = Dir(t + s.alpha2);
  p.column = {c - (s.a2 + s.b2) * u, c - s.a2 * u, c + s.a2 * u, c + (s.a2 + s.b2) * u};
  if (s.pileCaps) BeamPair(c, t + s.alpha3, s.beta3, s.gamma3, s.a3, s.b3, s.c3, p.pileAxis, p.pileCap);
  return p;
}

PierResult ComputePierPoints(Mxk& mxk, double station, const PierShape& shape) {
  PierResult r;
  // This call fills StakeText, StakeRecord and AlignmentStatus, which are read below; status 1
  // marks a station off the alignment.
  mxk.StakeCoordinates(station, 0, 90);
  r.inRange = mxk.AlignmentStatus != 1;
  r.x = TextToNumber(mxk.StakeText[1]);
  r.y = TextToNumber(mxk.StakeText[2]);
  r.tangent = mxk.StakeRecord.azimuthRad;
  r.azimuthText = mxk.StakeText[3];
  // Off the alignment, points stays default, so callers must test inRange before using it.
  if (r.inRange) r.points = PierGeometry({r.x, r.y}, r.tangent, shape);
  return r;
}

bool CheckPierInput(const BridgeFields& f, Messages& msgs) {
  // The checks run in order, and the first failure shows its message and returns false.
  for (const std::string* field :
       {&f.firstPierStation, &f.lastPierStation, &f.span, &f.firstSerial, &f.capAxisAngle, &f.capLeftEndAngle,
        &f.capRightEndAngle, &f.capInnerOffset, &f.capLength, &f.capWidth, &f.columnAngle, &f.columnInnerOffset,
        &f.columnSpacing, &f.columnDiameter}) {
    if (field->empty()) {
      msgs.Info("您输入的数据有空缺，检查数据的完整性！", "提示");
      return false;
    }
  }
  if (f.pileCaps) {
    for (const std::string* field : {&f.pileCapAxisAngle, &f.pileCapLeftEndAngle, &f.pileCapRightEndAngle,
                                     &f.pileCapInnerOffset, &f.pileCapLength, &f.pileCapWidth}) {
      if (field->empty()) {
        msgs.Error("缺少数据，请检查承台数据的完整性！", "错误提示");
        return false;
      }
    }
  }
  // Only zero and non-finite spans are refused here; the sign is left to the pier line.
  const double span = TextToNumber(f.span);
  if (span == 0 || !std::isfinite(span)) {
    msgs.Error(kSpanZero, "错误提示");
    return false;
  }
  const PierShape s = PierShapeOf(f);
  std::vector<double> ends = {s.beta1, s.gamma1};
  if (s.pileCaps) ends.insert(ends.end(), {s.beta3, s.gamma3});
  for (double angle : ends) {
    if (DegenerateSine(std::sin(angle))) {
      msgs.Error(kAngleRangeMessage, "错误提示");
      return false;
    }
  }
  return true;
}

// Example: station 1250, first 1000, span 50 and first serial 1 give Int(5 + 1e-9) + 1 = 6. The
// tolerance keeps a noisy quotient such as 4.9999999999 from dropping to 4.
double PierSerial(double station, double first, double span, double firstSerial) {
  return Int((station - first) / span + 1e-9) + firstSerial;
}

namespace {
// The pier at continuous station s with its result boxes (the out-of-range
// text when s is off the alignment).
PierStep PierAt(Mxk& mxk, const BridgeFields& f, const PierLine& line, double s);
// A little tolerance in the range tests: a pier end converted from a design
// station carries binary noise.
constexpr double kPierNoise = 1e-6;
}  // namespace

std::optional<PierStep> StepPier(Mxk& mxk, Messages& msgs, const BridgeFields& f, const std::string& qzh, bool next) {
  if (!CheckPierInput(f, msgs)) return std::nullopt;
  const auto line = LoadPierLine(mxk, msgs, f.firstPierStation, f.lastPierStation, TextToNumber(f.span));
  if (!line) return std::nullopt;
  std::string problem;
  // `qzh` is read back as a continuous station using the workspace station prefix. Text that
  // cannot be placed ends the step with the reported problem.
  const auto q = line->ShownStation(qzh, mxk.workspace().StationPrefix, &problem);
  if (!q) {
    msgs.Error(problem, "断链提示");
    return std::nullopt;
  }
  const double span = line->span;
  double s;
  if (next) {
    s = *q + span;
    // Example: first 1000, last 1200, span 50, shown 1200. The new station 1250 passes the last
    // pier by more than the noise, so it falls back to 1200 and stepping stays on the last pier.
    if (line->last < s - kPierNoise) s -= span;  // a step past the last pier is taken back
  } else {
    s = *q - span;
    if (line->first > s + kPierNoise) s += span;  // a step before the first pier is taken back
  }
  return PierAt(mxk, f, *line, s);
}

std::optional<PierStep> PierBySerial(Mxk& mxk, Messages& msgs, const BridgeFields& f, int serial) {
  if (!CheckPierInput(f, msgs)) return std::nullopt;
  const auto line = LoadPierLine(mxk, msgs, f.firstPierStation, f.lastPierStation, TextToNumber(f.span));
  if (!line) return std::nullopt;
  const double span = line->span, first = line->first, last = line->last;
  const double firstSerial = TextToNumber(f.firstSerial);
  // Example: first 1000, span 50, first serial 1 and serial 6 give 1000 + 5 × 50 = 1250.
  const double s = first + (serial - firstSerial) * span;
  // Within a millimetre of the range, so binary noise does not drop the last pier.
  if (!(s >= std::min(first, last) - 0.001 && s <= std::max(first, last) + 0.001)) {
    // The range shown runs from the first serial to the serial of the last pier, worked out with
    // the same PierSerial rule.
    msgs.Show({"墩号" + std::to_string(serial) + "不在起终点桩号之间（" + FormatGeneral(firstSerial) + "～" +
                   FormatGeneral(PierSerial(last, first, span, firstSerial)) + "）！",
               "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return std::nullopt;
  }
  return PierAt(mxk, f, *line, s);
}

namespace {

// The station text, serial, design elevation and azimuth text are set even for a station off the
// alignment.
PierStep PierAt(Mxk& mxk, const BridgeFields& f, const PierLine& line, double s) {
  PierStep step;
  step.station = s;
  const std::string& prefix = mxk.workspace().StationPrefix;
  step.qzh = line.Text(s, prefix);
  step.qxh = FormatGeneral(PierSerial(s, line.first, line.span, TextToNumber(f.firstSerial)));
  step.pier = ComputePierPoints(mxk, s, PierShapeOf(f));
  PierBoxes& b = step.boxes;
  b.z0 = mxk.DesignElevation(s);
  b.m0 = step.pier.azimuthText;
  if (!step.pier.inRange) {
    // No coordinates: the out-of-range text instead of points about (0, 0).
    b.x0 = b.y0 = kAlignmentOutOfRange;
    return step;
  }
  b.x0 = FormatFixed(step.pier.x, 4);
  b.y0 = FormatFixed(step.pier.y, 4);
  const PierPoints& p = step.pier.points;
  // The box numbers follow PierBoxes: caps 1..8, columns 10..13 and pile caps 21..28. Box 0, box 9
  // and boxes 14..20 stay empty.
  auto put = [&](int box, Pt q) {
    b.x[box] = FormatFixed(q.x, 4);
    b.y[box] = FormatFixed(q.y, 4);
  };
  for (int i = 0; i < 8; ++i) put(1 + i, p.cap[i]);
  for (int i = 0; i < 4; ++i) put(10 + i, p.column[i]);
  if (f.pileCaps)
    for (int i = 0; i < 8; ++i) put(21 + i, p.pileCap[i]);
  return step;
}

}  // namespace

// ---- Record file ----

std::vector<std::string> ReadBridgeRecords(const Workspace& ws) { return ReadRecordLines(ws.ParamFile(kBridgeRecordFile)); }

void ApplyBridgeRecord(const std::string& line, BridgeFields& f) {
  const auto fields = SplitRecord(line);
  std::string* boxes[] = {&f.bridgeName,
                          &f.firstPierStation,
                          &f.lastPierStation,
                          &f.span,
                          &f.firstSerial,
                          &f.capAxisAngle,
                          &f.capLeftEndAngle,
                          &f.capRightEndAngle,
                          &f.capInnerOffset,
                          &f.capLength,
                          &f.capWidth,
                          &f.columnAngle,
                          &f.columnInnerOffset,
                          &f.columnSpacing,
                          &f.columnDiameter,
                          &f.pileCapAxisAngle,
                          &f.pileCapLeftEndAngle,
                          &f.pileCapRightEndAngle,
                          &f.pileCapInnerOffset,
                          &f.pileCapLength,
                          &f.pileCapWidth};
  // Field i goes to boxes[i] in the order AppendBridgeRecord writes them. A short line leaves the
  // later fields as they were.
  for (size_t i = 0; i < 21 && i < fields.size(); ++i) *boxes[i] = fields[i];
  // A line of 21 fields or fewer ticks 承台. With a 22nd field present, only a value of 1 ticks it.
  f.pileCaps = fields.size() < 22 || TextToNumber(fields[21]) == 1;
}

std::string BridgeRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line) {
  // The layout covers the 22 fields AppendBridgeRecord writes. Only the name is free text, and the
  // first and last pier fields get station checks.
  std::vector<RecordField> layout(22);
  layout[0].number = false;   // the bridge name
  layout[21] = {true, 0, 1};  // 承台
  layout[1].station = layout[2].station = true;  // first and last pier
  return RecordLineProblem(file, lineNo, line, layout);
}

bool AppendBridgeRecord(const Workspace& ws, BridgeFields& f, Messages& msgs) {
  // The cap-beam and column fields are required whatever 承台 says. The pile-cap fields are required
  // only when it is ticked.
  for (const std::string* field :
       {&f.bridgeName, &f.firstPierStation, &f.lastPierStation, &f.span, &f.firstSerial, &f.capAxisAngle,
        &f.capLeftEndAngle, &f.capRightEndAngle, &f.capInnerOffset, &f.capLength, &f.capWidth, &f.columnAngle,
        &f.columnInnerOffset, &f.columnSpacing, &f.columnDiameter}) {
    if (field->empty()) {
      msgs.Error("缺少数据，请检查盖梁、墩柱数据的完整性！", "错误提示");
      return false;
    }
  }
  std::string* pileGroup[] = {&f.pileCapAxisAngle,   &f.pileCapLeftEndAngle, &f.pileCapRightEndAngle,
                              &f.pileCapInnerOffset, &f.pileCapLength,       &f.pileCapWidth};
  if (f.pileCaps) {
    for (const std::string* field : pileGroup) {
      if (field->empty()) {
        msgs.Error("缺少数据，请检查承台数据的完整性！", "错误提示");
        return false;
      }
    }
  } else {
    // Without 承台, the pile-cap fields are cleared in the caller's fields as well, so the record
    // holds empty entries there.
    for (std::string* field : pileGroup) field->clear();
  }
  // This order must match the boxes in ApplyBridgeRecord, with the 承台 flag written last as "1" or
  // "0".
  const std::vector<std::string> fields = {f.bridgeName,
                                           f.firstPierStation,
                                           f.lastPierStation,
                                           f.span,
                                           f.firstSerial,
                                           f.capAxisAngle,
                                           f.capLeftEndAngle,
                                           f.capRightEndAngle,
                                           f.capInnerOffset,
                                           f.capLength,
                                           f.capWidth,
                                           f.columnAngle,
                                           f.columnInnerOffset,
                                           f.columnSpacing,
                                           f.columnDiameter,
                                           f.pileCapAxisAngle,
                                           f.pileCapLeftEndAngle,
                                           f.pileCapRightEndAngle,
                                           f.pileCapInnerOffset,
                                           f.pileCapLength,
                                           f.pileCapWidth,
                                           f.pileCaps ? "1" : "0"};
  // The confirmation appears only after the append succeeds; a failure returns false straight
  // away.
  if (!AppendRecord(ws.ParamFile(kBridgeRecordFile), fields, msgs)) return false;
  msgs.Info(kRecordAdded, "提示");
  return true;
}

}  // namespace rs
