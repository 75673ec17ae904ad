/*
 * Tests conversion of a curve given at its intersection point into up to four element columns (ZH,
 * HY, YH, HZ). Each column row holds: start station, end station, x, y, azimuth in D.MMSS, start
 * radius and end radius. ClassicCurve supplies expected tangent points from textbook formulas.
 * ExpectChained checks that each element, evaluated by ComputeElementPoint at its end station,
 * lands on the start of the next column. Further tests cover appending to the project's alignment
 * table with a confirmation and joint check, refusals by field, simple and incomplete-spiral
 * curves, and saving the grid as text.
 */
#include "calculators/intersection_elements.h"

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

class IntersectionTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Workspace ws;
  RecordingMessages msgs;
  Mxk mxk{ws, msgs};
  // The workspace root is the temporary directory, so RootFile and project files land there.
  void SetUp() override { ws.PrepareRoot(dir.path()); }
  IntersectionResult Convert(const IntersectionInput& in) {
    // Clearing first means each check sees only the messages of this conversion.
    msgs.Clear();
    return ConvertIntersection(in, mxk, msgs);
  }
};

// Grid cells are text; StationDigits lets station cells and plain numbers both read as numbers.
double Num(const std::string& box) { return TextToNumber(StationDigits(box)); }
double Rad(double degrees) { return degrees * kPi / 180.0; }

// A symmetric curve with complete spirals from the classic formulas: tangent
// length T = (R + p)·tan(Δ/2) + q and length L = R·Δ + Ls.
struct ClassicCurve {
  double ipX = 3000, ipY = 5000, ipK = 1234.567;
  double azimuthDeg = 45.5, deltaDeg = 30.36, r = 500, ls = 100;
  int turn = 1;
  // For ls = 100 and r = 500, the circle shift P is about 0.8330 and the tangent extension Q is
  // about 49.9833.
  double P() const { return ls * ls / (24 * r) - std::pow(ls, 4) / (2688 * std::pow(r, 3)); }
  double Q() const { return ls / 2 - std::pow(ls, 3) / (240 * r * r); }
  double T() const { return (r + P()) * std::tan(Rad(deltaDeg) / 2) + Q(); }
  double L() const { return r * Rad(deltaDeg) + ls; }
  // ZH lies T back along the incoming azimuth. HZ lies T ahead along the azimuth turned by ±Δ. x
  // is the cosine axis.
  double ZhX() const { return ipX - T() * std::cos(Rad(azimuthDeg)); }
  double ZhY() const { return ipY - T() * std::sin(Rad(azimuthDeg)); }
  double HzX() const { return ipX + T() * std::cos(Rad(azimuthDeg + turn * deltaDeg)); }
  double HzY() const { return ipY + T() * std::sin(Rad(azimuthDeg + turn * deltaDeg)); }
  IntersectionInput Input() const {
    IntersectionInput in;
    in.k = FormatGeneral(ipK);
    in.x = FormatGeneral(ipX);
    in.y = FormatGeneral(ipY);
    // 45.5° becomes 45.3 in D.MMSS (45°30′), which is what zh[4] must show.
    in.azimuth = FormatGeneral(DegreesToDms(azimuthDeg));
    in.t1 = FormatGeneral(T());
    in.ls1 = in.ls2 = FormatGeneral(ls);
    in.l = FormatGeneral(L());
    in.r = FormatGeneral(r);
    in.turnRight = turn > 0;
    return in;
  }
};

