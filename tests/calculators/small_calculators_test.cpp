// Forward and inverse coordinates; steel weights.
#include <gtest/gtest.h>

#include "calculators/forward_inverse.h"
#include "calculators/steel_weight.h"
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
    EXPECT_EQ(r.bbb, c.newB) << c.bbb << " " << c.ccc;
    EXPECT_EQ(r.ccc, c.newC) << c.bbb << " " << c.ccc;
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
  EXPECT_EQ(r.bbb, "428.571429");
}

TEST_F(SingleElementTest, NextElementStartsAtThePoint) {
  auto n = NextElementFrom("50", "48.4514", "8.9927", "014°19′26.20″");
  EXPECT_EQ(n.kk1, "50");
  EXPECT_EQ(n.xxx, "48.4514");
  EXPECT_EQ(n.mmm, "14.192620");
}

}  // namespace
}  // namespace rs
