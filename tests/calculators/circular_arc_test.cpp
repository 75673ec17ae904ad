#include "calculators/circular_arc.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {
namespace {

class CircularArcTest : public ::testing::Test {
 protected:
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
  ArcResult Construct(const ArcInput& in) {
    msgs.Clear();
    return ConstructArc(in, mxk, msgs);
  }
};

// A quarter circle of radius 100 turning right from (0, 0) heading north: it ends at (100, 100),
// its centre is (0, 100) and its tangents meet at (100, 0).
const ArcInput kQuarter{"0", "0", "100", "100", "100", "50", "0"};

TEST_F(CircularArcTest, ShorterArcConstruction) {
  auto r = Construct(kQuarter);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(msgs.shown.empty());
  EXPECT_EQ(r.arcLength, "157.0796");
  EXPECT_EQ(r.centreX, "0.0000");
  EXPECT_EQ(r.centreY, "100.0000");
  EXPECT_NEAR(r.state.xj, 100, 1e-9);
  EXPECT_NEAR(r.state.yj, 0, 1e-9);
  // 50 m along the arc: 0.5 rad from the start.
  EXPECT_EQ(r.pointX, FormatFixed(100 * std::sin(0.5), 4));
  EXPECT_EQ(r.pointY, FormatFixed(100 - 100 * std::cos(0.5), 4));
  EXPECT_EQ(r.pointAzimuth, RadiansToText(0.5));
  EXPECT_EQ(r.batchFrom, "0");
  EXPECT_EQ(r.batchTo, "157.080");
  // Turning left between the same points: the centre moves across the chord.
  auto left = Construct({"0", "0", "100", "-100", "-100", "0", "5"});
  EXPECT_EQ(left.centreX, "0.0000");
  EXPECT_EQ(left.centreY, "-100.0000");
  EXPECT_EQ(left.pointX, "0.0000");
  EXPECT_EQ(left.pointY, "5.0000");  // 5 m to the right of the start, heading north
}

TEST_F(CircularArcTest, LongerArcAndSemicircle) {
  ArcInput in = kQuarter;
  in.longer = true;
  auto r = Construct(in);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.state.alpha, 1.5 * kPi, 1e-12);
  EXPECT_EQ(r.arcLength, "471.2389");
  // Turning right through 270°: it leaves heading west, the centre lies on the right of the start tangent.
  EXPECT_NEAR(r.state.theta0, 1.5 * kPi, 1e-12);
  EXPECT_NEAR(r.state.xc, 100, 1e-9);
  EXPECT_NEAR(r.state.yc, 0, 1e-9);
  // The tangent length is negative: the intersection point lies behind the start (east of it).
  EXPECT_NEAR(r.state.xj, 0, 1e-9);
  EXPECT_NEAR(r.state.yj, 100, 1e-9);
  // Chord equal to the diameter: both choices give the same half circle.
  ArcInput half{"0", "0", "200", "0", "100", "0", "0"};
  auto shorter = Construct(half);
  half.longer = true;
  auto longer = Construct(half);
  ASSERT_TRUE(shorter.ok && longer.ok);
  EXPECT_NEAR(shorter.state.alpha, kPi, 1e-7);
  EXPECT_EQ(shorter.arcLength, longer.arcLength);
  EXPECT_EQ(shorter.centreX, longer.centreX);
  EXPECT_EQ(shorter.centreY, longer.centreY);
}

TEST_F(CircularArcTest, Rejections) {
  struct Case {
    ArcInput in;
    const char* message;
    const char* title;
  } cases[] = {
      {{"0", "0", "100", "0", "0", "50", "0"}, "“半径R”不能为0（右转为正，左转为负）！", "错误提示"},
      {{"5", "7", "5", "7", "30", "10", "0"}, "起点与终点坐标相同，无法确定圆弧！", "错误提示"},
      {{"0", "0", "100", "0", "49.99", "0", "0"}, "数据必须真是存在，且起终点距离≤圆直径！", "错误提示"},
      {{"0", "0", "100", "0", "-49.99", "0", "0"}, "数据必须真是存在，且起终点距离≤圆直径！", "错误提示"},
      {{"0", "0", "100", "0", "60", "0", ""}, "缺少数据，请输入完整数据！", "提示"},
  };
  for (const auto& c : cases) {
    auto r = Construct(c.in);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(msgs.shown.at(0).title, c.title);
    EXPECT_EQ(r.arcLength + r.centreX + r.centreY + r.pointX + r.pointY + r.pointAzimuth, "");
  }
}

