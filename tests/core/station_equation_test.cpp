#include "core/station_equation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/formats.h"
#include "core/point_files.h"
#include "core_fixture.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using Status = StationEquation::Status;

// A short chain of 43.211 m at K3+456.789 and a long chain of 50 m at K5+100.
// Continuous positions by hand: the first break at 3456.789; the second where
// design 5100 falls after the +43.211 shift: 5100 - 43.211 = 5056.789.
StationEquation Sample() { return StationEquation({{3456.789, 3500.0}, {5100.0, 5050.0}}); }

TEST(StationEquation, DesignToContinuousAroundShortAndLongChains) {
  const StationEquation eq = Sample();
  struct Case {
    double design;
    bool second;
    Status status;
    double continuous;
    bool ambiguous;
  };
  const Case cases[] = {
      {1000, false, Status::Ok, 1000, false},
      {3456.788, false, Status::Ok, 3456.788, false},     // just before the short chain
      {3456.789, false, Status::Ok, 3456.789, false},     // its back station
      {3456.790, false, Status::InGap, 0, false},         // just inside the gap
      {3480, false, Status::InGap, 0, false},
      {3499.999, false, Status::InGap, 0, false},
      {3500, false, Status::Ok, 3456.789, false},          // its ahead station: the same point
      {3500.001, false, Status::Ok, 3456.790, false},      // just after
      {5049.999, false, Status::Ok, 5006.788, false},      // just before the repeated stretch
      {5050, false, Status::Ok, 5006.789, true},           // first occurrence of the stretch
      {5060, false, Status::Ok, 5016.789, true},
      {5100, false, Status::Ok, 5056.789, true},           // back station of the long chain
      {5050, true, Status::Ok, 5056.789, true},            // its ahead station: the same point
      {5060, true, Status::Ok, 5066.789, true},
      {5100, true, Status::Ok, 5106.789, true},            // end of the second occurrence
      {5100.001, false, Status::Ok, 5106.790, false},      // just after the stretch
      {5000, true, Status::NotRepeated, 0, false},         // a mark outside the stretch
      {6000, false, Status::Ok, 5993.211 + 13.578, false},  // 6000 - 43.211 + 50
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.design) + (c.second ? "#2" : ""));
    auto r = eq.ToContinuous({c.design, c.second});
    EXPECT_EQ(r.status, c.status);
    if (c.status != Status::Ok) continue;
    EXPECT_NEAR(r.station, c.continuous, 1e-9);
    EXPECT_EQ(r.ambiguous, c.ambiguous);
  }
  auto gap = eq.ToContinuous({3480, false});
  EXPECT_EQ(eq.Refusal(gap, {3480, false}, "K"),
            "桩号 K3+480.000 在断链的短链范围内，该桩号不存在（断链 K3+456.789=K3+500.000 短链43.211m）！");
  EXPECT_EQ(eq.Note(1, "K"), "断链 K5+100.000=K5+050.000 长链50.000m");
}

TEST(StationEquation, ContinuousToDesignTextMarksTheSecondOccurrence) {
  const StationEquation eq = Sample();
  const std::pair<double, const char*> cases[] = {
      {1000, "K1+000.000"},
      {3456.7886, "K3+456.789"},
      {3456.789, "K3+500.000"},  // at a break: the ahead station
      {4000, "K4+043.211"},
      {5016.789, "K5+060.000"},
      {5056.7886, "K5+100.000"},
      {5056.7891, "K5+050.000#2"},
      {5066.789, "K5+060.000#2"},
      {5106.7893, "K5+100.000#2"},  // prints as the stretch's end: still marked
      {5106.7896, "K5+100.001"},
      {7000, "K6+993.211"},
  };
  for (const auto& [c, text] : cases) EXPECT_EQ(eq.Format(c, "K"), text) << c;
}

TEST(StationEquation, EveryPrintedStationReadsBackToItsPoint) {
  // Three breaks in a row (long, short, long) and the sample's two.
  for (const StationEquation& eq :
       {Sample(), StationEquation({{1000, 980}, {1010, 1100}, {1150, 1120.5}, {2000, 1999}})}) {
    for (double c = 900; c < 5300; c += 0.0371) {
      const std::string text = eq.Format(c, "K");
      auto d = ParseDesignStation(text);
      ASSERT_TRUE(d) << text;
      auto r = eq.ToContinuous(*d);
      ASSERT_EQ(r.status, Status::Ok) << text;
      ASSERT_NEAR(r.station, c, 0.0005 + 1e-9) << text;
    }
  }
}

