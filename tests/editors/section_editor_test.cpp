/*
 * Tests the cross-section grid. It holds four blocks of a station plus three values, starting at
 * columns 2, 7, 12 and 17. Each block is loaded from and saved to its own file in a folder.
 * Loading puts files of different lengths side by side. Saving writes each block only as far as
 * its first incomplete row and formats the values.
 */
#include "editors/section_editor.h"

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

// The name goes through PathFromUtf8 before joining, so the non-ASCII file names here match the
// ones the editor writes.
std::filesystem::path F(const std::filesystem::path& dir, const char* name) { return dir / PathFromUtf8(name); }

TEST(SectionEditor, NoFileMeansAnEmptyGridAndNothingCreated) {
  test::TempDir dir;
  // Unlike the alignment and profile loads, loading with no files returns only the header and one
  // numbered row. It creates nothing in the folder.
  TextTable t = LoadSectionTable(dir.path());
  EXPECT_EQ(t.Rows(), 2);
  EXPECT_EQ(t.At(1, 0), "1");
  EXPECT_EQ(t.At(0, 7), "变化桩号");
  EXPECT_EQ(t.At(0, 20), "右坡3");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SectionEditor, FilesOfDifferentLengthsLoadSideBySide) {
  test::TempDir dir;
  ASSERT_TRUE(WriteTextLines(F(dir.path(), "左宽.txt"), {"0,3.75,0.75,1.5", "100,3.75,0.75,1.5", "200,4,1,1.5"}));
  ASSERT_TRUE(WriteTextLines(F(dir.path(), "右横.txt"), {"0,-2,-2,-4"}));
  TextTable t = LoadSectionTable(dir.path());
  for (const char* name : {"右宽.txt", "左横.txt"}) EXPECT_TRUE(std::filesystem::exists(F(dir.path(), name)));
  // The files that were missing are created. The grid height follows the longest file, three
  // lines, plus the header and an empty row.
  ASSERT_EQ(t.Rows(), 5);  // longest file + 2
  EXPECT_EQ(t.At(1, 2), "0.000");
  // Stations are reformatted with 3 decimals, but the other values are shown as typed.
  EXPECT_EQ(t.At(1, 3), "3.75");  // values as they stand
  EXPECT_EQ(t.At(3, 2), "200.000");
  EXPECT_EQ(t.At(1, 17), "0.000");
  EXPECT_EQ(t.At(1, 18), "-2");
  // The block from the right-hand file has only one line, so its second row is empty.
  EXPECT_EQ(t.At(2, 17), "");
  for (int r = 1; r < 5; ++r) EXPECT_EQ(t.At(r, 0), std::to_string(r));
}

TEST(SectionEditor, EachBlockIsSavedUpToItsFirstIncompleteRow) {
  test::TempDir dir;
  TextTable t = NewSectionTable();
  t.SetRows(5);
  auto fill = [&](int r, int col, std::vector<std::string> v) {
    for (int i = 0; i < 4; ++i) t.Set(r, col + i, v[i]);
  };
  fill(1, 2, {"0", "3.75", "0.75", "1.5"});
  fill(2, 2, {"100", "", "0.75", "1.5"});  // incomplete: the left widths stop here
  fill(3, 2, {"200", "4", "1", "1.5"});
  fill(1, 7, {"0", "3.75", "0.75", "1.5"});
  fill(2, 7, {"100", "3.75", "0.75", "1.5"});
  fill(3, 7, {"200", "4", "1", "1.5"});
  fill(1, 12, {"0", "-2", "1.2346", "-4"});
  fill(1, 17, {"0", "-2", "-2", "-4"});
  fill(2, 17, {"50.5", "-2.0004", "x", "4"});
  RecordingMessages msgs;
  // Each block is written only up to its first incomplete row. The left-width block stops after
  // row 1 even though row 3 is complete.
  ASSERT_TRUE(SaveSectionTable(t, dir.path(), msgs));
  EXPECT_EQ(*ReadFileBytes(F(dir.path(), "左宽.txt")), "0.000,3.750,0.750,1.500\r\n");
  EXPECT_EQ(*ReadFileBytes(F(dir.path(), "右宽.txt")),
            "0.000,3.750,0.750,1.500\r\n100.000,3.750,0.750,1.500\r\n200.000,4.000,1.000,1.500\r\n");
  // Values in the two blocks at columns 12 and 17 are saved with at most 3 decimals and no
  // trailing zeros. For example, 1.2346 becomes 1.235, −2.0004 becomes −2, and the text "x"
  // becomes 0. Widths are saved with three fixed decimals.
  EXPECT_EQ(*ReadFileBytes(F(dir.path(), "左横.txt")), "0.000,-2,1.235,-4\r\n");
  EXPECT_EQ(*ReadFileBytes(F(dir.path(), "右横.txt")), "0.000,-2,-2,-4\r\n50.500,-2,0,4\r\n");
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"保存完毕！"});
  EXPECT_EQ(msgs.shown[0].title, "提示");

  // A block whose first row is empty saves an empty file.
  TextTable none = NewSectionTable();
  // A table with no filled first row saves all four files empty.
  ASSERT_TRUE(SaveSectionTable(none, dir.path(), msgs));
  EXPECT_EQ(*ReadFileBytes(F(dir.path(), "左宽.txt")), "");
}

TEST(SectionEditor, DoubleClickOnTheLastRowAlwaysAppends) {
  TextTable t = NewSectionTable();
  // The double-click appends on the last row even when that row is empty. After that, row 1 is no
  // longer last and is refused.
  EXPECT_TRUE(SectionDoubleClick(t, 1));
  EXPECT_EQ(t.At(2, 0), "2");
  EXPECT_FALSE(SectionDoubleClick(t, 1));
}

}  // namespace
}  // namespace rs
