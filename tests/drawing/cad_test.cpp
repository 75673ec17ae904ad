// The drawing service: attaching, layers and styles, the survey-to-drawing
// swap and the angle rules of the primitives, opening and saving documents.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

// A 15-digit pi, differing from M_PI only in the last places, far inside the 1e-9 and 1e-12
// tolerances below, so angles built from it still compare as exact quarter and half turns.
constexpr double kPi = 3.14159265358979;
// Degrees per radian, used to turn the 0.3 rad case into its expected rotation.
constexpr double kDeg = 180 / M_PI;

// Each test gets a new session and a Cad already opened on it; messages records every dialog, so
// tests can count what was shown.
class CadTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test reaches CadDocument or CadModelSpace
  // without an open document.
  void SetUp() override {
    cad.CadOpen();
    ASSERT_FALSE(cad.CadFailed);
  }
  // The entity drawn last; tests call it only after asserting that a draw call returned an entity,
  // since back() needs a non-empty model space.
  const Entity& Last() { return cad.CadModelSpace->back(); }

  RecordingMessages messages;
  DrawingSession session;
  // Declared after messages and session, so both are constructed before cad takes them.
  Cad cad{&session, messages};
};

// Two ways to fail (no session at all, or a session that cannot be reached), each with one error
// dialog, then recovery on the same object once the session answers.
TEST(CadOpen, FailsWithItsMessageWhenTheSessionCannotBeReachedAndRecovers) {
  RecordingMessages messages;
  Cad none(nullptr, messages);
  none.CadOpen();
  EXPECT_TRUE(none.CadFailed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "不能运行AutoCAD，请检查是否安装了AutoCAD！");
  EXPECT_EQ(messages.shown[0].title, "错误提示");
  EXPECT_FALSE(none.CadDocument);
  // After a failed open, drawing calls return nullptr instead of adding entities.
  EXPECT_EQ(none.CadLinePolar(0, 0, 0, 1), nullptr);

  DrawingSession session;
  session.available = false;
  int shown = 0;
  // Counts how often the session is brought up; it must stay 0 while the session cannot be
  // reached.
  session.onShow = [&] { ++shown; };
  Cad cad(&session, messages);
  cad.CadOpen();
  EXPECT_TRUE(cad.CadFailed);
  // Each failed open adds exactly one more dialog.
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(shown, 0);

  // Once the session can be reached, the next CadOpen clears the flag and draws.
  session.available = true;
  cad.CadOpen();
  EXPECT_FALSE(cad.CadFailed);
  // A successful open shows no dialog, so the count stays at 2.
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(cad.CadDocument);
  EXPECT_EQ(cad.CadDocument, session.ActiveDocument());
  EXPECT_EQ(cad.CadModelSpace, &session.ActiveDocument()->modelSpace);
  EXPECT_TRUE(cad.CadDocument->lwdisplay);
  EXPECT_TRUE(cad.CadLinePolar(0, 0, 0, 1));
  // The one line drawn after recovery is the only entity in the active document.
  EXPECT_EQ(session.ActiveDocument()->modelSpace.size(), 1u);
}

TEST_F(CadTest, LayersAreSetOnEveryCallAndBadNumbersLeaveTheCurrentLayer) {
  cad.CadUseLayer(5);
  EXPECT_EQ(cad.CadDocument->currentLayer, "结构物");
  struct Want {
    const char* name;
    int color;
    int lineweight;
  };
  // Listed in the order of the layer numbers 1 to 14, so number 5 is the fifth entry, "结构物", and
  // 14 is "一览表字体".
  const Want want[] = {{"道路中心线", 7, 25}, {"多段线", 7, 25},   {"桩号标注", 3, 20},
                       {"点", 2, -3},         {"结构物", 6, 20},   {"结构物轴线", 3, 20},
                       {"桥盖梁垫石柱", 6, 20}, {"桥承台桩基", 5, 20}, {"桥轴线", 3, 20},
                       {"横断面线", 1, 20},   {"边框", 5, 35},     {"桥桩序号", 3, 20},
                       {"一览表表框", 3, 20}, {"一览表字体", 1, 20}};
  for (const Want& w : want) {
    const Layer* l = cad.CadDocument->FindLayer(w.name);
    ASSERT_TRUE(l) << w.name;
    EXPECT_EQ(l->color, w.color) << w.name;
    EXPECT_EQ(l->lineweight, w.lineweight) << w.name;
  }
  // Setting a wrong colour and then making a refused call shows that the layer table is rebuilt on
  // every call, even one with a bad number, while the current layer is left as it was.
  cad.CadDocument->FindLayer("边框")->color = 1;
  cad.CadUseLayer(0);
  EXPECT_EQ(cad.CadDocument->currentLayer, "结构物");
  EXPECT_EQ(cad.CadDocument->FindLayer("边框")->color, 5);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "提示");
  // rfind at position 0 tests for a prefix: the message must begin with the list of allowed
  // numbers.
  EXPECT_EQ(messages.shown[0].text.rfind("参数只能是1，2，3，4，5，6，7，8，9，10，11，12，13，14！", 0), 0u);
  EXPECT_NE(messages.shown[0].text.find("14代表一览表字体图层"), std::string::npos);

  EXPECT_TRUE(cad.CadCircle(1, 2, 3));
  EXPECT_EQ(Last().layer, "结构物");
  // New entities take the current layer and keep their colour by layer.
  EXPECT_EQ(Last().color, kColorByLayer);
}

