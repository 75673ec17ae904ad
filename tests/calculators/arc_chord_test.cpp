#include "calculators/arc_chord.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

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
  // Radius and arc, radius and chord: the quarter circle again.
  r = ComputeSegment({2, "10", "15.707963267949"});
  EXPECT_EQ(r.b3, "14.1421");
  EXPECT_EQ(r.b5, "090°00′00.00″");
  r = ComputeSegment({3, "10", "14.142135623731"});
  EXPECT_EQ(r.b3, "15.7080");
  EXPECT_EQ(r.b4, "2.9289");
  // Arc and chord: the series solution, close for this arc.
  r = ComputeSegment({5, "15.708", "14.1421"});
  EXPECT_EQ(r.b3, "9.9974");
  EXPECT_EQ(r.b4, "2.9296");
}

TEST(ArcChord, SegmentEdgeCases) {
  // A chord longer than the diameter: no angle, so everything is 0.
  auto r = ComputeSegment({3, "5", "12"});
  EXPECT_EQ(r.b3, "0.0000");
  EXPECT_EQ(r.b4, "0.0000");
  EXPECT_EQ(r.b5, "000°00′00.00″");
  EXPECT_EQ(r.b6, "0.0000");
  EXPECT_EQ(r.b7, "0.0000");
  // Empty boxes: a zero divisor is replaced, nothing fails.
  for (int option = 1; option <= kSegmentOptions; ++option) {
    r = ComputeSegment({option, "", ""});
    EXPECT_TRUE(r.b3 && r.b4 && r.b5 && r.b6 && r.b7) << option;
  }
  EXPECT_EQ(SegmentLabels(4)[0], std::string("弦长L:"));
  EXPECT_EQ(SegmentLabels(1)[1], std::string("圆心角α:"));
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
  in.radius = "";
  EXPECT_FALSE(ComputeArchFrame(in).innerChord);
  EXPECT_EQ(WheelHeightLabel("2"), "2m内弦高");
  EXPECT_EQ(WheelHeightLabel("1.50"), "1.5m内弦高");
}

}  // namespace
}  // namespace rs
