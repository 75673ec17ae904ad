/*
 * Checks DrawCrossSections, which turns a start station, end station and step into cross-section
 * polylines, labels, slope arrows and column frames, and saves them as a DXF file. The Sections
 * fixture writes the tables of one road, and each test draws through either the Cad overload or
 * the session overload, then reads shapes back from model space by layer. A result reports
 * separately whether the input was accepted (drawn), whether every station was drawn (completed)
 * and whether the file was written (saved). The scripted message sink answers the overwrite
 * question, so a test that saves twice into the same project scripts an answer first. BandTwoArrow
 * is also tested on its own, as is the fileOnly mode that streams sections straight to the file.
 */
#include "plan/section_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "plan_fixture.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {
namespace {

using test::ShapesOn;

// A straight road rising 1 %; both sides 3.75 + 0.75 + 1.5 m wide; band 2 is
// level on the left and falls 2 % on the right.
struct Sections : ::testing::Test {
  test::DrawingProject p;
  Sections() {
    p.WriteParam(kAlignmentFile, {"0,1000,1000,2000,0,0,0"});
    // Elevation 100 at station 0 and 110 at 1000 is the 1 % rise, so the centre of station 100
    // lies at 101.
    p.WriteParam(kProfileFile, {"0,100,0", "1000,110,0"});
    // Both width tables end at 1000, as do the slope tables, which is why a station past 1000
    // stops the drawing in StopsUnsavedWhereTheTablesGiveNoSection.
    for (const char* f : {kLeftWidthFile, kRightWidthFile}) p.WriteParam(f, {"0,3.75,0.75,1.5", "1000,3.75,0.75,1.5"});
    // Slopes are per band in percent, negative falling away from the centre; the 0 makes left band
    // 2 level, so it gets no arrow.
    p.WriteParam(kLeftSlopeFile, {"0,-2,0,-4", "1000,-2,0,-4"});
    p.WriteParam(kRightSlopeFile, {"0,-2,-2,-4", "1000,-2,-2,-4"});
  }
  SectionDrawingResult Draw(const std::string& from, const std::string& to, const std::string& step) {
    return DrawCrossSections(p.mxk, p.cad, p.msgs, {from, to, step});
  }
  const EntityList& Ms() { return p.Doc().modelSpace; }
};

TEST_F(Sections, OneSectionAtTrueScaleAroundItsCentre) {
  // A step of 1 from 100 to 100.5 reaches only station 100, giving exactly one section.
  SectionDrawingResult r = DrawCrossSections(p.mxk, p.session, p.msgs, {"100", "100.5", "1"});
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(r.sections, 1);
  // Centre elevation 101: edges 100.925 / 100.925 / 100.865 left, 100.925 / 100.910 / 100.850 right.
  auto lines = ShapesOn<PolylineShape>(Ms(), "横断面线");
  ASSERT_EQ(lines.size(), 1u);
  // x is the centre 100 plus the band edges ±3.75, ±4.5 and ±6, and y is elevation − 91, so 101
  // maps to 10 and 100.865 to 9.865; the end points lie 7.5 beyond the outer edges on the base at
  // y 5.
  const double want[9][2] = {{86.5, 5},      {94, 9.865},  {95.5, 9.925}, {96.25, 9.925}, {100, 10},
                             {103.75, 9.925}, {104.5, 9.91}, {106, 9.85},   {113.5, 5}};
  ASSERT_EQ(lines[0]->vertices.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(lines[0]->vertices[i].x, want[i][0], 1e-9) << "P" << i;
    EXPECT_NEAR(lines[0]->vertices[i].y, want[i][1], 1e-9) << "P" << i;
  }
  auto base = ShapesOn<PolylineShape>(Ms(), "多段线");
  ASSERT_EQ(base.size(), 1u);
  // The base runs 2 past each end point: 86.5 − 2 = 84.5 and 113.5 + 2 = 115.5.
  EXPECT_EQ(base[0]->vertices[0].x, 84.5);
  EXPECT_EQ(base[0]->vertices[1].x, 115.5);
  EXPECT_EQ(base[0]->vertices[1].y, 5);
  auto axis = ShapesOn<PolylineShape>(Ms(), "结构物轴线");
  ASSERT_EQ(axis.size(), 1u);
  // The axis drops from the centre at y 10 to the base at y 5.
  EXPECT_EQ(axis[0]->vertices[0].y, 10);
  EXPECT_EQ(axis[0]->vertices[1].y, 5);

  std::multimap<std::string, Vec3> texts;
  for (const Entity& e : Ms())
    if (const TextShape* t = e.As<TextShape>()) {
      EXPECT_EQ(e.layer, "桩号标注");
      EXPECT_EQ(e.color, 3);
      EXPECT_EQ(t->height, 0.5);
      EXPECT_EQ(t->style, "桩号标注");
      texts.insert({t->text, t->position});
    }
  // True when some text with this string sits at (x, y) within 1e-9; a multimap is needed because
  // "100.925" is drawn three times.
  auto at = [&](const std::string& text, double x, double y) {
    for (auto [i, end] = texts.equal_range(text); i != end; ++i)
      if (std::fabs(i->second.x - x) < 1e-9 && std::fabs(i->second.y - y) < 1e-9) return true;
    return false;
  };
  EXPECT_TRUE(at("K0+100", 97.7, 3.5));
  EXPECT_TRUE(at("100.865", 94, 11.665));
  EXPECT_TRUE(at("100.925", 95.5, 9.325));
  EXPECT_TRUE(at("100.925", 103.75, 11.725));
  EXPECT_TRUE(at("100.910", 101.5, 9.31));
  // The band-1 and outer-edge labels of each side would lie 0.75 apart on one
  // line: the later one goes up its leader by text heights (0.5) until clear.
  EXPECT_TRUE(at("100.925", 93.25, 11.725 + 0.5));
  EXPECT_TRUE(at("100.850", 103, 11.65 + 1.0));
  // No two texts of the section cover each other (digits at most 0.75 of the height wide).
  std::vector<std::pair<Vec3, double>> boxes;
  for (const auto& [text, pos] : texts)
    if (text != "1:1.5") boxes.push_back({pos, 0.75 * 0.5 * static_cast<double>(text.size())});
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const auto& [a, wa] = boxes[i];
      const auto& [b, wb] = boxes[j];
      // Each box starts at the text position and is 0.5 high; the 1e-9 margins let boxes that only
      // touch count as clear.
      bool overlap = a.x < b.x + wb - 1e-9 && b.x < a.x + wa - 1e-9 && a.y < b.y + 0.5 - 1e-9 && b.y < a.y + 0.5 - 1e-9;
      EXPECT_FALSE(overlap) << "texts at " << a.x << "," << a.y << " and " << b.x << "," << b.y;
    }
  EXPECT_TRUE(at("1:1.5", 90.05, 7.495));
  EXPECT_TRUE(at("1:1.5", 108.7, 8.28));
  // Band 2 is level on the left: the only slope text and arrow are on the right.
  EXPECT_EQ(texts.count("-2.00%"), 1u);
  // Ten texts: the station, six elevations, two slope ratios and one band-2 slope.
  EXPECT_EQ(texts.size(), 10u);
  int arrows = 0, markers = 0;
  for (const PolylineShape* pl : ShapesOn<PolylineShape>(Ms(), "桩号标注")) {
    if (pl->vertices.size() == 3) {
      ++arrows;
      // The arrow is centred on right band 2 at (104.125, 9.9175), the mean of 9.925 and 9.91: it
      // starts 1.5 left at 102.625, and its tip at 9.9175 + 0.2 − 0.06 = 10.0575 falls 2 % over
      // the arrow's 3 length.
      EXPECT_NEAR(pl->vertices[0].x, 102.625, 1e-9);
      EXPECT_NEAR(pl->vertices[1].y, 10.0575, 1e-9);
    } else if (pl->vertices.size() == 7) {
      ++markers;
      // The leader stays under its label: raised with it at the outer edge on the right.
      const double stem = pl->vertices[6].y - pl->vertices[2].y;
      // Stems are 1.7 long, 0.5 longer at 96.25 and 1.0 longer at 106, matching the raises of the
      // labels above.
      EXPECT_NEAR(stem, pl->vertices[0].x == 106 ? 2.7 : pl->vertices[0].x == 96.25 ? 2.2 : 1.7, 1e-9)
          << pl->vertices[0].x;
    }
  }
  EXPECT_EQ(arrows, 1);
  EXPECT_EQ(markers, 4);
  // One frame round the column.
  auto frames = ShapesOn<PolylineShape>(Ms(), "边框");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->vertices.size(), 5u);
}