// Each element laid out by ElementPoint ends where the next column starts
// (stations have three decimals: half a millimetre along the curve).
void ExpectChained(const ElementGrid& cols) {
  // The last non-empty column is only an end point, so there is one more start column than there
  // are elements. The simple curve, for example, has two starts and one element.
  const auto elements = ElementsFromColumns(cols);
  ASSERT_FALSE(elements.empty());
  std::vector<const ElementColumn*> starts;
  for (const auto& c : cols)
    if (!c[0].empty()) starts.push_back(&c);
  ASSERT_EQ(starts.size(), elements.size() + 1);
  for (size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    // The element is evaluated at its own end station, with zero offset and a 90° angle.
    auto end = ComputeElementPoint(e, e.k1, 0, 90);
    const ElementColumn& next = *starts[i + 1];
    EXPECT_NEAR(end.centreX, Num(next[2]), 1e-3) << i;
    EXPECT_NEAR(end.centreY, Num(next[3]), 1e-3) << i;
    // The azimuth is converted from D.MMSS to degrees, with a tolerance of one arc-second.
    EXPECT_NEAR(end.tangentDeg, DmsToRadians(Num(next[4])) * 180 / kPi, 1.0 / 3600) << i;
    EXPECT_NEAR(e.k1, Num(next[0]), 1e-3) << i;
  }
}

TEST_F(IntersectionTest, CompleteSpiralsMeetTheClassicTangentPoints) {
  // Both turn directions are run; a left turn flips the radius sign and the outgoing azimuth.
  for (int turn : {1, -1}) {
    ClassicCurve c;
    c.turn = turn;
    auto res = Convert(c.Input());
    ASSERT_EQ(res.status, IntersectionStatus::Converted);
    EXPECT_TRUE(msgs.shown.empty());
    const auto& [zh, hy, yh, hz] = res.columns;
    EXPECT_EQ(res.headings, (std::array<std::string, 4>{"ZH点线元要素", "HY点线元要素", "YH点线元要素", "HZ点线元要素"}));
    EXPECT_EQ(zh[0], FormatStation(c.ipK - c.T(), "K"));
    EXPECT_NEAR(Num(zh[2]), c.ZhX(), 1e-4);
    EXPECT_NEAR(Num(zh[3]), c.ZhY(), 1e-4);
    EXPECT_EQ(zh[4], "45.3");
    // Complete spirals: 0 at the straight ends, the signed radius at the arc.
    EXPECT_EQ(zh[5], "0");
    EXPECT_EQ(zh[6], turn > 0 ? "500" : "-500");
    EXPECT_EQ(hy[5], zh[6]);
    EXPECT_EQ(yh[5], zh[6]);
    EXPECT_EQ(yh[6], "0");
    EXPECT_EQ(hz[0], FormatStation(c.ipK - c.T() + c.L(), "K"));
    // HZ has no end station or radii: all three cells are empty.
    EXPECT_EQ(hz[1] + hz[5] + hz[6], "");
    EXPECT_NEAR(Num(hz[2]), c.HzX(), 1e-3);
    EXPECT_NEAR(Num(hz[3]), c.HzY(), 1e-3);
    EXPECT_NEAR(DmsToRadians(Num(hz[4])) * 180 / kPi, c.azimuthDeg + turn * c.deltaDeg, 1e-5);
    ExpectChained(res.columns);
  }
}

