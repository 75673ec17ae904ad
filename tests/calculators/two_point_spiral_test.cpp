/*
 * Tests the two-point spiral solver. It takes both ends' coordinates and radii plus a length, all
 * as text, and returns parameter A, total turn O, start and end azimuths Q1 and Q2, and a length
 * only when it replaces the given one. Each case checks the exact sequence of texts recorded by
 * RecordingMessages as well as the result texts. Several cases lay the solved element out again
 * through TwoPointSpiralPoint or ComputeElementPoint to prove it reaches the given end point. The
 * last two tests cover the input file, which gains appended records and loads the first one, and
 * the report file, including writes that fail.
 */
#include "calculators/two_point_spiral.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/formats.h"

#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "test_util.h"

namespace rs {
namespace {

// Holds one workspace, message recorder and Mxk per test. Mxk is built from the two members above
// it, so their declaration order matters.
class TwoPointSpiralTest : public ::testing::Test {
 protected:
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
  TwoPointSpiralResult Solve(const TwoPointSpiralInput& in) {
    // Clearing first leaves only this solve's messages in Texts() and shown.
    msgs.Clear();
    return SolveTwoPointSpiral(in, mxk, msgs);
  }
  // The point at distance `d` on the solved element.
  TwoPointSpiralPointResult PointAt(const TwoPointSpiralInput& in, const TwoPointSpiralResult& r, const std::string& d) {
    TwoPointSpiralInput e = in;
    // When the solver replaced the length, the layout uses the replacement so that it matches the
    // solved geometry.
    if (r.l) e.l = *r.l;
    return TwoPointSpiralPoint({e, r.q1, d, "0", "90"}, mxk);
  }
};

// Degrees of a °′″ text, for comparisons that allow the text's rounding.
double Degrees(const std::string& text) {
  // Parses the °′″ text through ConvertAngle and DmsToRadians, then turns radians into degrees.
  // Comparisons can then use EXPECT_NEAR with a tolerance that covers the text's rounding.
  return DmsToRadians(TextToNumber(ConvertAngle(std::string_view(text), 5).text)) * 180.0 / kPi;
}

// R1 5400 at the start, R2 1800 at the end, length 80: the same egg spiral whose A is 464.758 in
// the parameter tests.
const TwoPointSpiralInput kExample{"91412.164", "79684.008", "5400", "91492.161", "79683.834", "1800", "80"};

TEST_F(TwoPointSpiralTest, ExampleDataSolvesTheEggSpiral) {
  auto r = Solve(kExample);
  // An egg spiral is announced with one message and no replacement length.
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"不完整缓和曲线/卵形曲线/回旋曲线！"});
  EXPECT_EQ(msgs.shown[0].title, kDefaultTitle);
  EXPECT_EQ(r.a, "464.758002");
  EXPECT_EQ(r.o, "+001°41′51.55″");
  EXPECT_EQ(r.q1, "359°10′04.89″");
  EXPECT_EQ(r.q2, "000°51′56.44″");
  EXPECT_FALSE(r.l.has_value());
  // Laid out from the solved start azimuth, the element ends on the given end point.
  auto end = PointAt(kExample, r, "80");
  EXPECT_NEAR(std::stod(end.x), 91492.161, 0.005);
  EXPECT_NEAR(std::stod(end.y), 79683.834, 0.005);
  EXPECT_EQ(end.azimuth, "000°51′56.44″");
}

TEST_F(TwoPointSpiralTest, StraightWritesTheChordLength) {
  // R1 = R2 = 0 is a straight. The chord from (0,0) to (30,40) is 50, and the empty length differs
  // from it, so both the straight notice and the correction notice appear.
  TwoPointSpiralInput in{"0", "0", "0", "30", "40", "0", ""};
  auto r = Solve(in);
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{
                              "直线！", "您输入的起终点直线距离≠线元长度，已经帮您校正，请检查数据,重新计算！"}));
  ASSERT_TRUE(r.l);
  EXPECT_EQ(*r.l, "50.0000");
  // The azimuth turns from X towards Y: atan2(40, 30) = 53.130102° = 053°07′48.37″.
  EXPECT_EQ(r.q1, "053°07′48.37″");
  EXPECT_EQ(r.q2, r.q1);
  EXPECT_EQ(r.a, "");
  EXPECT_EQ(r.o, "0°00′00.00″");
  in.l = "50.0005";  // within a millimetre: no warning
  Solve(in);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"直线！"});
}

