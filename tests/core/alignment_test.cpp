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
  EXPECT_TRUE(msgs.shown.empty());

  mxk.StakeCoordinates(2000, 0, 90);  // end station: last element
  EXPECT_EQ(mxk.AlignmentStatus, 0);
  EXPECT_EQ(mxk.StakeText[1], "3000.0000");
  EXPECT_EQ(mxk.StakeText[2], "5200.0000");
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

TEST_F(Alignment, GapInTableIsOutOfRangeAndSavedEditsAreSeenAtOnce) {
  WriteParam(kAlignmentFile, {"0,100,0,0,0,0,0", "200,300,0,200,0,0,0"});
  mxk.StakeCoordinates(150, 0, 90);
  EXPECT_EQ(mxk.AlignmentStatus, 1);
  EXPECT_EQ(mxk.StakeText[1], "平曲线超限！");
  mxk.StakeCoordinates(50, 0, 90);
  EXPECT_EQ(mxk.StakeText[1], "50.0000");
  // Same size, written right away: the next computation sees the new table.
  WriteParam(kAlignmentFile, {"0,100,9,0,0,0,0", "200,300,0,200,0,0,0"});
  mxk.StakeCoordinates(50, 0, 90);
  EXPECT_EQ(mxk.StakeText[1], "59.0000");
}

// Whatever the order of the rows, a station takes the first element in file
// order that holds it: ordered tables are searched by bisection, others row by
// row, and both must agree with that rule at boundaries, overlaps and gaps.
TEST_F(Alignment, StationTakesTheFirstElementInFileOrder) {
  const std::vector<std::string> ordered = {
      "0,100,0,0,0,0,0",          "100,100,500,500,30,0,0",    // zero length at a shared boundary
      "100,250,100,0,0,0,400",    "180,300,900,900,45,400,400",  // overlapping the spiral
      "300,300,0,0,0,0,0",        "400,520,2000,0,90,-300,0",  // after a gap
      "520,600,2100,100,120,0,0",
  };
  auto swapped = ordered;  // middle rows out of order; the range still runs from the first K0 to the last K1
  std::swap(swapped[2], swapped[3]);
  std::swap(swapped[1], swapped[5]);
  auto nested = ordered;
  nested.insert(nested.begin() + 2, "50,400,7000,7000,10,0,0");  // K1 goes back down after it
  for (const auto& table : {ordered, swapped, nested}) {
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
      if (k < rows.front().k0 || k > rows.back().k1) first = nullptr;
      if (!first) {
        EXPECT_EQ(mxk.AlignmentStatus, 1) << k;
        continue;
      }
      const ElementResult r = ComputeElementPoint(*first, k, 2.5, 90);
      EXPECT_EQ(mxk.StakeText[1], FormatFixed(r.stakeX, 4)) << k << " " << table[0];
      EXPECT_EQ(mxk.StakeText[2], FormatFixed(r.stakeY, 4)) << k << " " << table[0];
    }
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
  EXPECT_LE(mxk.InversePasses, 2);
  // Half a tenth of a millimetre past a stake: the centre's 4-decimal text
  // decides the last step, as the stake texts round it.
  mxk.InverseStation(3100.12345, 5000);
  EXPECT_EQ(mxk.StationRecord[0], "1100.123");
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

// A winding alignment: a hairpin whose two legs run 40 m apart. Starting from
// the alignment's start the plain iteration falls onto the wrong leg or off
// the end; the nearest start finds the right foot point.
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
        f.mxk.InverseStation(x, y);
        EXPECT_NEAR(TextToNumber(f.mxk.StationRecord[0]), station, 0.0015) << station << " " << offset;
        EXPECT_NEAR(TextToNumber(f.mxk.StationRecord[1]), offset, 0.0015) << station << " " << offset;
        EXPECT_NE(f.mxk.StationRecord[2], "竖曲线超限！");
      }
    }
  }
}

}  // namespace
}  // namespace rs