// Arcs checked against the circle through both end points worked out by hand:
// the centre on the chord's perpendicular bisector at √(R² − (c/2)²).
TEST_F(CircularArcTest, AgreesWithTheCircleThroughBothPoints) {
  struct Case { double x1, y1, x2, y2, r; bool longer; } cases[] = {
      {100, 200, 180, 260, 75, false}, {100, 200, 180, 260, -75, false}, {100, 200, 180, 260, 75, true},
      {-3000.5, 812.25, -2950, 700, 1500, false}, {0, 0, 0, 30, -15.0001, true}};
  for (const auto& c : cases) {
    ArcInput in{FormatGeneral(c.x1), FormatGeneral(c.y1), FormatGeneral(c.x2), FormatGeneral(c.y2),
                FormatGeneral(c.r), "0", "0", c.longer};
    auto r = Construct(in);
    ASSERT_TRUE(r.ok);
    const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, chord = std::hypot(dx, dy), R = std::fabs(c.r);
    const double h = std::sqrt(R * R - chord * chord / 4);
    // Right turn (R > 0) on the shorter arc: centre to the right of the chord (survey X north, Y east).
    const double side = (c.r > 0) != c.longer ? 1 : -1;
    const double xc = (c.x1 + c.x2) / 2 - side * h * dy / chord, yc = (c.y1 + c.y2) / 2 + side * h * dx / chord;
    EXPECT_NEAR(TextToNumber(r.centreX), xc, 1e-4);
    EXPECT_NEAR(TextToNumber(r.centreY), yc, 1e-4);
    const double half = std::asin(chord / 2 / R);
    EXPECT_NEAR(TextToNumber(r.arcLength), R * (c.longer ? 2 * kPi - 2 * half : 2 * half), 1e-4);
  }
}

TEST_F(CircularArcTest, DrawingTheArcAndThePoint) {
  auto r = Construct(kQuarter);
  DrawingSession session;
  Cad cad(&session, msgs);
  DrawArc(r.state, cad);
  const Drawing& doc = *session.ActiveDocument();
  std::map<std::string, int> polylines;
  const ArcShape* arc = nullptr;
  const Entity* arcEntity = nullptr;
  for (const auto& e : doc.modelSpace) {
    if (e.As<PolylineShape>()) ++polylines[e.layer];
    if (e.As<ArcShape>()) {
      arc = e.As<ArcShape>();
      arcEntity = &e;
    }
  }
  EXPECT_EQ(polylines, (std::map<std::string, int>{{"结构物轴线", 4}, {"多段线", 2}}));
  ASSERT_TRUE(arc);
  EXPECT_EQ(arcEntity->layer, "道路中心线");
  EXPECT_EQ(arcEntity->color, 1);
  EXPECT_NEAR(arc->centre.x, 100, 1e-9);  // drawing coordinates: (Y, X), not rounded
  EXPECT_NEAR(arc->centre.y, 0, 1e-9);
  EXPECT_EQ(arc->radius, 100);
  // From the end point (100, 100) counter-clockwise to the start (0, 0) in the drawing.
  EXPECT_NEAR(arc->startDeg, 90, 1e-9);
  EXPECT_NEAR(arc->endDeg, 180, 1e-9);
  EXPECT_EQ(doc.currentLayer, "桩号标注");
  const auto& chord = *doc.modelSpace[4].As<PolylineShape>();
  EXPECT_EQ(chord.vertices[0].x, 0);
  EXPECT_EQ(chord.vertices[1].x, 100);
  EXPECT_EQ(chord.vertices[1].y, 100);

  DrawArcPoint(r.state, cad);
  const Entity& point = doc.modelSpace.back();
  ASSERT_TRUE(point.As<PointShape>());
  EXPECT_EQ(point.layer, "点");
  EXPECT_EQ(point.As<PointShape>()->p.x, RoundHalfEven(r.state.yp, 4));
  EXPECT_EQ(doc.pdmode, 2);
  EXPECT_EQ(doc.pdsize, 2);

  // A left-turning arc runs counter-clockwise from its start in the drawing.
  auto left = Construct({"0", "0", "100", "-100", "-100", "0", "0"});
  DrawArc(left.state, cad);
  const ArcShape* leftArc = nullptr;
  for (const auto& e : doc.modelSpace)
    if (e.As<ArcShape>()) leftArc = e.As<ArcShape>();
  EXPECT_NEAR(leftArc->startDeg, 0, 1e-9);
  EXPECT_NEAR(leftArc->endDeg, 90, 1e-9);

  // No drawing session: the service's message, nothing drawn.
  msgs.Clear();
  Cad none(nullptr, msgs);
  DrawArc(r.state, none);
  EXPECT_EQ(msgs.shown.size(), 1u);
}

