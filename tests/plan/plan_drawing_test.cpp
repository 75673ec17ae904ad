/*
 * Tests DrawPlan and its helpers against projects whose alignments are chained from element
 * lengths and radii, then reads the active document of the fixture's drawing session. The Plan
 * fixture wraps DrawPlan and turns stations into drawing points through the project's
 * StakeCoordinates, and the tests compare drawn geometry with those points. Each test scripts the
 * answer to the overwrite question before drawing. The tests cover the station ticks and km posts,
 * the centre line and its edge copies, the special stakes, the element table block, saving and
 * opening the file, keeping the user's own entities on a redraw, and refusing an empty alignment
 * or a session that cannot run.
 */
#include "plan/plan_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "drawing/dxf.h"
#include "drawing/dxf_records.h"
#include "plan_fixture.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {
namespace {

using test::ShapesOn;

// Entities are picked out by these layer names, so a change to the layers the service uses must be
// matched here.
constexpr const char* kCentreLayer = "道路中心线";
constexpr const char* kStationLayer = "桩号标注";

// K0+005 to K2+995: straight, spiral into a right arc, arc, spiral out, straight.
std::vector<LineElement> RightCurveRoute() {
  // Element lengths 995, 100, 400, 100.5 and 1394.5 put the element ends at 1000, 1100, 1500,
  // 1600.5 and 2995; a {0, 500} pair is a spiral into radius 500.
  return test::ChainAlignment(5, 2856432.125, 438215.647, 52.183045,
                              {{995, 0, 0}, {100, 0, 500}, {400, 500, 500}, {100.5, 500, 0}, {1394.5, 0, 0}});
}

// A left arc between straights, then a spiral out of it.
std::vector<LineElement> LeftCurveRoute() {
  // Negative radii make this curve turn left; the lengths 150, 230, 80 and 140 end the elements at
  // 150, 380, 460 and 600, with one spiral.
  return test::ChainAlignment(0, 1000, 2000, 120.0, {{150, 0, 0}, {230, -400, -400}, {80, -400, 0}, {140, 0, 0}});
}

struct Plan : ::testing::Test {
  test::DrawingProject p;
  // The drawing always goes through the fixture's project, drawing service and scripted message
  // box, so the tests inspect the same session.
  PlanDrawingResult Draw(const PlanDrawingInput& in) { return DrawPlan(p.mxk, p.cad, p.msgs, in); }
  // Centre point, stake and tangent at a station.
  Vec3 Centre(double k) {
    // StakeCoordinates also fills StakeRecord, so callers read StakeRecord.azimuthRad right after
    // Centre to get the tangent at k.
    p.mxk.StakeCoordinates(k, 0, 90);
    // The survey X/Y pair is swapped into drawing x/y, which is why the spiral checks compare
    // vertex x with the element's y0.
    return Cad::SurveyToDrawing(p.mxk.CentreRecord.x, p.mxk.CentreRecord.y);
  }
  Vec3 StakePoint(double k, double offset) {
    p.mxk.StakeCoordinates(k, offset, 90);
    return Cad::SurveyToDrawing(p.mxk.StakeRecord.x, p.mxk.StakeRecord.y);
  }
};

// fmod keeps the sign of its input, so negatives are shifted up: -90 gives 270 and 450 gives 90.
double Deg360(double deg) {
  const double d = std::fmod(deg, 360);
  return d < 0 ? d + 360 : d;
}

// The rotation of a station text that reads upright: the text the drawing
// service places (rotation `deg`, alignment `align`) or the same text turned
// half a turn about its middle (alignment mirrored).
void ExpectUpright(const TextShape& t, double deg, TextAlign align) {
  const double spec = Deg360(deg);
  // A rotation in (90, 270] would read upside down, so the service turns it half a turn: 200
  // becomes 20, left becomes right and bottom becomes top.
  if (spec > 90 + 1e-9 && spec <= 270 + 1e-9) {
    EXPECT_NEAR(t.rotationDeg, std::fmod(spec + 180, 360), 1e-9) << t.text;
    const int h = align.h == kHLeft ? kHRight : align.h;
    const int v = align.v == kVBottom ? kVTop : align.v;
    EXPECT_EQ(t.align, (TextAlign{h, v})) << t.text;
  } else {
    EXPECT_NEAR(t.rotationDeg, spec, 1e-9) << t.text;
    EXPECT_EQ(t.align, align) << t.text;
  }
}

void ExpectNear(Vec3 a, Vec3 b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST_F(Plan, MarksRunFromTheFirstToTheLastTenWithPostsAndHundreds) {
  p.SetAlignment(RightCurveRoute());
  for (bool ten : {true, false}) {
    SCOPED_TRACE(ten ? "ten-metre stakes" : "no ten-metre stakes");
    PlanDrawingInput in;
    in.width = 7.5;
    in.special = false;
    in.table = false;
    in.tenMetre = ten;
    // The scripted Ok answers the overwrite question from the previous loop pass, so every pass
    // saves.
    p.msgs.Script(MsgAnswer::Ok);
    PlanDrawingResult r = Draw(in);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.elements, 5);
    // Marks fall at every 10 m from 10 to 2990, which is 299, whether or not the ten-metre ticks
    // are drawn.
    EXPECT_EQ(r.marks, 299);  // 10, 20, ... 2990

    const EntityList& ms = p.Doc().modelSpace;
    std::map<std::string, int> texts;
    for (const TextShape* t : ShapesOn<TextShape>(ms, kStationLayer)) ++texts[t->text];
    std::map<std::string, int> want{{"K1", 1}, {"K2", 1}};
    // Each km holds the hundreds 100 to 900, labelled 1 to 9, over three kms, so each digit
    // appears three times; K1 and K2 are the posts.
    for (int d = 1; d <= 9; ++d) want[std::to_string(d)] = 3;
    EXPECT_EQ(texts, want);

    int tens = 0, hundreds = 0;
    for (const LineShape* l : ShapesOn<LineShape>(ms, kStationLayer)) {
      const double len = test::Length(*l);
      if (std::fabs(len - 1) < 1e-9) ++tens;
      else if (std::fabs(len - 2) < 1e-9) ++hundreds;
      else ADD_FAILURE() << "tick of length " << len;
    }
    // Of the 299 marks, 2 are posts and 27 are hundreds (length 2), which leaves 270 ten-metre
    // ticks of length 1 when they are wanted.
    EXPECT_EQ(tens, ten ? 270 : 0);
    EXPECT_EQ(hundreds, 27);

    // The posts stand on the centre line at 1000 and 2000, turned to the right.
    auto inserts = ShapesOn<InsertShape>(ms, kStationLayer);
    ASSERT_EQ(inserts.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const double k = 1000.0 * (i + 1);
      ExpectNear(inserts[i]->position, Centre(k), 1e-9, "post position");
      const double theta = p.mxk.StakeRecord.azimuthRad;
      // The post is turned by -90° minus the tangent azimuth in degrees, then normalised into [0,
      // 360).
      EXPECT_NEAR(inserts[i]->rotationDeg, Deg360((-kHalfPi - theta) * 180 / kPi), 1e-9);
    }
    // Post texts begin W + 4 + l to the right of the centre line, across the
    // route; past the curve (azimuth 109°) the text is turned to read upright.
    for (const TextShape* t : ShapesOn<TextShape>(ms, kStationLayer)) {
      if (t->text == "K1" || t->text == "K2") {
        const double k = t->text == "K1" ? 1000 : 2000;
        // With width 7.5 the text starts 7.5 + 4 + 5 = 16.5 to the right of the station.
        ExpectNear(t->alignPoint, StakePoint(k, 7.5 + 4 + 5), 1e-9, "post text");
        // The text is specified at 360° minus the azimuth, middle-left aligned, and is mirrored
        // when that would read upside down.
        ExpectUpright(*t, (kTwoPi - p.mxk.StakeRecord.azimuthRad) * 180 / kPi, kAlignMiddleLeft);
        EXPECT_EQ(t->height, 5);
      }
      if (t->text == "9") {
        EXPECT_EQ(t->height, 3);
      }
    }
  }

  // The post block: line, circle, the half circle on the -x side filled.
  const Block* post = p.Doc().FindBlock(kKmPostBlock);
  ASSERT_NE(post, nullptr);
  ASSERT_EQ(post->entities.size(), 5u);
  const LineShape* stem = post->entities[0].As<LineShape>();
  ASSERT_NE(stem, nullptr);
  // The stem's top at 17.5 meets the top of the head circle, whose centre is at 15 and radius 2.5.
  EXPECT_EQ(stem->b.y, 7.5 + 5 + 5);
  const CircleShape* head = post->entities[1].As<CircleShape>();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->centre.y, 15);
  EXPECT_EQ(head->radius, 2.5);
  const HatchShape* fill = post->entities[4].As<HatchShape>();
  ASSERT_NE(fill, nullptr);
  ASSERT_EQ(fill->loops.size(), 1u);
  int arcs = 0;
  for (const HatchEdge& e : fill->loops[0].edges) {
    if (!e.isArc) continue;
    ++arcs;
    // One arc edge that runs counter-clockwise from 90° to 270° covers exactly the half of the
    // circle on the -x side.
    auto [a, b] = HatchArcCcwAngles(e);
    EXPECT_NEAR(a, 90, 1e-9);
    EXPECT_NEAR(b, 270, 1e-9);
  }
  EXPECT_EQ(arcs, 1);
}

