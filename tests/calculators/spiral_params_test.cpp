/*
 * Checks the spiral-parameter functions on worked values and on bad input by exact result text.
 * Every function takes box texts and returns box texts, so a refusal comes back as a message in
 * the result box instead of a number.
 */
#include "calculators/spiral_params.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(SpiralParams, DefaultDataResults) {
  // A = √(R·Lo): 9000·160 = 1 440 000, whose root is 1200. The next two lines divide that A² by
  // the other value to recover 9000 and 160.
  EXPECT_EQ(CompleteSpiralParameter("9000", "160"), "1200.000000");
  EXPECT_EQ(CompleteSpiralRadius("1200", "160"), "9000.00000");
  EXPECT_EQ(CompleteSpiralLength("1200", "9000"), "160.0000");
  // A² = Ls·R1·R2/(R2−R1) = 80·1800·5400/3600 = 216 000, so A ≈ 464.758. The complete length from
  // infinite radius is A²/R1 = 216 000/1800 = 120.
  auto inc = IncompleteSpiral({"1800", "5400", "80"});
  EXPECT_EQ(inc.a, "464.7580");
  EXPECT_EQ(inc.lo, "120.0000");
  // Lo = A²/R = 120 at the given radius. A² over (120+80) gives 1080, and over (120−80) gives
  // 5400. A rounded to three decimals moves the last digits.
  auto first = EggSpiralRadii({"1800", "464.758", "80"});
  EXPECT_EQ(first.smaller, "1080.00000");
  EXPECT_EQ(first.larger, "5400.00007");
  auto second = EggSpiralRadii({"1800", "481.9316", "100"});
  EXPECT_EQ(second.smaller, "1014.08451");
  EXPECT_EQ(second.larger, "7999.99970");
}

TEST(SpiralParams, CompleteSpiralRowsAnswerBadInputInTheBox) {
  // An empty box reads as zero, so the result is √0. A negative product has no root, and the box
  // is left empty instead.
  EXPECT_EQ(CompleteSpiralParameter("", "160"), "0.000000");
  EXPECT_EQ(CompleteSpiralParameter("9000", ""), "0.000000");
  EXPECT_EQ(CompleteSpiralParameter("-9000", "160"), "");  // pasted minus: no root, box left empty
  // Empty, zero and non-numeric Lo all read as zero, and the division by Lo is refused with the
  // same text.
  EXPECT_EQ(CompleteSpiralRadius("1200", ""), "Lo不能为0");
  EXPECT_EQ(CompleteSpiralRadius("1200", "0"), "Lo不能为0");
  EXPECT_EQ(CompleteSpiralRadius("1200", "abc"), "Lo不能为0");
  EXPECT_EQ(CompleteSpiralRadius("", "160"), "0.00000");
  EXPECT_EQ(CompleteSpiralLength("1200", ""), "半径R不能为0");
  EXPECT_EQ(CompleteSpiralLength("1200", "0.0"), "半径R不能为0");
}

TEST(SpiralParams, IncompleteSpiralChecksAndSymmetry) {
  const IncompleteSpiralInput bad[] = {
      {"1800", "1800", "80"}, {"0", "5400", "80"}, {"1800", "0", "80"}, {"", "5400", "80"},
      {"1800", "", "80"},     {"1800", "5400", "0"}, {"1800", "5400", ""},
  };
  for (const auto& in : bad) {
    auto r = IncompleteSpiral(in);
    // Equal radii, a zero or empty radius and a zero or empty length all give this one pair of
    // refusal texts.
    EXPECT_EQ(r.a, "半径R1≠R2≠0 ") << in.r1 << "," << in.r2 << "," << in.ls;
    EXPECT_EQ(r.lo, "曲线长Lo≠0");
  }
  // Swapping the radii keeps A; Lo always refers to the first radius box.
  auto swapped = IncompleteSpiral({"5400", "1800", "80"});
  EXPECT_EQ(swapped.a, "464.7580");
  // 216 000/5400 = 40: Lo is A² over the first radius, whichever radius is larger.
  EXPECT_EQ(swapped.lo, "40.0000");
  // Mixed signs (pasted): no real parameter, the screen stays usable.
  auto mixed = IncompleteSpiral({"-1800", "5400", "80"});
  EXPECT_EQ(mixed.a, "");
  EXPECT_EQ(mixed.lo, "");
}

TEST(SpiralParams, EggSpiralEdgeCases) {
  // With Ls 0 both radii are A²/Lo = R.
  auto noLength = EggSpiralRadii({"1800", "464.758", "0"});
  EXPECT_EQ(noLength.smaller, "1800.00000");
  EXPECT_EQ(noLength.larger, "1800.00000");
  auto complete = EggSpiralRadii({"100", "10", "1"});  // A² = L·R exactly
  // Lo = A²/R = 1 equals Ls, so the larger radius would divide by zero. Both boxes carry refusal
  // texts instead. The all-empty row reads as zeros and lands here too.
  EXPECT_EQ(complete.smaller, "需A*A≠R*Ls");
  EXPECT_EQ(complete.larger, "完整缓和曲线");
  auto empty = EggSpiralRadii({"", "", ""});
  EXPECT_EQ(empty.smaller, "需A*A≠R*Ls");
  auto nearlyComplete = EggSpiralRadii({"1800", "379.47332", "80"});  // A² just above L·R
  // A² ≈ 144 000 = 80·1800 makes Lo−Ls nearly vanish, so the larger radius shows as 1E+45. The
  // smaller is 144 000/160 = 900.
  EXPECT_EQ(nearlyComplete.larger, "1E+45");
  EXPECT_EQ(nearlyComplete.smaller, "900.00000");
  // A² < L·R: the spiral passes through infinite radius and reverses.
  auto reversing = EggSpiralRadii({"1800", "300", "80"});
  EXPECT_EQ(reversing.larger.substr(0, 1), "-");
  // A² = 90 000 gives Lo = 50, less than Ls, so the larger radius is 90 000/(50−80) = −3000.
  EXPECT_EQ(reversing.larger, "-3000.00000");
}

}  // namespace
}  // namespace rs
