/*
 * Exercises the road-crossing calculator end to end. ComputeCrossing turns a CrossingInput of text
 * boxes into a geometry with points p, four corner radii, the main azimuth theta and the side
 * angle beta. DrawCrossing writes that geometry into an open drawing session, and
 * CrossingStakeWorkbook lays its corner curves out as a stake table. RunCrossing chains
 * validation, drawing and saving, and asks before replacing a workbook. The geometry is checked
 * against an independent offset formula, not against the calculator's own helpers.
 */
#include "calculators/crossing.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "sheet/workbook_file.h"
#include "test_util.h"

namespace rs {
namespace {

// Members initialise in declaration order, so ws and msgs exist before mxk is built from them.
class CrossingTest : public ::testing::Test {
 protected:
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
};

// The example crossing with an interval.
CrossingInput Example(const char* interval = "10") {
  // The first two values are the origin used by EqualWidthsPutTheCentresOnTheBisectors; the
  // interval is the ninth field, and the trailing flag is the one RunAsksBeforeReplacing clears as
  // stakeTable.
  return {"2596.1252", "4578.2539", "349.581266", "99.5350545", "20", "30", "40", "50", interval, "40", "30", true};
}

// Distance of a point from the line through `o` along azimuth `a` (positive to the right).
double Offset(SurveyPoint p, SurveyPoint o, double a) {
  // Azimuths run clockwise from the x (north) axis, so the right-hand normal of (cos a, sin a) is
  // (−sin a, cos a). For example, a = 0 with a point 5 east of o gives +5.
  return (p.y - o.y) * std::cos(a) - (p.x - o.x) * std::sin(a);
}

// Every corner curve touches both road edges and every corner vertex lies on both.
void ExpectTangent(const CrossingInput& in) {
  RecordingMessages msgs;
  auto g = ComputeCrossing(in, msgs);
  ASSERT_TRUE(g);
  const SurveyPoint o{TextToNumber(in.x0), TextToNumber(in.y0)};
  const double J = TextToNumber(in.l1) / 2, I = TextToNumber(in.l2) / 2;
  // The side line's azimuth is the main azimuth turned right by beta.
  const double main = g->theta, side = g->theta + g->beta;
  const auto& p = g->p;
  // Corner: centre, tangent point on the main edge, on the side edge, vertex; edge sides (±1).
  struct Corner { int c, onMain, onSide, vertex; double mainSide, sideSide; } corners[] = {
      {1, 6, 7, 25, -1, -1}, {2, 10, 11, 26, 1, -1}, {3, 15, 14, 27, 1, 1}, {4, 19, 18, 28, -1, 1}};
  for (int k = 0; k < 4; ++k) {
    const Corner& c = corners[k];
    const double r = g->radius[static_cast<size_t>(k)];
    // Each tangent point and vertex must sit exactly on its edge. The centre sits r further out on
    // both edges, at J + r and I + r. Together with the two hypot checks below, this means the
    // circle of radius r touches both edges.
    EXPECT_NEAR(Offset(p[c.onMain], o, main), c.mainSide * J, 1e-9) << k;
    EXPECT_NEAR(Offset(p[c.onSide], o, side), c.sideSide * I, 1e-9) << k;
    EXPECT_NEAR(Offset(p[c.vertex], o, main), c.mainSide * J, 1e-9) << k;
    EXPECT_NEAR(Offset(p[c.vertex], o, side), c.sideSide * I, 1e-9) << k;
    EXPECT_NEAR(Offset(p[c.c], o, main), c.mainSide * (J + r), 1e-9) << k;
    EXPECT_NEAR(Offset(p[c.c], o, side), c.sideSide * (I + r), 1e-9) << k;
    EXPECT_NEAR(std::hypot(p[c.onMain].x - p[c.c].x, p[c.onMain].y - p[c.c].y), r, 1e-9) << k;
    EXPECT_NEAR(std::hypot(p[c.onSide].x - p[c.c].x, p[c.onSide].y - p[c.c].y), r, 1e-9) << k;
  }
}

// Three shapes: the example, a side road wider than the main road, and a right-angled crossing.
TEST_F(CrossingTest, CornerCurvesTouchBothEdges) {
  ExpectTangent(Example());
  CrossingInput wideSide = Example();
  wideSide.l2 = "50";
  ExpectTangent(wideSide);
  CrossingInput square = Example();
  square.beta = "90";
  ExpectTangent(square);
}

TEST_F(CrossingTest, EqualWidthsPutTheCentresOnTheBisectors) {
  CrossingInput in = Example();
  in.l2 = "40";
  auto g = ComputeCrossing(in, msgs);
  ASSERT_TRUE(g);
  const SurveyPoint o{2596.1252, 4578.2539};
  // With equal widths the four centres lie on the two bisectors of the crossing angle, taken at
  // 90° steps starting one quarter turn left of theta + beta/2.
  const double bis[] = {g->theta + g->beta / 2 - kHalfPi, g->theta + g->beta / 2, g->theta + g->beta / 2 + kHalfPi,
                        g->theta + g->beta / 2 + kPi};
  // Per the Corner table in ExpectTangent, p[1] to p[4] are the corner centres, so zero offset
  // from a bisector line through o puts the centre on it.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(Offset(g->p[k + 1], o, bis[k]), 0, 1e-9) << k;
}

TEST_F(CrossingTest, MissingData) {
  // An empty interval counts as missing data. It yields one message, with the error title checked
  // below.
  CrossingInput in = Example("");
  EXPECT_FALSE(ComputeCrossing(in, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"请输入全部数据后再计算！"});
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  // The hint text left in an angle box is refused, not read as 0.
  msgs.Clear();
  in = Example();
  in.theta = "格式:D.MMSS";
  EXPECT_FALSE(ComputeCrossing(in, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"请输入“主线方位角”（格式D.MMSS）！"});
}

// Angles and radii that cannot make a crossing are refused before anything is
// drawn or written, with the field named.
TEST_F(CrossingTest, ImpossibleGeometryIsRefused) {
  // The member pointer lets each case overwrite one string field of a fresh example input.
  struct Case {
    std::string CrossingInput::*field;
    const char* value;
    const char* message;
  } cases[] = {
      {&CrossingInput::beta, "0", "“副线右夹角”必须大于0°且小于180°！"},
      {&CrossingInput::beta, "180", "“副线右夹角”必须大于0°且小于180°！"},
      {&CrossingInput::beta, "-30", "“副线右夹角”必须大于0°且小于180°！"},
      {&CrossingInput::beta, "格式:D.MMSS", "请输入“副线右夹角”（格式D.MMSS）！"},
      {&CrossingInput::beta, "90.6", "“副线右夹角”的分、秒必须小于60（格式D.MMSS）！"},
      {&CrossingInput::theta, "360", "“主线方位角”必须在0到360度之间（格式D.MMSS）！"},
      {&CrossingInput::r1, "0", "“左前R1”必须大于0！"},
      {&CrossingInput::r3, "-5", "“右后R3”必须大于0！"},
      {&CrossingInput::l2, "-1", "“副线全宽 L2”不能为负数！"},
  };
  for (const auto& c : cases) {
    CrossingInput in = Example();
    in.*c.field = c.value;
    RecordingMessages m;
    // Each case gets its own session, CAD wrapper and temporary directory, so no drawing or file
    // from an earlier case can satisfy the checks.
    DrawingSession session;
    Cad cad(&session, m);
    test::TempDir dir;
    EXPECT_FALSE(RunCrossing(in, mxk, cad, dir.path() / kCrossingWorkbook, m)) << c.value;
    EXPECT_EQ(m.Texts(), std::vector<std::string>{c.message}) << c.value;
    // Refusal happens before the workbook would be written, so the file never appears.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / kCrossingWorkbook));
  }
}

TEST_F(CrossingTest, Drawing) {
  auto g = ComputeCrossing(Example(), msgs);
  DrawingSession session;
  Cad cad(&session, msgs);
  // CadOpen creates the active document that DrawCrossing writes into and that the counts read
  // back.
  cad.CadOpen();
  DrawCrossing(*g, cad);
  std::map<std::pair<std::string, int>, int> count;  // (layer, shape index)
  // Entities are counted by layer and by the alternative index of their shape variant.
  for (const auto& e : session.ActiveDocument()->modelSpace) ++count[{e.layer, static_cast<int>(e.shape.index())}];
  // These are the variant indices the test relies on for line, arc, polyline and text shapes.
  const int line = 1, arc = 3, poly = 4, text = 5;
  EXPECT_EQ(count, (std::map<std::pair<std::string, int>, int>{{{"桥承台桩基", poly}, 1},
                                                                {{"桥轴线", poly}, 2},
                                                                {{"桥轴线", line}, 2},
                                                                {{"横断面线", poly}, 8},
                                                                {{"横断面线", arc}, 4},
                                                                {{"边框", text}, 4}}));
  // Each arc runs between its two tangent points.
  const int ends[4][2] = {{6, 7}, {10, 11}, {14, 15}, {18, 19}};
  int k = 0;
  for (const auto& e : session.ActiveDocument()->modelSpace) {
    // As<ArcShape> gives null for any other shape, so only the four arcs are examined.
    const ArcShape* a = e.As<ArcShape>();
    if (!a) continue;
    auto at = [&](double deg) {
      // Drawing axes are swapped relative to survey axes: the drawing's y is survey x and its x is
      // survey y. That is why the sine term goes onto centre.y.
      return SurveyPoint{a->centre.y + a->radius * std::sin(deg * kPi / 180), a->centre.x + a->radius * std::cos(deg * kPi / 180)};
    };
    std::vector<SurveyPoint> got = {at(a->startDeg), at(a->endDeg)};
    // The arc's start and end may fall in either order, so each expected tangent point is matched
    // to the nearer end within 1 mm.
    for (int end : ends[k]) {
      const SurveyPoint want = g->p[end];
      double best = 1e9;
      for (const auto& q : got) best = std::min(best, std::hypot(q.x - want.x, q.y - want.y));
      EXPECT_LT(best, 1e-3) << "arc " << k << " point " << end;
    }
    ++k;
  }
  EXPECT_EQ(k, 4);
  // The first entity drawn is the frame polyline. Its first vertex is the survey y of corner
  // vertex p[25], rounded half-even to four places, as the swapped axes require.
  const PolylineShape* frame = session.ActiveDocument()->modelSpace.front().As<PolylineShape>();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->vertices.size(), 5u);
  EXPECT_EQ(frame->vertices[0].x, RoundHalfEven(g->p[25].y, 4));
}

TEST_F(CrossingTest, StakeWorkbook) {
  CrossingInput in = Example("10");
  in.beta = "90";  // right angles: every corner curve is a quarter circle
  auto g = ComputeCrossing(in, msgs);
  auto book = CrossingStakeWorkbook(*g, mxk);
  const Worksheet& ws = *book.Worksheets(1);
  // The sheet name ends in a space, and the comparison requires it exactly.
  EXPECT_EQ(ws.Name(), "平交口逐桩坐标 ");
  EXPECT_EQ(ws.Value(1, 1).text(), "平交口逐桩坐标表");
  EXPECT_EQ(ws.Value(2, 4).text(), "Y坐标");
  // Block A: R1 = 20, length 31.416: stations 0, 10, 20, 30 and the end.
  const char* a[] = {"AK0+000.000", "AK0+010.000", "AK0+020.000", "AK0+030.000", "AK0+031.416"};
  // Rows 3 to 7 hold block A's five stakes, numbered 1 to 5 in column 1.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ws.Value(3 + i, 2).text(), a[i]);
    EXPECT_EQ(ws.Value(3 + i, 1).number(), i + 1);
  }
  EXPECT_TRUE(ws.Value(8, 2).IsEmpty());
  EXPECT_TRUE(ws.Value(9, 2).IsEmpty());
  EXPECT_EQ(ws.Value(10, 2).text(), "BK0+000.000");  // two empty rows between blocks
  EXPECT_EQ(ws.Value(10, 1).number(), 1);
  // The first stake of each block is its start tangent point; the last one its end.
  EXPECT_EQ(ws.Value(3, 3).number(), TextToNumber(FormatFixed(g->p[6].x, 4)));
  EXPECT_EQ(ws.Value(3, 4).number(), TextToNumber(FormatFixed(g->p[6].y, 4)));
  EXPECT_NEAR(ws.Value(7, 3).number(), g->p[7].x, 1e-4);
  EXPECT_NEAR(ws.Value(7, 4).number(), g->p[7].y, 1e-4);
  EXPECT_EQ(ws.Format(3, 3).numberFormat, "0.0000");
  // Colours: blue over the table, the red of A3:I100 left beside it.
  EXPECT_EQ(ws.Format(3, 1).fontColor, *RgbFromColorIndex(5));
  EXPECT_EQ(ws.Format(3, 6).fontColor, 0xFF0000);
  // The last block written is D. Borders reach two rows below the last stake and stop after that.
  const int last = ws.LastRow();
  EXPECT_EQ(ws.Value(last, 2).text().substr(0, 2), "DK");
  EXPECT_EQ(ws.Format(last + 2, 5).borders, kBorderAll);
  EXPECT_EQ(ws.Format(last + 3, 5).borders, 0);

