/*
 * Tests the single vertical curve calculator. SingleVcCompute turns an input of station,
 * elevation, radius, grades in percent and a station to evaluate into elevation, crest or sag
 * shape, external distance and tangent lengths. It uses a parabola when exact is false and a
 * circle when exact is true. SingleVcBatchWorkbook tabulates both elevations and their difference
 * from start to end station at a fixed interval. SingleVcBatch saves that sheet to a directory.
 * Elevations are compared with ParabolaAt and CircleAt, written independently here.
 */
#include "calculators/single_vcurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/formats.h"

#include "core/mxk.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "sheet/workbook_file.h"
#include "test_util.h"

namespace rs {
namespace {

class SingleVcTest : public ::testing::Test {
 protected:
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
  SingleVcInput Example(bool exact, const char* s = "100") {
    // The fields are: vertex station, elevation, radius, incoming grade, outgoing grade (in
    // percent), the station to evaluate, interval, end station, and the exact flag. Interval and
    // end station start empty.
    return {"100", "102", "5000", "2", "-2", s, "", "", exact};
  }
};

TEST_F(SingleVcTest, ExampleCurveByBothFormulas) {
  // Parabola: T = 5000·0.04/2 = 100 and E = 100²/(2·5000) = 1, so the vertex elevation is 102 − 1
  // = 101. The circle gives 99.980, which matches 100/√1.0004.
  auto p = *SingleVcCompute(Example(false), mxk, msgs);
  EXPECT_EQ(p.elevation, "101.0000");
  EXPECT_EQ(p.shape, "凸");
  EXPECT_EQ(p.external, "1");
  EXPECT_EQ(p.t1, "100.000");
  EXPECT_EQ(p.t2, "100.000");
  p = *SingleVcCompute(Example(true), mxk, msgs);
  EXPECT_EQ(p.elevation, "101.0001");
  EXPECT_EQ(p.external, "1");
  EXPECT_EQ(p.t1, "99.980");
  EXPECT_EQ(p.t2, "99.980");
  // A sag; radius 0 gives the grade lines.
  p = *SingleVcCompute({"100", "102", "5000", "-2", "3", "150", "", "", false}, mxk, msgs);
  EXPECT_EQ(p.shape, "凹");
  EXPECT_EQ(p.t1, "125.000");
  EXPECT_EQ(p.elevation, FormatFixed(102 + 0.03 * 50 + 75.0 * 75.0 / 10000, 4));
  for (bool exact : {false, true}) {
    // Radius 0 leaves only the grade lines. At 150 this gives 102 − 0.02·50 = 101; at 40 it gives
    // 102 − 0.02·60 = 100.8.
    p = *SingleVcCompute({"100", "102", "0", "2", "-2", "150", "", "", exact}, mxk, msgs);
    EXPECT_EQ(p.elevation, "101.0000");
    EXPECT_EQ(p.t1, "0.000");
    p = *SingleVcCompute({"100", "102", "0", "2", "-2", "40", "", "", exact}, mxk, msgs);
    EXPECT_EQ(p.elevation, "100.8000");
  }
}

// Independent elevations: the parabola from its start point, and the circle of
// radius R tangent to both grade lines (its centre on the inner side of both).
double ParabolaAt(double s, double k, double h, double r, double i1, double i2) {
  // x is measured from the start tangent point at k − T. Outside 0 < x < 2T the grade lines apply.
  // Inside, x²/(2r) is added to or taken from the incoming line, upward for a sag.
  const double t = r * std::fabs(i1 - i2) / 2, x = s - (k - t);
  const double grade = s <= k ? h + i1 * (s - k) : h + i2 * (s - k);
  if (x <= 0 || x >= 2 * t) return grade;
  const double line = h + i1 * (s - k);
  return line + (i2 > i1 ? 1 : -1) * x * x / (2 * r);
}
double CircleAt(double s, double k, double h, double r, double i1, double i2) {
  const double side = i2 > i1 ? 1 : -1;  // centre above (sag) or below (crest)
  // Centre: at distance r from both lines y = h + i (x - k).
  const double c1 = side * r * std::sqrt(1 + i1 * i1), c2 = side * r * std::sqrt(1 + i2 * i2);
  // xc is found by equating the two offset lines h + i(x − k) + c, each shifted by r along its
  // normal.
  const double xc = k + (c2 - c1) / (i1 - i2), yc = h + i1 * (xc - k) + c1;
  // Tangent points: the feet of the perpendiculars from the centre.
  const double t1 = xc + side * r * i1 / std::sqrt(1 + i1 * i1);
  const double t2 = xc + side * r * i2 / std::sqrt(1 + i2 * i2);
  // The tangent points are ordered with min and max, so crest and sag both work.
  if (s <= std::min(t1, t2)) return h + i1 * (s - k);
  if (s >= std::max(t1, t2)) return h + i2 * (s - k);
  // For a sag the centre is above, so the lower half of the circle is taken, and the reverse for a
  // crest.
  return yc - side * std::sqrt(r * r - (s - xc) * (s - xc));
}

TEST_F(SingleVcTest, AgreesWithTheCurveDrawnByHand) {
  struct Case { double k, h, r, g1, g2; } curves[] = {
      {100, 102, 5000, 2, -2}, {100, 102, 5000, -2, 3}, {2350.5, 87.25, 12000, 1.5, -0.8}, {500, 60, 800, -4, 5}};
  for (const auto& c : curves)
    for (double s : {c.k - 300, c.k - 60, c.k - 7.5, c.k, c.k + 13, c.k + 75, c.k + 400}) {
      const std::string k = FormatGeneral(c.k), h = FormatGeneral(c.h), r = FormatGeneral(c.r);
      const std::string g1 = FormatGeneral(c.g1), g2 = FormatGeneral(c.g2), st = FormatGeneral(s);
      auto p = SingleVcCompute({k, h, r, g1, g2, st, "", "", false}, mxk, msgs);
      auto q = SingleVcCompute({k, h, r, g1, g2, st, "", "", true}, mxk, msgs);
      ASSERT_TRUE(p && q);
      EXPECT_NEAR(TextToNumber(p->elevation), ParabolaAt(s, c.k, c.h, c.r, c.g1 / 100, c.g2 / 100), 0.00006) << s;
      EXPECT_NEAR(TextToNumber(q->elevation), CircleAt(s, c.k, c.h, c.r, c.g1 / 100, c.g2 / 100), 0.00006) << s;
    }
}

TEST_F(SingleVcTest, NegativeRadiusIsRefused) {
  SingleVcInput in = Example(true);
  in.r = "-5000";
  EXPECT_FALSE(SingleVcCompute(in, mxk, msgs));
  in.interval = "10";
  in.end = "200";
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));
  // Both the single and the batch call refuse the radius with the same text.
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>(2, "“变坡点半径”不能为负数（凸凹由前后坡度决定）！"));
}