TEST_F(CadTest, TextStylesCarryTheirFonts) {
  cad.CadUseTextStyle(2);
  EXPECT_EQ(cad.CadDocument->currentTextStyle, "线元表");
  EXPECT_EQ(cad.CadDocument->FindTextStyle("桩号标注")->font, "txt");
  const TextStyle* s = cad.CadDocument->FindTextStyle("线元表");
  EXPECT_EQ(s->font, "宋体");
  EXPECT_EQ(s->typeface, "宋体");
  EXPECT_EQ(s->typefaceFlags, 0x111);  // character set 1, pitch and family 17
  // 3 is out of range: the style stays "线元表" and the one dialog lists the two allowed numbers.
  cad.CadUseTextStyle(3);
  EXPECT_EQ(cad.CadDocument->currentTextStyle, "线元表");
  ASSERT_EQ(messages.Texts(), std::vector<std::string>{"参数只能是1，2！1代表桩号文字，2代表线元表文字"});
  EXPECT_TRUE(cad.CadText("文字", 0, 0, 0, 1));
  // Text drawn afterwards uses the current style.
  EXPECT_EQ(Last().As<TextShape>()->style, "线元表");
}

// Survey points give north first, east second; the drawing gets them swapped, (100, 200) becoming
// (200, 100), and azimuth 0 runs up the drawing, so a 10 m line ends at (200, 110).
TEST_F(CadTest, SurveyPointsAreSwappedAndAzimuthZeroPointsUp) {
  ASSERT_TRUE(cad.CadLinePolar(100, 200, 0, 10));
  const auto* l = Last().As<LineShape>();
  EXPECT_EQ(l->a, (Vec3{200, 100, 0}));
  EXPECT_NEAR(l->b.x, 200, 1e-12);
  EXPECT_NEAR(l->b.y, 110, 1e-12);

  ASSERT_TRUE(cad.CadCircle(100, 200, 1.5));
  EXPECT_EQ(Last().As<CircleShape>()->centre, (Vec3{200, 100, 0}));

  // Across the tangent: 3 m to the right, 4 m to the left of an east-going line at (0, 0).
  ASSERT_TRUE(cad.CadCrossLine(0, 0, kPi / 2 + kPi / 2, 3, 4));
  const auto* p = Last().As<PolylineShape>();
  ASSERT_EQ(p->vertices.size(), 2u);
  // Both ends lie on x = 0: the right-hand distance 3 lands at y = -3, the left-hand 4 at y = 4.
  EXPECT_NEAR(p->vertices[0].x, 0, 1e-12);
  EXPECT_NEAR(p->vertices[0].y, -3, 1e-12);
  EXPECT_NEAR(p->vertices[1].x, 0, 1e-12);
  EXPECT_NEAR(p->vertices[1].y, 4, 1e-12);

  // A vector point is taken as given, in drawing coordinates with its z, not swapped.
  ASSERT_TRUE(cad.CadPointV({1, 2, 3}));
  EXPECT_EQ(Last().As<PointShape>()->p, (Vec3{1, 2, 3}));
}

// A negative radius marks a left-hand arc; the stored radius is positive and the centre is swapped
// like other survey points.
TEST_F(CadTest, ArcAnglesFollowTheTurnOfTheCurve) {
  // Left-hand arc from an east-going to a north-going tangent: 3pi/2 to 2pi.
  ASSERT_TRUE(cad.CadArc(10, 20, -50, kPi / 2, 0));
  const auto* left = Last().As<ArcShape>();
  EXPECT_EQ(left->centre, (Vec3{20, 10, 0}));
  EXPECT_EQ(left->radius, 50);
  EXPECT_NEAR(left->startDeg, 270, 1e-9);
  EXPECT_NEAR(left->endDeg, 0, 1e-9);  // 2pi is a full turn
  // Right-hand arc from a north-going to an east-going tangent: pi/2 to pi.
  ASSERT_TRUE(cad.CadArc(10, 20, 50, 0, kPi / 2));
  const auto* right = Last().As<ArcShape>();
  EXPECT_NEAR(right->startDeg, 90, 1e-9);
  EXPECT_NEAR(right->endDeg, 180, 1e-9);
  // A zero radius is refused with no entity.
  EXPECT_FALSE(cad.CadArc(0, 0, 0, 0, 1));
}

