// Corner geometry of structures, piers, pads and piles: the cases of the
// screens' notes, and an independent check on the sample route's curves where
// the expected corners are built as intersections of lines in a local frame
// of the centre point, then rotated and translated into survey coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "project/sample.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/corners.h"
#include "structures/structure.h"

namespace rs {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

void ExpectNear(Pt got, Pt want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what << " X";
  EXPECT_NEAR(got.y, want.y, tol) << what << " Y";
}

// ---- Cases of the structure screen ----

StructureShape Shape(SkewMode mode, double alphaDeg, double thetaDeg, double a, double b, double c, double d, double e) {
  StructureShape s;
  s.mode = mode;
  s.alpha = alphaDeg * kDeg;
  s.theta = thetaDeg * kDeg;
  s.a = a;
  s.b = b;
  s.c = c;
  s.d = d;
  s.e = e;
  return s;
}

TEST(StructureGeometry, SquareCrossingIsARectangleAlongTheAxis) {
  // T = 0: the road runs north (+X), the axis at 90 runs east (+Y).
  const Pt c{1000, 2000};
  auto p = StructureGeometry(c, 0, Shape(SkewMode::Skew, 90, 30, 6, 8, 4, 5, 2), nullptr);
  ASSERT_TRUE(p);
  ExpectNear(p->leftMid, {1000, 1994}, 1e-9, "左中");
  ExpectNear(p->rightMid, {1000, 2008}, 1e-9, "右中");
  ExpectNear(p->leftFront, {1001, 1994}, 1e-9, "左前");
  ExpectNear(p->leftBack, {999, 1994}, 1e-9, "左后");
  ExpectNear(p->rightFront, {1001, 2008}, 1e-9, "右前");
  ExpectNear(p->rightBack, {999, 2008}, 1e-9, "右后");
  ExpectNear(p->wingLeftMid, {1000, 1990}, 1e-9, "八左中2");
  ExpectNear(p->wingRightMid, {1000, 2013}, 1e-9, "八右中5");
  // Wing tips: 1 + c·sin30/sin120 (and sin60) along the road.
  const double left = 1 + 4 * 0.5 / std::sin(60 * kDeg), right = 1 + 5 * 0.5 / std::sin(60 * kDeg);
  ExpectNear(p->wingLeftFront, {1000 + left, 1990}, 1e-9, "八左前1");
  ExpectNear(p->wingLeftBack, {1000 - left, 1990}, 1e-9, "八左后3");
  ExpectNear(p->wingRightFront, {1000 + right, 2013}, 1e-9, "八右前4");
  ExpectNear(p->wingRightBack, {1000 - right, 2013}, 1e-9, "八右后6");
}

TEST(StructureGeometry, SkewAndSquareEnds) {
  const Pt c{0, 0};
  // α = 60, e = 2, ends parallel to the road: corners 1/sin60 = 1.1547 m from the axis ends along the tangent.
  auto skew = StructureGeometry(c, 0, Shape(SkewMode::Skew, 60, 0, 5, 5, 3, 3, 2), nullptr);
  ASSERT_TRUE(skew);
  EXPECT_NEAR(skew->leftFront.x - skew->leftMid.x, 1.1547005, 1e-7);
  EXPECT_NEAR(skew->leftFront.y - skew->leftMid.y, 0, 1e-12);
  EXPECT_NEAR(skew->rightBack.x - skew->rightMid.x, -1.1547005, 1e-7);
  // θ = 0: the wing tips continue the barrel sides (same offset along the road).
  EXPECT_NEAR(skew->wingLeftFront.x - skew->wingLeftMid.x, 1.1547005, 1e-7);
  EXPECT_NEAR(skew->wingRightBack.x - skew->wingRightMid.x, -1.1547005, 1e-7);

  // 斜交正做 at α = 60: the corners lie 1 m square to the axis beside its ends.
  auto square = StructureGeometry(c, 0, Shape(SkewMode::Square, 60, 20, 5, 5, 3, 3, 2), nullptr);
  ASSERT_TRUE(square);
  const Pt axis = Dir(60 * kDeg);
  for (auto [corner, end] : {std::pair{square->leftFront, square->leftMid}, {square->leftBack, square->leftMid},
                             {square->rightFront, square->rightMid}, {square->rightBack, square->rightMid}}) {
    const Pt d = corner - end;
    EXPECT_NEAR(std::hypot(d.x, d.y), 1, 1e-12);
    EXPECT_NEAR(d.x * axis.x + d.y * axis.y, 0, 1e-12);
  }
  EXPECT_GT(square->leftFront.x, square->leftMid.x);  // 前 is the side of increasing stations
  // Its wing tips use h in place of h/sin α, along the road.
  EXPECT_NEAR(square->wingLeftFront.x - square->wingLeftMid.x, 1 + 3 * std::sin(20 * kDeg) / std::sin(80 * kDeg), 1e-12);
  EXPECT_NEAR(square->wingLeftBack.x - square->wingLeftMid.x, -(1 + 3 * std::sin(20 * kDeg) / std::sin(40 * kDeg)), 1e-12);
}

TEST(StructureGeometry, SkewSkewWithAllAnglesAlphaEqualsSkew) {
  for (double alpha : {90.0, 60.0, 105.5, 37.25}) {
    for (double theta : {0.0, 15.0, 30.0}) {
      StructureShape s = Shape(SkewMode::Skew, alpha, theta, 6.5, 4.25, 3, 2.5, 3.2);
      auto skew = StructureGeometry({3000, 400}, 1.234, s, nullptr);
      s.mode = SkewMode::SkewSkew;
      s.beta = s.gamma = s.delta = s.epsilon = s.alpha;
      auto skewSkew = StructureGeometry({3000, 400}, 1.234, s, nullptr);
      ASSERT_TRUE(skew && skewSkew);
      const Pt* a = &skew->leftMid;
      const Pt* b = &skewSkew->leftMid;
      for (int i = 0; i < 12; ++i) ExpectNear(b[i], a[i], 1e-9, "point " + std::to_string(i) + " α=" + std::to_string(alpha));
    }
  }
}

TEST(StructureGeometry, DegenerateAnglesAreRefused) {
  struct Case {
    SkewMode mode;
    double alpha, theta, end;  // end: β = γ = δ = ε for SkewSkew
    const char* message;
  } cases[] = {
      {SkewMode::Skew, 0, 30, 0, kAngleRangeMessage},
      {SkewMode::Skew, 180, 30, 0, kAngleRangeMessage},
      {SkewMode::Skew, 30, 30, 0, "八字墙转角θ使八字墙与端线平行，无法计算八字墙端点，请检查数据并重新输入！"},
      {SkewMode::Square, 150, 30, 0, "八字墙转角θ使八字墙与端线平行，无法计算八字墙端点，请检查数据并重新输入！"},
      {SkewMode::SkewSkew, 90, 30, 0, kAngleRangeMessage},
      {SkewMode::SkewSkew, 90, 30, 180, kAngleRangeMessage},
      {SkewMode::SkewSkew, 90, 45, 45, "八字墙转角θ使八字墙与端线平行，无法计算八字墙端点，请检查数据并重新输入！"},
  };
  for (const Case& c : cases) {
    StructureShape s = Shape(c.mode, c.alpha, c.theta, 5, 5, 3, 3, 2);
    s.beta = s.gamma = s.delta = s.epsilon = c.end * kDeg;
    std::string problem;
    EXPECT_FALSE(StructureGeometry({0, 0}, 0, s, &problem)) << c.alpha << " " << c.theta;
    EXPECT_EQ(problem, c.message);
  }
  // Square ends do not divide by sin α.
  EXPECT_TRUE(StructureGeometry({0, 0}, 0, Shape(SkewMode::Square, 0, 30, 5, 5, 3, 3, 2), nullptr));
}

TEST(StructureCorners, StandAloneExamples) {
  const Pt c{500, 800};
  struct Case {
    bool square;
    double alpha;
    Pt lf, lb, rf, rb;  // offsets from C
  };
  const double s60 = 1 / std::sin(60 * kDeg);
  const Pt l60 = -5 * Dir(60 * kDeg), r60 = 5 * Dir(60 * kDeg);
  const Pt n60 = Dir(-30 * kDeg);  // square to the axis, forward side
  const Case cases[] = {
      {false, 90, {1, -5}, {-1, -5}, {1, 5}, {-1, 5}},
      {false, 60, l60 + Pt{s60, 0}, l60 + Pt{-s60, 0}, r60 + Pt{s60, 0}, r60 + Pt{-s60, 0}},
      {true, 60, l60 + n60, l60 - n60, r60 + n60, r60 - n60},
  };
  for (const Case& k : cases) {
    CornerShape s{k.square, 0, k.alpha * kDeg, 5, 5, 1, 1};
    auto got = StructureCorners(c, s);
    ASSERT_TRUE(got);
    ExpectNear((*got)[0], c + k.lf, 1e-9, "左前");
    ExpectNear((*got)[1], c + k.lb, 1e-9, "左后");
    ExpectNear((*got)[2], c + k.rf, 1e-9, "右前");
    ExpectNear((*got)[3], c + k.rb, 1e-9, "右后");
  }
  EXPECT_FALSE(StructureCorners(c, {false, 0, 0, 5, 5, 1, 1}));
}

TEST(StructureCorners, ScreenTextsAndMessages) {
  RecordingMessages msgs;
  CornerFields f{"500", "800", "0", "90", "5", "5", "1", "1"};
  auto t = ComputeCorners(f, msgs);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->x[1], "501.0000");
  EXPECT_EQ(t->y[1], "795.0000");
  EXPECT_EQ(t->x[4], "499.0000");
  EXPECT_EQ(t->y[4], "805.0000");
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{kCornersSaved});
  msgs.Clear();
  f.backWidth.clear();
  EXPECT_FALSE(ComputeCorners(f, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您输入的数据有空缺，检查数据的完整性！"});
}

TEST(WingSlope, PlanLengthAndAngleRange) {
  RecordingMessages msgs;
  EXPECT_EQ(WingSlopeLength("2", "1.5", "90", msgs), "3.000");
  EXPECT_EQ(WingSlopeLength("2", "1.5", "120", msgs), "3.464");
  EXPECT_EQ(WingSlopeLength("2", "1.5", "30.3", msgs), FormatFixed(3 / std::sin(30.5 * kDeg), 3));
  EXPECT_TRUE(msgs.shown.empty());
  for (const char* bad : {"180", "0", "", "200"}) {
    msgs.Clear();
    EXPECT_FALSE(WingSlopeLength("2", "1.5", bad, msgs)) << bad;
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "轴线右夹角范围:0<夹角>180，请检查并重新输入！");
    EXPECT_EQ(msgs.shown[0].title, "错误提示");
  }
}

