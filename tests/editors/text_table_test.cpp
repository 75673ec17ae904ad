/*
 * Tests the generic TextTable grid and the functions built on it. These cover reading and writing
 * cells out of range, completeness checks, deleting, inserting and clearing rows and cells,
 * appending a row on double-click, and converting to and from tab- and line-separated text for
 * copying and pasting. Make builds a four-column table with a header and numbered rows but, unlike
 * the editor grids, no trailing empty row. Dump returns every row below the header, column 0
 * included, so the tests can compare the numbering as well.
 */
#include "editors/text_table.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// A 4-column table (number + three values) from rows of value texts.
TextTable Make(const std::vector<std::vector<std::string>>& rows) {
  // The row count is the data rows plus the header, with no extra empty row.
  TextTable t(static_cast<int>(rows.size()) + 1, 4);
  t.SetHeader({"序号", "a", "b", "c"});
  for (size_t r = 0; r < rows.size(); ++r) {
    t.NumberRow(static_cast<int>(r) + 1);
    for (size_t c = 0; c < rows[r].size(); ++c) t.Set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
  }
  return t;
}

std::vector<std::vector<std::string>> Dump(const TextTable& t) {
  std::vector<std::vector<std::string>> out;
  for (int r = 1; r < t.Rows(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < t.Cols(); ++c) row.push_back(t.At(r, c));
    out.push_back(row);
  }
  return out;
}

TEST(TextTable, CellsOutsideAreEmptyAndPassedOver) {
  TextTable t = Make({{"1", "2", "3"}});
  // Reads outside the table return an empty text, and writes outside it are refused. Columns run
  // from 0 to 3, so column 4 is already outside.
  EXPECT_EQ(t.At(5, 1), "");
  EXPECT_FALSE(t.Set(5, 1, "x"));
  EXPECT_FALSE(t.Set(1, 4, "x"));
  EXPECT_EQ(t.Number(1, 2), 2);
  // Complete checks columns 1 to 3 of the row. The header row counts as filled, and a row outside
  // the table does not.
  EXPECT_TRUE(t.Complete(1, 1, 3));
  EXPECT_TRUE(t.Complete(0, 1, 3));  // the header row counts as filled
  EXPECT_FALSE(t.Complete(2, 1, 3));
}

TEST(TextTable, DeleteRow) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    int r;
    bool changed;
    std::vector<std::vector<std::string>> after;  // including column 0
  };
  const std::vector<Case> cases = {
      {"first of three moves the rest up, numbers stay", {{"a"}, {"b"}, {"c"}}, 1, true,
       {{"1", "b", "", ""}, {"2", "c", "", ""}}},
      {"last row is removed", {{"a"}, {"b"}, {"c"}}, 3, true, {{"1", "a", "", ""}, {"2", "b", "", ""}}},
      {"header row: nothing", {{"a"}, {"b"}}, 0, false, {{"1", "a", "", ""}, {"2", "b", "", ""}}},
      {"row outside: nothing", {{"a"}}, 4, false, {{"1", "a", "", ""}}},
      {"the only row is emptied, not removed", {{"a", "b", "c"}}, 1, true, {{"1", "", "", ""}}},
  };
  for (const auto& c : cases) {
    TextTable t = Make(c.rows);
    // Rows below the deleted one move up and column 0 is renumbered from 1. The only row is
    // cleared rather than removed, keeping its number "1".
    EXPECT_EQ(DeleteTableRow(t, c.r), c.changed) << c.name;
    EXPECT_EQ(Dump(t), c.after) << c.name;
    // The header is never touched.
    EXPECT_EQ(t.At(0, 1), "a") << c.name;
  }
}