TEST_F(Plan, CentreLineElementByElementWithEdgesOnlyForAWidth) {
  for (const auto& chained : {RightCurveRoute(), LeftCurveRoute()}) {
    p.SetAlignment(chained);
    // The table is read back from the file, so starts, ends and coordinates are compared with the
    // stored values rather than with the chained ones.
    const std::vector<LineElement> route = p.mxk.AlignmentTable();  // as the file holds it
    for (double W : {0.0, 7.5}) {
      SCOPED_TRACE("W = " + std::to_string(W));
      PlanDrawingInput in;
      in.width = W;
      in.special = false;
      p.msgs.Script(MsgAnswer::Ok);
      ASSERT_TRUE(Draw(in).drawn);
      const EntityList& ms = p.Doc().modelSpace;
      // With a width the centre line is drawn three times: the centre and an edge at each side.
      const int copies = W == 0 ? 1 : 3;
      auto lines = ShapesOn<LineShape>(ms, kCentreLayer);
      auto arcs = ShapesOn<ArcShape>(ms, kCentreLayer);
      auto spirals = ShapesOn<PolylineShape>(ms, kCentreLayer);
      EXPECT_EQ(lines.size(), 2u * copies);
      EXPECT_EQ(arcs.size(), 1u * copies);
      // The right route has a spiral in and a spiral out; the left route has only the spiral out.
      EXPECT_EQ(spirals.size(), (route.size() == 5 ? 2u : 1u) * copies);

      for (const Entity& e : ms) {
        if (e.layer != kCentreLayer) continue;
        // Arcs are colour 1, spiral polylines colour 5, and straight lines keep the layer colour.
        const int want = e.As<ArcShape>() ? 1 : e.As<PolylineShape>() ? 5 : kColorByLayer;
        EXPECT_EQ(e.color, want);
      }

      // The arc (drawn first of its copies) joins the element's two ends.
      for (const LineElement& e : route) {
        // Only arcs of constant nonzero radius are checked; each route has one, so arcs[0] is its
        // centre copy.
        if (e.r1 == 0 || e.r1 != e.r2) continue;
        const ArcShape& a = *arcs[0];
        EXPECT_NEAR(a.radius, std::fabs(e.r1), 1e-9);
        auto at = [&](double deg) {
          return Vec3{a.centre.x + a.radius * std::cos(deg * kPi / 180), a.centre.y + a.radius * std::sin(deg * kPi / 180), 0};
        };
        Vec3 start = Cad::SurveyToDrawing(e.x0, e.y0), end = Centre(e.k1);
        // Counter-clockwise: a right-hand arc runs from its end to its start.
        ExpectNear(at(a.startDeg), e.r1 > 0 ? end : start, 1e-6, "arc start angle");
        ExpectNear(at(a.endDeg), e.r1 > 0 ? start : end, 1e-6, "arc end angle");
      }

      // A spiral through every whole metre: start, Int(K0)+1 ... Int(K1), K1.
      for (const LineElement& e : route) {
        if (e.r1 == e.r2) continue;
        // For the spiral from 1500 to 1600.5 this is 1600 - 1500 + 2 = 102: the start, 1501 to
        // 1600, then 1600.5.
        const size_t count = static_cast<size_t>(Int(e.k1) - Int(e.k0)) + 2;
        const PolylineShape* centre = nullptr;
        // The centre copy is the polyline of that vertex count whose first vertex is the element
        // start in drawing axes.
        for (const PolylineShape* s : spirals)
          if (s->vertices.size() == count && std::fabs(s->vertices[0].x - e.y0) < 1e-9 &&
              std::fabs(s->vertices[0].y - e.x0) < 1e-9)
            centre = s;
        ASSERT_NE(centre, nullptr) << "spiral from " << e.k0;
        const PolyVertex& last = centre->vertices.back();
        ExpectNear({last.x, last.y, 0}, Centre(e.k1), 1e-9, "spiral end");
        const PolyVertex& second = centre->vertices[1];
        ExpectNear({second.x, second.y, 0}, Centre(Int(e.k0) + 1), 1e-9, "first whole metre");
        if (W != 0) {
          // The edges begin at the offset points of K0.
          int found = 0;
          // Each edge spiral has the same vertex count and starts at the offset point W to the
          // left or right of K0.
          for (double d : {-W, W}) {
            const Vec3 want = StakePoint(e.k0, d);
            for (const PolylineShape* s : spirals)
              if (s->vertices.size() == count && std::hypot(s->vertices[0].x - want.x, s->vertices[0].y - want.y) < 1e-9)
                ++found;
          }
          EXPECT_EQ(found, 2);
        }
      }
    }
  }
}