// ---- Piers, pads and piles ----

TEST(PierGeometry, SquareCapsColumnsAndPileCaps) {
  PierShape s;
  s.alpha1 = s.beta1 = s.gamma1 = 90 * kDeg;
  s.a1 = 1, s.b1 = 5, s.c1 = 2;
  s.alpha2 = 90 * kDeg, s.a2 = 1.5, s.b2 = 4;
  s.pileCaps = true;
  s.alpha3 = s.beta3 = s.gamma3 = 90 * kDeg;
  s.a3 = 0.5, s.b3 = 6, s.c3 = 3;
  const PierPoints p = PierGeometry({100, 200}, 0, s);
  // Cap corners 1 m ahead of and behind the axis points at 1 m and 6 m left and right.
  const Pt cap[8] = {{101, 194}, {99, 194}, {101, 199}, {99, 199}, {101, 201}, {99, 201}, {101, 206}, {99, 206}};
  for (int i = 0; i < 8; ++i) ExpectNear(p.cap[i], cap[i], 1e-9, "cap " + std::to_string(i + 1) + "#");
  const Pt col[4] = {{100, 194.5}, {100, 198.5}, {100, 201.5}, {100, 205.5}};
  for (int i = 0; i < 4; ++i) ExpectNear(p.column[i], col[i], 1e-9, "column " + std::to_string(i));
  ExpectNear(p.pileCap[0], {101.5, 193.5}, 1e-9, "pile cap 1#");
  ExpectNear(p.pileCap[7], {98.5, 206.5}, 1e-9, "pile cap 8#");
  // Cell numbering of PierPoints.
  EXPECT_DOUBLE_EQ(p.Cell(1), 100);
  EXPECT_DOUBLE_EQ(p.Cell(2), 194);
  EXPECT_DOUBLE_EQ(p.Cell(9), 101);
  EXPECT_DOUBLE_EQ(p.Cell(25), 100);
  EXPECT_DOUBLE_EQ(p.Cell(26), 194.5);
  EXPECT_DOUBLE_EQ(p.Cell(56), 206.5);
}

