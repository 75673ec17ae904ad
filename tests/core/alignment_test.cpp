#include <gtest/gtest.h>

#include <cmath>

#include "core/mxk.h"
#include "core_fixture.h"
#include "project/sample.h"

namespace rs {
namespace {

struct Alignment : ::testing::Test, test::ProjectFixture {
  Alignment() {
    // A straight, a right-hand arc and a straight.
    WriteParam(kAlignmentFile, {"1000.000,1500.000,3000.0000,5000.0000,0.000000,0,0",
                                "1500.000,1800.000,3500.0000,5000.0000,0.000000,600,600",
                                "1800.000,2000.000,3000,5000,90,0,0"});
  }
};

TEST_F(Alignment, StationRangeEndsAndBoundaries) {
  mxk.StakeCoordinates(0, 0, 0);
  EXPECT_EQ(mxk.AlignmentStatus, 1);
  EXPECT_EQ(mxk.AlignmentStartStation, 1000);
  EXPECT_EQ(mxk.AlignmentEndStation, 2000);
  // The third row does not start where the arc ends: a warning naming both
  // rows, shown once for this version of the file; each row keeps its own start.
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_NE(msgs.shown[0].text.find("第2行线元的终点与第3行的起点坐标相差"), std::string::npos);
  EXPECT_NE(msgs.shown[0].text.find("第2行线元的终点方位角与第3行的起点方位角相差"), std::string::npos);

  mxk.StakeCoordinates(2000, 0, 90);  // end station: last element
  EXPECT_EQ(mxk.AlignmentStatus, 0);
  EXPECT_EQ(mxk.StakeText[1], "3000.0000");
  EXPECT_EQ(mxk.StakeText[2], "5200.0000");
  EXPECT_EQ(msgs.shown.size(), 1u);
  const double keepX = mxk.StakeRecord.x, keepCentre = mxk.CentreRecord.y;
  mxk.StakeCoordinates(2000.001, 0, 90);
  EXPECT_EQ(mxk.AlignmentStatus, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mxk.StakeText[i], "平曲线超限！");
  EXPECT_EQ(mxk.StakeRecord.x, keepX);  // records keep the previous call
  EXPECT_EQ(mxk.CentreRecord.y, keepCentre);

  mxk.StakeCoordinates(1500, 0, 90);  // shared boundary: the earlier element, at its end
  EXPECT_EQ(mxk.StakeText[1], "3500.0000");
  EXPECT_EQ(mxk.StakeText[3], "000°00′00.00″");

  mxk.StakeCoordinates(1234.567, -5, 90);
  EXPECT_EQ(mxk.StakeText[1], "3234.5670");
  EXPECT_EQ(mxk.StakeText[2], "4995.0000");
}

TEST_F(Alignment, EmptyAndMissingTables) {
  std::filesystem::remove(ws.ParamFile(kAlignmentFile));
  mxk.StakeCoordinates(0, 0, 0);  // creates the file, then reports the empty table
  EXPECT_TRUE(std::filesystem::exists(ws.ParamFile(kAlignmentFile)));
  mxk.StakeCoordinates(5, 0, 90);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>(2, "错误提示：请检查您的平曲线参数，坐标计算至少需要一条线元参数！"));
  EXPECT_EQ(msgs.shown[0].title, "提示");
  EXPECT_EQ(mxk.AlignmentStartStation, 0);
  EXPECT_EQ(mxk.AlignmentEndStation, 0);
  EXPECT_EQ(mxk.StakeText[3], "平曲线超限！");
}

TEST_F(Alignment, RefusedTableStopsEveryStationAndSavedEditsAreSeenAtOnce) {
  // A gap between elements: the table is refused as a whole, with its line.
  WriteParam(kAlignmentFile, {"0,100,0,0,0,0,0", "200,300,0,200,0,0,0"});
  for (double k : {50.0, 150.0}) {
    mxk.StakeCoordinates(k, 0, 90);
    EXPECT_EQ(mxk.AlignmentStatus, 1);
    EXPECT_EQ(mxk.StakeText[1], "平曲线超限！");
  }
  ASSERT_EQ(msgs.shown.size(), 1u);  // once per version of the file, no empty-table message
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  EXPECT_NE(msgs.shown[0].text.find("平曲线参数.txt 第2行与第1行的线元之间断开100.000米"), std::string::npos);
  mxk.InverseStation(50, 0);  // a computation of its own: told once more
  EXPECT_EQ(mxk.StationRecord[0], "0");
  EXPECT_EQ(msgs.shown.size(), 2u);
  // Mended and written right away: the next computation sees the new table.
  WriteParam(kAlignmentFile, {"0,100,0,0,0,0,0", "100,300,100,0,0,0,0"});
  mxk.StakeCoordinates(50, 0, 90);
  EXPECT_EQ(mxk.StakeText[1], "50.0000");
  // Same size again: seen at once.
  WriteParam(kAlignmentFile, {"0,100,9,0,0,0,0", "100,300,109,0,0,0,0"});
  mxk.StakeCoordinates(50, 0, 90);
  EXPECT_EQ(mxk.StakeText[1], "59.0000");
  EXPECT_EQ(msgs.shown.size(), 2u);
}

// A station on a shared boundary takes the first element in file order that
// holds it, as a scan of the table would.
TEST_F(Alignment, StationTakesTheFirstElementInFileOrder) {
  const std::vector<std::string> table = {
      "0,100,0,0,0,0,0",        "100,250,100,0,0,0,400", "250,300,200,20,10,400,400",
      "300,420,240,50,20,-300,0", "420,600,300,80,30,0,0",
  };
  WriteParam(kAlignmentFile, table);
  std::vector<LineElement> rows;
  for (const auto& line : table) {
    auto f = SplitFields(line);
    rows.push_back({TextToNumber(f[0]), TextToNumber(f[1]), TextToNumber(f[2]), TextToNumber(f[3]),
                    TextToNumber(f[4]), TextToNumber(f[5]), TextToNumber(f[6])});
  }
  for (double k = -1; k <= 601; k += 0.5) {
    mxk.StakeCoordinates(k, 2.5, 90);
    const LineElement* first = nullptr;
    for (const auto& e : rows)
      if (e.k0 <= k && k <= e.k1 && !first) first = &e;
    if (!first) {
      EXPECT_EQ(mxk.AlignmentStatus, 1) << k;
      continue;
    }
    const ElementResult r = ComputeElementPoint(*first, k, 2.5, 90);
    EXPECT_EQ(mxk.StakeText[1], FormatFixed(r.stakeX, 4)) << k;
    EXPECT_EQ(mxk.StakeText[2], FormatFixed(r.stakeY, 4)) << k;
  }
}

TEST_F(Alignment, InverseOnStraightsAndBeyondTheEnds) {
  mxk.StakeCoordinates(0, 0, 0);
  mxk.InverseStation(3234.567, 4995);
  EXPECT_EQ(mxk.StationRecord[0], "1234.567");
  EXPECT_EQ(mxk.StationRecord[1], "-5.000");
  EXPECT_EQ(mxk.StationRecord[2], "竖曲线超限！");  // no profile in this project
  mxk.InverseStation(3100, 5000);  // on the centre line
  EXPECT_EQ(mxk.StationRecord[0], "1100.000");
  EXPECT_EQ(mxk.StationRecord[1], "0.000");
  // The station is the exact foot, not one seen through 4-decimal texts.
  mxk.InverseStation(3100.12351, 5000.00002);
  EXPECT_EQ(mxk.StationRecord[0], "1100.124");
  EXPECT_NEAR(mxk.InverseFoot.station, 1100.12351, 1e-9);
  EXPECT_NEAR(mxk.InverseFoot.offset, 0.00002, 1e-9);
  mxk.InverseStation(2950, 5000);  // 50 m before the start on the first straight's extension
  EXPECT_EQ(mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));
  mxk.InverseStation(2990, 5230);  // beyond the end
  EXPECT_EQ(mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));
}

