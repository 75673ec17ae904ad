// The drawing document and its geometry: offset copies, hatch loops, extents.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing.h"
#include "drawing/geometry.h"

namespace rs {
namespace {

constexpr double kEps = 1e-9;

Entity Make(Shape s) {
  Entity e;
  e.shape = std::move(s);
  return e;
}

std::vector<Vec2> Points(const PolylineShape& p) {
  std::vector<Vec2> out;
  for (const PolyVertex& v : p.vertices) out.push_back({v.x, v.y});
  return out;
}

void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, kEps) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, kEps) << "vertex " << i;
  }
}

TEST(Offset, LineGoesLeftForPositiveDistanceAndRightForNegative) {
  // As a CAD program offsets: a line running east moves north for a positive
  // distance, one running south moves east (the element table's rows and columns).
  Shape line = LineShape{{0, 0, 0}, {310, 0, 0}};
  auto left = OffsetShape(line, 15);
  auto right = OffsetShape(line, -15);
  ASSERT_TRUE(left && right);
  const auto& l = std::get<LineShape>(*left);
  const auto& r = std::get<LineShape>(*right);
  EXPECT_EQ(l.a, (Vec3{0, 15, 0}));
  EXPECT_EQ(l.b, (Vec3{310, 15, 0}));
  EXPECT_EQ(r.a, (Vec3{0, -15, 0}));
  EXPECT_EQ(r.b, (Vec3{310, -15, 0}));
  auto column = OffsetShape(LineShape{{0, 0, 0}, {0, -60, 0}}, 20);
  ASSERT_TRUE(column);
  EXPECT_EQ(std::get<LineShape>(*column).a, (Vec3{20, 0, 0}));
  EXPECT_EQ(std::get<LineShape>(*column).b, (Vec3{20, -60, 0}));
  // A diagonal keeps its length and direction at the right perpendicular distance.
  auto d = OffsetShape(LineShape{{1, 1, 0}, {4, 5, 0}}, 5);
  ASSERT_TRUE(d);
  const auto& dl = std::get<LineShape>(*d);
  EXPECT_NEAR(dl.a.x, -3, kEps);
  EXPECT_NEAR(dl.a.y, 4, kEps);
  EXPECT_NEAR(dl.b.x, 0, kEps);
  EXPECT_NEAR(dl.b.y, 8, kEps);
  EXPECT_FALSE(OffsetShape(LineShape{{3, 3, 0}, {3, 3, 0}}, 1));
}

TEST(Offset, ArcAndCircleGrowOutwardAndCannotCollapse) {
  Shape arc = ArcShape{{5, 6, 0}, 10, 30, 120};
  auto outer = OffsetShape(arc, 2.5);
  ASSERT_TRUE(outer);
  const auto& out = std::get<ArcShape>(*outer);
  EXPECT_DOUBLE_EQ(out.radius, 12.5);
  EXPECT_EQ(out.centre, (Vec3{5, 6, 0}));
  EXPECT_EQ(out.startDeg, 30);
  EXPECT_EQ(out.endDeg, 120);
  auto inner = OffsetShape(arc, -2.5);
  ASSERT_TRUE(inner);
  EXPECT_DOUBLE_EQ(std::get<ArcShape>(*inner).radius, 7.5);
  EXPECT_FALSE(OffsetShape(arc, -10));
  auto circle = OffsetShape(CircleShape{{0, 0, 0}, 3}, -1);
  ASSERT_TRUE(circle);
  EXPECT_DOUBLE_EQ(std::get<CircleShape>(*circle).radius, 2);
  EXPECT_FALSE(OffsetShape(PointShape{}, 1));
}