TEST_F(Sections, TenToAColumnEachColumnFramed) {
  const struct {
    const char* to;
    int sections, columns;
  } cases[] = {{"340", 25, 3}, {"190", 10, 1}, {"200", 11, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // Every case saves into the same project, so from the second case on the file exists and the
    // overwrite question is answered Ok.
    p.msgs.Script(MsgAnswer::Ok);
    SectionDrawingResult r = Draw("100", c.to, "10");
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.sections, c.sections);
    EXPECT_EQ(r.columns, c.columns);
    auto frames = ShapesOn<PolylineShape>(Ms(), "边框");
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.columns));
    for (int g = 1; g <= c.columns; ++g) {
      const auto& v = frames[g - 1]->vertices;
      // Column g spans 100g − 30 to 100g + 50 and reaches y 110, above the top row at 100.
      EXPECT_EQ(v[0].x, 100.0 * g - 30);
      EXPECT_EQ(v[1].x, 100.0 * g + 50);
      EXPECT_EQ(v[2].y, 110);
    }
    // Section centres: column g, rows 1 ... 10.
    std::map<int, int> perColumn;
    for (const PolylineShape* s : ShapesOn<PolylineShape>(Ms(), "横断面线")) {
      // Vertex 4 of the nine is the section centre, which sits at x 100g, so x / 100 gives the
      // column number.
      const PolyVertex& centre = s->vertices[4];
      ++perColumn[static_cast<int>(centre.x / 100)];
      EXPECT_EQ(std::fmod(centre.y, 10), 0);
      EXPECT_GE(centre.y, 10);
      EXPECT_LE(centre.y, 100);
    }
    EXPECT_EQ(perColumn[1], std::min(c.sections, 10));
    // The last column holds the remainder, for example 25 − 10 × 2 = 5.
    EXPECT_EQ(perColumn[c.columns], c.sections - 10 * (c.columns - 1));
  }
}