TEST_F(IntersectionTest, ElementsAppendedToTheProjectCarryTheCurve) {
  // ParamFile needs a selected project.
  ASSERT_TRUE(ws.CreateProject("测试线", msgs));
  ASSERT_TRUE(ws.SelectProject("测试线", msgs));
  ClassicCurve c;
  auto res = Convert(c.Input());
  // Refused without confirmation, then appended.
  EXPECT_FALSE(AppendToProjectAlignment(ws, res.columns, msgs));
  // Either the table file is absent, or it exists but holds no elements.
  EXPECT_FALSE(std::filesystem::exists(ws.ParamFile(kAlignmentFile)) &&
               !ReadAlignment(ws.ParamFile(kAlignmentFile)).empty());
  msgs.Clear();
  msgs.Script(MsgAnswer::Ok);
  ASSERT_TRUE(AppendToProjectAlignment(ws, res.columns, msgs));
  // The three elements are entry spiral, arc and exit spiral.
  EXPECT_EQ(msgs.shown.back().text, "已将3个线元追加到平曲线参数表！");
  const auto table = ReadAlignment(ws.ParamFile(kAlignmentFile));
  ASSERT_EQ(table.size(), 3u);
  // The alignment lookup passes through both tangent points and the curve midpoint.
  const double zhK = table.front().k0, hzK = table.back().k1;
  // Stations carry three decimals, hence the half-millimetre tolerance at ZH.
  EXPECT_NEAR(zhK, c.ipK - c.T(), 5e-4);
  EXPECT_NEAR(hzK, zhK + c.L(), 1e-3);
  // StakeCoordinates takes station, offset and angle. Each lookup inside the table reports status
  // 0 and fills StakeRecord.
  mxk.StakeCoordinates(zhK, 0, 90);
  EXPECT_EQ(mxk.AlignmentStatus, 0);
  EXPECT_NEAR(mxk.StakeRecord.x, c.ZhX(), 1e-3);
  EXPECT_NEAR(mxk.StakeRecord.y, c.ZhY(), 1e-3);
  mxk.StakeCoordinates(hzK, 0, 90);
  EXPECT_EQ(mxk.AlignmentStatus, 0);
  EXPECT_NEAR(mxk.StakeRecord.x, c.HzX(), 1e-3);
  EXPECT_NEAR(mxk.StakeRecord.y, c.HzY(), 1e-3);
  // Mid-curve: at distance E = (R + p)/cos(Δ/2) − R from the intersection point, on the bisector.
  mxk.StakeCoordinates(zhK + c.L() / 2, 0, 90);
  const double e = (c.r + c.P()) / std::cos(Rad(c.deltaDeg) / 2) - c.r;
  // For this right turn the curve's midpoint lies on the bisector, a quarter turn right of the
  // mean azimuth.
  const double bis = Rad(c.azimuthDeg + c.deltaDeg / 2 + 90);
  EXPECT_NEAR(mxk.StakeRecord.x, c.ipX + e * std::cos(bis), 1e-3);
  EXPECT_NEAR(mxk.StakeRecord.y, c.ipY + e * std::sin(bis), 1e-3);
  // A second curve that does not continue the table is flagged in the question.
  msgs.Clear();
  // The same columns start at ZH, not at the table's end station HZ. The joint check therefore
  // names the mismatch and leaves the three elements in place.
  EXPECT_FALSE(AppendToProjectAlignment(ws, res.columns, msgs));
  EXPECT_NE(msgs.shown[0].text.find("不相接"), std::string::npos);
  EXPECT_EQ(ReadAlignment(ws.ParamFile(kAlignmentFile)).size(), 3u);
}

