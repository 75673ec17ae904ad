#include "calculators/single_vcurve.h"

#include <gtest/gtest.h>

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
    return {"100", "102", "5000", "2", "-2", s, "", "", exact};
  }
};

TEST_F(SingleVcTest, ExampleCurveByBothFormulas) {
  auto p = SingleVcCompute(Example(false), mxk);
  EXPECT_EQ(p.elevation, "101.0000");
  EXPECT_EQ(p.shape, "凸");
  EXPECT_EQ(p.external, "1");
  EXPECT_EQ(p.t1, "100.000");
  EXPECT_EQ(p.t2, "100.000");
  p = SingleVcCompute(Example(true), mxk);
  EXPECT_EQ(p.elevation, "101.0001");
  EXPECT_EQ(p.external, "1");
  EXPECT_EQ(p.t1, "99.980");
  EXPECT_EQ(p.t2, "99.980");
  // A sag; radius 0 gives the grade lines.
  p = SingleVcCompute({"100", "102", "5000", "-2", "3", "150", "", "", false}, mxk);
  EXPECT_EQ(p.shape, "凹");
  EXPECT_EQ(p.t1, "125.000");
  EXPECT_EQ(p.elevation, FormatFixed(102 + 0.03 * 50 + 75.0 * 75.0 / 10000, 4));
  for (bool exact : {false, true}) {
    p = SingleVcCompute({"100", "102", "0", "2", "-2", "150", "", "", exact}, mxk);
    EXPECT_EQ(p.elevation, "101.0000");
    EXPECT_EQ(p.t1, "0.000");
    p = SingleVcCompute({"100", "102", "0", "2", "-2", "40", "", "", exact}, mxk);
    EXPECT_EQ(p.elevation, "100.8000");
  }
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
  EXPECT_FALSE(SingleVcBatchWorkbook(in, mxk, msgs));  // two million rows
  EXPECT_EQ(msgs.shown.size(), 1u);
  msgs.Clear();
  in.interval = "-10";  // away from the end: header only
  auto book = SingleVcBatchWorkbook(in, mxk, msgs);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Worksheets(1)->LastRow(), 2);
  in.interval = "-50";  // counting down
  in.s = "200";
  in.end = "0";
  EXPECT_EQ(SingleVcBatchWorkbook(in, mxk, msgs)->Worksheets(1)->LastRow(), 7);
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
  EXPECT_NE(*first, *second);
  auto back = ReadWorkbook(*first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Worksheets(1)->Value(7, 2).text(), "K0+200.000");
}

}  // namespace
}  // namespace rs