TEST_F(Plan, SpecialStakesAtTheStartElementEndsAndArcMidpoints) {
  p.SetAlignment(RightCurveRoute());
  for (double W : {0.0, 6.0}) {
    SCOPED_TRACE("W = " + std::to_string(W));
    PlanDrawingInput in;
    in.width = W;
    in.specialHeight = 2;
    in.tenMetre = false;
    in.table = false;
    p.msgs.Script(MsgAnswer::Ok);
    ASSERT_TRUE(Draw(in).drawn);
    const EntityList& ms = p.Doc().modelSpace;
    std::set<std::string> labels;
    for (const TextShape* t : ShapesOn<TextShape>(ms, kStationLayer))
      if (t->text.size() > 3) {
        labels.insert(t->text);
        // At the stake W + 10 · 2 to the left, moved 2/3 forward; lying along the route.
        const double k = TextToNumber(t->text.substr(1)) * 1000 + TextToNumber(t->text.substr(t->text.find('+')));
        // Ten characters at height 2 put the label W + 20 to the left, which is why the offset is
        // negative.
        p.mxk.StakeCoordinates(k, -(W + 20), 90);
        const double th = p.mxk.StakeRecord.azimuthRad;
        ExpectNear(t->alignPoint,
                   Cad::SurveyToDrawing(p.mxk.StakeRecord.x + 2.0 / 3 * std::cos(th),
                                        p.mxk.StakeRecord.y + 2.0 / 3 * std::sin(th)),
                   1e-9, t->text);
        // The label lies along the route at 270° minus the azimuth, bottom-centre aligned, and is
        // mirrored if it would read upside down.
        ExpectUpright(*t, (kThreeHalfPi - th) * 180 / kPi, kAlignBottomCenter);
        EXPECT_EQ(t->height, 2);
      }
    // The start K0+005, the five element ends, and the arc midpoint (1100 + 1500) / 2 = 1300 give
    // seven labels.
    EXPECT_EQ(labels, (std::set<std::string>{"K0+005.000", "K1+000.000", "K1+100.000", "K1+300.000", "K1+500.000",
                                             "K1+600.500", "K2+995.000"}));
    // A circle at the start and at every element end, with a cross line from
    // edge to edge (zero length without a width).
    EXPECT_EQ(ShapesOn<CircleShape>(ms, kStationLayer).size(), 6u);
    auto crosses = ShapesOn<PolylineShape>(ms, kStationLayer);
    ASSERT_EQ(crosses.size(), 6u);
    for (const PolylineShape* c : crosses) {
      const auto& v = c->vertices;
      EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 2 * W, 1e-9);
    }
    // Label lines reach W + (characters · height) to the left: ten characters here.
    int long_lines = 0;
    for (const LineShape* l : ShapesOn<LineShape>(ms, kStationLayer))
      if (std::fabs(test::Length(*l) - (W + 10 * 2)) < 1e-9) ++long_lines;
    // One label line per special stake, each of length W + 20.
    EXPECT_EQ(long_lines, 7);
  }

  // Turning special stakes off leaves no circles on the station layer.
  PlanDrawingInput none;
  none.special = false;
  p.msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(Draw(none).drawn);
  EXPECT_TRUE(ShapesOn<CircleShape>(p.Doc().modelSpace, kStationLayer).empty());
}

