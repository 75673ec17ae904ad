#include "editors/chain_break_editor.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/text_file.h"

namespace rs {
namespace {

TEST(ChainBreakEditor, LoadsSavesAndRefusesAnUnsoundTable) {
  test::ProjectFixture f;
  f.WriteParam(kAlignmentFile, {"0.000,10000.000,0,0,0,0,0"});
  const auto file = f.ws.ParamFile(kChainBreakFile);
  TextTable t = LoadChainBreakTable(file);
  EXPECT_EQ(t, NewChainBreakTable());

  t.Set(1, 1, "3456.789");
  t.Set(1, 2, "3500");
  t.AppendRow();
  t.Set(2, 1, "5100");
  t.Set(2, 2, "5050");
  t.AppendRow();
  t.Set(3, 1, "6000");  // incomplete: the rows end before it
  EXPECT_TRUE(SaveChainBreakTable(t, f.mxk, f.msgs));
  EXPECT_EQ(*ReadTextFile(file), "3456.789,3500.000\r\n5100.000,5050.000\r\n");
  TextTable back = LoadChainBreakTable(file);
  EXPECT_EQ(back.Rows(), 4);
  EXPECT_EQ(back.At(2, 2), "5050.000");
  EXPECT_EQ(back.At(3, 0), "3");
  EXPECT_TRUE(back.Empty(3, 1));

  // Out of order: refused with the row named, and the file stays as it was.
  f.msgs.Clear();
  t.Set(2, 1, "3400");
  EXPECT_FALSE(SaveChainBreakTable(t, f.mxk, f.msgs));
  ASSERT_EQ(f.msgs.shown.size(), 1u);
  EXPECT_NE(f.msgs.shown[0].text.find("断链.txt 第2行断前桩号"), std::string::npos);
  EXPECT_EQ(*ReadTextFile(file), "3456.789,3500.000\r\n5100.000,5050.000\r\n");
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// A design document's profile typed in design stations, converted to the
// continuous stations of the table. Breaks by hand: K3+456.789 = K3+500
// (short, 43.211 m) and K5+100 = K5+050 (long, 50 m, at continuous 5056.789).
TEST(ChainBreakEditor, DesignStationsOfATableBecomeContinuous) {
  const StationEquation eq({{3456.789, 3500}, {5100, 5050}});
  TextTable t = NewNumberedTable(4, {"序号", "变坡点桩号", "变坡点高程", "变坡点半径"});
  const std::vector<std::string> typed = {"1000", "3500", "4200.5", "5060", "5060#2", "6000", ""};
  while (t.Rows() <= static_cast<int>(typed.size())) t.AppendRow();
  for (size_t i = 0; i < typed.size(); ++i) t.Set(static_cast<int>(i) + 1, 1, typed[i]);
  RecordingMessages msgs;
  msgs.Script(MsgAnswer::Yes);  // the unmarked 5060: the first pass
  ASSERT_EQ(DesignStationsToContinuous(t, 1, eq, msgs, "K"), 6);
  std::vector<std::string> out;
  for (size_t i = 0; i < typed.size(); ++i) out.push_back(t.At(static_cast<int>(i) + 1, 1));
  EXPECT_EQ(out,
            (std::vector<std::string>{"1000.000", "3456.789", "4157.289", "5016.789", "5066.789", "6006.789", ""}));
  EXPECT_EQ(msgs.shown.size(), 1u);  // the one question

  // A station in the gap: refused with its row, nothing changed.
  TextTable g = NewNumberedTable(4, {"序号", "变坡点桩号", "变坡点高程", "变坡点半径"});
  while (g.Rows() <= 2) g.AppendRow();
  g.Set(1, 1, "1000");
  g.Set(2, 1, "3480");
  msgs.Clear();
  EXPECT_EQ(DesignStationsToContinuous(g, 1, eq, msgs, "K"), -1);
  EXPECT_EQ(g.At(1, 1), "1000");
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].text.rfind("第2行桩号：桩号 K3+480.000 在断链的短链范围内", 0), 0u) << msgs.shown[0].text;
}

}  // namespace
}  // namespace rs