TEST(Bearings, PadsAndPilesPerPier) {
  const Pt c{0, 0};
  const double a90 = 90 * kDeg;
  // Two entries with b = 0.6: left and right, forward and behind: eight pads.
  auto pads = PierPads(c, 0, a90, SplitList("1.5;4.5"), SplitList("0.6;0.6"), 0.5, 0.4);
  ASSERT_EQ(pads.size(), 8u);
  // First pad: left of the centre at 1.5 ± 0.25, forward 0.6 ± 0.2.
  ExpectNear(pads[0][0], {0.8, -1.75}, 1e-12, "K1");
  ExpectNear(pads[0][1], {0.4, -1.75}, 1e-12, "K2");
  ExpectNear(pads[0][2], {0.4, -1.25}, 1e-12, "K3");
  ExpectNear(pads[0][3], {0.8, -1.25}, 1e-12, "K4");
  ExpectNear(pads[1][0], {-0.8, -1.75}, 1e-12, "behind K1");
  ExpectNear(pads[2][0], {0.8, 1.25}, 1e-12, "right K1");
  ExpectNear(pads[7][2], {-0.4, 4.75}, 1e-12, "last K3");
  // b = 0: one pad on each side per entry, centred on the pier axis.
  pads = PierPads(c, 0, a90, SplitList("2"), SplitList("0"), 0.5, 0.4);
  ASSERT_EQ(pads.size(), 2u);
  EXPECT_NEAR((pads[0][0].x + pads[0][1].x) / 2, 0, 1e-12);
  // A short b list keeps its last value; a long one is cut at the a list.
  EXPECT_EQ(PairedAxisOffsets({1, 2, 3}, {0.6}), (std::vector<double>{0.6, 0.6, 0.6}));
  EXPECT_EQ(PairedAxisOffsets({1}, {0.6, 0.9}), (std::vector<double>{0.6}));
  EXPECT_EQ(PairedAxisOffsets({1, 2}, {}), (std::vector<double>{0, 0}));

  EXPECT_EQ(PierPiles(c, 0, a90, {2}, {0}).size(), 2u);
  auto piles = PierPiles(c, 0, a90, {2}, {1.5});
  ASSERT_EQ(piles.size(), 4u);
  ExpectNear(piles[0], {1.5, -2}, 1e-12, "F1 forward");
  ExpectNear(piles[1], {-1.5, -2}, 1e-12, "F1 behind");
  ExpectNear(piles[2], {1.5, 2}, 1e-12, "F2 forward");
  ExpectNear(piles[3], {-1.5, 2}, 1e-12, "F2 behind");

  EXPECT_EQ(SplitList("1.5;4.5").size(), 2u);
  for (int key : {int('0'), int('9'), int('.'), int('+'), int('-'), int(';'), 8, 13}) EXPECT_EQ(SrFh(key), key);
  for (int key : {',', 'a', ' ', ':'}) EXPECT_EQ(SrFh(key), 0);
}

