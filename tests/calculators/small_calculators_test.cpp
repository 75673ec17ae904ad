// Forward and inverse coordinates; steel weights.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>

#include "calculators/forward_inverse.h"
#include "calculators/steel_weight.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {
namespace {

TEST(ForwardInverse, Examples) {
  auto f = ForwardCoordinates({"0", "0", "100", "90"});
  EXPECT_EQ(f.x2, "0.0000");
  EXPECT_EQ(f.y2, "100.0000");
  f = ForwardCoordinates({"1000", "2000", "50", "225.3"});  // 225°30′
  EXPECT_EQ(f.x2, "964.9545");
  EXPECT_EQ(f.y2, "1964.3375");
  f = ForwardCoordinates({"10", "20", "5", "格式:D.MMSS"});  // the hint reads 0: due north
  EXPECT_EQ(f.x2, "15.0000");
  EXPECT_EQ(f.y2, "20.0000");

  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk(ws, msgs);
  struct Case { InverseInput in; const char* distance; const char* azimuth; } cases[] = {
      {{"0", "0", "100", "100"}, "141.4214m", "045°00′00.00″"},
      {{"5", "5", "5", "5"}, "0.0000m", "000°00′00.00″"},
      {{"0", "0", "-30", "-40"}, "50.0000m", "233°07′48.37″"},
      {{"", "", "0", "-7"}, "7.0000m", "270°00′00.00″"},
  };
  for (const auto& c : cases) {
    auto r = InverseCoordinates(c.in, mxk);
    EXPECT_EQ(r.distance, c.distance);
    EXPECT_EQ(r.azimuth, c.azimuth);
  }
  EXPECT_TRUE(msgs.shown.empty());
}

TEST(SteelWeight, ExamplesAndEmptyBoxes) {
  EXPECT_EQ(RoundBarWeight("20"), "2.466");
  EXPECT_EQ(PipeWeight("100", "5"), "11.714");
  EXPECT_EQ(TotalWeight("2", "10", "6", "27.929"), "3.351");
  EXPECT_FALSE(RoundBarWeight(""));
  EXPECT_FALSE(PipeWeight("100", ""));
  EXPECT_FALSE(TotalWeight("2", "10", "", "27.929"));
  EXPECT_FALSE(TotalWeight("2", "10", "6", ""));
  // Against the section area by hand: π/4·(D² − (D − 2t)²) mm² at 7.85 g/cm³.
  for (auto [d, t] : {std::pair{48.0, 3.5}, {219.0, 8.0}, {30.0, 15.0}}) {
    const double area = 3.14159265358979 / 4 * (d * d - (d - 2 * t) * (d - 2 * t));
    EXPECT_NEAR(TextToNumber(*PipeWeight(FormatGeneral(d), FormatGeneral(t))), area * 7.85e-3, 0.0006) << d;
  }
  // A pipe that cannot exist is refused in the result box, by field.
  struct Bad { const char* d; const char* t; const char* message; } bad[] = {
      {"100", "50.5", "圆管“壁厚(mm)”不能大于直径的一半！"},
      {"100", "-2", "圆管“壁厚(mm)”必须大于0！"},
      {"0", "2", "圆管“直径(mm)”必须大于0！"},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(PipeProblem(b.d, b.t), b.message);
    EXPECT_EQ(PipeWeight(b.d, b.t), b.message);
  }
}

// Hot-rolled I-beams of GB/T 706 (2008 and 2016 editions, table of 工字钢): height h,
// flange width b, web d, mean flange t, radii r and r1 in mm. The theoretical
// weight is the section area of the standard's formula
// h·d + 2t·(b − d) + 0.615·(r² − r1²), listed in cm² to three decimals, at 7.85 g/cm³.
TEST(SteelWeight, IBeamWeightsFollowTheSectionDimensions) {
  struct Section { const char* model; double h, b, d, t, r, r1; } sections[] = {
      {"工10", 100, 68, 4.5, 7.6, 6.5, 3.3},      {"工12.6", 126, 74, 5.0, 8.4, 7.0, 3.5},
      {"工14", 140, 80, 5.5, 9.1, 7.5, 3.8},      {"工16", 160, 88, 6.0, 9.9, 8.0, 4.0},
      {"工18", 180, 94, 6.5, 10.7, 8.5, 4.3},     {"工20a", 200, 100, 7.0, 11.4, 9.0, 4.5},
      {"工20b", 200, 102, 9.0, 11.4, 9.0, 4.5},   {"工22a", 220, 110, 7.5, 12.3, 9.5, 4.8},
      {"工22b", 220, 112, 9.5, 12.3, 9.5, 4.8},   {"工25a", 250, 116, 8.0, 13.0, 10.0, 5.0},
      {"工25b", 250, 118, 10.0, 13.0, 10.0, 5.0}, {"工28a", 280, 122, 8.5, 13.7, 10.5, 5.3},
      {"工28b", 280, 124, 10.5, 13.7, 10.5, 5.3}, {"工32a", 320, 130, 9.5, 15.0, 11.5, 5.8},
      {"工32b", 320, 132, 11.5, 15.0, 11.5, 5.8}, {"工32c", 320, 134, 13.5, 15.0, 11.5, 5.8},
      {"工36a", 360, 136, 10.0, 15.8, 12.0, 6.0}, {"工36b", 360, 138, 12.0, 15.8, 12.0, 6.0},
      {"工36c", 360, 140, 14.0, 15.8, 12.0, 6.0}, {"工40a", 400, 142, 10.5, 16.5, 12.5, 6.3},
      {"工40b", 400, 144, 12.5, 16.5, 12.5, 6.3}, {"工40c", 400, 146, 14.5, 16.5, 12.5, 6.3},
      {"工45a", 450, 150, 11.5, 18.0, 13.5, 6.8}, {"工45b", 450, 152, 13.5, 18.0, 13.5, 6.8},
      {"工45c", 450, 154, 15.5, 18.0, 13.5, 6.8}, {"工50a", 500, 158, 12.0, 20.0, 14.0, 7.0},
      {"工50b", 500, 160, 14.0, 20.0, 14.0, 7.0}, {"工50c", 500, 162, 16.0, 20.0, 14.0, 7.0},
      {"工56a", 560, 166, 12.5, 21.0, 14.5, 7.3}, {"工56b", 560, 168, 14.5, 21.0, 14.5, 7.3},
      {"工56c", 560, 170, 16.5, 21.0, 14.5, 7.3}, {"工63a", 630, 176, 13.0, 22.0, 15.0, 7.5},
      {"工63b", 630, 178, 15.0, 22.0, 15.0, 7.5}, {"工63c", 630, 180, 17.0, 22.0, 15.0, 7.5},
  };
  const auto models = IBeamModels();
  ASSERT_EQ(models.size(), std::size(sections));
  for (size_t i = 0; i < models.size(); ++i) {
    const Section& s = sections[i];
    EXPECT_EQ(models[i], s.model);
    const double area = s.h * s.d + 2 * s.t * (s.b - s.d) + 0.615 * (s.r * s.r - s.r1 * s.r1);  // mm²
    // The table lists the area in cm² to three decimals and the weight from it.
    const double areaCm2 = std::round(area / 100 * 1000) / 1000;
    EXPECT_EQ(IBeamWeight(static_cast<int>(i)), FormatFixed(areaCm2 * 0.785, 3)) << s.model;
  }
}

TEST(SteelWeight, IBeamList) {
  const auto models = IBeamModels();
  ASSERT_EQ(models.size(), 34u);
  EXPECT_EQ(models.front(), "工10");
  EXPECT_EQ(models[5], "工20a");
  EXPECT_EQ(models.back(), "工63c");
  EXPECT_EQ(IBeamWeight(5), "27.929");
  EXPECT_EQ(IBeamWeight(2), "16.890");
  EXPECT_EQ(IBeamWeight(33), "141.189");
  EXPECT_EQ(IBeamWeight(34), "");
  EXPECT_EQ(IBeamWeight(-1), "");
}

}  // namespace
}  // namespace rs