TEST(StationEquation, ParsesNumbersAndStationTexts) {
  struct Case {
    const char* text;
    bool ok;
    double station;
    bool second;
  };
  const Case cases[] = {
      {"3456.789", true, 3456.789, false},   {" K3+456.789 ", true, 3456.789, false},
      {"K5+060.000#2", true, 5060, true},    {"5060#2", true, 5060, true},
      {"DK12+000.5", true, 12000.5, false},  {"-K0+010.000", true, -10, false},
      {"K3+1000", false, 0, false},          {"K+5", false, 0, false},
      {"3456.7x", false, 0, false},          {"#2", false, 0, false},
      {"", false, 0, false},                 {"K3+-5", false, 0, false},
  };
  for (const auto& c : cases) {
    auto d = ParseDesignStation(c.text);
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    if (!d) continue;
    EXPECT_DOUBLE_EQ(d->station, c.station) << c.text;
    EXPECT_EQ(d->second, c.second) << c.text;
  }
}

TEST(StationEquation, CheckNamesFileLineAndField) {
  // Alignment 0..10000; the second break's continuous position is 5056.789.
  struct Case {
    std::vector<ChainBreak> rows;
    const char* expected;  // a piece of the message, or "" when sound
  };
  const Case cases[] = {
      {{{3456.789, 3500}, {5100, 5050}}, ""},
      {{{3456.789, 3456.789}}, "断链.txt 第1行断后桩号"},
      {{{3456.789, 3500}, {3490, 3600}}, "断链.txt 第2行断前桩号：3490.000 应大于"},  // inside the gap
      {{{5100, 5050}, {5080, 5200}}, "断链.txt 第2行断前桩号"},  // back of the next inside the stretch
      {{{5100, 5050}, {5200, 5090}}, "断链.txt 第2行断后桩号"},  // stretches overlap
      {{{0, 10}}, "不在平曲线范围"},                              // at the alignment start
      {{{9990, 10100}, {10050, 10060}}, "第2行断前桩号"},          // overlaps the first's gap
      {{{9000, 8000}, {9500, 9600}}, "对应连续桩号 10500.000"},  // past the end after a long chain of 1000 m
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    std::vector<int> lines;
    for (size_t k = 0; k < c.rows.size(); ++k) lines.push_back(static_cast<int>(k + 1));
    std::string msg = CheckChainBreaks(c.rows, lines, "断链.txt", 0, 10000);
    if (std::string(c.expected).empty())
      EXPECT_EQ(msg, "") << i;
    else
      EXPECT_NE(msg.find(c.expected), std::string::npos) << i << ": " << msg;
  }
}

TEST(StationEquation, FileRoundTripAndLineNumbersSkipBlankLines) {
  test::TempDir dir;
  auto path = dir.path() / "断链.txt";
  ASSERT_TRUE(WriteChainBreaks(path, {{3456.789, 3500}, {5100, 5050}}));
  EXPECT_EQ(*ReadTextFile(path), "3456.789,3500.000\r\n5100.000,5050.000\r\n");
  auto rows = ReadChainBreaks(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].ahead, 5050);
  EXPECT_EQ(CheckChainBreakFile(path, 0, 10000), "");
  ASSERT_TRUE(WriteFileAtomic(path, "3456.789,3500\r\n\r\n3400,3600\r\n"));
  EXPECT_NE(CheckChainBreakFile(path, 0, 10000).find("断链.txt 第3行断前桩号"), std::string::npos);
  ASSERT_TRUE(WriteFileAtomic(path, "3456.789,abc\r\n"));
  EXPECT_NE(CheckChainBreakFile(path, 0, 10000).find("第1行含有非数字"), std::string::npos);
}

std::vector<std::string> Texts(const StationEquation& eq, const std::vector<DesignRunRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(eq.Text(r.design, "K"));
  return out;
}