TEST_F(Plan, ElementTableOfThreeRowsInsertedRightOfTheMiddle) {
  // The elements end at 300, 450 and 750, so the middle station of 100 to 750 is 425.
  auto rows = test::ChainAlignment(100, 3000000, 500000, 45.0, {{200, 0, 0}, {150, 0, -800}, {300, -800, -800}});
  p.SetAlignment(rows);
  PlanDrawingInput in;
  p.msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(Draw(in).drawn);
  const Block* table = p.Doc().FindBlock(kElementTableBlock);
  ASSERT_NE(table, nullptr);

  std::set<double> rowLines, columnLines;
  for (const LineShape* l : ShapesOn<LineShape>(table->entities, "一览表表框")) {
    // Horizontal frame lines that start at x = 0 must reach the full table width of 310.
    if (std::fabs(l->a.y - l->b.y) < 1e-9 && std::min(l->a.x, l->b.x) < 1e-9) {
      EXPECT_NEAR(std::max(l->a.x, l->b.x), 310, 1e-9);
      rowLines.insert(std::round(l->a.y * 1e6) / 1e6);
    } else if (std::fabs(l->a.x - l->b.x) < 1e-9) {
      EXPECT_NEAR(std::min(l->a.y, l->b.y), -60, 1e-9);
      EXPECT_NEAR(std::max(l->a.y, l->b.y), 0, 1e-9);
      columnLines.insert(std::round(l->a.x * 1e6) / 1e6);
    }
  }
  // Rows are 15 high: a header row from 0 to -15 and three element rows down to -60.
  EXPECT_EQ(rowLines, (std::set<double>{-60, -45, -30, -15, 0}));
  // Column widths 20, 40, 40, 40, 40, 50, 40 and 40 add up to 310.
  EXPECT_EQ(columnLines, (std::set<double>{0, 20, 60, 100, 140, 180, 230, 270, 310}));

  std::map<std::pair<double, double>, std::string> cells;
  for (const TextShape* t : ShapesOn<TextShape>(table->entities, "一览表字体")) {
    EXPECT_EQ(t->style, "线元表");
    EXPECT_EQ(t->align, kAlignMiddleCenter);
    cells[{t->alignPoint.x, t->alignPoint.y}] = t->text;
  }
  // The cells are one title, eight headings, and eight cells for each of the three rows.
  EXPECT_EQ(cells.size(), 1u + 8 + 3 * 8);
  EXPECT_EQ(cells[std::make_pair(155.0, 15.0)], "线元要素一览表");
  EXPECT_EQ(cells[std::make_pair(205.0, -7.5)], "起点方位角");
  // The second element row is centred at -37.5, between -30 and -45; the first column is centred
  // at 10.
  EXPECT_EQ(cells[std::make_pair(10.0, -37.5)], "2");
  EXPECT_EQ(cells[std::make_pair(40.0, -37.5)], "K0+300.000");
  EXPECT_EQ(cells[std::make_pair(80.0, -52.5)], "K0+750.000");
  // The first row's X is written with four decimals in the column from 100 to 140.
  EXPECT_EQ(cells[std::make_pair(120.0, -22.5)], "3000000.0000");
  // The start azimuth 45.0 is written in degrees, minutes and seconds.
  EXPECT_EQ(cells[std::make_pair(205.0, -22.5)], "045°00′00.00″");
  // The second row, a spiral from straight to -800, shows -800 in the last column, centred at 290.
  EXPECT_EQ(cells[std::make_pair(290.0, -37.5)], "-800");

  const InsertShape* placed = nullptr;
  for (const Entity& e : p.Doc().modelSpace)
    if (const InsertShape* i = e.As<InsertShape>(); i && i->block == kElementTableBlock) placed = i;
  ASSERT_NE(placed, nullptr);
  // The table is inserted 500 m to the right of station 425, unrotated.
  ExpectNear(placed->position, StakePoint(425, 500), 1e-9, "table 500 m right of the middle station");
  EXPECT_EQ(placed->rotationDeg, 0);

  // With the table off, a redraw must leave no reference to the table block.
  in.table = false;
  p.msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(Draw(in).drawn);
  for (const Entity& e : p.Doc().modelSpace)
    if (const InsertShape* i = e.As<InsertShape>()) {
      EXPECT_NE(i->block, kElementTableBlock);
    }
}

