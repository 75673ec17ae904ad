// The stake drawing, the point plot and the workbook stake list.
#include <gtest/gtest.h>

#include <cmath>

#include "core/mxk.h"
#include "core_fixture.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "sheet/workbook.h"
#include "sheet/workbook_file.h"
#include "stakeout/point_plot.h"
#include "stakeout/stake_batch.h"
#include "stakeout/stake_drawing.h"
#include "stakeout/stake_list.h"

namespace rs {
namespace {

// A straight east from (1000, 2000) over 0..1000, a flat profile 50..900 at
// 100 m, and 3.75/0.75/1.5 m bands at -2/-2/-4 % on both sides.
struct Output : ::testing::Test, test::ProjectFixture {
  DrawingSession session;
  Cad cad{&session, msgs};
  Output() {
    WriteParam(kAlignmentFile, {"0,1000,1000,2000,90,0,0"});
    WriteParam(kProfileFile, {"50,100,0", "900,100,0"});
    for (const char* f : {kLeftWidthFile, kRightWidthFile}) WriteParam(f, {"0,3.75,0.75,1.5", "1000,3.75,0.75,1.5"});
    for (const char* f : {kLeftSlopeFile, kRightSlopeFile}) WriteParam(f, {"0,-2,-2,-4", "1000,-2,-2,-4"});
  }
  std::vector<const Entity*> OnLayer(const Drawing& d, const std::string& layer) {
    std::vector<const Entity*> out;
    for (const auto& e : d.modelSpace)
      if (e.layer == layer) out.push_back(&e);
    return out;
  }
};

TEST_F(Output, StakeDrawingPolylineTicksAndLabels) {
  std::vector<std::pair<int, int>> passes;
  auto r = RunStakeDrawing(mxk, cad, msgs, {{100, 135, 10}, -3.75, true},
                           Progress([&](const ProgressStep& s) { passes.push_back({s.pass, s.done}); }));
  ASSERT_TRUE(r.drawn);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.points, 4);
  EXPECT_EQ(r.lastStation, 130);
  EXPECT_EQ(passes.size(), 8u);
  EXPECT_EQ(passes.back(), std::make_pair(2, 4));
  const Drawing& d = *session.ActiveDocument();
  auto poly = OnLayer(d, "多段线");
  ASSERT_EQ(poly.size(), 1u);
  const auto& v = poly[0]->As<PolylineShape>()->vertices;
  ASSERT_EQ(v.size(), 4u);
  // Drawing coordinates: x east (Y), y north (X); the stakes lie 3.75 m left (north).
  EXPECT_DOUBLE_EQ(v[0].x, 2100);
  EXPECT_DOUBLE_EQ(v[0].y, 1003.75);
  EXPECT_DOUBLE_EQ(v[3].x, 2130);
  auto marks = OnLayer(d, "桩号标注");
  ASSERT_EQ(marks.size(), 8u);
  // A 1 m tick to the right of the stake: the road runs east, so south.
  const auto* tick = marks[0]->As<LineShape>();
  ASSERT_TRUE(tick);
  EXPECT_NEAR(tick->a.x, 2100, 1e-9);
  EXPECT_NEAR(tick->a.y, 1003.75, 1e-9);
  EXPECT_NEAR(tick->b.x, 2100, 1e-9);
  EXPECT_NEAR(tick->b.y, 1002.75, 1e-9);
  const auto* label = marks[1]->As<TextShape>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "K0+100");
  EXPECT_EQ(label->style, "桩号标注");
  EXPECT_EQ(label->align, kAlignMiddleLeft);
  EXPECT_DOUBLE_EQ(label->height, 2);
  EXPECT_NEAR(label->rotationDeg, 270, 1e-9);
  EXPECT_EQ(d.view.mode, View::Mode::Extents);
  EXPECT_TRUE(msgs.shown.empty());

  // Without labels only the polyline is added.
  r = RunStakeDrawing(mxk, cad, msgs, {{0, 20, 10}, 0, false});
  EXPECT_EQ(OnLayer(*session.ActiveDocument(), "多段线").size(), 2u);
  EXPECT_EQ(OnLayer(*session.ActiveDocument(), "桩号标注").size(), 8u);
}