TEST(StationEquation, RunRowsStepInDesignStationsAndStopAtEachBreak) {
  const StationEquation eq = Sample();
  std::string problem;
  auto rows = DesignRunRows(eq, {3420, 3540, 20}, {3420, false}, {3540, false}, "K", &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(Texts(eq, rows), (std::vector<std::string>{"K3+420.000", "K3+440.000", "K3+456.789", "K3+500.000",
                                                        "K3+520.000", "K3+540.000"}));
  EXPECT_NEAR(rows[2].continuous, 3456.789, 1e-9);
  EXPECT_NEAR(rows[3].continuous, 3456.789, 1e-9);
  EXPECT_NEAR(rows[4].continuous, 3476.789, 1e-9);

  rows = DesignRunRows(eq, {5040, 5120, 25}, {5040, false}, {5120, false}, "K", &problem);
  EXPECT_EQ(Texts(eq, rows),
            (std::vector<std::string>{"K5+040.000", "K5+065.000", "K5+090.000", "K5+100.000", "K5+050.000#2",
                                      "K5+065.000#2", "K5+090.000#2", "K5+115.000"}));
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i].continuous, rows[i - 1].continuous);
  for (const auto& r : rows) EXPECT_NEAR(eq.ToContinuous(r.design).station, r.continuous, 1e-9);

  // Downward: the same rows in reverse order.
  auto down = DesignRunRows(eq, {5115, 5040, -25}, {5115, false}, {5040, false}, "K", &problem);
  auto texts = Texts(eq, down);
  EXPECT_EQ(texts.front(), "K5+115.000");
  EXPECT_EQ(texts.back(), "K5+040.000");
  EXPECT_EQ(texts.size(), 8u);

  // A range that starts in the second occurrence.
  rows = DesignRunRows(eq, {5060, 5120, 20}, {5060, true}, {5120, false}, "K", &problem);
  EXPECT_EQ(Texts(eq, rows), (std::vector<std::string>{"K5+060.000#2", "K5+080.000#2", "K5+100.000#2", "K5+120.000"}));

  // An end in the gap is refused.
  rows = DesignRunRows(eq, {3480, 3600, 20}, {3480, false}, {3600, false}, "K", &problem);
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(problem.find("短链范围内"), std::string::npos);
}

TEST(StationEquation, WithoutBreaksRunRowsAreTheRunItself) {
  const StationEquation none;
  for (StationRun run : {StationRun{0, 100, 10}, StationRun{100.5, 0, -7.3}, StationRun{0.1, 0.7, 0.1}}) {
    auto rows = DesignRunRows(none, run, {run.from, false}, {run.to, false}, "K", nullptr);
    ASSERT_EQ(static_cast<int>(rows.size()), RunCount(run));
    for (int i = 0; i < RunCount(run); ++i) {
      EXPECT_EQ(rows[i].continuous, RunStation(run, i));
      EXPECT_EQ(none.Format(rows[i].continuous, "K"), FormatStation(RunStation(run, i), "K"));
    }
  }
}

// Fields of the structure and bridge screens: marks, gaps, texts and names.
TEST(StationEquation, StationFieldsReadAndPrintTheirPass) {
  const StationEquation eq = Sample();
  struct Case {
    const char* text;
    double continuous;  // < 0: refused
    const char* printed;
    const char* name;
  };
  const Case cases[] = {
      {"1250.5", 1250.5, "K1+250.500", "K1+250.500"},
      {"5060", 5016.789, "K5+060.000", "K5+060"},        // first pass
      {"5060#2", 5066.789, "K5+060.000#2", "K5+060#2"},  // second pass
      {"K5+060.000#2", 5066.789, "K5+060.000#2", "K5+060#2"},
      {"3500", 3456.789, "K3+500.000", "K3+500"},
      {"3480", -1, "K3+480.000", ""},      // in the short chain's gap
      {"5000#2", -1, "K5+000.000#2", ""},  // a mark outside the stretch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const auto k = FieldContinuous(eq, c.text, "K", &problem);
    EXPECT_EQ(FieldStationText(c.text, "K"), c.printed);
    if (c.continuous < 0) {
      EXPECT_FALSE(k);
      EXPECT_NE(problem.find(c.printed), std::string::npos) << problem;
      continue;
    }
    ASSERT_TRUE(k);
    EXPECT_NEAR(*k, c.continuous, 1e-9);
    EXPECT_EQ(DesignPointName(DesignStationOrNumber(c.text), "K"), c.name);
  }
  // A stake off the centre line: the mark stays with the station.
  EXPECT_EQ(DesignPointName({5060, true}, "K", -7.5), "K5+060#2左7.5");
  EXPECT_EQ(DesignPointName({5060, false}, "K", 3), StakePointName(5060, 3, "K"));
  // Without breaks a field reads as it always has, and a mark is refused.
  std::string problem;
  EXPECT_EQ(FieldContinuous(StationEquation(), "1250.5", "K", &problem), 1250.5);
  EXPECT_FALSE(FieldContinuous(StationEquation(), "1250.5#2", "K", &problem));
  EXPECT_EQ(FieldStationText("1250.5", "K"), FormatStation("1250.5", "K"));

  // The screen's question: asked for an unmarked station of the stretch only.
  RecordingMessages msgs;
  msgs.Script(MsgAnswer::No);
  auto d = ChooseFieldStation(eq, "5060", msgs, "K");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->second);
  d = ChooseFieldStation(eq, "5060#2", msgs, "K");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->second);
  EXPECT_FALSE(ChooseFieldStation(eq, "3480", msgs, "K"));
  ASSERT_EQ(msgs.shown.size(), 2u);
  EXPECT_NE(msgs.shown[1].text.find("短链范围内"), std::string::npos);
}