TEST_F(Plan, SavesAsksBeforeOverwritingAndOpensTheFile) {
  p.SetAlignment(RightCurveRoute());
  const auto file = PlanDrawingPath(p.ws);
  EXPECT_EQ(PathToUtf8(file.filename()), "平面图【测试】.dxf");
  EXPECT_EQ(file.parent_path(), p.ws.ResultFolder());

  // Before the first drawing there is nothing to open.
  EXPECT_FALSE(OpenPlanDrawing(p.cad, p.msgs, p.ws));
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "平面图不存在，请点击<平面图绘制>！");
  EXPECT_EQ(p.msgs.shown[0].title, "提示");
  p.msgs.Clear();

  PlanDrawingInput in;
  PlanDrawingResult r = Draw(in);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.file, file);
  // rfind from position 0 returning 0 is a prefix test on the time label.
  EXPECT_EQ(r.timeLabel.rfind("平面绘图用时:", 0), 0u);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "平面图已保存，请自己查看！");
  EXPECT_EQ(p.msgs.shown[0].title, "提示");
  const size_t entities = p.Doc().modelSpace.size();
  const std::string first = *ReadFileBytes(file);

  // Each drawing starts afresh; Cancel keeps the file as it was.
  in.width = 3;
  p.msgs.Clear();
  p.msgs.Script(MsgAnswer::Cancel);
  r = Draw(in);
  EXPECT_TRUE(r.drawn);
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "平面图已经存在，是否覆盖保存？");
  EXPECT_EQ(p.msgs.shown[0].title, "覆盖提示");
  EXPECT_EQ(*ReadFileBytes(file), first);
  // Not twice the plan: only the ten edges (two per element) are new.
  EXPECT_EQ(p.Doc().modelSpace.size(), entities + 10);

  p.msgs.Script(MsgAnswer::Ok);
  EXPECT_TRUE(Draw(in).saved);
  EXPECT_NE(*ReadFileBytes(file), first);

  // "查看平面图" makes the file the session's document.
  p.session.SetActiveDocument(std::make_shared<Drawing>());
  p.msgs.Clear();
  ASSERT_TRUE(OpenPlanDrawing(p.cad, p.msgs, p.ws));
  EXPECT_TRUE(p.msgs.shown.empty());
  EXPECT_EQ(p.Doc().path, file);
  EXPECT_EQ(p.Doc().modelSpace.size(), entities + 10);
  EXPECT_NE(p.Doc().FindBlock(kKmPostBlock), nullptr);
}