  // An interval that divides the length writes the end twice.
  g->interval = g->radius[0] * g->beta / 2;
  book = CrossingStakeWorkbook(*g, mxk);
  const std::string end = FormatStation(g->radius[0] * g->beta, "AK");
  EXPECT_EQ(book.Worksheets(1)->Value(5, 2).text(), end);
  EXPECT_EQ(book.Worksheets(1)->Value(6, 2).text(), end);
  EXPECT_TRUE(book.Worksheets(1)->Value(7, 2).IsEmpty());
}

TEST_F(CrossingTest, RunAsksBeforeReplacing) {
  test::TempDir dir;
  const auto file = dir.path() / PathFromUtf8(kCrossingWorkbook);
  DrawingSession session;
  Cad cad(&session, msgs);
  ASSERT_TRUE(RunCrossing(Example(), mxk, cad, file, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"计算绘图完毕，请自行查看！"});
  EXPECT_EQ(msgs.shown[0].title, "线路放样提示");
  ASSERT_TRUE(std::filesystem::exists(file));
  // The write time taken here reveals whether a later run rewrote the file.
  const auto first = std::filesystem::last_write_time(file);

  // The question is answered No: the old workbook stays.
  msgs.Clear();
  // The scripted No answers the replace question. Two messages appear, and the first is the Yes/No
  // question.
  msgs.Script(MsgAnswer::No);
  ASSERT_TRUE(RunCrossing(Example("5"), mxk, cad, file, msgs));
  ASSERT_EQ(msgs.shown.size(), 2u);
  EXPECT_EQ(msgs.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(std::filesystem::last_write_time(file), first);
  // Yes: replaced by the finer table.
  msgs.Clear();
  msgs.Script(MsgAnswer::Yes);
  ASSERT_TRUE(RunCrossing(Example("5"), mxk, cad, file, msgs));
  auto back = ReadWorkbook(file);
  ASSERT_TRUE(back);
  // With interval 5, the second stake of block A is at 5 m.
  EXPECT_EQ(back->Worksheets(1)->Value(4, 2).text(), "AK0+005.000");
  // Without the staking box nothing is asked.
  msgs.Clear();
  CrossingInput drawOnly = Example();
  drawOnly.stakeTable = false;
  // An interval of 0 would be refused, but with staking off it is never checked. Only the
  // completion message appears.
  drawOnly.interval = "0";
  ASSERT_TRUE(RunCrossing(drawOnly, mxk, cad, file, msgs));
  EXPECT_EQ(msgs.shown.size(), 1u);
}

TEST_F(CrossingTest, RunRefusalsAndNoDrawingService) {
  test::TempDir dir;
  const auto file = dir.path() / PathFromUtf8(kCrossingWorkbook);
  DrawingSession session;
  Cad cad(&session, msgs);
  // A zero interval is refused before any drawing document is opened.
  EXPECT_FALSE(RunCrossing(Example("0"), mxk, cad, file, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"逐桩间距不能为0，请输入逐桩间距！"});
  EXPECT_FALSE(session.HasDocument());
  msgs.Clear();
  // A very small interval is refused as well, with a single message.
  EXPECT_FALSE(RunCrossing(Example("0.00001"), mxk, cad, file, msgs));
  EXPECT_EQ(msgs.shown.size(), 1u);
  // The drawing service cannot be reached: its message only, no workbook.
  msgs.Clear();
  // With the drawing service unavailable, only its own message shows and no workbook is written.
  session.available = false;
  EXPECT_FALSE(RunCrossing(Example(), mxk, cad, file, msgs));
  EXPECT_EQ(msgs.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace rs
