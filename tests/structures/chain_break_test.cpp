// Structures, bridges, bearing pads and piles on a project with station
// equations: stations typed and printed are design stations, piers stand a
// whole number of spans along the route from the first pier.
//
// The route is a straight east from (1000, 2000), so a point's Y is 2000 plus
// its continuous station. Breaks: a short chain K3+456.789 = K3+500 (43.211 m,
// at continuous 3456.789) and a long chain K5+100 = K5+050 (50 m, at
// continuous 5100 - 43.211 = 5056.789). By hand: design = continuous before
// the first break, continuous + 43.211 between them, continuous - 6.789 after
// the second; the design stations K5+050..K5+100 occur twice.
#include <gtest/gtest.h>

#include <map>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "core_fixture.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/records.h"
#include "structures/structure.h"

namespace rs {
namespace {

struct Chains : ::testing::Test, test::ProjectFixture {
  Chains() {
    WriteParam(kAlignmentFile, {"0,10000,1000,2000,90,0,0"});
    WriteParam(kProfileFile, {"0,100,0", "10000,100,0"});
    WriteParam(kChainBreakFile, {"3456.789,3500", "5100,5050"});
    mxk.StakeCoordinates(0, 0, 0);
  }
  static std::string Y(double continuous) { return FormatFixed(2000 + continuous, 4); }
};

BridgeFields Bridge(const std::string& first, const std::string& last, const std::string& span) {
  BridgeFields f;
  f.bridgeName = "跨链桥";
  f.firstPierStation = first, f.lastPierStation = last, f.span = span, f.firstSerial = "1";
  f.capInnerOffset = "1", f.capLength = "5", f.capWidth = "2";
  f.columnAngle = "90", f.columnInnerOffset = "1.5", f.columnSpacing = "4", f.columnDiameter = "1.2";
  return f;
}

// Pier lines of a bridge result file: station text and centre Y.
std::vector<std::pair<std::string, std::string>> PierLines(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& line : ReadTextLines(file)) {
    const auto f = SplitRecord(line);
    if (f.size() > 4 && f[2] == "设计中桩") out.push_back({f[1], f[4]});
  }
  return out;
}

// The piers of a bridge that crosses a break: spans measured along the route
// from the first pier, each pier named by its design station.
TEST_F(Chains, BridgeBatchAcrossShortAndLongChains) {
  struct Case {
    const char *first, *last, *span;
    std::vector<std::pair<std::string, double>> piers;  // design text, continuous station
  };
  const Case cases[] = {
      // Short chain: K3+400 to K3+600 is 156.789 m along the route, 7 spans.
      {"3400",
       "3600",
       "20",
       {{"K3+400.000", 3400},
        {"K3+420.000", 3420},
        {"K3+440.000", 3440},
        {"K3+503.211", 3460},
        {"K3+523.211", 3480},
        {"K3+543.211", 3500},
        {"K3+563.211", 3520},
        {"K3+583.211", 3540}}},
      // Long chain: K5+000 (4956.789) to K5+150 (5156.789) is 200 m, 6 spans;
      // the piers in the repeated stretch after the break carry #2.
      {"5000",
       "5150",
       "30",
       {{"K5+000.000", 4956.789},
        {"K5+030.000", 4986.789},
        {"K5+060.000", 5016.789},
        {"K5+090.000", 5046.789},
        {"K5+070.000#2", 5076.789},
        {"K5+100.000#2", 5106.789},
        {"K5+130.000", 5136.789}}},
      // Downwards from a station of the second pass.
      {"5070#2",
       "5000",
       "-30",
       {{"K5+070.000#2", 5076.789},
        {"K5+090.000", 5046.789},
        {"K5+060.000", 5016.789},
        {"K5+030.000", 4986.789},
        {"K5+000.000", 4956.789}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "→" + c.last);
    msgs.Clear();
    const auto r = RunBridgeBatch(mxk, msgs, Bridge(c.first, c.last, c.span), nullptr);
    ASSERT_TRUE(r.written && r.completed) << (msgs.shown.empty() ? "" : msgs.shown[0].text);
    EXPECT_EQ(r.total, static_cast<int>(c.piers.size()));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [text, continuous] : c.piers) expected.push_back({text, Y(continuous)});
    EXPECT_EQ(PierLines(r.file), expected);
  }
}

TEST_F(Chains, SteppingAndSerialsKeepTheSecondPass) {
  const BridgeFields f = Bridge("5000", "5150", "30");
  std::string qzh = FieldStationText(f.firstPierStation, "K");
  std::vector<std::string> up;
  for (int i = 0; i < 7; ++i) {
    auto step = StepPier(mxk, msgs, f, qzh, true);
    ASSERT_TRUE(step);
    qzh = step->qzh;
    up.push_back(qzh + " " + step->qxh + " " + step->boxes.y0);
  }
  EXPECT_EQ(up, (std::vector<std::string>{"K5+030.000 2 " + Y(4986.789), "K5+060.000 3 " + Y(5016.789),
                                          "K5+090.000 4 " + Y(5046.789), "K5+070.000#2 5 " + Y(5076.789),
                                          "K5+100.000#2 6 " + Y(5106.789), "K5+130.000 7 " + Y(5136.789),
                                          "K5+130.000 7 " + Y(5136.789)}));
  // Back down through the stretch: the #2 in the shown station names its pass.
  auto back = StepPier(mxk, msgs, f, "K5+100.000#2", false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->qzh, "K5+070.000#2");
  back = StepPier(mxk, msgs, f, back->qzh, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->qzh, "K5+090.000");
  auto pier = PierBySerial(mxk, msgs, f, 6);
  ASSERT_TRUE(pier);
  EXPECT_EQ(pier->qzh, "K5+100.000#2");
  EXPECT_DOUBLE_EQ(pier->station, 5106.789);
  EXPECT_TRUE(msgs.shown.empty());

  // A first pier in the short chain's gap names no point: refused, nothing computed or written.
  const BridgeFields gap = Bridge("3480", "3600", "20");
  EXPECT_FALSE(StepPier(mxk, msgs, gap, "K3+480.000", true));
  EXPECT_FALSE(RunBridgeBatch(mxk, msgs, gap, nullptr).written);
  EXPECT_FALSE(std::filesystem::exists(BridgeResultPath(ws, "跨链桥")));
  ASSERT_EQ(msgs.shown.size(), 2u);
  EXPECT_EQ(msgs.shown[0].text,
            "桩号 K3+480.000 在断链的短链范围内，该桩号不存在（断链 K3+456.789=K3+500.000 短链43.211m）！");
}

TEST_F(Chains, StructureAtADesignStation) {
  StructureFields f;
  f.leftLength = f.rightLength = "6", f.leftWingLength = f.rightWingLength = "4", f.width = "2";
  struct Case {
    const char* station;
    double continuous;  // -1: refused
    const char* text;
  };
  const Case cases[] = {{"5060", 5016.789, "K5+060.000"},  // unmarked in the stretch: the first pass
                        {"5060#2", 5066.789, "K5+060.000#2"},
                        {"3500", 3456.789, "K3+500.000"},
                        {"3480", -1, ""},
                        {"3000#2", -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station);
    msgs.Clear();
    f.station = c.station;
    const auto r = ComputeStructure(mxk, msgs, f);
    if (c.continuous < 0) {
      EXPECT_EQ(r.stop, StructureComputation::Stop::NoSuchStation);
      EXPECT_FALSE(r.points);
      ASSERT_EQ(msgs.shown.size(), 1u);
      continue;
    }
    ASSERT_TRUE(r.points);
    EXPECT_EQ(r.y0, Y(c.continuous));
    EXPECT_EQ(r.z0, mxk.DesignElevation(c.continuous));
    std::filesystem::path file;
    ASSERT_TRUE(WriteStructureResult(ws, f.station, BoxesOf(*r.points), msgs, &file));
    EXPECT_EQ(file, ws.ResultFile("结构物坐标[" + std::string(c.text) + "].csv"));
    EXPECT_EQ(ReadTextLines(file)[0], "结构物" + std::string(c.text) + ",");
    EXPECT_EQ(StructureFieldPoints(DesignStationOrNumber(f.station), "K", BoxesOf(*r.points))[0].name,
              std::string(c.text).replace(std::string(c.text).find(".000"), 4, "") + "左前");
  }
}

TEST_F(Chains, BearingPilesStandAtTheSpansAlongTheRoute) {
  DrawingSession session;
  Cad cad{&session, msgs};
  BearingFields f;
  f.bridgeName = "跨链桥", f.firstPierStation = "5000", f.lastPierStation = "5150", f.pierSpacing = "30",
  f.firstSerial = "1";
  f.pileOffsets = "2", f.pileAxisOffsets = "0", f.pileDiameter = "1.2";
  msgs.Script(MsgAnswer::Cancel);  // no plan drawing: draw into the current document
  msgs.Script(MsgAnswer::Cancel);  // do not save
  const auto r = DrawBearings(mxk, cad, msgs, f, false, true);
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(r.pierPiles, 7);
  // Two piles a pier, 2 m either side of the centre line: drawing x is survey Y.
  std::vector<std::string> ys;
  for (const Entity& e : session.ActiveDocument()->modelSpace)
    if (const auto* c = e.As<CircleShape>(); c && c->centre.y > 1001) ys.push_back(FormatFixed(c->centre.x, 4));
  EXPECT_EQ(ys, (std::vector<std::string>{Y(4956.789), Y(4986.789), Y(5016.789), Y(5046.789), Y(5076.789), Y(5106.789),
                                          Y(5136.789)}));
}

TEST(ChainBreakRecords, StationFieldsMayCarryTheSecondPassMark) {
  const std::filesystem::path file = "桥梁参数.txt";
  const std::string tail = ",30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0";
  EXPECT_EQ(BridgeRecordProblem(file, 1, "桥,5070#2,5000" + tail), "");
  EXPECT_NE(BridgeRecordProblem(file, 1, "桥,5070#3,5000" + tail), "");
  EXPECT_NE(BridgeRecordProblem(file, 1, "桥,5070,5000,30#2,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0"), "");
  EXPECT_EQ(StructureRecordProblem("结构物参数.txt", 1, "5060#2,90,,,30,,,6,6,4,4,2,1"), "");
  EXPECT_EQ(BearingRecordProblem("支座桩基参数.txt", 1, "桥,5000,5150#2,30,1,90,1.5,0.6,0.5,0.4,90,2,0,1.2"), "");
}

}  // namespace
}  // namespace rs