// Stepping through stations on a screen: a break stops the step, a long
// chain's stretch is walked on both passes, a short chain's gap stepped over.
TEST(StationEquation, SteppingWalksBothPassesOfALongChain) {
  const StationEquation eq = Sample();
  struct Case {
    double from;
    bool second;
    double step;
    double to;  // design station landed on
    bool toSecond;
  };
  const Case cases[] = {
      {3440, false, 10, 3450, false},
      {3450, false, 10, 3500, false},  // stops at the short chain (named by its ahead station)
      {3500, false, 10, 3510, false},
      {3510, false, -10, 3500, false},
      {3500, false, -10, 3446.789, false},  // from the break, 10 m back along the route
      {3456.789, false, 10, 3510, false},   // the back station is the same point
      {5080, false, 10, 5090, false},
      {5090, false, 10, 5050, true},  // the long chain's break point: K5+050#2
      {5095, false, 10, 5050, true},
      {5050, true, 10, 5060, true},    // the second pass, kept without a question
      {5095, true, 10, 5105, false},   // out of the stretch
      {5060, true, -20, 5050, true},   // back to the break
      {5050, true, -20, 5080, false},  // and on into the first pass
      {100, false, -200, 100, false},  // beyond the range: stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.second ? "#2" : "") + " by " + std::to_string(c.step));
    const auto d = StepDesignStation(eq, {c.from, c.second}, c.step, 0, 10000);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->station, c.to, 1e-6);
    EXPECT_EQ(d->second, c.toSecond);
  }
  EXPECT_FALSE(StepDesignStation(eq, {3480, false}, 10, 0, 10000));
  // Without breaks: the station plus the step, held inside the range.
  const StationEquation none;
  EXPECT_EQ(StepDesignStation(none, {1250.5, false}, 10, 0, 10000)->station, 1260.5);
  EXPECT_EQ(StepDesignStation(none, {9995, false}, 10, 0, 10000)->station, 9995);
}

TEST(StationEquation, ProjectEquationAndRefusal) {
  test::ProjectFixture f;
  f.WriteParam("平曲线参数.txt", {"0.000,10000.000,0,0,0,0,0"});
  std::string problem;
  EXPECT_TRUE(ProjectStationEquation(f.mxk, &problem).Empty());
  EXPECT_FALSE(ProjectHasChainBreaks(f.ws));
  f.WriteParam(kChainBreakFile, {"", " "});
  EXPECT_TRUE(ProjectStationEquation(f.mxk, &problem).Empty());
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(ProjectHasChainBreaks(f.ws));
  f.WriteParam(kChainBreakFile, {"3456.789,3500"});
  EXPECT_EQ(ProjectStationEquation(f.mxk, &problem).Breaks().size(), 1u);
  EXPECT_TRUE(ProjectHasChainBreaks(f.ws));
  f.WriteParam(kChainBreakFile, {"13456.789,13500"});
  EXPECT_TRUE(ProjectStationEquation(f.mxk, &problem).Empty());
  EXPECT_NE(problem.find("断链.txt 第1行"), std::string::npos);
}

}  // namespace
}  // namespace rs