TEST_F(Plan, DrawnAgainReplacesOnlyThePreviousPlan) {
  p.SetAlignment(RightCurveRoute());
  p.msgs.Script(MsgAnswer::Ok);
  PlanDrawingInput in;
  ASSERT_TRUE(Draw(in).saved);
  const size_t planEntities = p.Doc().modelSpace.size();

  // Plotted into the plan since: a bridge axis, a measured point, a note of
  // another kind on the station layer, and a text on a layer of the user's.
  std::optional<Drawing> doc = LoadDxf(PlanDrawingPath(p.ws));
  ASSERT_TRUE(doc);
  doc->currentLayer = "桥轴线";
  doc->AddLine(doc->modelSpace, {438300, 2856500, 0}, {438310, 2856510, 0});
  doc->currentLayer = "点";
  doc->AddPoint(doc->modelSpace, {438320, 2856520, 101.5});
  auto note = std::make_shared<dxf::RawEntity>();
  // An MTEXT record on the station layer is kept as a raw entity and must survive even though it
  // shares the plan's layer.
  note->records.push_back({"MTEXT", {{8, kStationLayer}, {10, "438330"}, {20, "2856530"}, {1, "用户注释"}}});
  Entity mtext;
  mtext.layer = kStationLayer;
  mtext.shape = RawShape{note};
  doc->modelSpace.push_back(mtext);
  doc->currentLayer = "用户层";
  doc->AddText(doc->modelSpace, "K1", {438340, 2856540, 0}, 5, 0);
  ASSERT_TRUE(SaveDxf(*doc, PlanDrawingPath(p.ws)));

  // Drawn again without the table: the new plan once, everything else kept.
  in.table = false;
  p.msgs.Clear();
  p.msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(Draw(in).saved);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "平面图已经存在，是否覆盖保存？");
  std::optional<Drawing> again = LoadDxf(PlanDrawingPath(p.ws));
  ASSERT_TRUE(again);
  // The redraw drops the table reference, redraws everything else once, and keeps the four added
  // entities.
  EXPECT_EQ(again->modelSpace.size(), planEntities - 1 + 4);  // the table reference gone, four kept
  EXPECT_EQ(ShapesOn<LineShape>(again->modelSpace, "桥轴线").size(), 1u);
  EXPECT_EQ(ShapesOn<PointShape>(again->modelSpace, "点").size(), 1u);
  EXPECT_EQ(ShapesOn<TextShape>(again->modelSpace, "用户层").size(), 1u);
  auto raws = ShapesOn<RawShape>(again->modelSpace, kStationLayer);
  ASSERT_EQ(raws.size(), 1u);
  EXPECT_EQ(raws[0]->raw->records[0].type, "MTEXT");
  EXPECT_EQ(raws[0]->raw->records[0].Str(1), "用户注释");
  int posts = 0, tables = 0;
  for (const Entity& e : again->modelSpace)
    if (const auto* ins = e.As<InsertShape>()) (ins->block == kKmPostBlock ? posts : tables)++;
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(tables, 0);
}