TEST_F(TwoPointSpiralTest, CircularArcsBothTurnsAndTooLongChord) {
  // Right-turning quarter circle of radius 100 from (0,0) heading east to (-100,100).
  TwoPointSpiralInput right{"0", "0", "100", "-100", "100", "100", "157.0796"};
  auto r = Solve(right);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"输入的起终点半径相等，属于圆曲线>！"});
  // The given length 100·π/2 = 157.0796 matches the arc, so no correction message appears and the
  // text is kept.
  EXPECT_EQ(*r.l, "157.0796");
  EXPECT_NEAR(Degrees(r.q1), 90, 1e-5);
  EXPECT_NEAR(Degrees(r.q2), 180, 1e-5);
  // O's text starts with its sign; substr(1) strips it before parsing.
  EXPECT_NEAR(Degrees(r.o.substr(1)), 90, 1e-5);
  EXPECT_EQ(r.o.substr(0, 1), "+");
  EXPECT_EQ(r.a, "");
  // Left turn of radius 300: O carries "-", the arc reaches the end point.
  TwoPointSpiralInput left{"1000", "2000", "-300", "1100", "1950", "-300", ""};
  r = Solve(left);
  // The empty length differs from the arc length, so it is replaced and a second message is shown.
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"输入的起终点半径相等，属于圆曲线>！",
                                                    "您输入的曲线长≠圆弧长，已经帮您校正，请检查数据！"}));
  EXPECT_EQ(r.o.substr(0, 1), "-");
  auto end = PointAt(left, r, *r.l);
  EXPECT_NEAR(std::stod(end.x), 1100, 1e-3);
  EXPECT_NEAR(std::stod(end.y), 1950, 1e-3);
  EXPECT_NEAR(Degrees(end.azimuth), Degrees(r.q2), 1e-4);
  // A chord longer than the diameter.
  r = Solve({"0", "0", "50", "0", "100.5", "50", "120"});
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{
                              "输入的起终点半径相等，属于圆曲线>！",
                              "您输入的数据的玄长已超过圆直径长度，请检查您数据的真实存在性和正确性！"}));
  // A refused circle reports length 0.0000 and leaves A, O, Q1 and Q2 empty.
  EXPECT_EQ(*r.l, "0.0000");
  EXPECT_EQ(r.q1 + r.q2 + r.a + r.o, "");
}

TEST_F(TwoPointSpiralTest, SpiralRejections) {
  // Each case holds the input, every message text in order, and the title of the last message
  // shown.
  struct Case {
    TwoPointSpiralInput in;
    std::vector<std::string> texts;
    std::string lastTitle;
  } cases[] = {
      {{"0", "0", "", "10", "0", "100", "20"},
       {"缺少数据，已知数据“X1、Y1、R1、X2、Y2、R2”不能为空数据，必须全部输入！"}, kDefaultTitle},
      {{"0", "0", "0", "10", "0", "100", ""}, {"已知数据“曲线长L”不能为空”"}, kDefaultTitle},
      {{"0", "0", "0", "10", "0", "100", "20m"},
       {"已知数据“曲线长L”必须全部为“数字”，不能包含“文字或字母”"}, kDefaultTitle},
      {{"0", "0", "300", "10", "0", "-100", "20"}, {"输入的起终点半径，要不全为正，要不全为负！"}, "错误提示"},
      {{"0", "0", "-300", "10", "0", "100", "20"}, {"输入的起终点半径，要不全为正，要不全为负！"}, kDefaultTitle},
      {{"0", "0", "0", "80.0001", "0", "1000", "80"},
       {" 完整缓和曲线！", "您输入的数据的两点距离>线元长度，请检查您数据的真实性和存在性！"}, kDefaultTitle},
  };
  for (const auto& c : cases) {
    auto r = Solve(c.in);
    EXPECT_EQ(msgs.Texts(), c.texts);
    // The mixed-sign titles differ by order: R1 positive and R2 negative gives "错误提示", and the
    // reverse keeps the default title.
    EXPECT_EQ(msgs.shown.back().title, c.lastTitle);
    // Every refusal leaves all four texts empty and no length.
    EXPECT_EQ(r.a + r.o + r.q1 + r.q2, "");
    EXPECT_FALSE(r.l);
  }
}

