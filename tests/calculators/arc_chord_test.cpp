#include "calculators/arc_chord.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/formats.h"

namespace rs {
namespace {

// Radians of a °′″ text.
double Radians(const std::string& text) { return DmsToRadians(TextToNumber(TextToDms(text))); }

TEST(ArcChord, SegmentOptionsExamples) {
  auto r = ComputeSegment({1, "10", "90.0000"});
  EXPECT_EQ(r.b3, "14.1421");
  EXPECT_EQ(r.b4, "2.9289");
  EXPECT_EQ(r.b5, "15.7080");
  EXPECT_EQ(r.b6, "28.5398");
  EXPECT_EQ(r.b7, "78.5398");
  r = ComputeSegment({4, "14.1421", "2.9289"});
  EXPECT_EQ(r.b3, "10.0000");
  EXPECT_EQ(r.b4, "15.7079");
  EXPECT_EQ(r.b5, "089°59′57.53″");
  EXPECT_EQ(r.b7, "78.5398");
  // A chord of 8 under a crown 5 high: the major arc of the circle through the three points.
  r = ComputeSegment({4, "8", "5"});
  EXPECT_EQ(r.b3, "4.1000");
  EXPECT_EQ(r.b4, "14.6953");
}

// Each option against a circle known beforehand: from R and α follow L = 2R·sin(α/2),
// h = R·(1 − cos(α/2)), l = R·α; every option gets two of them and must give back the others.
TEST(ArcChord, EveryOptionGivesBackTheCircle) {
  struct Circle { double r, alphaDeg; } circles[] = {{10, 90}, {1500, 3.25}, {4.1, 205.4}, {0.75, 359}, {250, 0.2}};
  for (const auto& c : circles) {
    const double a = c.alphaDeg * kPi / 180, R = c.r;
    const double L = 2 * R * std::sin(a / 2), h = R * (1 - std::cos(a / 2)), l = R * a;
    const double segment = 0.5 * R * R * (a - std::sin(a)), sector = 0.5 * R * R * a;
    auto g = [](double v) { return FormatGeneral(v); };
    auto near = [](const std::optional<std::string>& box, double v, const char* what, double deg) {
      ASSERT_TRUE(box) << what << " " << deg;
      EXPECT_NEAR(TextToNumber(*box), v, 0.000051) << what << " " << deg;
    };
    auto angle = [](const std::optional<std::string>& box, double v, double deg) {
      ASSERT_TRUE(box) << deg;
      EXPECT_NEAR(Radians(*box), v, 0.006 / 3600 * kPi / 180) << *box << " " << deg;
    };
    auto r = ComputeSegment({1, g(R), g(DegreesToDms(c.alphaDeg))});
    near(r.b3, L, "1 L", c.alphaDeg);
    near(r.b4, h, "1 h", c.alphaDeg);
    near(r.b6, segment, "1 segment", c.alphaDeg);
    r = ComputeSegment({2, g(R), g(l)});
    near(r.b3, L, "2 L", c.alphaDeg);
    angle(r.b5, a, c.alphaDeg);
    if (c.alphaDeg < 180) {  // a radius and a chord name the minor arc
      r = ComputeSegment({3, g(R), g(L)});
      near(r.b3, l, "3 l", c.alphaDeg);
      angle(r.b5, a, c.alphaDeg);
    }
    r = ComputeSegment({4, g(L), g(h)});
    near(r.b3, R, "4 R", c.alphaDeg);
    near(r.b4, l, "4 l", c.alphaDeg);
    angle(r.b5, a, c.alphaDeg);
    near(r.b6, segment, "4 segment", c.alphaDeg);
    near(r.b7, sector, "4 sector", c.alphaDeg);
    r = ComputeSegment({5, g(l), g(L)});
    near(r.b3, R, "5 R", c.alphaDeg);
    near(r.b4, h, "5 h", c.alphaDeg);
    angle(r.b5, a, c.alphaDeg);
    near(r.b7, sector, "5 sector", c.alphaDeg);
  }
}

TEST(ArcChord, InputsThatMakeNoSegmentAreNamed) {
  struct Case { int option; const char* b1; const char* b2; const char* message; } cases[] = {
      {1, "0", "30", "“圆半径R”必须大于0！"},
      {1, "10", "30.75", "“圆心角α”的分、秒必须小于60（格式D.MMSS）！"},
      {2, "", "", "“圆半径R”必须大于0！"},
      {2, "10", "-3", "“弧长l”不能为负数！"},
      {3, "5", "12", "弦长L不能大于圆直径2R！"},
      {3, "-5", "2", "“圆半径R”必须大于0！"},
      {4, "8", "0", "“弦高h”必须大于0！"},
      {4, "0", "1", "“弦长L”必须大于0！"},
      {5, "10", "10", "弦长L必须小于弧长l（相等时为直线，无圆心）！"},
      {5, "10", "12", "弦长L必须小于弧长l（相等时为直线，无圆心）！"},
      {5, "0", "0", "“弧长l”必须大于0！"},
  };
  for (const auto& c : cases) {
    auto r = ComputeSegment({c.option, c.b1, c.b2});
    EXPECT_EQ(r.error, c.message) << c.option << " " << c.b1 << " " << c.b2;
    EXPECT_EQ(r.b3, c.message);
    EXPECT_EQ(*r.b4 + *r.b5 + *r.b6 + *r.b7, "");
  }
  EXPECT_EQ(SegmentLabels(4)[0], std::string("弦长L:"));
  EXPECT_EQ(SegmentLabels(1)[1], std::string("圆心角α:"));
}

// The outer flange's segment is measured on its own circle: its chord joins
// the ends of its own arc (radius R + H, arc lo), not the inner segment's angle.
TEST(ArcChord, OuterChordSpansTheOuterArc) {
  auto r = ComputeArchFrame({false, "2", "180", "2", "10", "2", "300"});
  const double ro = 2.3, lo = ro * kPi / 2 - 0.02, half = lo / ro / 2;
  // Ends of the outer arc as points on its circle.
  const double x1 = ro * std::cos(-half), y1 = ro * std::sin(-half), x2 = ro * std::cos(half), y2 = ro * std::sin(half);
  EXPECT_EQ(r.outerArc, FormatFixed(lo, 3));
  EXPECT_EQ(r.outerChord, FormatFixed(std::hypot(x2 - x1, y2 - y1), 3));
  EXPECT_EQ(r.outerChord, "3.239");  // 3.236 with the inner segment's angle
  EXPECT_EQ(r.outerHeight, FormatFixed(ro - x1, 3));
}

TEST(ArcChord, ArchFrame) {
  // R 5 m, 90°, four segments, 10 mm plates, wheels 2 m apart, I-beam 200 mm.
  ArchFrameInput in{false, "5", "90", "4", "10", "2", "200"};
  auto r = ComputeArchFrame(in);
  EXPECT_EQ(r.innerArc, "1.943");
  EXPECT_EQ(r.innerChord, "1.931");
  EXPECT_EQ(r.innerHeight, "0.094");
  EXPECT_EQ(r.height1m, "0.0251");
  EXPECT_EQ(r.heightWheel, "0.1010");  // chord of 2 m: (w/2)² = 1, not w/4
  EXPECT_EQ(r.outerArc, "2.022");
  EXPECT_EQ(r.outerChord, "2.009");
  EXPECT_EQ(r.outerHeight, "0.098");
  // The same frame given by its chord.
  in.chordMode = true;
  in.angleOrChord = "7.0710678118655";
  auto c = ComputeArchFrame(in);
  EXPECT_EQ(c.innerArc, r.innerArc);
  EXPECT_EQ(c.outerChord, r.outerChord);
  // n = 0 behaves like n = 1.
  in = {false, "5", "90", "0", "10", "2", "200"};
  auto zero = ComputeArchFrame(in);
  in.segments = "1";
  EXPECT_EQ(zero.innerArc, ComputeArchFrame(in).innerArc);
  // A radius below half a metre has no 1 m chord: that box keeps its text.
  in.radius = "0.4";
  EXPECT_FALSE(ComputeArchFrame(in).height1m);
  EXPECT_FALSE(ComputeArchFrame(in).heightWheel);
  // No radius, or a frame chord longer than the diameter: refused by field.
  in.radius = "";
  EXPECT_EQ(ComputeArchFrame(in).error, "“内弧半径R”必须大于0！");
  EXPECT_EQ(ComputeArchFrame(in).outerArc, "“内弧半径R”必须大于0！");
  EXPECT_EQ(ComputeArchFrame(in).innerChord, "");
  EXPECT_EQ(ComputeArchFrame({true, "5", "10.5", "4", "10", "2", "200"}).error,
            "“圆心弦高”（整榀拱架的弦长）不能为负数，也不能大于内弧直径2R！");
  EXPECT_EQ(WheelHeightLabel("2"), "2m内弦高");
  EXPECT_EQ(WheelHeightLabel("1.50"), "1.5m内弦高");
}

}  // namespace
}  // namespace rs
