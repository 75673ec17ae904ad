#include <gtest/gtest.h>

#include <cmath>

#include "core/chain.h"
#include "core/mxk.h"
#include "core_fixture.h"

namespace rs {
namespace {

// Independent clothoid evaluation: 5-point Gauss-Legendre on many panels of
// (cos, sin) of the tangent angle theta0 + k1 t + c t^2 (true radians, not
// the core's angle conversions).
struct Point { double x, y; };
Point Clothoid(double x0, double y0, double theta0, double k1, double k2, double length, double s) {
  static const double xg[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  static const double wg[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                               0.2369268850561891};
  const double c = (k2 - k1) / length / 2;
  const int panels = 2000;
  const double h = s / panels;
  double sx = 0, sy = 0;
  for (int p = 0; p < panels; ++p) {
    const double mid = (p + 0.5) * h;
    for (int g = 0; g < 5; ++g) {
      const double t = mid + 0.5 * h * xg[g];
      const double th = theta0 + k1 * t + c * t * t;
      sx += wg[g] * std::cos(th);
      sy += wg[g] * std::sin(th);
    }
  }
  return {x0 + 0.5 * h * sx, y0 + 0.5 * h * sy};
}

double DmsRad(double dms) { return SplitDms(dms).degrees * M_PI / 180 + SplitDms(dms).minutes * M_PI / 10800 +
                                   SplitDms(dms).seconds * M_PI / 648000; }

TEST(ElementPoint, ClosedFormCases) {
  test::ProjectFixture f;
  Mxk& m = f.mxk;
  m.ElementPoint(100, 0, 90, 0, 200, 1000, 2000, 0, 0, 0);
  EXPECT_NEAR(m.CentreRecord.x, 1100, 1e-9);
  EXPECT_NEAR(m.CentreRecord.y, 2000, 1e-9);
  EXPECT_EQ(m.StakeRecord.azimuthDeg, 0);
  EXPECT_EQ(m.StakeRecord.azimuthText, "000°00′00.00″");

  m.ElementPoint(kPi / 2 * 100, 0, 90, 0, 200, 0, 0, 0, 100, 100);
  EXPECT_NEAR(m.CentreRecord.x, 100, 1e-9);
  EXPECT_NEAR(m.CentreRecord.y, 100, 1e-9);
  EXPECT_NEAR(m.StakeRecord.azimuthDeg, 90, 1e-9);
  m.ElementPoint(kPi / 2 * 100, 0, 90, 0, 200, 0, 0, 0, -100, -100);
  EXPECT_NEAR(m.CentreRecord.x, 100, 1e-9);
  EXPECT_NEAR(m.CentreRecord.y, -100, 1e-9);
  EXPECT_NEAR(m.StakeRecord.azimuthDeg, 270, 1e-9);

  m.ElementPoint(50, 0, 90, 0, 50, 0, 0, 0, 0, 100);
  EXPECT_NEAR(m.CentreRecord.x, 49.6884, 5e-5);
  EXPECT_NEAR(m.CentreRecord.y, 4.1481, 5e-5);
  EXPECT_NEAR(m.StakeRecord.azimuthRad, 0.25, 1e-12);
  EXPECT_NEAR(m.StakeRecord.azimuthDms, 14.19262, 1e-9);
  EXPECT_EQ(m.StakeRecord.azimuthText, "014°19′26.20″");
  m.ElementPoint(50, 5, 90, 0, 50, 0, 0, 0, 0, 100);
  EXPECT_NEAR(m.StakeRecord.x, 48.4514, 5e-5);
  EXPECT_NEAR(m.StakeRecord.y, 8.9927, 5e-5);
  // Cells 3-6 describe the tangent, not the right angle.
  EXPECT_NEAR(m.StakeRecord.azimuthRad, 0.25, 1e-12);

  // A tangent 5e-7 degrees below a whole turn is stored as 360.
  m.ElementPoint(10, 0, 90, 0, 100, 0, 0, 359.5959998, 0, 0);
  EXPECT_EQ(m.StakeRecord.azimuthDeg, 360);
  EXPECT_DOUBLE_EQ(m.StakeRecord.azimuthRad, 6.28318530717958);

  // A zero-length element gives its start point and start azimuth.
  m.ElementPoint(5, 0, 90, 5, 5, 10, 20, 45, 100, 300);
  EXPECT_DOUBLE_EQ(m.CentreRecord.x, 10);
  EXPECT_DOUBLE_EQ(m.CentreRecord.y, 20);
  EXPECT_NEAR(m.StakeRecord.azimuthDeg, 45, 1e-12);
}

TEST(ElementPoint, SpiralsMatchExactClothoidWithinANanometre) {
  struct Spiral { double r1, r2, length, azimuthDms; } spirals[] = {
      {0, 600, 150, 45.302150},     // entry, right
      {0, -350, 700, 123.0512},     // entry, left, long
      {800, 0, 300, 271.4433},      // exit, right
      {-250, 0, 120, 10.0},         // exit, left
      {1500, 400, 500, 300.15},     // incomplete, tightening right
      {-300, -1200, 650, 5.5},      // incomplete, opening left
      {500, -500, 200, 90},         // reverse curvature through zero
      {0, 25, 60, 200.1234},        // tight: the tangent turns 69 degrees
      {-40, -12, 90, 350},          // tighter still, turning left
      {0, 3000, 2500, 33.3},        // very long and flat
  };
  test::ProjectFixture f;
  for (const auto& sp : spirals) {
    const double k1 = sp.r1 == 0 ? 0 : 1 / sp.r1, k2 = sp.r2 == 0 ? 0 : 1 / sp.r2;
    for (double frac : {0.1, 0.37, 0.5, 0.81, 1.0}) {
      const double s = sp.length * frac;
      f.mxk.ElementPoint(1000 + s, 0, 90, 1000, 1000 + sp.length, 3456789.1234, 512345.6789, sp.azimuthDms, sp.r1,
                         sp.r2);
      Point p = Clothoid(3456789.1234, 512345.6789, DmsRad(sp.azimuthDms), k1, k2, sp.length, s);
      EXPECT_NEAR(f.mxk.CentreRecord.x, p.x, 1e-9) << sp.r1 << "->" << sp.r2 << " at " << s;
      EXPECT_NEAR(f.mxk.CentreRecord.y, p.y, 1e-9) << sp.r1 << "->" << sp.r2 << " at " << s;
    }
  }
}

// The table check's cheaper end point stays within its stated bound of an
// independent clothoid, the bound leaves ordinary spirals to the cheap path,
// and straights, arcs and the end tangent are exactly the stake-out's.
TEST(ElementPoint, CheckEndEstimateWithinItsBound) {
  struct Shape { double r1, r2, length; } shapes[] = {
      {0, 600, 150},    {0, -350, 700},   {800, 0, 300},     {-250, 0, 120},  {1500, 400, 500},
      {500, -500, 200}, {250, -250, 1000}, {0, 25, 60},      {-40, -12, 90},  {0, 3000, 2500},
      {0, 8000, 20000}, {4000, -4000, 15000}, {0, 0, 300},   {700, 700, 400}, {-90, -90, 500},
  };
  for (const auto& sh : shapes) {
    const LineElement e{1000, 1000 + sh.length, 3456789.1234, 512345.6789, 123.4517, sh.r1, sh.r2};
    const ElementGeometry g = ElementGeometry::Of(e);
    const EndEstimate est = EstimateElementEnd(e, g);
    const ElementResult exact = ComputeElementPoint(e, g, e.k1, 0, 90);
    const double k1 = sh.r1 == 0 ? 0 : 1 / sh.r1, k2 = sh.r2 == 0 ? 0 : 1 / sh.r2;
    const Point ref = Clothoid(e.x0, e.y0, DmsRad(e.azimuth), k1, k2, sh.length, sh.length);
    const bool spiral = sh.r1 != sh.r2;
    EXPECT_LE(std::hypot(est.x - ref.x, est.y - ref.y), spiral ? est.bound : 1e-9) << sh.r1 << "->" << sh.r2;
    if (!spiral) {
      EXPECT_EQ(est.bound, 0);
      EXPECT_EQ(est.x, exact.centreX);
      EXPECT_EQ(est.y, exact.centreY);
    }
    if (sh.length <= 1000) {
      EXPECT_LT(est.bound, 0.001) << sh.r1 << "->" << sh.r2;  // settled without the exact rule
    }
    EXPECT_EQ(EndTangentDegrees(e, g), exact.tangentDeg);
  }
}

TEST(ElementPoint, PointInverseAndSpiralRadius) {
  test::ProjectFixture f;
  Mxk& m = f.mxk;
  struct Case { double x2, y2, dist, az; } cases[] = {
      {0, 10, 10, kHalfPi}, {-10, 0, 10, kPi}, {0, 0, 0, 0}, {0, -3, 3, kThreeHalfPi},
      {10, 0, 10, 0}, {-1, -1, std::sqrt(2.0), kPi + kPi / 4}, {1, -1, std::sqrt(2.0), kTwoPi - kPi / 4},
  };
  for (const auto& c : cases) {
    m.PointInverse(0, 0, c.x2, c.y2);
    EXPECT_NEAR(m.InverseRecord.distance, c.dist, 1e-12);
    EXPECT_NEAR(m.InverseRecord.azimuthRad, c.az, 1e-12);
  }
  m.PointInverse(0, 0, -1, 1);
  EXPECT_EQ(m.InverseRecord.azimuthText, "135°00′00.00″");
  EXPECT_DOUBLE_EQ(m.InverseRecord.azimuthDms, 135);

  EXPECT_DOUBLE_EQ(m.SolveSpiralRadius(0, 100, 50, 1), 200);
  EXPECT_DOUBLE_EQ(m.SolveSpiralRadius(600, 300, 100, 1), 360);
  EXPECT_DOUBLE_EQ(m.SolveSpiralRadius(-600, 300, 100, 1), -360);
  EXPECT_DOUBLE_EQ(m.SolveSpiralRadius(360, 300, 100, 2), 600);
  EXPECT_EQ(m.SolveSpiralRadius(900, 300, 100, 2), 0);      // infinite larger radius
  EXPECT_EQ(m.SolveSpiralRadius(899.99, 300, 100, 2), 0);   // beyond 1 000 000
  EXPECT_EQ(m.SolveSpiralRadius(600, 300, 100, 3), 0);
  EXPECT_EQ(f.msgs.Texts(), (std::vector<std::string>{"输出项只能是1，2！1代表求小半径，2代表求大半径！"}));
}

// A 20-element chained alignment, saved and staked through the file, agrees
// with one continuous integration of its curvature from the start.
TEST(ElementPoint, ChainedAlignmentClosesToIndependentEvaluation) {
  std::vector<ElementSpec> specs;
  const double radii[] = {800, -600, 1200, -450, 2000};
  for (int i = 0; i < 5; ++i) {
    const double R = radii[i];
    specs.push_back({150, 0, 0});
    specs.push_back({120, 0, R});
    specs.push_back({200.0 + 30 * i, R, R});
    specs.push_back({120, R, 0});
  }
  auto rows = ChainElements(0, 3456789.1234, 512345.6789, 45.302150, specs);
  ASSERT_EQ(rows.size(), 20u);
  test::ProjectFixture f;
  ASSERT_TRUE(WriteAlignment(f.ws.ParamFile(kAlignmentFile), rows));

  // Curvature as a function of station, from the specs alone.
  auto curvature = [&](double s) {
    double k0 = 0;
    for (const auto& sp : specs) {
      if (s <= k0 + sp.length) {
        const double a = sp.r1 == 0 ? 0 : 1 / sp.r1, b = sp.r2 == 0 ? 0 : 1 / sp.r2;
        return a + (b - a) * (s - k0) / sp.length;
      }
      k0 += sp.length;
    }
    return 0.0;
  };
  double x = 3456789.1234, y = 512345.6789, theta = DmsRad(45.302150), s = 0;
  const double h = 0.01;
  double next = 250;
  const double end = rows.back().k1;
  while (s < end - 1e-9) {
    // Midpoint rule on the curvature, trapezoid-consistent angle update.
    const double step = std::min(h, end - s);
    const double kMid = curvature(s + step / 2);
    const double thMid = theta + 0.5 * step * (curvature(s) + kMid) / 2;
    x += step * std::cos(thMid);
    y += step * std::sin(thMid);
    theta += step * (curvature(s) + 4 * kMid + curvature(s + step)) / 6;
    s += step;
    if (s >= next - 1e-9 || s >= end - 1e-9) {
      f.mxk.StakeCoordinates(s, 0, 90);
      ASSERT_EQ(f.mxk.AlignmentStatus, 0);
      EXPECT_NEAR(f.mxk.CentreRecord.x, x, 1e-3) << "station " << s;
      EXPECT_NEAR(f.mxk.CentreRecord.y, y, 1e-3) << "station " << s;
      next += 250;
    }
  }
}

}  // namespace
}  // namespace rs