TEST_F(Output, StakeDrawingStopsAndRefuses) {
  // A station beyond the alignment stops the run before anything is drawn.
  auto r = RunStakeDrawing(mxk, cad, msgs, {{980, 1030, 10}, 0, true});
  EXPECT_FALSE(r.drawn);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.points, 3);
  EXPECT_FALSE(session.HasDocument());
  EXPECT_TRUE(msgs.shown.empty());
  // Endless runs are refused.
  for (StationRun run : {StationRun{0, 100, 0}, StationRun{100, 0, 10}}) {
    msgs.Clear();
    r = RunStakeDrawing(mxk, cad, msgs, {run, 0, false});
    EXPECT_FALSE(r.drawn);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].title, "错误提示");
  }
  // No drawing session: the service's message, nothing drawn.
  msgs.Clear();
  session.available = false;
  r = RunStakeDrawing(mxk, cad, msgs, {{0, 20, 10}, 0, false});
  EXPECT_FALSE(r.drawn);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"不能运行AutoCAD，请检查是否安装了AutoCAD！"});
}

TEST_F(Output, StakeBatchGivesEdgeElevationBeyondTheSection) {
  // 7.5 m lies beyond the 6 m section: the edge elevation, marked as the
  // single stake-out marks it.
  auto r = RunStakeBatch(mxk, msgs, {{100, 100, 10}, 7.5, StakeMode::ThreeD, true});
  auto lines = ReadTextLines(r.file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], " 1 ,K0+100.000,7.500,992.5000,2100.0000,边高99.8500,090°00′00.00″,");
}

const std::vector<MeasuredPoint> kPoints = {{"1", 1003, 2100, 100.5}, {"2", 994.5, 2040.25, 99.8}};

TEST_F(Output, PointPlotIntoTheOpenDrawingWhenThePlanIsMissing) {
  const auto plan = PlanDrawingPath(ws);
  EXPECT_EQ(plan.filename(), PathFromUtf8("平面图【测试】.dxf"));
  // OK to the question stops.
  msgs.Script(MsgAnswer::Ok);
  auto r = PlotPoints(ws, cad, msgs, kPoints);
  EXPECT_FALSE(r.plotted);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"平面图不存在，请先点击【平面图绘制】，再展点！"});
  EXPECT_EQ(msgs.shown[0].buttons, MsgButtons::OkCancel);
  // Cancel goes on in the open drawing; OK to the save question saves it as the plan.
  msgs.Clear();
  msgs.Script(MsgAnswer::Cancel);
  msgs.Script(MsgAnswer::Ok);
  int hooked = 0, progressed = 0;
  r = PlotPoints(ws, cad, msgs, kPoints, {Progress([&](const ProgressStep&) { ++progressed; }), [&] { ++hooked; }});
  EXPECT_TRUE(r.plotted);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(progressed, 2);
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"平面图不存在，请先点击【平面图绘制】，再展点！",
                                                    "您确定把点加载到平面图中并保存吗？",
                                                    "点在平面图展点完毕，请自行查看！"}));
  auto saved = LoadDxf(plan);
  ASSERT_TRUE(saved);
  auto pts = OnLayer(*saved, "点");
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0]->As<PointShape>()->p, (Vec3{2100, 1003, 100.5}));
  EXPECT_EQ(saved->pdmode, 2);
  EXPECT_EQ(saved->pdsize, 2);
}