#include "calculators/single_element.h"

namespace rs {
namespace {

class SingleElementTest : public ::testing::Test {
 protected:
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
};

TEST_F(SingleElementTest, ParameterNotationConversions) {
  struct Case {
    const char* bbb;
    const char* ccc;
    std::optional<std::string> newB, newC;
  } cases[] = {
      {"0200", "300", "428.571429", std::nullopt},
      {"0200", "-300", "-428.571429", std::nullopt},
      {"300", "0200", std::nullopt, "428.571429"},
      {"0", "-300", std::nullopt, std::nullopt},    // a straight end, not a parameter
      {"0200", "0300", std::nullopt, std::nullopt},  // both begin with 0: used as typed
      {"0109.545", "300", "0", std::nullopt},       // far radius beyond 1000000
      {"0100", "250", "0", std::nullopt},           // A² = R·L: infinite
  };
  for (const auto& c : cases) {
    msgs.Clear();
    auto r = ComputeSingleElement({"0", "40", "0", "0", "0", c.bbb, c.ccc, "40", "0"}, mxk, msgs);
    EXPECT_EQ(r.startRadius, c.newB) << c.bbb << " " << c.ccc;
    EXPECT_EQ(r.endRadius, c.newC) << c.bbb << " " << c.ccc;
    EXPECT_TRUE(r.computed);
    EXPECT_TRUE(msgs.shown.empty());
  }
}

TEST_F(SingleElementTest, PointOnTheElementAndMissingData) {
  // Spiral out of a straight: K0 = 0, K1 = 50, R 0 -> 100, station 50, offset 5.
  auto r = ComputeSingleElement({"0", "50", "0", "0", "0", "0", "100", "50", "5"}, mxk, msgs);
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(r.x, "48.4514");
  EXPECT_EQ(r.y, "8.9927");
  EXPECT_EQ(r.azimuth, "014°19′26.20″");
  // The converted radius takes part in the computation at once.
  r = ComputeSingleElement({"100", "140", "1000", "2000", "30", "0200", "300", "140", ""}, mxk, msgs);
  auto direct = ComputeElementPoint({100, 140, 1000, 2000, 30, 428.571429, 300}, 140, 0, 90);
  EXPECT_EQ(r.x, FormatFixed(direct.stakeX, 4));
  EXPECT_EQ(r.y, FormatFixed(direct.stakeY, 4));

  const SingleElementInput missing[] = {
      {"", "50", "0", "0", "0", "0", "100", "50", "5"},
      {"0", "50", "0", "0", "", "0", "100", "50", "5"},
      {"0", "50", "0", "0", "0", "0", "", "50", "5"},
      {"10", "10", "0", "0", "0", "0", "100", "10", "5"},
  };
  for (const auto& in : missing) {
    msgs.Clear();
    r = ComputeSingleElement(in, mxk, msgs);
    EXPECT_FALSE(r.computed);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！");
    EXPECT_EQ(msgs.shown[0].title, "错误提示");
  }
  // A conversion is kept even when the data are incomplete.
  r = ComputeSingleElement({"0", "40", "", "0", "0", "0200", "300", "40", ""}, mxk, msgs);
  EXPECT_FALSE(r.computed);
  EXPECT_EQ(r.startRadius, "428.571429");
}

// A point of a spiral element found by integrating its curvature, which runs
// linearly from 1/R0 to 1/R1 (Simpson's rule, 2000 steps), with the offset laid
// off square to the tangent.
struct Quadrature { double x, y, azimuthDeg; };
Quadrature SpiralPoint(double x0, double y0, double azDeg, double r0, double r1, double length, double s,
                       double offset) {
  const double k0 = r0 == 0 ? 0 : 1 / r0, k1 = r1 == 0 ? 0 : 1 / r1;
  auto heading = [&](double t) { return azDeg * kPi / 180 + k0 * t + (k1 - k0) * t * t / (2 * length); };
  const int n = 2000;
  const double h = s / n;
  double sx = 0, sy = 0;
  for (int i = 0; i <= n; ++i) {
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sx += w * std::cos(heading(i * h));
    sy += w * std::sin(heading(i * h));
  }
  const double a = heading(s);
  return {x0 + sx * h / 3 + offset * std::cos(a + kHalfPi), y0 + sy * h / 3 + offset * std::sin(a + kHalfPi),
          a * 180 / kPi};
}

TEST_F(SingleElementTest, AgreesWithTheIntegratedSpiral) {
  struct Case { const char* bbb; const char* ccc; double r0, r1; double station, offset; } cases[] = {
      {"0", "100", 0, 100, 50, 5},             // complete spiral out of a straight
      {"0", "-300", 0, -300, 23.7, -4},        // left-turning
      {"0200", "300", 428.571429, 300, 40, 0},  // incomplete, typed as 0A
      {"500", "500", 500, 500, 31.4, 2.5},      // a plain arc
      {"-800", "0", -800, 0, 12, -7.25},        // into a straight
  };
  for (const auto& c : cases) {
    const std::string pk = FormatGeneral(c.station + 1000), pd = FormatGeneral(c.offset);
    auto r = ComputeSingleElement({"1000", "1040", "2500.5", "3100.25", "30.153", c.bbb, c.ccc, pk, pd}, mxk, msgs);
    ASSERT_TRUE(r.computed) << c.bbb;
    auto q = SpiralPoint(2500.5, 3100.25, 30 + 15 / 60.0 + 30 / 3600.0, c.r0, c.r1, 40, c.station, c.offset);
    EXPECT_NEAR(TextToNumber(r.x), q.x, 0.00006) << c.bbb;
    EXPECT_NEAR(TextToNumber(r.y), q.y, 0.00006) << c.bbb;
    EXPECT_NEAR(std::remainder(DmsToRadians(TextToNumber(TextToDms(r.azimuth))) * 180 / kPi - q.azimuthDeg, 360), 0,
                0.006 / 3600) << c.bbb;
  }
}

TEST_F(SingleElementTest, NextElementStartsAtThePoint) {
  auto n = NextElementFrom("50", "48.4514", "8.9927", "014°19′26.20″");
  EXPECT_EQ(n.station, "50");
  EXPECT_EQ(n.x, "48.4514");
  EXPECT_EQ(n.azimuth, "14.192620");
}

}  // namespace
}  // namespace rs