TEST_F(SingleVcTest, FractionalIntervalKeepsTheEndStation) {
  // From 0 to 0.3 by 0.1, rows 3 to 6 hold four stations. The last row reads exactly K0+000.300
  // despite fractional steps.
  SingleVcInput in = Example(false, "0");
  in.interval = "0.1";
  in.end = "0.3";
  auto book = SingleVcBatchWorkbook(in, mxk, msgs);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Worksheets(1)->LastRow(), 6);
  EXPECT_EQ(book->Worksheets(1)->Value(6, 2).text(), "K0+000.300");
}

TEST_F(SingleVcTest, BatchOfFiveRows) {
  SingleVcInput in = Example(false, "0");
  in.interval = "50";
  in.end = "200";
  auto book = SingleVcBatchWorkbook(in, mxk, msgs);
  ASSERT_TRUE(book);
  EXPECT_TRUE(msgs.shown.empty());
  const Worksheet& ws = *book->Worksheets(1);
  EXPECT_EQ(ws.Name(), "单条竖曲线批量计算");
  EXPECT_EQ(ws.Value(1, 1).text(), "单条竖曲线高程计算成果表");
  EXPECT_EQ(ws.Value(2, 5).text(), "误差备注");
  EXPECT_EQ(ws.LastRow(), 7);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ws.Value(3 + i, 1).number(), i + 1);
    EXPECT_EQ(ws.Value(3 + i, 2).text(), FormatStation(50.0 * i, "K"));
  }
  EXPECT_EQ(ws.Value(3, 2).text(), "K0+000.000");
  // At station 50 the parabola starts at 0, giving 100 + 0.02·50 − 50²/10000 = 100.75. Column 5 is
  // the parabola minus the circle, −0.0001.
  EXPECT_EQ(ws.Value(4, 3).number(), 100.75);
  EXPECT_EQ(ws.Value(4, 4).number(), 100.7501);
  EXPECT_NEAR(ws.Value(4, 5).number(), -0.0001, 1e-12);
  EXPECT_EQ(ws.Value(5, 3).number(), 101.0);
  EXPECT_EQ(ws.Value(5, 4).number(), 101.0001);
  EXPECT_EQ(ws.Value(3, 5).number(), 0.0);  // on the grade lines both agree
  // Borders down to two rows below the last, blue text from row 3.
  EXPECT_EQ(ws.Format(9, 5).borders, kBorderAll);
  EXPECT_EQ(ws.Format(10, 5).borders, 0);
  EXPECT_EQ(ws.Format(9, 1).fontColor, *RgbFromColorIndex(5));
  EXPECT_EQ(ws.Format(2, 1).fontColor, -1);
  EXPECT_EQ(ws.Format(4, 3).numberFormat, "0.0000");
}