TEST_F(Sections, SlopeArrowPointsOutwardForAFallAndNotAtAllForLevel) {
  const struct {
    bool left;
    double slope;
    double ax, ay, bx, by, cx, cy, tx;
  } cases[] = {
      {true, -2, 11.5, 20.2, 8.5, 20.14, 9.0, 20.44, 9.0},
      {true, 3, 8.5, 20.2, 11.5, 20.11, 11.0, 20.41, 8.5},
      {false, -2, 8.5, 20.2, 11.5, 20.14, 11.0, 20.44, 8.5},
      {false, 3, 11.5, 20.2, 8.5, 20.11, 9.0, 20.41, 9.5},
  };
  for (const auto& c : cases) {
    // For x 10 and y 20 the arrow spans x ± 1.5 at y + 0.2, its far end lower by 3 × |slope| / 100
    // (0.06 for 2 %, 0.09 for 3 %), so it points downhill: outward for a fall, toward the centre
    // for a rise; the head point c is 0.5 back from the tip and 0.3 above it, and the text sits at
    // its height.
    SlopeArrow a = BandTwoArrow(c.left, c.slope, 10, 20);
    ASSERT_TRUE(a.drawn);
    EXPECT_NEAR(a.ax, c.ax, 1e-12);
    EXPECT_NEAR(a.ay, c.ay, 1e-12);
    EXPECT_NEAR(a.bx, c.bx, 1e-12);
    EXPECT_NEAR(a.by, c.by, 1e-12);
    EXPECT_NEAR(a.cx, c.cx, 1e-12);
    EXPECT_NEAR(a.cy, c.cy, 1e-12);
    EXPECT_NEAR(a.tx, c.tx, 1e-12);
    EXPECT_NEAR(a.ty, c.cy, 1e-12);
  }
  EXPECT_EQ(BandTwoArrow(true, 3, 0, 0).text, "3.00%");
  // A level band gets no arrow on either side.
  EXPECT_FALSE(BandTwoArrow(true, 0, 10, 20).drawn);
  EXPECT_FALSE(BandTwoArrow(false, 0, 10, 20).drawn);
}

TEST_F(Sections, RefusesARangeThatCannotBeWalked) {
  // Empty start, empty end, zero step, negative step, a reversed range and an empty range.
  const char* bad[][3] = {{"", "200", "10"}, {"100", "", "10"}, {"100", "200", "0"},
                          {"100", "200", "-10"}, {"200", "100", "10"}, {"100", "100", "10"}};
  for (const auto& b : bad) {
    p.msgs.Clear();
    SectionDrawingResult r = Draw(b[0], b[1], b[2]);
    EXPECT_FALSE(r.drawn);
    ASSERT_EQ(p.msgs.shown.size(), 1u);
    EXPECT_EQ(p.msgs.shown[0].text, "缺少起终点桩号和桩间距数据，请重新输入！");
    EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
  }
  // None of the refused inputs writes a drawing file.
  EXPECT_FALSE(std::filesystem::exists(SectionDrawingPath(p.ws)));
}