// Chord of a complete clothoid of length l and parameter a, by its series.
double ClothoidChord(double l, double a) {
  // x is taken to the l⁹ term and y to the l⁷ term of the clothoid series, with a² = A².
  const double a2 = a * a, a4 = a2 * a2;
  const double x = l - std::pow(l, 5) / (40 * a4) + std::pow(l, 9) / (3456 * a4 * a4);
  const double y = std::pow(l, 3) / (6 * a2) - std::pow(l, 7) / (336 * a4 * a2);
  return std::hypot(x, y);
}

TEST_F(TwoPointSpiralTest, CompleteSpiralsAndLeftTurns) {
  // The end point of a complete spiral (R 1000, L 80) heading north from the origin.
  const double chord = ClothoidChord(80, std::sqrt(80000.0));
  LineElement north{0, 80, 0, 0, 0, 0, 1000};
  auto fit = ComputeElementPoint(north, 80, 0, 90);
  // The returned centreX and centreY are the laid-out end point, so their distance from the origin
  // is the chord.
  EXPECT_NEAR(std::hypot(fit.centreX, fit.centreY), chord, 1e-6);
  auto r = Solve({"0", "0", "0", FormatFixed(fit.centreX, 4), FormatFixed(fit.centreY, 4), "1000", "80"});
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{" 完整缓和曲线！"});
  // A = √80 000 = 282.842712. O = L/(2R) = 0.04 rad = 2.29183° = 002°17′30.59″.
  EXPECT_EQ(r.a, "282.842712");
  EXPECT_EQ(r.o, "+002°17′30.59″");
  EXPECT_NEAR(std::remainder(Degrees(r.q1), 360.0), 0, 2e-4);
  // A chord as long as the element itself cannot be that spiral: refused with the misfit.
  r = Solve({"0", "0", "0", "80", "0", "1000", "80"});
  ASSERT_EQ(msgs.Texts().size(), 2u);
  EXPECT_EQ(msgs.shown[1].title, "错误提示");
  // The message begins with the misfit 80 − chord to four decimals, in metres.
  EXPECT_EQ(msgs.shown[1].text.rfind("按曲线长L和起终点半径算得的终点与输入的终点不符，相差" + FormatFixed(80 - chord, 4) + "m", 0), 0u);
  EXPECT_EQ(r.a + r.o + r.q1 + r.q2, "");
  // Identical points give no direction for any kind of element.
  for (const char* radius : {"0", "300"}) {
    r = Solve({"10", "20", radius, "10", "20", radius, "50"});
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"起点与终点坐标相同，无法确定线元的方向，请检查数据！"});
    EXPECT_EQ(r.a + r.o + r.q1 + r.q2, "");
    EXPECT_FALSE(r.l);
  }
  // Into a straight, turning left: the element laid out from Q1 ends on the end point.
  TwoPointSpiralInput in{"500", "500", "-200", "", "", "0", "60"};
  LineElement e{0, 60, 500, 500, 45.0, -200, 0};
  auto end = ComputeElementPoint(e, 60, 0, 90);
  in.x2 = FormatFixed(end.centreX, 4);
  in.y2 = FormatFixed(end.centreY, 4);
  r = Solve(in);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"完整缓和曲线！"});
  // For R1 −200 into a straight, O = L/(2·200) = 60/400 rad, shown in °′″ with a minus for the
  // left turn.
  EXPECT_EQ(r.o, "-" + DegreesToText(180.0 * 60 / 400 / kPi));
  EXPECT_NEAR(Degrees(r.q1), 45, 1e-4);  // end point rounded to 0.1 mm
  EXPECT_NEAR(Degrees(r.q2), end.tangentDeg, 1e-4);
}