TEST_F(Output, PointPlotOpensThePlanAndSavesOnlyWhenAsked) {
  const auto plan = PlanDrawingPath(ws);
  Drawing planDoc;
  planDoc.AddLine(planDoc.modelSpace, {0, 0, 0}, {10, 10, 0});
  ASSERT_TRUE(SaveDxf(planDoc, plan));
  const auto before = *ReadFileBytes(plan);
  // Something else is open in the session: the plan replaces it.
  session.ActiveDocument()->AddCircle(session.ActiveDocument()->modelSpace, {5, 5, 0}, 1);
  msgs.Script(MsgAnswer::Cancel);
  auto r = PlotPoints(ws, cad, msgs, kPoints);
  EXPECT_TRUE(r.plotted);
  EXPECT_FALSE(r.saved);
  const Drawing& d = *session.ActiveDocument();
  EXPECT_EQ(d.modelSpace.size(), 3u);
  EXPECT_TRUE(d.modelSpace[0].As<LineShape>());
  EXPECT_EQ(*ReadFileBytes(plan), before);
  EXPECT_EQ(msgs.Texts().back(), "点在平面图展点完毕，请自行查看！");

  // An unreadable plan drawing stops the plot: it is never overwritten.
  ASSERT_TRUE(WriteFileAtomic(plan, "not a drawing"));
  msgs.Clear();
  msgs.Script(MsgAnswer::Ok);
  r = PlotPoints(ws, cad, msgs, kPoints);
  EXPECT_FALSE(r.plotted);
  EXPECT_EQ(*ReadFileBytes(plan), "not a drawing");
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
}

// A workbook of stake rows; `sheetName` names its only sheet.
std::filesystem::path WriteList(const std::filesystem::path& folder, const std::string& sheetName,
                                const std::vector<std::vector<std::string>>& rows) {
  Workbook wb = Workbook::Add(1);
  Worksheet& s = *wb.Worksheets(1);
  EXPECT_TRUE(s.SetName(sheetName));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) s.Cells(static_cast<int>(r + 1), static_cast<int>(c + 1)).SetValue(rows[r][c]);
  const auto path = folder / "桩号表.xlsx";
  EXPECT_TRUE(WriteWorkbook(wb, path));
  return path;
}

TEST_F(Output, StakeListComputesIntoANewWorkbook) {
  const auto folder = ws.ProjectFolder(ws.CurrentProject);
  const auto path = WriteList(folder, "Sheet1",
                              {{"K0+100", "-3.75", "90"},
                               {"150.5", "2", "45"},
                               {"2000", "0", "90"},
                               {"K0+120", "10", "90"},
                               {"20", "0", "90"},
                               {"K0+600", "5", "90"}});
  WriteParam(kRightWidthFile, {"0,3.75,0.75,1.5", "500,3.75,0.75,1.5"});
  const auto before = *ReadFileBytes(path);
  auto r = RunStakeList(mxk, msgs, path);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.rows, 6);
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(*r.saved, ws.ResultFolder() / PathFromUtf8("桩号表.xlsx"));
  EXPECT_EQ(*ReadFileBytes(path), before);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].text, "Excel批量计算已经完毕，请自行查看！");
  EXPECT_EQ(msgs.shown[0].title, "线路放样提示");

  auto out = ReadWorkbook(*r.saved);
  ASSERT_TRUE(out);
  const Worksheet& s = *out->Worksheets("Sheet1");
  auto cell = [&](int row, int col) { return s.Value(row, col).ToText(); };
  EXPECT_EQ(cell(1, 4), "1003.75");  // numbers as typed into the sheet
  EXPECT_EQ(cell(1, 5), "2100");
  EXPECT_EQ(cell(1, 6), "99.925");
  EXPECT_EQ(cell(1, 7), "090°00′00.00″");
  EXPECT_TRUE(s.Value(1, 4).IsNumber());
  // A right angle of 45 degrees lays the stake off at 2 m from the centre.
  EXPECT_EQ(cell(2, 4), FormatFixed(1000 - 2 * std::sin(kPi / 4), 4));
  EXPECT_EQ(cell(2, 5), FormatFixed(2150.5 + 2 * std::cos(kPi / 4), 4));
  // Outside the alignment the row says so rather than repeating the last point.
  EXPECT_EQ(cell(3, 4), "平曲线超限！");
  EXPECT_EQ(cell(3, 7), "平曲线超限！");
  EXPECT_EQ(cell(3, 6), "竖曲线超限！");
  // Beyond the section's edge the elevation keeps its mark.
  EXPECT_EQ(cell(4, 6), "边高99.8500");
  // Before the profile start: the out-of-range text, not 0.
  EXPECT_EQ(cell(5, 6), "竖曲线超限！");
  // Past the end of the right width table: marked, never the centre elevation.
  EXPECT_EQ(cell(6, 6), "横断面超限！");
  EXPECT_EQ(cell(6, 4), "995");  // coordinates as ever (5 m right of an eastward line)

  // A second run never replaces the first result.
  msgs.Clear();
  r = RunStakeList(mxk, msgs, path);
  EXPECT_EQ(*r.saved, ws.ResultFolder() / PathFromUtf8("桩号表(1).xlsx"));
}