TEST_F(Sections, StopsUnsavedWhereTheTablesGiveNoSection) {
  // Tables that end at 1000: the section of 1050 would be the one of 1000 again.
  SectionDrawingResult r = Draw("900", "1100", "50");
  EXPECT_TRUE(r.drawn);
  EXPECT_FALSE(r.completed);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.sections, 3);
  EXPECT_EQ(r.stoppedAt, 1050);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "K1+050超出路幅宽度或横坡参数的桩号范围，横断面绘图停止！");
  EXPECT_EQ(ShapesOn<PolylineShape>(Ms(), "横断面线").size(), 3u);
  // A run that stops is not framed.
  EXPECT_TRUE(ShapesOn<PolylineShape>(Ms(), "边框").empty());

  // An unusable slope table ends the drawing at once, without a message.
  std::filesystem::remove(p.ws.ParamFile(kRightSlopeFile));
  p.msgs.Clear();
  r = Draw("100", "200", "10");
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.sections, 0);
  // The stop falls on the first station, so nothing is drawn.
  EXPECT_EQ(r.stoppedAt, 100);
  EXPECT_TRUE(p.msgs.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(SectionDrawingPath(p.ws)));
}

TEST_F(Sections, SavesOnceThenAsksBeforeOverwriting) {
  const auto file = SectionDrawingPath(p.ws);
  EXPECT_EQ(PathToUtf8(file.filename()), "横断面图【测试】.dxf");
  SectionDrawingResult r = Draw("100", "200", "10");
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.file, file);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(r.timeLabel.rfind("横断面批量绘图用时:", 0), 0u);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "横断图已保存，请自己查看！");
  EXPECT_EQ(p.msgs.shown[0].icon, MsgIcon::Question);
  // Kept to show that a declined overwrite leaves the bytes as they were.
  const std::string before = *ReadFileBytes(file);

  p.msgs.Clear();
  p.msgs.Script(MsgAnswer::Cancel);
  r = Draw("100", "300", "10");
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "横断面图已经存在，是否覆盖保存？");
  EXPECT_EQ(p.msgs.shown[0].title, "覆盖提示");
  EXPECT_EQ(*ReadFileBytes(file), before);

  p.msgs.Script(MsgAnswer::Ok);
  EXPECT_TRUE(Draw("100", "300", "10").saved);
  // The wider range 100 to 300 draws more sections, so the saved bytes change.
  EXPECT_NE(*ReadFileBytes(file), before);
}

// Sections written to the file as they are drawn: the very bytes of the
// drawing held whole (several columns, the last one short), the same
// overwrite question, nothing left behind when the drawing stops.
TEST_F(Sections, StreamedToTheFileTheSameBytes) {
  const auto file = SectionDrawingPath(p.ws);
  // Every 7.5 from 0 to 1000 gives stations 0 to 997.5, 134 of them, filling 14 columns with 4 in
  // the last; the held drawing is the reference, and it is removed so the first streamed run saves
  // without an overwrite question.
  ASSERT_TRUE(Draw("0", "1000", "7.5").saved);
  const std::string whole = *ReadFileBytes(file);
  std::filesystem::remove(file);
  auto streamed = [&](const std::string& from, const std::string& to) {
    SectionDrawingInput in{from, to, "7.5"};
    in.fileOnly = true;
    return DrawCrossSections(p.mxk, p.cad, p.msgs, in);
  };
  p.msgs.Clear();
  SectionDrawingResult r = streamed("0", "1000");
  ASSERT_TRUE(r.saved) << r.error;
  EXPECT_EQ(r.sections, 134);
  EXPECT_EQ(r.columns, 14);
  EXPECT_EQ(*ReadFileBytes(file), whole);
  EXPECT_TRUE(Ms().empty());  // nothing held
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "横断图已保存，请自己查看！");

  // Declined overwrite: the old file stays.
  p.msgs.Clear();
  p.msgs.Script(MsgAnswer::Cancel);
  EXPECT_FALSE(streamed("0", "500").saved);
  EXPECT_EQ(*ReadFileBytes(file), whole);
  // A stop past the tables' end: no file written, no spool left in the folder.
  p.msgs.Clear();
  r = streamed("900", "1100");
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(*ReadFileBytes(file), whole);
  size_t files = 0;
  // Only the drawing itself remains in the folder after the stopped run.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace rs