TEST(TextTable, InsertRowMovesTheRowsBelowDown) {
  TextTable t = Make({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // The new row 2 is blank. The rows below move down and are renumbered 3 and 4.
  ASSERT_TRUE(InsertTableRow(t, 2));
  EXPECT_EQ(Dump(t), (std::vector<std::vector<std::string>>{
                         {"1", "a", "1", ""}, {"2", "", "", ""}, {"3", "b", "2", ""}, {"4", "c", "3", ""}}));
  // The header row and a row past the end are refused, and the count stays at the 5 reached after
  // the insert.
  EXPECT_FALSE(InsertTableRow(t, 0));
  EXPECT_FALSE(InsertTableRow(t, 9));
  EXPECT_EQ(t.Rows(), 5);
}

TEST(TextTable, ClearCellsKeepsTheHeaderAndTakesCornersInAnyOrder) {
  TextTable t = Make({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  // The corners are given bottom-right first. Rows 1 and 2 are cleared in every column, numbers
  // included. Row 3 is not touched, and the header is never cleared.
  ClearCells(t, 2, 3, 0, 0);  // from row 2 col 3 up to the header's first cell
  EXPECT_EQ(Dump(t), (std::vector<std::vector<std::string>>{
                         {"", "", "", ""}, {"", "", "", ""}, {"3", "g", "h", "i"}}));
  EXPECT_EQ(t.At(0, 0), "序号");
  EXPECT_EQ(t.At(0, 3), "c");
}

TEST(TextTable, DoubleClickAppendsUnderACompleteRow) {
  TextTable t = Make({{"1", "2", "3"}, {}});
  // The four arguments are the clicked row and the column range that the row above must fill. Row
  // 1 is not the last row, so it is refused.
  EXPECT_FALSE(AppendRowOnDoubleClick(t, 1, 1, 3));  // not the last row
  EXPECT_TRUE(AppendRowOnDoubleClick(t, 2, 1, 3));
  EXPECT_EQ(t.Rows(), 4);
  EXPECT_EQ(t.At(3, 0), "3");
  EXPECT_FALSE(AppendRowOnDoubleClick(t, 3, 1, 3));  // row above is empty
  // A last column of 0 makes an empty range, so the row above is not checked.
  EXPECT_TRUE(AppendRowOnDoubleClick(t, 3, 1, 0));   // no check
  EXPECT_EQ(t.Rows(), 5);
}

TEST(TextTable, ParseCellBlock) {
  using Rows = std::vector<std::vector<std::string>>;
  // Rows split on CRLF or on LF and cells split on tabs. A final line break adds no row.
  EXPECT_EQ(ParseCellBlock("1\t2\r\n3\t4\r\n"), (Rows{{"1", "2"}, {"3", "4"}}));
  EXPECT_EQ(ParseCellBlock("1\t2\n3\t4"), (Rows{{"1", "2"}, {"3", "4"}}));
  // Spaces are trimmed, while empty cells and blank lines are kept as empty entries.
  EXPECT_EQ(ParseCellBlock(" 1 \t\t3\r\n\r\n5"), (Rows{{"1", "", "3"}, {""}, {"5"}}));
  EXPECT_EQ(ParseCellBlock(""), Rows{});
  // The corners (2, 2) and (1, 1) select rows 1 and 2, columns 1 and 2. Each row ends with CRLF.
  EXPECT_EQ(CellBlockText(Make({{"a", "b"}, {"c", "d"}}), 2, 2, 1, 1), "a\tb\r\nc\td\r\n");
}

TEST(TextTable, PasteGrowsTheTableAndKeepsAnEmptyRowBelow) {
  TextTable t = Make({{"x"}, {}});
  // Three rows pasted at row 2 reach row 4. The table grows to that row and then adds a numbered
  // empty row 5.
  auto res = PasteCellBlock(t, 2, 1, "10\t20\r\n30\t40\r\n50\t60\r\n");
  ASSERT_TRUE(res.pasted);
  // lastRow and lastCol give the bottom-right cell that was written.
  EXPECT_EQ(res.lastRow, 4);
  EXPECT_EQ(res.lastCol, 2);
  EXPECT_EQ(Dump(t), (std::vector<std::vector<std::string>>{{"1", "x", "", ""},
                                                             {"2", "10", "20", ""},
                                                             {"3", "30", "40", ""},
                                                             {"4", "50", "60", ""},
                                                             {"5", "", "", ""}}));
  // Cells past the last column are dropped; aimed at the number column, it starts at column 1.
  TextTable u = Make({{}, {}, {}});
  // A paste aimed at column 0 starts at column 1, and only three of the five cells fit.
  PasteCellBlock(u, 1, 0, "1\t2\t3\t4\t5\n");
  EXPECT_EQ(Dump(u)[0], (std::vector<std::string>{"1", "1", "2", "3"}));
  // The block ended on row 1, not on the last row, so no empty row is added.
  EXPECT_EQ(u.Rows(), 4);  // the block did not reach the last row
}

TEST(TextTable, PasteStepsOverSpacerColumns) {
  TextTable t(2, 7);
  // Columns 2 and 4 are skipped as spacers, so the four cells land in columns 1, 3, 5 and 6.
  PasteCellBlock(t, 1, 1, "a\tb\tc\td", {2, 4});
  EXPECT_EQ(t.At(1, 1), "a");
  EXPECT_EQ(t.At(1, 2), "");
  EXPECT_EQ(t.At(1, 3), "b");
  EXPECT_EQ(t.At(1, 5), "c");
  EXPECT_EQ(t.At(1, 6), "d");
}

}  // namespace
}  // namespace rs
