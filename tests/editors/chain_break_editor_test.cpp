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