// ---- Independent check on the sample route's curves ----

// Local frame of a centre point: u forward along the tangent, v to the right.
struct Frame {
  Pt c;
  double t;
  Pt ToSurvey(Pt local) const {
    return {c.x + local.x * std::cos(t) - local.y * std::sin(t), c.y + local.x * std::sin(t) + local.y * std::cos(t)};
  }
};

Pt Local(double angleDeg) { return {std::cos(angleDeg * kDeg), std::sin(angleDeg * kDeg)}; }

// The point where p + s·d meets q + r·e.
Pt Meet(Pt p, Pt d, Pt q, Pt e) {
  const double det = d.x * (-e.y) - d.y * (-e.x);
  const Pt w = q - p;
  const double s = (w.x * (-e.y) - w.y * (-e.x)) / det;
  return p + s * d;
}

struct SampleRoute : ::testing::Test, test::ProjectFixture {
  SampleRoute() {
    std::string error;
    EXPECT_TRUE(CopySampleInto(ws, &error)) << error;
  }
  Frame FrameAt(double station) {
    mxk.StakeCoordinates(station, 0, 90);
    EXPECT_EQ(mxk.AlignmentStatus, 0);
    return {{TextToNumber(mxk.StakeText[1]), TextToNumber(mxk.StakeText[2])}, mxk.StakeRecord.azimuthRad};
  }
};