TEST_F(CircularArcTest, BatchTable) {
  auto r = Construct(kQuarter);
  ArcState state = r.state;
  auto book = ArcBatchWorkbook(state, {"0", "157.080", "-5", "50"}, mxk, msgs);
  ASSERT_TRUE(book);
  const Worksheet& ws = *book->Worksheets(1);
  EXPECT_EQ(ws.Name(), "圆弧批量计算");
  EXPECT_EQ(ws.Value(2, 3).text(), "左边桩5米");
  EXPECT_EQ(ws.Value(2, 7).text(), "右边桩5米");
  EXPECT_EQ(ws.Value(3, 8).text(), "Y坐标");
  EXPECT_EQ(ws.LastRow(), 8);  // stations 0, 50, 100, 150 and the end point
  EXPECT_EQ(state.s, 157.0796);
  EXPECT_EQ(ws.Value(8, 2).text(), "K0+157.080");
  EXPECT_EQ(ws.Value(8, 5).number(), 100);
  EXPECT_EQ(ws.Value(8, 6).number(), 100);
  EXPECT_EQ(ws.Value(4, 2).text(), "K0+000.000");
  EXPECT_EQ(ws.Value(4, 3).number(), 0);
  EXPECT_EQ(ws.Value(4, 4).number(), -5);  // left stake, heading north
  EXPECT_EQ(ws.Value(4, 8).number(), 5);
  EXPECT_EQ(ws.Value(5, 5).number(), RoundHalfEven(100 * std::sin(0.5), 3));
  EXPECT_EQ(ws.Value(5, 9).text(), RadiansToText(0.5));
  EXPECT_EQ(ws.Value(7, 1).number(), 4);
  // Every stake lies on its circle about the centre.
  for (int row = 4; row <= 8; ++row) {
    EXPECT_NEAR(std::hypot(ws.Value(row, 3).number() - 0, ws.Value(row, 4).number() - 100), 105, 2e-3);
    EXPECT_NEAR(std::hypot(ws.Value(row, 7).number() - 0, ws.Value(row, 8).number() - 100), 95, 2e-3);
  }
  EXPECT_EQ(ws.Format(10, 9).borders, kBorderAll);
  EXPECT_EQ(ws.Format(11, 9).borders, 0);
  EXPECT_EQ(ws.Format(10, 1).fontColor, *RgbFromColorIndex(5));
  EXPECT_EQ(ws.Merges().size(), 7u);

  // A range ending inside the arc has no end row; a step landing on the end writes it once.
  EXPECT_EQ(ArcBatchWorkbook(state, {"0", "120", "5", "50"}, mxk, msgs)->Worksheets(1)->LastRow(), 6);
  ArcState exact = Construct({"0", "0", "0", "100", "50", "0", "0"}).state;  // half circle, length 157.0796
  auto fractional = ArcBatchWorkbook(exact, {"0", "157.0796", "0", "0.1"}, mxk, msgs);
  EXPECT_EQ(fractional->Worksheets(1)->Value(fractional->Worksheets(1)->LastRow(), 2).text(), "K0+157.080");
  EXPECT_EQ(fractional->Worksheets(1)->LastRow(), 3 + 1571 + 1);
  // A step pointing away from the end: the header only. Zero or missing: refused.
  EXPECT_EQ(ArcBatchWorkbook(state, {"0", "50", "10", "-10"}, mxk, msgs)->Worksheets(1)->LastRow(), 3);
  msgs.Clear();
  EXPECT_FALSE(ArcBatchWorkbook(state, {"0", "50", "10", "0"}, mxk, msgs));
  EXPECT_FALSE(ArcBatchWorkbook(state, {"0", "50", "", "10"}, mxk, msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"桩间距不能为0，请输入桩间距！",
                                                    "缺少批量计算数据，请输入起点桩号、终点桩号、偏距、桩间距！"}));
}

}  // namespace
}  // namespace rs
