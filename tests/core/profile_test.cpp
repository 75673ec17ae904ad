#include <gtest/gtest.h>

#include "core/mxk.h"
#include "core_fixture.h"

namespace rs {
namespace {

TEST(DesignElevation, SymmetricCrestAndRangeEnds) {
  test::ProjectFixture f;
  f.WriteParam(kProfileFile, {"0.000,100.0000,0", "100.000,102.0000,5000", "200.000,100.0000,0"});
  auto& m = f.mxk;
  EXPECT_EQ(m.DesignElevation(100), "101.0000");
  EXPECT_NEAR(m.VcTangentLength, 100.000000002, 1e-12);
  EXPECT_EQ(m.DesignElevation(50), "100.7500");
  EXPECT_EQ(m.DesignElevation(0), "100.0000");
  EXPECT_EQ(m.DesignElevation(200), "100.0000");
  EXPECT_EQ(m.ProfileStatus, 0);
  EXPECT_EQ(m.DesignElevation(-0.001), "竖曲线超限！");
  EXPECT_EQ(m.ProfileStatus, 2);
  EXPECT_EQ(m.ProfileStartStation, 0);
  EXPECT_EQ(m.ProfileEndStation, 200);
  EXPECT_EQ(m.DesignElevation(200.001), "竖曲线超限！");
}

TEST(DesignElevation, TwoRowsOneRowBreaksAndOverlaps) {
  test::ProjectFixture f;
  auto& m = f.mxk;
  f.WriteParam(kProfileFile, {"0,100,900", "200,104,700"});
  EXPECT_EQ(m.DesignElevation(50), "101.0000");  // straight grade, radii ignored
  f.WriteParam(kProfileFile, {"0,100,0"});
  EXPECT_EQ(m.DesignElevation(0), "竖曲线超限！");
  EXPECT_EQ(m.ProfileStartStation, 0);
  EXPECT_EQ(m.ProfileEndStation, 0);
  EXPECT_EQ(m.ProfileStatus, 2);
  // Interior radius 0: a sharp break in grade.
  f.WriteParam(kProfileFile, {"0,100,0", "100,101,0", "200,100,0"});
  EXPECT_EQ(m.DesignElevation(100), "101.0000");
  EXPECT_EQ(m.DesignElevation(150), "100.5000");
  // A non-zero radius on the end row never leaves a station without a curve.
  f.WriteParam(kProfileFile, {"0,100,0", "100,102,5000", "200,100,90000"});
  EXPECT_EQ(m.DesignElevation(199), "100.0199");
  // Sag then crest with curves 200 m apart; the second curve takes over at its start.
  f.WriteParam(kProfileFile, {"0,100,0", "300,97,10000", "600,103,10000", "900,100,0"});
  struct Case { double station; const char* text; } cases[] = {
      {200, "98.1250"}, {300, "98.1250"}, {450, "100.0000"}, {600, "101.8750"}, {800, "101.0000"}, {900, "100.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(m.DesignElevation(c.station), c.text) << c.station;
}

TEST(VerticalCurves, ParabolaAndCircle) {
  test::ProjectFixture f;
  auto& m = f.mxk;
  // Parabola at the curve ends and the PVI.
  EXPECT_DOUBLE_EQ(m.VcParabola(900, 1000, 50, 10000, 0.02, -0.02), 50 - 0.02 * 100 - 100.0 * 100 / 20000);
  EXPECT_EQ(m.VcTangentLength, 200);
  EXPECT_DOUBLE_EQ(m.VcParabola(800, 1000, 50, 10000, 0.02, -0.02), 50 - 0.02 * 200);
  EXPECT_DOUBLE_EQ(m.VcParabola(1000, 1000, 50, 10000, 0.02, -0.02), 50 - 200.0 * 200 / 20000);
  EXPECT_DOUBLE_EQ(m.VcParabola(1000, 1000, 50, 10000, -0.02, 0.02), 50 + 200.0 * 200 / 20000);
  EXPECT_DOUBLE_EQ(m.VcParabola(1000, 1000, 50, 0, 0.02, -0.02), 50);  // radius 0: the PVI itself
  EXPECT_DOUBLE_EQ(m.VcParabola(1010, 1000, 50, 0, 0.02, -0.02), 49.8);
  // Circle: equal grades give no curve; a crest lies on a circle tangent to both grades.
  EXPECT_DOUBLE_EQ(m.VcCircle(1010, 1000, 50, 5000, 0.01, 0.01), 50.1);
  EXPECT_EQ(m.VcTangentIn, 0);
  EXPECT_EQ(m.VcTangentOut, 0);
  const double z = m.VcCircle(1000, 1000, 50, 10000, 0.02, -0.02);
  const double a = std::atan(0.02), c = 10000 * std::tan(a);
  EXPECT_NEAR(m.VcTangentIn, c * std::cos(a), 1e-9);
  EXPECT_NEAR(z, 50 - c * std::sin(a) - 10000 * std::cos(a) + 10000, 1e-9);  // centre below, top of circle
  EXPECT_NEAR(m.VcCircle(1000, 1000, 50, 10000, 0.02, -0.02), m.VcParabola(1000, 1000, 50, 10000, 0.02, -0.02), 1e-3);
}

struct Section : ::testing::Test, test::ProjectFixture {
  Section() {
    WriteParam(kProfileFile, {"0,100,0", "200,100,0"});
    for (const char* f : {kLeftWidthFile, kRightWidthFile}) WriteParam(f, {"0,3.75,0.75,1.5", "100,3.75,0.75,1.5"});
    for (const char* f : {kLeftSlopeFile, kRightSlopeFile}) WriteParam(f, {"0,-2,-2,-4", "100,-2,-2,-4"});
  }
};

TEST_F(Section, BandsEdgesAndSideQuery) {
  struct Case { double offset; const char* text; } cases[] = {
      {0, "100.0000"},  {3, "99.9400"},   {4, "99.9200"},   {5, "99.8900"},  {7, "边高99.8500"},
      {-3, "99.9400"},  {3.75, "99.9250"}, {4.5, "99.9100"}, {6, "99.8500"}, {-100.001, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(mxk.EdgeElevation(50, c.offset), c.text) << c.offset;
  EXPECT_EQ(mxk.SectionStatus, 0);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.totalWidth, 6);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.edge3, 99.85);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.slope1, -2);
}

TEST_F(Section, AbruptChangesMissingTablesAndOutOfRange) {
  WriteParam(kRightWidthFile, {"0,3,0,0", "100,3,0,0", "100,5,0,0", "200,5,0,0"});
  WriteParam(kRightSlopeFile, {"0,-2,0,0", "200,-2,0,0"});
  mxk.EdgeElevation(100, 100.001);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.width1, 3);
  mxk.EdgeElevation(100.5, 100.001);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.width1, 5);
  EXPECT_TRUE(mxk.SectionRecord.filled);
  // Outside the width table: centre elevation, record unchanged but marked
  // unfilled, status 4 so that callers can tell it from a computed elevation.
  EXPECT_EQ(mxk.EdgeElevation(150, -2), "100");
  EXPECT_EQ(mxk.SectionStatus, 4);
  EXPECT_DOUBLE_EQ(mxk.SectionRecord.width1, 5);
  EXPECT_FALSE(mxk.SectionRecord.filled);
  // One row is as good as none.
  WriteParam(kLeftSlopeFile, {"0,-2,-2,-4"});
  EXPECT_EQ(mxk.EdgeElevation(50, -2), "100");
  EXPECT_EQ(mxk.SectionStatus, 3);
  std::filesystem::remove(ws.ParamFile(kLeftWidthFile));
  EXPECT_EQ(mxk.EdgeElevation(50, -2), "100");
  EXPECT_EQ(mxk.SectionStatus, 3);
  // Outside the profile: elevations relative to 0.
  WriteParam(kProfileFile, {"0,100,0", "40,100,0"});
  EXPECT_EQ(mxk.EdgeElevation(50, 3), "-0.0600");
  EXPECT_EQ(mxk.ProfileStatus, 2);
}

}  // namespace
}  // namespace rs