// Values that cannot describe a curve are refused by field; the grid is emptied.
TEST_F(IntersectionTest, ImpossibleCurvesAreRefusedByField) {
  struct Case {
    std::string IntersectionInput::*field;
    const char* value;
    const char* message;
  } cases[] = {
      {&IntersectionInput::r, "0", "“圆曲半径 R”必须大于0！"},
      {&IntersectionInput::r, "-500", "“圆曲半径 R”必须大于0！"},
      {&IntersectionInput::l, "150", "“曲 线 长 L”不能小于两段缓和曲线长之和（Ls1+Ls2），圆曲线长度不能为负！"},
      {&IntersectionInput::l, "0", "“曲 线 长 L”必须大于0！"},
      {&IntersectionInput::ls1, "-10", "“第一缓 Ls1”不能为负数！"},
      {&IntersectionInput::ls2, "-10", "“第二缓 Ls2”不能为负数！"},
      {&IntersectionInput::t1, "-1", "“切线长  T1”不能为负数！"},
      {&IntersectionInput::azimuth, "45.6", "“ZH(ZY)方位”的分、秒必须小于60（格式D.MMSS）！"},
      {&IntersectionInput::azimuth, "45.3060", "“ZH(ZY)方位”的分、秒必须小于60（格式D.MMSS）！"},
      {&IntersectionInput::azimuth, "360", "“ZH(ZY)方位”必须在0到360度之间（格式D.MMSS）！"},
      {&IntersectionInput::azimuth, "-5", "“ZH(ZY)方位”必须在0到360度之间（格式D.MMSS）！"},
  };
  for (const auto& c : cases) {
    IntersectionInput in = ClassicCurve().Input();
    in.*c.field = c.value;
    auto res = Convert(in);
    EXPECT_EQ(res.status, IntersectionStatus::Invalid) << c.value;
    EXPECT_EQ(msgs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(res.columns, ElementGrid{});
  }
  // The arc may shrink to nothing between two spirals.
  IntersectionInput in = ClassicCurve().Input();
  // L = 200 equals Ls1 + Ls2, so the arc length is zero, which is accepted.
  in.l = "200";
  EXPECT_EQ(Convert(in).status, IntersectionStatus::Converted);
}

// Appending checks each element and the joint with the table's last element.
TEST_F(IntersectionTest, AppendChecksTheJoint) {
  // Element fields run as start station, end station, x, y, azimuth in degrees, start radius and
  // end radius.
  const LineElement last{0, 100, 1000, 2000, 90, 0, 0};  // due east to (1000, 2100)
  const std::vector<LineElement> table{last};
  EXPECT_EQ(AppendProblem(table, {{100, 150, 1000, 2100, 90, 0, 300}}), "");
  // A gap of 0.0008 in station and position is accepted, while 0.002 in x is refused below.
  EXPECT_EQ(AppendProblem(table, {{100.0008, 150, 1000, 2100.0008, 90, 0, 300}}), "");
  // The second element's end station, 140, is less than its start station, 150, and the message
  // names it by its position.
  EXPECT_EQ(AppendProblem(table, {{100, 150, 1000, 2100, 90, 0, 300}, {150, 140, 0, 0, 0, 300, 300}}),
            "追加的第2个线元：终点桩号必须大于起点桩号！");
  EXPECT_EQ(AppendProblem(table, {{230, 300, 1000, 2230, 90, 0, 0}}),
            "平曲线参数表最后一个线元的终点桩号100与追加线元的起点桩号230不相接，不能追加！");
  EXPECT_EQ(AppendProblem(table, {{100, 150, 1000.002, 2100, 90, 0, 0}}),
            "平曲线参数表最后一个线元的终点坐标与追加线元的起点坐标相差0.0020m，不相接，不能追加！");
  // With an empty table there is no joint to check, only each element.
  EXPECT_EQ(AppendProblem({}, {{980, 920, 0, 0, 0, 0, 0}}), "追加的第1个线元：终点桩号必须大于起点桩号！");
}

TEST_F(IntersectionTest, SimpleCircularCurve) {
  IntersectionInput in;
  in.k = "500";
  in.x = "0";
  in.y = "0";
  in.azimuth = "0";
  in.t1 = "100";
  // T = 100·tan 45° = 100, so ZY is at station 400, x = −100. YZ is at 400 + 157.080 and ends at
  // (0, 100) heading 90°.
  in.l = "157.07963267949";  // quarter circle of radius 100, T = 100
  in.r = "100";
  auto res = Convert(in);
  ASSERT_EQ(res.status, IntersectionStatus::Converted);
  const auto& [zh, hy, yh, hz] = res.columns;
  // Without spirals, the ZH and HZ columns and their headings stay empty, and the middle columns
  // become ZY and YZ.
  EXPECT_EQ(res.headings, (std::array<std::string, 4>{"", "ZY点线元要素", "YZ点线元要素", ""}));
  EXPECT_EQ(zh, ElementColumn{});
  EXPECT_EQ(hz, ElementColumn{});
  EXPECT_EQ(hy, (ElementColumn{"K0+400.000", "K0+557.080", "-100", "0", "0", "100", "100"}));
  EXPECT_EQ(yh[0], "K0+557.080");
  EXPECT_EQ(yh[1] + yh[5] + yh[6], "");
  EXPECT_EQ(yh[2], "0");
  EXPECT_EQ(yh[3], "100");
  EXPECT_EQ(yh[4], "90");
  ExpectChained(res.columns);
  // Given at ZY instead, with T1 = 0 from the intersection point: the same start.
  in.t1 = "0";
  in.k = "400";
  in.x = "-100";
  auto same = Convert(in);
  EXPECT_EQ(same.columns, res.columns);
  in.fromIntersection = false;
  in.t1 = "999";  // ignored
  EXPECT_EQ(Convert(in).columns, res.columns);
}

TEST_F(IntersectionTest, IncompleteSpirals) {
  IntersectionInput in;
  in.k = "0";
  in.x = "0";
  in.y = "0";
  in.azimuth = "0";
  in.fromIntersection = false;
  in.ls1 = "80";
  in.ls2 = "60";
  in.l = "200";
  in.r = "500";
  in.complete = false;
  in.turnRight = false;
  // No parameter at all: nothing happens.
  EXPECT_EQ(Convert(in).status, IntersectionStatus::NoParameters);
  EXPECT_TRUE(msgs.shown.empty());
  // A1² = 90000: from radius 900 down to 500; A2 only just above R·Ls2: beyond 100000, shown as 0.
  in.a1 = "300";
  in.a2 = "173.2051";
  auto res = Convert(in);
  ASSERT_EQ(res.status, IntersectionStatus::Converted);
  // turnRight is false, so radii are negative. With 1/R0 = 1/500 − 80/90000, R0 = 900.
  EXPECT_EQ(res.columns[0][5], "-900");
  EXPECT_EQ(res.columns[0][6], "-500");
  EXPECT_EQ(res.columns[2][5], "-500");
  EXPECT_EQ(res.columns[2][6], "0");
  ExpectChained(res.columns);
  // Only A2 given: the first spiral is complete.
  in.a1 = "";
  // 1/R = 1/500 − 60/90000 gives the exit spiral's far radius of 750.
  in.a2 = "300";
  res = Convert(in);
  EXPECT_EQ(res.columns[0][5], "0");
  EXPECT_EQ(res.columns[2][6], "-750");
}

TEST_F(IntersectionTest, MissingDataAndSaving) {
  IntersectionInput in;
  in.k = "0";
  in.x = "0";
  in.y = "0";
  in.azimuth = "0";
  in.l = "100";
  // The radius box is left empty.
  auto res = Convert(in);  // no radius
  EXPECT_EQ(res.status, IntersectionStatus::MissingData);
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"您输入的数据有空缺，检查数据的完整性！"});
  EXPECT_EQ(msgs.shown[0].title, "提示");

  const auto file = ws.RootFile(kIntersectionElementsFile);
  msgs.Clear();
  ElementGrid empty{};
  ASSERT_TRUE(SaveIntersectionElements(file, empty, msgs));  // before any conversion
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"交点转线元数据保存完毕，请自行查看！"});
  // An empty grid still writes two rows of seven zeros.
  EXPECT_EQ(ReadTextLines(file), (std::vector<std::string>{"0,0,0,0,0,0,0", "0,0,0,0,0,0,0"}));

  ClassicCurve c;
  c.ipK = 12345.678;
  res = Convert(c.Input());
  ASSERT_TRUE(SaveIntersectionElements(file, res.columns, msgs));
  auto lines = ReadTextLines(file);
  // The four columns follow those two zero rows. Stations are written as plain numbers, and the
  // empty radii of HZ become zeros.
  ASSERT_EQ(lines.size(), 6u);
  const auto& zh = res.columns[0];
  EXPECT_EQ(lines[2], FormatGeneral(Num(zh[0])) + "," + FormatGeneral(Num(zh[1])) + "," + zh[2] + "," + zh[3] +
                          ",45.3,0,500");
  EXPECT_EQ(lines[5].substr(lines[5].size() - 4), ",0,0");
  // Seven numbers a line, as in the alignment table (its zero rows are no elements).
  const auto table = ReadNumberRows(file, 7);
  ASSERT_EQ(table.size(), 6u);
  EXPECT_NEAR(table[2][0], c.ipK - c.T(), 1e-3);

  msgs.Clear();
  // The parent directory does not exist, so the save fails with the error title.
  EXPECT_FALSE(SaveIntersectionElements(dir.path() / "无" / "x.txt", res.columns, msgs));
  EXPECT_EQ(msgs.shown.at(0).title, "错误提示");
  // Appending without a project is refused.
  msgs.Clear();
  EXPECT_FALSE(AppendToProjectAlignment(ws, res.columns, msgs));
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"请先在主界面选择项目！"});
}

}  // namespace
}  // namespace rs
