/*
 * Tests the vertical-profile grid: loading and saving the station, elevation and radius file,
 * appending a row on double-click, and building the result table of derived vertical-curve values
 * with the traditional or the exact formula. Editor builds grids like the editor's: a header row,
 * numbered data rows with three values, and an empty numbered row last. The result tests check
 * exact texts cell by cell, so any change in decimals or in the order columns are filled shows up.
 */
#include "editors/profile_editor.h"

#include <gtest/gtest.h>

#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "test_util.h"

namespace rs {
namespace {

TextTable Editor(const std::vector<std::vector<std::string>>& rows) {
  // Rows are the header, the data rows and one trailing empty numbered row.
  TextTable t = NewProfileTable();
  t.SetRows(static_cast<int>(rows.size()) + 2);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    t.NumberRow(row);
    for (size_t c = 0; c < rows[r].size(); ++c) t.Set(row, static_cast<int>(c) + 1, rows[r][c]);
  }
  t.NumberRow(t.Rows() - 1);
  return t;
}

std::vector<std::string> Row(const TextTable& t, int r) {
  std::vector<std::string> out;
  for (int c = 0; c < t.Cols(); ++c) out.push_back(t.At(r, c));
  return out;
}

TEST(ProfileEditor, LoadAndSave) {
  test::TempDir dir;
  const auto file = dir.path() / "竖曲线参数.txt";
  // A missing file is created and shown as the header plus one empty numbered row.
  TextTable empty = LoadProfileTable(file);
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(empty.Rows(), 2);
  EXPECT_EQ(Row(empty, 1), (std::vector<std::string>{"1", "", "", ""}));

  // Elevation 131.50004 loads as 131.5000 (4 decimals) and station 650.5 as 650.500, while the
  // radius keeps its typed text "-12000".
  ASSERT_TRUE(WriteFileAtomic(file, "0,125,0\r\n650.5,131.50004,-12000\r\n"));
  TextTable t = LoadProfileTable(file);
  ASSERT_EQ(t.Rows(), 4);
  EXPECT_EQ(Row(t, 2), (std::vector<std::string>{"2", "650.500", "131.5000", "-12000"}));
  EXPECT_EQ(Row(t, 3), (std::vector<std::string>{"3", "", "", ""}));

  // An incomplete row between complete ones is skipped; the radius loses its sign.
  t.SetRows(5);
  t.Set(3, 1, "900");
  t.Set(3, 2, "140");
  // Element 0 is a placeholder so that the vector index matches the column index.
  for (int c = 1; c <= 3; ++c) t.Set(4, c, std::vector<std::string>{"", "1500", "124.7", "8000.12346"}[c]);
  RecordingMessages msgs;
  // Row 3, with no radius, is skipped but row 4 after it is still saved. The radius is written
  // without its sign, and 8000.12346 becomes 8000.1235.
  ASSERT_TRUE(SaveProfileTable(t, file, msgs));
  EXPECT_EQ(*ReadFileBytes(file), "0.000,125.0000,0\r\n650.500,131.5000,12000\r\n1500.000,124.7000,8000.1235\r\n");
  EXPECT_EQ(msgs.Texts(), std::vector<std::string>{"保存完毕！"});
  EXPECT_EQ(msgs.shown[0].title, "提示");
}

TEST(ProfileEditor, DoubleClickAppendsOnlyUnderACompleteRow) {
  TextTable t = Editor({{"0", "100", "0"}});
  // Row 2 is the last row and row 1 above it is complete, so a numbered row 3 is appended. Row 3
  // is refused because row 2 is empty.
  EXPECT_TRUE(ProfileDoubleClick(t, 2));
  EXPECT_EQ(t.Rows(), 4);
  EXPECT_EQ(t.At(3, 0), "3");
  EXPECT_FALSE(ProfileDoubleClick(t, 3));
}

// The grades are +2 % (100 to 102 over 100 m), −2 % and then +1 %. Point 2's radius is typed with
// a minus sign.
const std::vector<std::vector<std::string>> kFourPoints = {
    {"0", "100", "0"}, {"100", "102", "-5000"}, {"200", "100", "0"}, {"300", "101", "0"}};

TEST(ProfileResult, TraditionalFormula) {
  TextTable r = ProfileResultTable(Editor(kFourPoints), VcFormula::Traditional);
  // The rows are the header, four points and one empty row. Row 1 has no grade or curve values.
  ASSERT_EQ(r.Rows(), 6);
  EXPECT_EQ(Row(r, 0), ProfileResultHeaders());
  EXPECT_EQ(Row(r, 1), (std::vector<std::string>{"1", "K0+000.000", "100", "0", "", "", "", "", "", "", ""}));
  // Column 5 is the distance from the previous point and column 6 the grade into this point in
  // percent: (102 − 100)/100 gives 2.000. The radius appears without its sign, next to a
  // curve-type label.
  EXPECT_EQ(Row(r, 2), (std::vector<std::string>{"2", "K0+100.000", "102", "5000", "凸", "100.000", "2.000",
                                                   "0.000", "100.000", "100.000", "1.000"}));
  EXPECT_EQ(r.At(3, 4), "凹");
  EXPECT_EQ(r.At(3, 5), "100.000");
  EXPECT_EQ(r.At(3, 6), "-2.000");
  EXPECT_EQ(r.At(3, 7), "0.000");
  EXPECT_EQ(Row(r, 4), (std::vector<std::string>{"4", "K0+300.000", "101", "0", "", "100.000", "1.000", "100.000",
                                                   "", "", ""}));
  EXPECT_EQ(Row(r, 5), std::vector<std::string>(11));
}

TEST(ProfileResult, ExactFormulaAndSwitchingBack) {
  TextTable r = ProfileResultTable(Editor(kFourPoints), VcFormula::Exact);
  EXPECT_EQ(Row(r, 2), (std::vector<std::string>{"2", "K0+100.000", "102", "5000", "凸", "100.000", "2.000",
                                                   "0.020", "99.980", "99.980", "1.000"}));
  // Recomputing in place with the traditional formula brings back its values.
  ComputeProfileDerived(r, VcFormula::Traditional);
  EXPECT_EQ(r.At(2, 7), "0.000");
  EXPECT_EQ(r.At(2, 8), "100.000");
}

TEST(ProfileResult, StopsAtTheFirstIncompleteRowAndNeedsFourPoints) {
  // Three complete points, then an incomplete one, then a complete one that is not copied.
  TextTable e = Editor({{"0", "100", "0"}, {"100", "102", "5000"}, {"200", "100", "0"}, {"300", "", "0"},
                        {"400", "101", "0"}});
  // Copying stops before the incomplete fourth point, so only three points plus the header and an
  // empty row remain. With fewer than four points, the derived columns 4 to 10 stay empty.
  TextTable r = ProfileResultTable(e, VcFormula::Traditional);
  ASSERT_EQ(r.Rows(), 5);
  EXPECT_EQ(r.At(3, 1), "K0+200.000");
  for (int row = 1; row < r.Rows(); ++row)
    for (int c = 4; c < 11; ++c) EXPECT_EQ(r.At(row, c), "") << row << "," << c;
  EXPECT_EQ(Row(r, 4), std::vector<std::string>(11));
}

TEST(ProfileResult, ZeroDistanceLeavesTheGradeCellsAlone) {
  // Points 2 and 3 share station 100. Point 4's grade over the 200 m from point 3 is (101 −
  // 103)/200, that is −1 %.
  TextTable r = ProfileResultTable(
      Editor({{"0", "100", "0"}, {"100", "102", "5000"}, {"100", "103", "0"}, {"300", "101", "0"}, {"400", "100", "0"}}),
      VcFormula::Traditional);
  EXPECT_EQ(r.At(2, 5), "100.000");
  EXPECT_EQ(r.At(2, 6), "");  // point 2 has a zero distance after it
  EXPECT_EQ(r.At(2, 8), "");
  EXPECT_EQ(r.At(4, 6), "-1.000");  // point 4 is computed normally
  EXPECT_EQ(r.At(4, 5), "200.000");
}

}  // namespace
}  // namespace rs