// Numbers in exponent form, as number cells or as texts, are read whole: a
// residue of 1.42e-14 is no offset, not 1.421 m.
TEST_F(Output, StakeListReadsExponentsWhole) {
  const auto folder = ws.ProjectFolder(ws.CurrentProject);
  Workbook wb = Workbook::Add(1);
  Worksheet& s = *wb.Worksheets(1);
  s.Cells(1, 1).SetValue(100.0);
  s.Cells(1, 2).SetValue(1.4210854715202E-14);
  s.Cells(1, 3).SetValue(90.0);
  s.Cells(2, 1).SetText("1.2E2");
  s.Cells(2, 2).SetText("1.4210854715202E-14");
  s.Cells(2, 3).SetText("9E1");
  s.Cells(3, 1).SetText("K0+130");
  s.Cells(3, 2).SetText("-2.5e0");
  s.Cells(3, 3).SetText("90");
  const auto path = folder / "指数.xlsx";
  ASSERT_TRUE(WriteWorkbook(wb, path));
  auto r = RunStakeList(mxk, msgs, path);
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(r.rows, 3);
  auto out = ReadWorkbook(*r.saved);
  ASSERT_TRUE(out);
  const Worksheet& o = *out->Worksheets(1);
  // The route runs east from (1000, 2000): station k lies at Y = 2000 + k, and
  // an offset d at a right angle of 90 degrees at X = 1000 - d.
  const char* expected[][2] = {{"1000", "2100"}, {"1000", "2120"}, {"1002.5", "2130"}};
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(o.Value(row, 4).ToText(), expected[row - 1][0]) << row;
    EXPECT_EQ(o.Value(row, 5).ToText(), expected[row - 1][1]) << row;
  }
}

TEST_F(Output, StakeListStopsAtAnIncompleteRow) {
  const auto folder = ws.ProjectFolder(ws.CurrentProject);
  // No "Sheet1": the first sheet is used. Row 2 lacks its right angle.
  const auto path = WriteList(folder, "数据", {{"100", "0", "90"}, {"K0+050", "1.5", ""}, {"300", "0", "90"}});
  auto r = RunStakeList(mxk, msgs, path);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.rows, 1);
  ASSERT_TRUE(r.saved);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].text, "缺少数据，请检查第2行数据的完整性！");
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  auto out = ReadWorkbook(*r.saved);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Worksheets(1)->Value(1, 4).ToText(), "1000");
  EXPECT_TRUE(out->Worksheets(1)->Value(3, 4).IsEmpty());

  // Nothing computed: no workbook is written. An unreadable file is reported.
  msgs.Clear();
  const auto empty = WriteList(folder, "Sheet1", {{"100", "", "90"}});
  r = RunStakeList(mxk, msgs, empty);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"缺少数据，请检查第1行数据的完整性！"});
  msgs.Clear();
  ASSERT_TRUE(WriteFileAtomic(folder / "bad.xlsx", "not a workbook"));
  r = RunStakeList(mxk, msgs, folder / "bad.xlsx");
  EXPECT_FALSE(r.read);
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].title, "错误提示");

  EXPECT_TRUE(IsStakeListFileName("a.xls"));
  EXPECT_TRUE(IsStakeListFileName("a.xlsx"));
  EXPECT_FALSE(IsStakeListFileName("a.csv"));
}

}  // namespace
}  // namespace rs
