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