// Plain text at azimuth 0 reads east; the table below gives, for example, bottom-centre rotation
// as 270 minus the azimuth in degrees (0 gives 270, 90 gives 180) and middle-left or middle-centre
// as 360 minus it (0.3 rad, about 17.19°, gives about 342.81).
TEST_F(CadTest, TextsTurnAcrossTheAzimuthAndAlignOnThePoint) {
  ASSERT_TRUE(cad.CadText("K0+100", 100, 200, 0, 2.5));
  const auto* t = Last().As<TextShape>();
  EXPECT_EQ(t->rotationDeg, 0);  // horizontal, reading east
  EXPECT_EQ(t->position, (Vec3{200, 100, 0}));
  EXPECT_EQ(t->align, kAlignLeftBaseline);
  EXPECT_EQ(t->height, 2.5);

  struct Case {
    // One member pointer type fits all the text methods, so the same loop drives each of them.
    Entity* (Cad::*op)(std::string_view, double, double, double, double);
    double az;
    double wantDeg;
    TextAlign align;
  };
  const Case cases[] = {
      {&Cad::CadTextBottomCenter, 0, 270, kAlignBottomCenter},
      {&Cad::CadTextBottomCenter, kPi / 2, 180, kAlignBottomCenter},
      {&Cad::CadTextMiddleLeft, kPi / 2, 270, kAlignMiddleLeft},
      {&Cad::CadTextMiddleCenter, 0.3, 360 - 0.3 * kDeg, kAlignMiddleCenter},
      {&Cad::CadText, kPi, 180, kAlignLeftBaseline},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE((cad.*c.op)("文字", 1, 2, c.az, 3));
    const auto* tx = Last().As<TextShape>();
    EXPECT_NEAR(tx->rotationDeg, c.wantDeg, 1e-9) << c.az;
    EXPECT_EQ(tx->align, c.align);
    // The alignment point is the swapped insertion point: (1, 2) becomes (2, 1).
    EXPECT_EQ(tx->alignPoint, (Vec3{2, 1, 0}));
  }
}

// A flat list of numbers is read as x, y pairs in drawing coordinates; an odd count is refused
// with a dialog and no entity.
TEST_F(CadTest, PolylineTakesDrawingCoordinatesAndRefusesAnOddCount) {
  EXPECT_EQ(cad.CadPolyline({1, 2, 3, 4, 5}), nullptr);
  EXPECT_TRUE(cad.CadModelSpace->empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "数组元素个数必须为偶数！");
  EXPECT_EQ(messages.shown[0].title, kDefaultTitle);

  ASSERT_TRUE(cad.CadPolyline({1, 2, 3, 4}));
  const auto* p = Last().As<PolylineShape>();
  ASSERT_EQ(p->vertices.size(), 2u);
  EXPECT_EQ(p->vertices[0].x, 1);
  EXPECT_EQ(p->vertices[0].y, 2);
  EXPECT_FALSE(p->closed);
}

// Inserting needs a defined block; once it exists, the reference is placed at the swapped point
// and turned.
TEST_F(CadTest, BlocksAreInsertedTurnedAndReceiveTheTableTexts) {
  EXPECT_EQ(cad.CadInsertBlock(0, 0, 0, "公里标"), nullptr);  // not defined
  Block* post = cad.DefineBlock("公里标", {0, 0, 0});
  ASSERT_TRUE(post);
  cad.CadDocument->AddLine(post->entities, {0, 0, 0}, {0, 10, 0});
  ASSERT_TRUE(cad.CadInsertBlock(100, 200, 0, "公里标"));
  const auto* ins = Last().As<InsertShape>();
  EXPECT_EQ(ins->position, (Vec3{200, 100, 0}));
  EXPECT_NEAR(ins->rotationDeg, 270, 1e-9);  // -pi/2: the post's +y points east, right of a north-going line
  EXPECT_EQ(ins->scaleX, 1);

  // Layer 14 makes the table text land on "一览表字体".
  cad.CadUseLayer(14);
  ASSERT_TRUE(cad.CadTableText("线元要素一览表", 15, 155, 0, 10));
  const Block* table = cad.CadDocument->FindBlock(kElementTableBlock);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->base, (Vec3{0, 0, 0}));
  ASSERT_EQ(table->entities.size(), 1u);
  const auto* t = table->entities.back().As<TextShape>();
  // The centre point is swapped like the others: (15, 155) becomes (155, 15).
  EXPECT_EQ(t->alignPoint, (Vec3{155, 15, 0}));
  EXPECT_EQ(t->align, kAlignMiddleCenter);
  EXPECT_EQ(table->entities.back().layer, "一览表字体");
  EXPECT_EQ(cad.CadModelSpace->size(), 1u);  // the table text is not in model space
  ASSERT_TRUE(cad.CadTableText("序号", -7.5, 10, 0, 4));
  // Later table texts are appended to the same block.
  EXPECT_EQ(table->entities.size(), 2u);
}