TEST_F(SampleRoute, StructuresOnCurvesMatchLineIntersections) {
  struct Case {
    double station;  // right arc, spiral, left arc, left spiral
    SkewMode mode;
    double alphaDeg;  // typed as D.MMSS below
    const char* alphaDms;
    double endDeg;  // β = δ, γ = ε = end + 10 (SkewSkew)
    const char* betaDms;
    const char* gammaDms;
  } cases[] = {
      {700, SkewMode::Skew, 90, "90", 0, "", ""},
      {1000.25, SkewMode::Skew, 60.5, "60.30", 0, "", ""},
      {1900, SkewMode::SkewSkew, 75.25, "75.15", 80, "80", "90"},
      {2200, SkewMode::Square, 110, "110", 0, "", ""},
      {2500, SkewMode::Skew, 123.75, "123.45", 0, "", ""},
  };
  const double a = 7.3, b = 9.1, c = 4.2, d = 3.6, e = 6.4, theta = 25.5;  // θ typed "25.30"
  for (const Case& k : cases) {
    SCOPED_TRACE("station " + std::to_string(k.station));
    StructureFields f;
    f.station = FormatGeneral(k.station);
    f.crossingAngle = k.alphaDms;
    f.wingSplayAngle = "25.30";
    f.leftLength = "7.3", f.rightLength = "9.1", f.leftWingLength = "4.2", f.rightWingLength = "3.6", f.width = "6.4";
    f.mode = k.mode;
    f.leftEndAngle = f.leftWingAngle = k.betaDms;
    f.rightEndAngle = f.rightWingAngle = k.gammaDms;
    auto r = ComputeStructure(mxk, msgs, f);
    ASSERT_TRUE(r.points);
    EXPECT_TRUE(msgs.shown.empty());
    const Frame fr = FrameAt(k.station);
    EXPECT_EQ(r.centre.x, fr.c.x);

    // The structure in the local frame: axis, front normal, the two side lines.
    const Pt ax = Local(k.alphaDeg);
    const Pt n{ax.y, -ax.x};  // square to the axis, towards increasing stations
    const double h = e / 2;
    const Pt left = -a * ax, right = b * ax, wingLeft = -(a + c) * ax, wingRight = (b + d) * ax;
    // End-line directions at each end.
    Pt endL{1, 0}, endR{1, 0};
    if (k.mode == SkewMode::SkewSkew) {
      endL = Local(k.alphaDeg - k.endDeg);
      endR = Local(k.alphaDeg - (k.endDeg + 10));
    } else if (k.mode == SkewMode::Square) {
      endL = endR = n;
    }
    const Pt lf = Meet(h * n, ax, left, endL), lb = Meet(-h * n, ax, left, endL);
    const Pt rf = Meet(h * n, ax, right, endR), rb = Meet(-h * n, ax, right, endR);
    const double st = std::sin(theta * kDeg), ct = std::cos(theta * kDeg);
    const StructurePoints& p = *r.points;
    const double tol = 1e-4;
    ExpectNear(p.leftMid, fr.ToSurvey(left), tol, "左中");
    ExpectNear(p.rightMid, fr.ToSurvey(right), tol, "右中");
    ExpectNear(p.leftFront, fr.ToSurvey(lf), tol, "左前");
    ExpectNear(p.leftBack, fr.ToSurvey(lb), tol, "左后");
    ExpectNear(p.rightFront, fr.ToSurvey(rf), tol, "右前");
    ExpectNear(p.rightBack, fr.ToSurvey(rb), tol, "右后");
    ExpectNear(p.wingLeftMid, fr.ToSurvey(wingLeft), tol, "八左中2");
    ExpectNear(p.wingRightMid, fr.ToSurvey(wingRight), tol, "八右中5");
    if (k.mode != SkewMode::Square) {
      // Each wing wall leaves its barrel corner splayed outward by θ and ends
      // on the end line through the wing-wall axis point.
      ExpectNear(p.wingLeftFront, fr.ToSurvey(Meet(lf, -ct * ax + st * n, wingLeft, endL)), tol, "八左前1");
      ExpectNear(p.wingLeftBack, fr.ToSurvey(Meet(lb, -ct * ax - st * n, wingLeft, endL)), tol, "八左后3");
      ExpectNear(p.wingRightFront, fr.ToSurvey(Meet(rf, ct * ax + st * n, wingRight, endR)), tol, "八右前4");
      ExpectNear(p.wingRightBack, fr.ToSurvey(Meet(rb, ct * ax - st * n, wingRight, endR)), tol, "八右后6");
    }
    // The boxes show the same points to 4 decimals.
    const StructureBoxes boxes = BoxesOf(p);
    EXPECT_NEAR(TextToNumber(boxes.x[1]), p.leftFront.x, 0.6e-4);
    EXPECT_NEAR(TextToNumber(boxes.by[6]), p.wingRightBack.y, 0.6e-4);
  }
}