TEST_F(TwoPointSpiralTest, InputFileKeepsRecordsAndImportsTheFirst) {
  test::TempDir dir;
  const auto file = dir.path() / PathFromUtf8(kTwoPointSpiralInputFile);
  const auto when = std::chrono::system_clock::now();
  // With no file yet, loading fails with two messages, the first titled as an error and naming the
  // input file.
  EXPECT_FALSE(LoadTwoPointSpiralInput(file, msgs));
  ASSERT_EQ(msgs.shown.size(), 2u);
  EXPECT_EQ(msgs.shown[0].title, "错误提示！");
  EXPECT_NE(msgs.shown[0].text.find("揪心曲线参数.txt"), std::string::npos);
  msgs.Clear();

  // An empty R1 is enough for this refusal, and the file is never created.
  EXPECT_FALSE(SaveTwoPointSpiralInput(file, {"1", "2", "", "4", "5", "6", "7"}, when, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"保存的数据全为空，请输入数据后再保存！"});
  EXPECT_EQ(msgs.shown[0].title, "错误提示！");
  EXPECT_FALSE(std::filesystem::exists(file));
  msgs.Clear();

  TwoPointSpiralInput second{"10", "20", "-30", "40", "50", "-60", ""};
  // Each save appends a six-line record: header, start row, end row, length, a dated line and 55
  // tildes, so two saves make 12 lines.
  EXPECT_TRUE(SaveTwoPointSpiralInput(file, kExample, when, msgs));
  EXPECT_TRUE(SaveTwoPointSpiralInput(file, second, when, msgs));
  EXPECT_EQ(msgs.Texts(), (std::vector<std::string>{"数据保存完毕！", "数据保存完毕！"}));
  auto bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  auto lines = SplitLines(DecodeText(*bytes));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "  坐标X     坐标Y   半径R");
  EXPECT_EQ(lines[1], "91412.164,79684.008,5400");
  EXPECT_EQ(lines[2], "91492.161,79683.834,1800");
  EXPECT_EQ(lines[3], "80");
  EXPECT_EQ(lines[4].substr(0, 30), std::string(30, ' '));
  EXPECT_NE(lines[4].find("星期"), std::string::npos);
  EXPECT_EQ(lines[5], std::string(55, '~'));
  EXPECT_EQ(lines[9], "");  // an empty length stays an empty line
  EXPECT_NE(bytes->find("\r\n"), std::string::npos);
  EXPECT_EQ(bytes->find("坐标X"), std::string::npos);  // written in the Chinese code page, not UTF-8

  msgs.Clear();
  // Loading takes the first record, so kExample comes back, not second.
  auto loaded = LoadTwoPointSpiralInput(file, msgs);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"揪心参数导入完毕！"});
  EXPECT_EQ(loaded->x1, kExample.x1);
  EXPECT_EQ(loaded->r2, kExample.r2);
  EXPECT_EQ(loaded->l, "80");
  EXPECT_EQ(loaded->y2, kExample.y2);
}

TEST_F(TwoPointSpiralTest, ReportAndWriteFailures) {
  test::TempDir dir;
  const auto file = dir.path() / PathFromUtf8(kTwoPointSpiralReportFile);
  auto r = Solve(kExample);
  msgs.Clear();
  // The report has 16 lines. The indices below pick the known-data block and the result block,
  // whose fields are padded with fixed runs of spaces.
  EXPECT_TRUE(SaveTwoPointSpiralReport(file, kExample, r, std::chrono::system_clock::now(), msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"计算结果保存完毕！"});
  auto lines = ReadTextLines(file);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[3], "已知条件");
  EXPECT_EQ(lines[4], "起点坐标X1：91412.164     起点坐标Y1：79684.008     起点半径R1：5400");
  EXPECT_EQ(lines[6], "缓和曲线长：80");
  EXPECT_EQ(lines[8], "计算结果 ");
  EXPECT_EQ(lines[9], "曲线参数A： 464.758002" + std::string(17, ' ') + "起点方位角F1：359°10′04.89″");
  EXPECT_EQ(lines[10], "曲线总转角: +001°41′51.55″" + std::string(12, ' ') + "终点方位角F2：000°51′56.44″");
  EXPECT_EQ(lines[12], "以上数据仅供参数,请自己结合设计验证！");
  EXPECT_EQ(lines[13].substr(0, 40), std::string(40, ' '));
  EXPECT_EQ(lines[15], std::string(76, '~'));

  // A file that cannot be written is reported, not announced as saved.
  msgs.Clear();
  // The folder does not exist, so both writers fail, and each reports it under an error title.
  const auto missing = dir.path() / "无此目录" / "x.txt";
  EXPECT_FALSE(SaveTwoPointSpiralReport(missing, kExample, r, std::chrono::system_clock::now(), msgs));
  EXPECT_FALSE(SaveTwoPointSpiralInput(missing, kExample, std::chrono::system_clock::now(), msgs));
  ASSERT_EQ(msgs.shown.size(), 2u);
  for (const auto& m : msgs.shown) {
    EXPECT_EQ(m.title, "错误提示");
    EXPECT_NE(m.text.find("无法写入文件"), std::string::npos);
  }
}

}  // namespace
}  // namespace rs
