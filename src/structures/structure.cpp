/*
 * Computes the plan points of a structure with splayed wing walls at a route station, and keeps
 * its input sets in a record file. It also writes the result csv, turns the result into named
 * field points and draws it into the plan drawing. ComputeStructure checks the fields and converts
 * the typed design station to a continuous one. It then takes the centre, tangent and elevation
 * from Mxk and passes them to StructureGeometry. BoxesOf turns the points into the 1-based text
 * arrays from which the result file, the field points and the screen all read.
 */
#include "structures/structure.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "core/tables.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "structures/records.h"

namespace rs {
namespace {

constexpr const char* kMissingData = "您输入的数据有空缺，检查数据的完整性！";
constexpr const char* kMissingSkew = "您输入的数据斜斜角有空缺，检查数据的完整性！";
constexpr const char* kWingParallel = "八字墙转角θ使八字墙与端线平行，无法计算八字墙端点，请检查数据并重新输入！";
constexpr const char* kRecordMissing = "缺少数据，请检查数据的完整性！";
constexpr const char* kSlopeAngleRange = "轴线右夹角范围:0<夹角>180，请检查并重新输入！";

double Rad(const std::string& dms) { return ConvertAngle(dms, 1).number; }

// Number of characters (not bytes) of a UTF-8 text.
int CharCount(const std::string& s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "K1+250" counts 6, and
  // each three-byte Chinese character counts 1.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::optional<StructurePoints> StructureGeometry(Pt c, double t, const StructureShape& s, std::string* problem) {
  auto refuse = [&](const char* text) -> std::optional<StructurePoints> {
    if (problem) *problem = text;
    return std::nullopt;
  };
  // phi is the axis azimuth and h is half the width e. Each side of the axis is offset by h.
  const double phi = t + s.alpha;
  const double h = s.e / 2;
  const double sinTheta = std::sin(s.theta);
  StructurePoints p;
  // The axis points, the same for every mode.
  p.leftMid = c - s.a * Dir(phi);
  p.rightMid = c + s.b * Dir(phi);
  // The wing ends lie beyond the structure ends by the wing lengths c and d along the axis.
  p.wingLeftMid = c - (s.a + s.c) * Dir(phi);
  p.wingRightMid = c + (s.b + s.d) * Dir(phi);

  if (s.mode == SkewMode::SkewSkew) {
    // In this mode each end line and each wing line has its own angle to the axis. Any of them
    // near 0 or 180 would divide by a vanishing sine.
    for (double angle : {s.beta, s.gamma, s.delta, s.epsilon})
      if (DegenerateSine(std::sin(angle))) return refuse(kAngleRangeMessage);
    for (double sum : {s.delta + s.theta, s.delta - s.theta, s.epsilon + s.theta, s.epsilon - s.theta})
      if (DegenerateSine(std::sin(sum))) return refuse(kWingParallel);
    // The end corners lie along phi − β (or phi − γ), h/sin β from the end point, so their
    // perpendicular distance from the axis is exactly h.
    const double ub = h / std::sin(s.beta), ug = h / std::sin(s.gamma);
    const Pt eb = Dir(phi - s.beta), eg = Dir(phi - s.gamma);
    p.leftFront = p.leftMid + ub * eb;
    p.leftBack = p.leftMid + ub * Dir(phi - s.beta + kPi);
    p.rightFront = p.rightMid + ug * eg;
    p.rightBack = p.rightMid + ug * Dir(phi - s.gamma + kPi);
    const double hd = h / std::sin(s.delta), he = h / std::sin(s.epsilon);
    // Each wing tip lies at h/sin δ plus a splay term. With δ = 90°, θ = 30°, c = 4 and h = 1,
    // that is 1 + 4·0.5/sin 120° ≈ 3.3094. The sign of θ in the divisor is front + and back − on
    // the left, and the reverse on the right.
    p.wingLeftFront = p.wingLeftMid + (hd + s.c * sinTheta / std::sin(s.delta + s.theta)) * Dir(phi - s.delta);
    p.wingLeftBack =
        p.wingLeftMid + (hd + s.c * sinTheta / std::sin(s.delta - s.theta)) * Dir(phi - s.delta + kPi);
    p.wingRightFront =
        p.wingRightMid + (he + s.d * sinTheta / std::sin(s.epsilon - s.theta)) * Dir(phi - s.epsilon);
    p.wingRightBack =
        p.wingRightMid + (he + s.d * sinTheta / std::sin(s.epsilon + s.theta)) * Dir(phi - s.epsilon + kPi);
    return p;
  }

  // In Square mode w stays h. In Skew mode the offset along the road is lengthened to h/sin α so
  // the perpendicular distance stays h.
  double w = h;  // offset of the corners along the road (Skew) or the wing tips' base (Square)
  if (s.mode == SkewMode::Skew) {
    if (DegenerateSine(std::sin(s.alpha))) return refuse(kAngleRangeMessage);
    w = h / std::sin(s.alpha);
  }
  // These checks cover both remaining modes. A wing splay that makes α ± θ near 0 or 180 leaves
  // the wing tips undefined.
  for (double sum : {s.alpha + s.theta, s.alpha - s.theta})
    if (DegenerateSine(std::sin(sum))) return refuse(kWingParallel);
  const Pt fwd = Dir(t), back = Dir(t + kPi);
  if (s.mode == SkewMode::Skew) {
    p.leftFront = p.leftMid + w * fwd;
    p.leftBack = p.leftMid + w * back;
    p.rightFront = p.rightMid + w * fwd;
    p.rightBack = p.rightMid + w * back;
  } else {
    // In Square mode the corners lie square to the axis, at h on either side.
    p.leftFront = p.leftMid + h * Dir(phi - kHalfPi);
    p.leftBack = p.leftMid + h * Dir(phi + kHalfPi);
    p.rightFront = p.rightMid + h * Dir(phi - kHalfPi);
    p.rightBack = p.rightMid + h * Dir(phi + kHalfPi);
  }
  const double plus = std::sin(s.alpha + s.theta), minus = std::sin(s.alpha - s.theta);
  // In both remaining modes the wing tips lie along the road tangent. With θ = 0 the extra term is
  // zero and each tip is offset by w, the same as the corners.
  p.wingLeftFront = p.wingLeftMid + (w + s.c * sinTheta / plus) * fwd;
  p.wingLeftBack = p.wingLeftMid + (w + s.c * sinTheta / minus) * back;
  p.wingRightFront = p.wingRightMid + (w + s.d * sinTheta / minus) * fwd;
  p.wingRightBack = p.wingRightMid + (w + s.d * sinTheta / plus) * back;
  return p;
}

StructureBoxes BoxesOf(const StructurePoints& p) {
  // Slot 0 of each array stays empty. x/y hold the four corners in slots 1–4 and the two end
  // midpoints in 5–6, while bx/by hold the wing points in slots 1–6.
  StructureBoxes b;
  auto put = [](std::array<std::string, 7>& xs, std::array<std::string, 7>& ys, int i, Pt q) {
    xs[i] = FormatFixed(q.x, 4);
    ys[i] = FormatFixed(q.y, 4);
  };
  put(b.x, b.y, 1, p.leftFront);
  put(b.x, b.y, 2, p.leftBack);
  put(b.x, b.y, 3, p.rightFront);
  put(b.x, b.y, 4, p.rightBack);
  put(b.x, b.y, 5, p.leftMid);
  put(b.x, b.y, 6, p.rightMid);
  put(b.bx, b.by, 1, p.wingLeftFront);
  put(b.bx, b.by, 2, p.wingLeftMid);
  put(b.bx, b.by, 3, p.wingLeftBack);
  put(b.bx, b.by, 4, p.wingRightFront);
  put(b.bx, b.by, 5, p.wingRightMid);
  put(b.bx, b.by, 6, p.wingRightBack);
  return b;
}

StructureComputation ComputeStructure(Mxk& mxk, Messages& msgs, const StructureFields& f) {
  StructureComputation r;
  // Only the fields every mode needs are checked here. The four skew angles are checked later, and
  // only for SkewSkew.
  for (const std::string* field : {&f.station, &f.crossingAngle, &f.wingSplayAngle, &f.leftLength, &f.rightLength,
                                   &f.leftWingLength, &f.rightWingLength, &f.width}) {
    if (field->empty()) {
      msgs.Info(kMissingData, "提示");
      r.stop = StructureComputation::Stop::MissingData;
      return r;
    }
  }
  // The station typed is a design station ("#2" for a long chain's second pass).
  std::string problem;
  // A faulty equation file stops the computation under the same NoSuchStation outcome as a station
  // that names no point.
  const StationEquation eq = ProjectStationEquation(mxk, &problem);
  if (!problem.empty()) {
    msgs.Error(problem, "错误提示");
    r.stop = StructureComputation::Stop::NoSuchStation;
    return r;
  }
  const auto continuous = FieldContinuous(eq, f.station, mxk.workspace().StationPrefix, &problem);
  if (!continuous) {
    msgs.Error(problem, "断链提示");
    r.stop = StructureComputation::Stop::NoSuchStation;
    return r;
  }
  StructureShape shape;
  shape.mode = f.mode;
  const double s = *continuous;
  shape.alpha = Rad(f.crossingAngle);
  shape.theta = Rad(f.wingSplayAngle);
  shape.a = TextToNumber(f.leftLength);
  shape.b = TextToNumber(f.rightLength);
  shape.c = TextToNumber(f.leftWingLength);
  shape.d = TextToNumber(f.rightWingLength);
  shape.e = TextToNumber(f.width);

  // The centre texts are read from StakeText slots 1–3 and the tangent from StakeRecord, right
  // after this call at offset 0.
  mxk.StakeCoordinates(s, 0, 90);
  r.centre = {TextToNumber(mxk.StakeText[1]), TextToNumber(mxk.StakeText[2])};
  r.tangent = mxk.StakeRecord.azimuthRad;
  r.x0 = mxk.StakeText[1];
  r.y0 = mxk.StakeText[2];
  r.tx = mxk.StakeText[3];
  r.z0 = mxk.DesignElevation(s);
  r.centreShown = true;
  // The centre and elevation are kept even when this stops, so the screen can show them while the
  // point boxes are cleared. No message is raised here.
  if (mxk.AlignmentStatus == 1) {
    r.stop = StructureComputation::Stop::OutOfRange;
    r.clearPoints = true;
    return r;
  }

  // The skew angles are checked after the centre is found, so missing angles still leave the
  // centre shown.
  if (f.mode == SkewMode::SkewSkew) {
    if (f.leftEndAngle.empty() || f.rightEndAngle.empty() || f.leftWingAngle.empty() || f.rightWingAngle.empty()) {
      msgs.Info(kMissingSkew, "提示");
      r.stop = StructureComputation::Stop::MissingSkewAngles;
      return r;
    }
    shape.beta = Rad(f.leftEndAngle);
    shape.gamma = Rad(f.rightEndAngle);
    shape.delta = Rad(f.leftWingAngle);
    shape.epsilon = Rad(f.rightWingAngle);
  }
  // problem is reused: when the geometry is refused, it holds the text StructureGeometry set.
  r.points = StructureGeometry(r.centre, r.tangent, shape, &problem);
  if (!r.points) {
    msgs.Error(problem, "错误提示");
    r.stop = StructureComputation::Stop::BadAngle;
  }
  return r;
}

// ---- Record file ----

std::vector<std::string> ReadStructureRecords(const Workspace& ws) {
  // Record lines are read from the structure record file in the parameter folder.
  return ReadRecordLines(ws.ParamFile(kStructureRecordFile));
}

std::string StructureRecordProblem(const std::filesystem::path& file, int lineNo, const std::string& line) {
  // All 13 fields are numbers. Field 1 may carry a "#2" mark and field 13 must be a whole number
  // from 1 to 3.
  std::vector<RecordField> layout(13);
  layout[12] = {true, 1, 3};  // 斜交正做 / 正交正做 / 斜交斜做
  layout[0].station = true;
  return RecordLineProblem(file, lineNo, line, layout);
}

void ApplyStructureRecord(const std::string& line, StructureFields& f) {
  const auto fields = SplitRecord(line);
  std::string* boxes[] = {&f.station,        &f.crossingAngle,  &f.leftEndAngle,    &f.rightEndAngle,
                          &f.wingSplayAngle, &f.leftWingAngle,  &f.rightWingAngle,  &f.leftLength,
                          &f.rightLength,    &f.leftWingLength, &f.rightWingLength, &f.width};
  // The twelve boxes follow the record's field order. When a record is shorter, boxes beyond its
  // last field keep their previous text.
  for (size_t i = 0; i < 12 && i < fields.size(); ++i) *boxes[i] = fields[i];
  if (fields.size() < 13) {
    f.mode = SkewMode::Skew;  // an incomplete record selects 斜交斜做
    return;
  }
  const double mode = TextToNumber(fields[12]);
  // Only 1 and 2 map to Skew and Square. Any other number selects SkewSkew.
  f.mode = mode == 1 ? SkewMode::Skew : mode == 2 ? SkewMode::Square : SkewMode::SkewSkew;
}

RecordOutcome AppendStructureRecord(const Workspace& ws, StructureFields& f, Messages& msgs) {
  for (const std::string* field : {&f.station, &f.crossingAngle, &f.wingSplayAngle, &f.leftLength, &f.rightLength,
                                   &f.width, &f.leftWingLength, &f.rightWingLength}) {
    if (field->empty()) {
      msgs.Error(kRecordMissing, "错误提示");
      return RecordOutcome::Missing;
    }
  }
  // Outside SkewSkew the four skew boxes are cleared in f itself, so the caller's boxes and the
  // stored record both hold them empty.
  if (f.mode == SkewMode::SkewSkew) {
    if (f.leftEndAngle.empty() || f.rightEndAngle.empty() || f.leftWingAngle.empty() || f.rightWingAngle.empty()) {
      msgs.Error(kRecordMissing, "错误提示");
      return RecordOutcome::MissingSkewAngles;
    }
  } else {
    f.leftEndAngle.clear();
    f.rightEndAngle.clear();
    f.leftWingAngle.clear();
    f.rightWingAngle.clear();
  }
  // Field 13 is the mode number that ApplyStructureRecord reads back with its 1/2/other mapping.
  const std::vector<std::string> fields = {f.station,
                                           f.crossingAngle,
                                           f.leftEndAngle,
                                           f.rightEndAngle,
                                           f.wingSplayAngle,
                                           f.leftWingAngle,
                                           f.rightWingAngle,
                                           f.leftLength,
                                           f.rightLength,
                                           f.leftWingLength,
                                           f.rightWingLength,
                                           f.width,
                                           std::to_string(static_cast<int>(f.mode))};
  if (!AppendRecord(ws.ParamFile(kStructureRecordFile), fields, msgs)) return RecordOutcome::Failed;
  msgs.Info(kRecordAdded, "提示");
  return RecordOutcome::Added;
}

// ---- Result file ----

std::filesystem::path StructureResultPath(const Workspace& ws, const std::string& pkText) {
  // The file name carries the station text, so each station gets its own result file.
  return ws.ResultFile("结构物坐标[" + FieldStationText(pkText, ws.StationPrefix) + "].csv");
}

std::vector<std::string> StructureResultLines(const std::string& stationText, const StructureBoxes& b) {
  std::vector<std::string> lines;
  lines.push_back("结构物" + stationText + ",");
  lines.push_back("序号,点号,X坐标,Y坐标,");
  struct Row {
    const char* name;
    const std::string& x;
    const std::string& y;
  };
  // The file lists the left side as front, middle, back, so the end midpoints from slots 5 and 6
  // sit between the corners rather than after them. Serials run 1 to 12 in row order.
  const Row rows[] = {
      {"左前", b.x[1], b.y[1]},      {"左中", b.x[5], b.y[5]},      {"左后", b.x[2], b.y[2]},
      {"右前", b.x[3], b.y[3]},      {"右中", b.x[6], b.y[6]},      {"右后", b.x[4], b.y[4]},
      {"八左前1", b.bx[1], b.by[1]}, {"八左中2", b.bx[2], b.by[2]}, {"八左后3", b.bx[3], b.by[3]},
      {"八右前4", b.bx[4], b.by[4]}, {"八右中5", b.bx[5], b.by[5]}, {"八右后6", b.bx[6], b.by[6]},
  };
  int serial = 1;
  for (const Row& row : rows)
    lines.push_back(std::to_string(serial++) + "," + row.name + "," + row.x + "," + row.y + ",");
  return lines;
}

bool WriteStructureResult(const Workspace& ws, const std::string& pkText, const StructureBoxes& boxes,
                          Messages& msgs, std::filesystem::path* written) {
  const auto path = StructureResultPath(ws, pkText);
  std::string error;
  if (!WriteTextLines(path, StructureResultLines(FieldStationText(pkText, ws.StationPrefix), boxes), &error)) {
    msgs.Error("结果文件写入失败：" + error);
    return false;
  }
  if (written) *written = path;
  return true;
}

std::vector<FieldPoint> StructureFieldPoints(DesignStation station, const std::string& prefix,
                                             const StructureBoxes& b) {
  const std::string at = DesignPointName(station, prefix);
  std::vector<FieldPoint> out;
  // The rows of the result file, in its order.
  for (const auto& line : StructureResultLines("", b)) {
    auto f = SplitFields(line);
    if (f.size() < 4 || f[0] == "序号" || f[1].empty()) continue;
    out.push_back({at + f[1], "结构物", TextToNumber(f[2]), TextToNumber(f[3])});
  }
  return out;
}

// ---- Plan drawing ----

bool DrawStructure(Cad& cad, const Workspace& ws, Messages& msgs, const StructureDrawingInput& in) {
  if (!AttachPlanDrawing(cad, ws, msgs)) return false;
  const StructurePoints& p = in.points;
  cad.CadUseLayer(5);
  // The body is one closed outline, and each wing wall is a closed ring from its end corners out
  // to its tips.
  cad.CadPolyline(DrawingVertices({p.leftFront, p.leftBack, p.rightBack, p.rightFront, p.leftFront}));
  cad.CadPolyline(DrawingVertices({p.leftFront, p.leftBack, p.wingLeftBack, p.wingLeftFront, p.leftFront}));
  cad.CadPolyline(DrawingVertices({p.rightFront, p.rightBack, p.wingRightBack, p.wingRightFront, p.rightFront}));
  cad.CadUseLayer(6);
  // The axis is drawn between the two wing end midpoints on its own layer.
  cad.CadPolyline(DrawingVertices({p.wingLeftMid, p.wingRightMid}));

  // Station label: a leader from the centre to a knee A and on along the text.
  cad.CadUseTextStyle(1);
  const double t = in.tangent;
  const Pt c = in.centre;
  // The knee's distance from the centre, and its turn from the tangent, depend on whether the
  // crossing angle is at most 90.
  const bool acute = in.pjNumber <= 90;
  const double kneeDistance = acute ? 6 : 5;
  const double kneeAzimuth = t + (acute ? 2.827433388230811 : 0.314159265358979);
  const Pt a{PolarCoordinate(c.x, c.y, kneeDistance, kneeAzimuth, 1), PolarCoordinate(c.x, c.y, kneeDistance, kneeAzimuth, 2)};
  // The leader runs 0.8 per character after the first, matching the 0.8 text height: "K1+250.000"
  // has 10 characters, giving 7.2.
  const double run = 0.8 * (CharCount(in.stationText) - 1);
  const Pt b{PolarCoordinate(a.x, a.y, run, t + kHalfPi, 1), PolarCoordinate(a.x, a.y, run, t + kHalfPi, 2)};
  cad.CadPolyline(DrawingVertices({c, a, b}));
  // The text starts 0.2 along the tangent from the knee and is rotated to the tangent.
  cad.CadText(in.stationText, PolarCoordinate(a.x, a.y, 0.2, t, 1), PolarCoordinate(a.x, a.y, 0.2, t, 2), t, 0.8);

  // The save outcome is not passed on. The function returns true once the structure is drawn,
  // whether or not it was saved.
  SavePlanAfterAsking(cad, ws, msgs, "您确定把结构物加载到平面图中并保存吗？");
  return true;
}

// ---- Side calculator ----

std::optional<std::string> WingSlopeLength(const std::string& height, const std::string& ratio,
                                           const std::string& angleDms, Messages& msgs) {
  const double angle = TextToNumber(angleDms);
  // The range test uses the typed value as a plain number, before it is converted to an angle.
  if (!(angle > 0 && angle < 180)) {
    msgs.Error(kSlopeAngleRange, "错误提示");
    return std::nullopt;
  }
  // The length is height × ratio / sin(angle), to 3 decimals. For example, height 2, ratio 1.5 and
  // angle 90 give "3.000".
  return FormatFixed(TextToNumber(height) * TextToNumber(ratio) / std::sin(ConvertAngle(angle, 1).number), 3);
}

}  // namespace rs