TEST(Offset, PolylineCornersAreExtendedOrTrimmed) {
  PolylineShape l;  // east, then north: a left turn at (10, 0)
  l.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  ExpectPoints(Points(std::get<PolylineShape>(*OffsetShape(l, -1))), {{0, -1}, {11, -1}, {11, 10}});
  ExpectPoints(Points(std::get<PolylineShape>(*OffsetShape(l, 1))), {{0, 1}, {9, 1}, {9, 10}});

  PolylineShape square;  // counter-clockwise: left is inside
  square.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  square.closed = true;
  auto out = std::get<PolylineShape>(*OffsetShape(square, -1));
  EXPECT_TRUE(out.closed);
  ExpectPoints(Points(out), {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
  ExpectPoints(Points(std::get<PolylineShape>(*OffsetShape(square, 1))), {{1, 1}, {9, 1}, {9, 9}, {1, 9}});

  // A repeated vertex does not disturb the joints.
  PolylineShape dup = l;
  dup.vertices.insert(dup.vertices.begin() + 1, PolyVertex{10, 0, 0});
  ExpectPoints(Points(std::get<PolylineShape>(*OffsetShape(dup, -1))), {{0, -1}, {11, -1}, {11, 10}});
}

TEST(Offset, PolylineArcSegmentsChangeRadiusByTheirSense) {
  const double q = std::tan(M_PI / 8);  // bulge of a quarter circle
  struct Case {
    double bulgeSign;
    double d;
    std::vector<Vec2> want;
  };
  // A straight east, then a quarter arc turning left (centre (10, 10)) or right (centre (10, -10)).
  const Case cases[] = {
      {+1, -1, {{0, -1}, {10, -1}, {21, 10}}},
      {+1, +1, {{0, 1}, {10, 1}, {19, 10}}},
      {-1, -1, {{0, -1}, {10, -1}, {19, -10}}},
      {-1, +1, {{0, 1}, {10, 1}, {21, -10}}},
  };
  for (const Case& c : cases) {
    PolylineShape p;
    p.vertices = {{0, 0, 0}, {10, 0, c.bulgeSign * q}, {20, 10 * c.bulgeSign, 0}};
    auto out = OffsetShape(p, c.d);
    ASSERT_TRUE(out);
    const auto& pl = std::get<PolylineShape>(*out);
    ExpectPoints(Points(pl), c.want);
    EXPECT_NEAR(pl.vertices[1].bulge, c.bulgeSign * q, kEps);
    EXPECT_EQ(pl.vertices[0].bulge, 0);
  }
  // An arc segment offset through its centre has no copy.
  PolylineShape p;
  p.vertices = {{0, 0, 1}, {10, 0, 0}};  // half circle, radius 5, counter-clockwise: centre on the left
  EXPECT_FALSE(OffsetShape(p, 5));
  EXPECT_TRUE(OffsetShape(p, 4.9));
}

TEST(HatchLoop, ChainsEdgesInAnyOrderAndDirection) {
  // The kilometre post's half circle: the closing line given top to bottom.
  Entity arc = Make(ArcShape{{0, 15, 0}, 2.5, 90, 270});
  Entity line = Make(LineShape{{0, 17.5, 0}, {0, 12.5, 0}});
  auto loop = HatchLoopFromEntities({&line, &arc});
  ASSERT_TRUE(loop);
  ASSERT_EQ(loop->edges.size(), 2u);
  const HatchEdge& a = loop->edges[1];
  EXPECT_TRUE(a.isArc);
  EXPECT_FALSE(a.ccw);  // run clockwise to close the loop
  auto [s, e] = HatchArcCcwAngles(a);
  EXPECT_DOUBLE_EQ(s, 90);
  EXPECT_DOUBLE_EQ(e, 270);

  Entity far = Make(LineShape{{5, 5, 0}, {6, 6, 0}});
  EXPECT_FALSE(HatchLoopFromEntities({&arc, &far}));
  EXPECT_FALSE(HatchLoopFromEntities({&arc}));  // half a circle is open
  Entity circle = Make(CircleShape{{1, 1, 0}, 2});
  EXPECT_TRUE(HatchLoopFromEntities({&circle}));
}

TEST(Drawing, BlocksAreRedefinedOrReusedAndTheCurrentLayerIsUsed) {
  Drawing d;
  d.currentLayer = "桩号标注";
  Block& b = d.DefineBlock("公里标", {1, 2, 0});
  ASSERT_TRUE(d.AddLine(b.entities, {0, 0, 0}, {0, 10, 0}));
  EXPECT_EQ(b.entities.front().layer, "桩号标注");
  EXPECT_TRUE(d.FindLayer("桩号标注"));
  // Defining again empties it; ensuring keeps the contents.
  d.EnsureBlock("公里标", {0, 0, 0});
  EXPECT_EQ(d.FindBlock("公里标")->entities.size(), 1u);
  d.DefineBlock("公里标", {3, 4, 0});
  EXPECT_TRUE(d.FindBlock("公里标")->entities.empty());
  EXPECT_EQ(d.FindBlock("公里标")->base, (Vec3{3, 4, 0}));
  EXPECT_EQ(d.blocks.size(), 1u);
  // A reference needs a defined block.
  EXPECT_FALSE(d.AddInsert(d.modelSpace, "无此块", {0, 0, 0}, 0));
  EXPECT_TRUE(d.AddInsert(d.modelSpace, "公里标", {0, 0, 0}, 0));
}

TEST(Drawing, RejectsEntitiesThatCannotBeDrawn) {
  Drawing d;
  EntityList& ms = d.modelSpace;
  EXPECT_FALSE(d.AddLine(ms, {NAN, 0, 0}, {1, 1, 0}));
  EXPECT_FALSE(d.AddCircle(ms, {0, 0, 0}, 0));
  EXPECT_FALSE(d.AddArc(ms, {0, 0, 0}, -1, 0, 1));
  EXPECT_FALSE(d.AddText(ms, "x", {0, 0, 0}, 0, 0));
  EXPECT_FALSE(d.AddText(ms, "x", {0, 0, 0}, 1, INFINITY));
  EXPECT_FALSE(d.AddPolyline(ms, {{0, 0, 0}}));
  EXPECT_TRUE(ms.empty());
}

TEST(Drawing, VariablesAndAngles) {
  Drawing d;
  EXPECT_TRUE(d.SetVariable("PDMODE", 2));
  EXPECT_TRUE(d.SetVariable("pdsize", 2.5));
  EXPECT_FALSE(d.SetVariable("NOSUCH", 1));
  EXPECT_EQ(d.pdmode, 2);
  EXPECT_EQ(*d.GetVariable("$PDSIZE"), 2.5);
  EXPECT_EQ(d.insunits, 6);
  EXPECT_EQ(WrapDegrees(360), 0);
  EXPECT_EQ(WrapDegrees(-90), 270);
  EXPECT_EQ(WrapDegrees(359.99999999999966), 0);
  EXPECT_DOUBLE_EQ(WrapDegrees(725), 5);
}

TEST(Drawing, ExtentsCoverArcsTextsAndBlockReferences) {
  Drawing d;
  d.AddArc(d.modelSpace, {0, 0, 0}, 10, 0, M_PI / 2);  // quarter in the first quadrant
  auto box = d.Extents();
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->min.x, 0, kEps);
  EXPECT_NEAR(box->min.y, 0, kEps);
  EXPECT_NEAR(box->max.x, 10, kEps);
  EXPECT_NEAR(box->max.y, 10, kEps);

  Block& b = d.DefineBlock("b", {0, 0, 0});
  d.AddLine(b.entities, {0, 0, 0}, {5, 0, 0});
  d.AddInsert(d.modelSpace, "b", {100, 0, 0}, M_PI / 2);  // the line now points north
  box = d.Extents();
  EXPECT_NEAR(box->max.x, 100, kEps);
  EXPECT_NEAR(box->max.y, 10, kEps);

  // A block that refers to itself does not recurse without end.
  d.AddInsert(b.entities, "b", {1, 1, 0}, 0);
  EXPECT_TRUE(d.Extents());

  Drawing t;
  t.AddText(t.modelSpace, "中文", {0, 0, 0}, 2, 0);
  box = t.Extents();
  EXPECT_NEAR(box->max.x, 4, kEps);  // two square characters
  EXPECT_NEAR(box->max.y, 2, kEps);

  // What the window does not show does not count: a frozen or switched-off
  // layer, directly or through a block reference.
  Drawing f;
  f.AddLine(f.modelSpace, {0, 0, 0}, {1, 1, 0});
  f.EnsureLayer("冻结").flags = 1;
  f.EnsureLayer("关闭").off = true;
  for (const char* name : {"冻结", "关闭"}) {
    f.currentLayer = name;
    f.AddLine(f.modelSpace, {0, 0, 0}, {500, 500, 0});
    Block& inner = f.DefineBlock(std::string("b") + name, {0, 0, 0});
    f.AddCircle(inner.entities, {0, 0, 0}, 1);
    f.AddInsert(f.modelSpace, std::string("b") + name, {-300, -300, 0}, 0);
  }
  box = f.Extents();
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->max.x, 1, kEps);
  EXPECT_NEAR(box->min.x, 0, kEps);

  d.ZoomCenter({5, 6, 0}, 30);
  View v = d.ResolvedView(1.6);
  EXPECT_EQ(v.centre, (Vec2{5, 6}));
  EXPECT_EQ(v.height, 30);
}

}  // namespace
}  // namespace rs