TEST_F(SampleRoute, PiersOnCurvesMatchLineIntersections) {
  struct Case {
    double station;
    double alpha1, beta1, gamma1, alpha2, alpha3, beta3, gamma3;  // degrees
    const char* j[7];                                              // the same as typed (D.MMSS)
  } cases[] = {
      {650, 90, 90, 90, 90, 90, 90, 90, {"90", "90", "90", "90", "90", "90", "90"}},
      {1650, 75.5, 75.5, 75.5, 75.5, 80, 70, 100, {"75.30", "75.30", "75.30", "75.30", "80", "70", "100"}},
      {2400, 104.25, 95, 110, 100, 104.25, 104.25, 104.25,
       {"104.15", "95", "110", "100", "104.15", "104.15", "104.15"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("station " + std::to_string(k.station));
    BridgeFields f;
    f.firstPierStation = "0", f.lastPierStation = "4900", f.span = "50", f.firstSerial = "1";
    f.capAxisAngle = k.j[0], f.capLeftEndAngle = k.j[1], f.capRightEndAngle = k.j[2];
    f.capInnerOffset = "0.8", f.capLength = "6.2", f.capWidth = "2.1";
    f.columnAngle = k.j[3], f.columnInnerOffset = "1.6", f.columnSpacing = "3.4", f.columnDiameter = "1.5";
    f.pileCaps = true;
    f.pileCapAxisAngle = k.j[4], f.pileCapLeftEndAngle = k.j[5], f.pileCapRightEndAngle = k.j[6];
    f.pileCapInnerOffset = "0.5", f.pileCapLength = "7", f.pileCapWidth = "3.3";
    const PierResult r = ComputePierPoints(mxk, k.station, PierShapeOf(f));
    ASSERT_TRUE(r.inRange);
    const Frame fr = FrameAt(k.station);

    auto beams = [&](double alpha, double beta, double gamma, double a, double b, double width, const auto& got,
                     const char* what) {
      const Pt ax = Local(alpha), n{ax.y, -ax.x};
      const double kk = width / 2;
      const Pt axis[4] = {-(a + b) * ax, -a * ax, a * ax, (a + b) * ax};
      for (int i = 0; i < 8; ++i) {
        const Pt end = Local(alpha - (i < 4 ? beta : gamma));
        const double side = i % 2 == 0 ? kk : -kk;  // odd corners (1#, 3#, ...) on the forward side
        ExpectNear(got[i], fr.ToSurvey(Meet(side * n, ax, axis[i / 2], end)), 1e-4,
                   std::string(what) + std::to_string(i + 1) + "#");
      }
    };
    beams(k.alpha1, k.beta1, k.gamma1, 0.8, 6.2, 2.1, r.points.cap, "盖梁");
    beams(k.alpha3, k.beta3, k.gamma3, 0.5, 7, 3.3, r.points.pileCap, "承台");
    const Pt col = Local(k.alpha2);
    const double colAt[4] = {-5, -1.6, 1.6, 5};
    for (int i = 0; i < 4; ++i)
      ExpectNear(r.points.column[i], fr.ToSurvey(colAt[i] * col), 1e-4, "墩柱" + std::to_string(i));
  }
}

TEST_F(SampleRoute, PadsOnACurveMatchTheLocalFrame) {
  const double station = 1900;
  const Frame fr = FrameAt(station);
  const double alpha = 80.5;
  auto pads = PierPads(fr.c, fr.t, alpha * kDeg, {1.5, 4.5}, {0.6, 0.6}, 0.5, 0.4);
  ASSERT_EQ(pads.size(), 8u);
  const Pt ax = Local(alpha);
  // Pad i: entry, side (-1 left, +1 right), along (+1 forward, -1 behind).
  int i = 0;
  for (double a : {1.5, 4.5}) {
    for (double side : {-1.0, 1.0}) {
      for (double along : {1.0, -1.0}) {
        const Pt centre = side * a * ax + Pt{along * 0.6, 0};
        const Pt halfAxis = 0.25 * ax, halfRoad{0.2 * along, 0};
        // K1 is the corner on the a-end side of the pad and away from the pier axis; K3 opposite.
        const Pt k1 = centre - halfAxis + halfRoad;
        const Pt k3 = centre + halfAxis - halfRoad;
        ExpectNear(pads[i][0], fr.ToSurvey(k1), 1e-4, "pad " + std::to_string(i) + " K1");
        ExpectNear(pads[i][2], fr.ToSurvey(k3), 1e-4, "pad " + std::to_string(i) + " K3");
        ++i;
      }
    }
  }
}

}  // namespace
}  // namespace rs