TEST_F(Plan, RefusesAnEmptyAlignmentAndAnUnreachableSession) {
  PlanDrawingInput in;
  // With no alignment the range label is empty and the parameter error is shown.
  EXPECT_EQ(PlanRangeLabel(p.mxk, p.msgs), "");
  EXPECT_EQ(p.msgs.Texts().back(), "请检查项目的平曲线参数！");
  p.msgs.Clear();
  PlanDrawingResult r = Draw(in);
  EXPECT_FALSE(r.drawn);
  EXPECT_EQ(p.msgs.Texts(), std::vector<std::string>{"请检查项目的平曲线参数！"});
  EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
  EXPECT_FALSE(std::filesystem::exists(PlanDrawingPath(p.ws)));

  p.SetAlignment(RightCurveRoute());
  // The label gives the alignment's first and last stations, K0+005 and K2+995.
  EXPECT_EQ(PlanRangeLabel(p.mxk, p.msgs), "【平:K0+005～K2+995】");
  // A session marked unavailable must stop the drawing before any file is written.
  p.session.available = false;
  p.msgs.Clear();
  r = Draw(in);
  EXPECT_FALSE(r.drawn);
  EXPECT_EQ(p.msgs.Texts(), std::vector<std::string>{"不能运行AutoCAD，请检查是否安装了AutoCAD！"});
  EXPECT_FALSE(std::filesystem::exists(PlanDrawingPath(p.ws)));
}

}  // namespace
}  // namespace rs