// Layer 1 is "道路中心线"; offsetting an east-going line by +7.5 moves it north and by -7.5 south, and
// both copies keep the source's layer and colour.
TEST_F(CadTest, OffsetCopiesKeepLayerAndColour) {
  cad.CadUseLayer(1);
  Entity* line = cad.AddLine({0, 0, 0}, {100, 0, 0});
  Cad::SetColor(line, 1);
  Entity* left = cad.OffsetCopy(*line, 7.5);
  Entity* right = cad.OffsetCopy(*line, -7.5);
  ASSERT_TRUE(right && left);
  EXPECT_EQ(right->As<LineShape>()->a.y, -7.5);
  EXPECT_EQ(left->As<LineShape>()->a.y, 7.5);
  EXPECT_EQ(right->color, 1);
  EXPECT_EQ(left->layer, "道路中心线");
  // The source pointer stays valid while copies are added.
  EXPECT_EQ(line->As<LineShape>()->b.x, 100);
}

TEST_F(CadTest, OpensAndSavesDrawingFiles) {
  test::TempDir dir;
  cad.CadUseLayer(3);
  cad.CadText("平面图", 0, 0, 0, 2);
  // A variable set before saving, so the reopened file can show that it was written.
  cad.SetVariable("PDMODE", 2);
  const auto path = dir.path() / "平面图【北环】.dxf";
  ASSERT_TRUE(cad.SaveDrawingAs(path));
  EXPECT_EQ(cad.CadDocument->path, path);

  // A second session opens it as its active document.
  DrawingSession other;
  Cad reader(&other, messages);
  reader.CadOpen();
  // The blank document made by CadOpen, which OpenDrawing must replace.
  auto blank = reader.CadDocument;
  ASSERT_TRUE(reader.OpenDrawing(path));
  EXPECT_NE(reader.CadDocument, blank);
  EXPECT_EQ(other.ActiveDocument(), reader.CadDocument);
  EXPECT_EQ(reader.CadModelSpace, &reader.CadDocument->modelSpace);
  ASSERT_EQ(reader.CadModelSpace->size(), 1u);
  EXPECT_EQ(reader.CadModelSpace->front().As<TextShape>()->text, "平面图");
  EXPECT_EQ(reader.CadDocument->pdmode, 2);
  // Both Cad objects share messages, so nothing has been shown up to here.
  EXPECT_TRUE(messages.shown.empty());

  // A file that is not a drawing keeps the current document and says why.
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "bad.dxf", "not a drawing\n"));
  auto current = reader.CadDocument;
  EXPECT_FALSE(reader.OpenDrawing(dir.path() / "bad.dxf"));
  EXPECT_EQ(reader.CadDocument, current);
  EXPECT_EQ(other.ActiveDocument(), current);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "错误提示");
  EXPECT_NE(messages.shown[0].text.find("无法打开图形文件"), std::string::npos);

  // Saving where no folder exists fails with a message and writes nothing.
  EXPECT_FALSE(cad.SaveDrawingAs(dir.path() / "无此目录" / "x.dxf"));
  // The failed save adds one dialog and leaves the document's path at the last successful save.
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(cad.CadDocument->path, path);
}

// The four calls (two zooms, update and regen) together raise four change notices to the window.
TEST_F(CadTest, ZoomAndUpdateTellTheDrawingWindow) {
  int changes = 0;
  session.onChange = [&] { ++changes; };
  cad.ZoomCenter({10, 20, 0}, 30);
  EXPECT_EQ(cad.CadDocument->view.mode, View::Mode::Centre);
  EXPECT_EQ(cad.CadDocument->view.height, 30);
  cad.ZoomExtents();
  EXPECT_EQ(cad.CadDocument->view.mode, View::Mode::Extents);
  cad.Update();
  cad.Regen();
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace rs