TEST_F(SingleVcTest, BatchChecks) {
  SingleVcInput in = Example(false, "0");
  in.end = "200";
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));  // interval empty
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"缺少批量计算数据，请输入起点桩号、桩间距、终点桩号！"});
  msgs.Clear();
  in.interval = "0";
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"桩间距不能为0，请输入桩间距！"});
  msgs.Clear();
  in.interval = "0.0001";
  // 200/0.0001 would be two million rows, so the batch is refused with one message.
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));  // two million rows
  EXPECT_EQ(msgs.shown.size(), 1u);
  msgs.Clear();
  // A negative interval heads away from the end, so only the two header rows remain.
  in.interval = "-10";  // away from the end: header only
  auto book = SingleVcBatchWorkbook(in, mxk, msgs);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Worksheets(1)->LastRow(), 2);
  // From 200 down to 0 by −50 gives five rows, ending at row 7.
  in.interval = "-50";  // counting down
  in.s = "200";
  in.end = "0";
  EXPECT_EQ(SingleVcBatchWorkbook(in, mxk, msgs)->Worksheets(1)->LastRow(), 7);
  // With the radius empty, no single result exists, so the batch returns nothing and shows no
  // message.
  in.r = "";  // the curve incomplete: nothing, no message
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));
  EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(SingleVcTest, BatchIsSavedUnderANewName) {
  test::TempDir dir;
  SingleVcInput in = Example(true, "0");
  in.interval = "50";
  in.end = "200";
  auto first = SingleVcBatch(in, mxk, dir.path(), msgs);
  auto second = SingleVcBatch(in, mxk, dir.path(), msgs);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), PathFromUtf8("单条竖曲线批量计算.xlsx"));
  // The second save takes a different path instead of replacing the first file.
  EXPECT_NE(*first, *second);
  auto back = ReadWorkbook(*first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Worksheets(1)->Value(7, 2).text(), "K0+200.000");
}

}  // namespace
}  // namespace rs