TEST(InverseStation, LocalGridWithNegativeCoordinates) {
  test::ProjectFixture f;
  f.WriteParam(kAlignmentFile, {"0,300,-1000,-2000,135,0,0"});
  f.mxk.StakeCoordinates(120, 3, 90);
  const double x = f.mxk.StakeRecord.x, y = f.mxk.StakeRecord.y;
  f.mxk.InverseStation(x, y);
  EXPECT_EQ(f.mxk.StationRecord[0], "120.000");
  EXPECT_EQ(f.mxk.StationRecord[1], "3.000");
}

// A winding alignment: a hairpin whose two legs run 40 m apart. Each point has
// a foot on both legs; the nearest one is given.
TEST(InverseStation, HairpinFindsTheNearestFootPoint) {
  test::ProjectFixture f;
  f.WriteParam(kAlignmentFile, {"0,500,0,0,0,0,0", "500,562.832,500,0,0,20,20", "562.832,1062.832,500,40,180,0,0"});
  struct Case { double x, y; const char* station; const char* offset; } cases[] = {
      {300, 10, "300.000", "10.000"},
      {300, 30, "762.832", "10.000"},    // second leg, running back south
      {100, -15, "100.000", "-15.000"},
      {520, 20, "531.416", "0.000"},     // on the hairpin arc
  };
  for (const auto& c : cases) {
    f.mxk.InverseStation(c.x, c.y);
    EXPECT_EQ(f.mxk.StationRecord[0], c.station) << c.x << "," << c.y;
    EXPECT_EQ(f.mxk.StationRecord[1], c.offset) << c.x << "," << c.y;
  }
}

// Every element of the sample route, points at offsets up to 30 m on both
// sides: the inverse gives back the station and offset they were staked at.
TEST(InverseStation, FindsPointsBesideEveryElementOfTheSampleRoute) {
  test::ProjectFixture f;
  ASSERT_TRUE(CopySampleInto(f.ws, nullptr));
  const auto rows = f.mxk.AlignmentTable();
  ASSERT_GE(rows.size(), 10u);
  for (const auto& e : rows) {
    for (double frac : {0.13, 0.5, 0.91}) {
      const double station = e.k0 + (e.k1 - e.k0) * frac;
      for (double offset : {-30.0, -12.5, 0.0, 7.25, 30.0}) {
        f.mxk.StakeCoordinates(station, offset, 90);
        const double x = TextToNumber(f.mxk.StakeText[1]), y = TextToNumber(f.mxk.StakeText[2]);
        const double exactX = f.mxk.StakeRecord.x, exactY = f.mxk.StakeRecord.y;
        f.mxk.InverseStation(x, y);
        EXPECT_NEAR(TextToNumber(f.mxk.StationRecord[0]), station, 0.0015) << station << " " << offset;
        EXPECT_NEAR(TextToNumber(f.mxk.StationRecord[1]), offset, 0.0015) << station << " " << offset;
        EXPECT_NE(f.mxk.StationRecord[2], "竖曲线超限！");
        // The unrounded stake comes back to a hundredth of a millimetre.
        f.mxk.InverseStation(exactX, exactY);
        EXPECT_NEAR(f.mxk.InverseFoot.station, station, 1e-5) << station << " " << offset;
        EXPECT_NEAR(f.mxk.InverseFoot.offset, offset, 1e-5) << station << " " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace rs
