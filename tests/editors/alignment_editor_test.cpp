/*
 * Tests the alignment grid editor: loading and saving the seven-value element file, completing
 * elements on double-click or over the whole table, finding an end station from a length, finding
 * a spiral radius from parameter A, inserting rows and reading the texts for a two-point spiral.
 * Grid and Row build and read tables laid out as the editor expects: the header in row 0, the
 * number in column 0, the seven values in columns 1 to 7, and an empty numbered row last. Each
 * test checks two things: the exact cell texts, which are fixed-decimal formats, and the messages
 * captured by a RecordingMessages, either from the fixture or local to the test.
 */
#include "editors/alignment_editor.h"

#include <gtest/gtest.h>

#include "core/mxk.h"
#include "core_fixture.h"
#include "platform/text_file.h"

namespace rs {
namespace {

using test::ProjectFixture;

// An alignment grid from rows of the seven value texts, plus the empty row.
TextTable Grid(const std::vector<std::vector<std::string>>& rows) {
  TextTable t = NewAlignmentTable();
  // The row count is the header plus the data rows plus one trailing empty row. For example, two
  // data rows give four rows, indexed 0 to 3.
  t.SetRows(static_cast<int>(rows.size()) + 2);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Data row r goes into table row r + 1 because row 0 holds the headers.
    const int row = static_cast<int>(r) + 1;
    t.NumberRow(row);
    // Value c goes into column c + 1 because column 0 holds the row number.
    for (size_t c = 0; c < rows[r].size(); ++c) t.Set(row, static_cast<int>(c) + 1, rows[r][c]);
  }
  // This numbers the trailing empty row. With two data rows it gets "3". The double-click and
  // completion calls look at this row as the place to fill or append.
  t.NumberRow(t.Rows() - 1);
  return t;
}

// The result includes column 0, so expected vectors begin with the row number and have eight
// entries for this table.
std::vector<std::string> Row(const TextTable& t, int r) {
  std::vector<std::string> out;
  for (int c = 0; c < t.Cols(); ++c) out.push_back(t.At(r, c));
  return out;
}

// The fixture gives each test a fresh workspace, so file names the alignment parameter file and
// does not exist yet.
struct AlignmentEditorTest : ::testing::Test {
  ProjectFixture p;
  std::filesystem::path file = p.ws.ParamFile(kAlignmentFile);
};

TEST_F(AlignmentEditorTest, MissingFileIsCreatedAndShowsOneNumberedRow) {
  ASSERT_FALSE(std::filesystem::exists(file));
  // Loading a missing file creates it empty and still returns a grid with the header and one
  // numbered empty row.
  TextTable t = LoadAlignmentTable(file);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  ASSERT_EQ(t.Rows(), 2);
  EXPECT_EQ(Row(t, 0), AlignmentHeaders());
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"1", "", "", "", "", "", "", ""}));
}

TEST_F(AlignmentEditorTest, LoadFormatsTheFieldsAndSaveSkipsIncompleteRows) {
  // The input has a leading-zero azimuth, a blank line, and fields padded with spaces. These check
  // trimming and the skipping of empty lines.
  ASSERT_TRUE(WriteFileAtomic(file, "0,150,3456789.12346,512345.6789,045.30215,0,-600\r\n"
                                    "\r\n"
                                    " 150 , 300.5 ,1,2,3, -600 , -600.0\r\n"));
  TextTable t = LoadAlignmentTable(file);
  // The blank line is dropped, so there are two data rows, then the empty row, then the header,
  // for four rows in all.
  ASSERT_EQ(t.Rows(), 4);
  // Stations get 3 decimals, X and Y get 4 (rounded, so 3456789.12346 becomes 3456789.1235), and
  // the azimuth gets 6 (045.30215 becomes 45.302150). Both radii keep their typed text.
  EXPECT_EQ(Row(t, 1), (std::vector<std::string>{"1", "0.000", "150.000", "3456789.1235", "512345.6789",
                                                   "45.302150", "0", "-600"}));
  EXPECT_EQ(Row(t, 2), (std::vector<std::string>{"2", "150.000", "300.500", "1.0000", "2.0000", "3.000000",
                                                   "-600", "-600.0"}));
  EXPECT_EQ(Row(t, 3), (std::vector<std::string>{"3", "", "", "", "", "", "", ""}));

  // Row 2 loses its end radius, row 3 gets a complete element typed by hand.
  t.Set(2, 7, "");
  // The vector is indexed by column, so its element 0 is a placeholder and columns 1 to 7 get the
  // values.
  for (int c = 1; c <= 7; ++c) t.Set(3, c, std::vector<std::string>{"", "300.5", "450", "7", "8", "9.1", "-1500.12345678", "0"}[c]);
  RecordingMessages msgs;
  // Only complete rows are written. Row 2, now without an end radius, is left out. 300.5 is saved
  // as 300.500 and 9.1 as 9.100000, while the radius -1500.12345678 comes out as -1500.123457 and
  // "0" stays "0".
  ASSERT_TRUE(SaveAlignmentTable(t, file, msgs));
  EXPECT_EQ(*ReadFileBytes(file),
            "0.000,150.000,3456789.1235,512345.6789,45.302150,0,-600\r\n"
            "300.500,450.000,7.0000,8.0000,9.100000,-1500.123457,0\r\n");
  // A successful save shows exactly one message.
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].text, "保存完毕！");
  EXPECT_EQ(msgs.shown[0].title, "提示");
}

// An end station below the start (50) and one equal to it (100) are both refused. The file keeps
// its earlier content.
TEST_F(AlignmentEditorTest, ElementsThatEndBeforeTheyStartAreNotSaved) {
  const auto file = p.ws.ParamFile(kAlignmentFile);
  ASSERT_TRUE(WriteFileAtomic(file, "0.000,100.000,1.0000,2.0000,3.000000,0,0\r\n"));
  for (const char* end : {"50", "100"}) {
    RecordingMessages msgs;
    TextTable t = Grid({{"0", "100", "1", "2", "3", "0", "0"}, {"100", end, "1", "102", "3", "0", "0"}});
    EXPECT_FALSE(SaveAlignmentTable(t, file, msgs)) << end;
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].title, "错误提示");
    // The error text names the row and both stations with 3 decimals, for example 50.000 against
    // 100.000.
    EXPECT_NE(msgs.shown[0].text.find("平曲线参数表 第2行终点桩号" + FormatFixed(TextToNumber(end), 3) +
                                      "不大于起点桩号100.000"),
              std::string::npos)
        << msgs.shown[0].text;
    EXPECT_EQ(*ReadFileBytes(file), "0.000,100.000,1.0000,2.0000,3.000000,0,0\r\n");
    // Neither is it completed or followed by a new row.
    EXPECT_FALSE(AlignmentDoubleClick(t, 3, true, p.mxk, msgs).appended);
  }
}

TEST_F(AlignmentEditorTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  RecordingMessages msgs;
  TextTable t = Grid({{"0", "100", "1", "2", "3", "0", "0"}});
  // The folder does not exist, so the write fails.
  EXPECT_FALSE(SaveAlignmentTable(t, p.ws.ParamFolder() / "missing-folder" / "a.txt", msgs));
  ASSERT_EQ(msgs.shown.size(), 1u);
  EXPECT_EQ(msgs.shown[0].title, "错误提示");
  // rfind at position 0 checks that the message begins with the failure prefix; the rest of the
  // text is not fixed here.
  EXPECT_EQ(msgs.shown[0].text.rfind("保存失败：", 0), 0u);
}

TEST_F(AlignmentEditorTest, DoubleClickCompletesTheNextElement) {
  // A right-hand arc of radius 100 turning through a quarter circle from north.
  const std::string len = FormatFixed(kPi * 50, 3);
  TextTable t = Grid({{"0", len, "1000", "2000", "0", "100", "100"}});
  // Row 2 is the trailing empty row. Clicking it with auto fill on both fills it from row 1 and
  // appends a new empty row 3.
  auto res = AlignmentDoubleClick(t, 2, true, p.mxk, p.msgs);
  EXPECT_TRUE(res.appended);
  EXPECT_TRUE(res.filled);
  ASSERT_EQ(t.Rows(), 4);
  // The expected end point is computed by ComputeElementPoint at the element's end station. The
  // fields follow the grid's column order.
  const LineElement above{0, TextToNumber(len), 1000, 2000, 0, 100, 100};
  const ElementResult end = ComputeElementPoint(above, above.k1, 0, 90);
  // The new row starts at the previous end station and leaves its own end station empty. X and Y
  // get 4 decimals and the azimuth is written in DMS form. The start radius copies the end radius
  // above, and the end radius stays empty.
  EXPECT_EQ(Row(t, 2), (std::vector<std::string>{"2", len, "", FormatFixed(end.centreX, 4),
                                                   FormatFixed(end.centreY, 4), FormatGeneral(DegreesToDms(end.tangentDeg)),
                                                   "100", ""}));
  // Turning right from north through 90° with radius 100 moves both coordinates by 100, from
  // (1000, 2000) to (1100, 2100). The heading ends at 90°.
  EXPECT_NEAR(TextToNumber(t.At(2, 3)), 1100, 0.01);
  EXPECT_NEAR(TextToNumber(t.At(2, 4)), 2100, 0.01);
  EXPECT_NEAR(TextToNumber(t.At(2, 5)), 90, 0.0001);
  EXPECT_EQ(Row(t, 3), (std::vector<std::string>{"3", "", "", "", "", "", "", ""}));
  EXPECT_TRUE(p.msgs.shown.empty());
}

TEST_F(AlignmentEditorTest, DoubleClickCases) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    int row;
    bool autoFill;
    bool appended, filled;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"without auto fill only a row is appended", {{"0", "100", "1", "2", "0", "0", "0"}}, 2, false, true, false, ""},
      {"row above incomplete", {{"0", "100", "1", "2", "0", "0", ""}}, 2, true, false, false, ""},
      {"not the last row", {{"0", "100", "1", "2", "0", "0", "0"}}, 1, true, false, false, ""},
      {"equal stations above", {{"100", "100", "1", "2", "0", "0", "0"}}, 2, true, false, false,
       "终点桩号必须大于起点桩号！"},
      {"row 1 of an empty grid appends under the header", {}, 1, true, true, false, ""},
  };
  for (const auto& c : cases) {
    RecordingMessages msgs;
    TextTable t = Grid(c.rows);
    const int rows = t.Rows();
    auto res = AlignmentDoubleClick(t, c.row, c.autoFill, p.mxk, msgs);
    EXPECT_EQ(res.appended, c.appended) << c.name;
    EXPECT_EQ(res.filled, c.filled) << c.name;
    // The row count grows by exactly one when a row is appended, and by nothing otherwise.
    EXPECT_EQ(t.Rows(), rows + (c.appended ? 1 : 0)) << c.name;
    if (!c.filled) {
      // When nothing is filled, column 1 still holds what Grid put there. That is the typed start
      // station for a data row, such as "0" in the "not the last row" case, or an empty cell for
      // the trailing row.
      EXPECT_EQ(t.At(c.row, 1), c.row <= static_cast<int>(c.rows.size()) ? c.rows[c.row - 1][0] : "");
    }
    // An empty message string means no dialog is expected.
    if (*c.message) {
      ASSERT_EQ(msgs.shown.size(), 1u) << c.name;
      EXPECT_EQ(msgs.shown[0].text, c.message);
      EXPECT_EQ(msgs.shown[0].title, kDefaultTitle);
    } else {
      EXPECT_TRUE(msgs.shown.empty()) << c.name;
    }
  }
}

// Three straights to the north; row 2 and row 3 carry hand-typed start points.
TextTable ThreeStraights() {
  // Rows 2 and 3 have typed start points. Row 3's start (5, 6) does not lie at row 2's computed
  // end (1200, 2000), so the chained and unchained passes give different results.
  return Grid({{"0", "100", "1000", "2000", "0", "0", "0"},
               {"100", "200", "1100.5", "2000.5", "0", "0", "0"},
               {"200", "300", "5", "6", "0", "0", "0"}});
}

TEST_F(AlignmentEditorTest, CompleteTableDoesNothingWhileAutoFillIsOn) {
  TextTable t = ThreeStraights();
  const TextTable before = t;
  // The second argument is the auto-fill switch, and with it on the table is left unchanged. The
  // check compares whole tables with TextTable's equality.
  CompleteAlignmentTable(t, true, true, p.mxk, p.msgs);
  EXPECT_EQ(t, before);
  EXPECT_TRUE(p.msgs.shown.empty());
}

TEST_F(AlignmentEditorTest, CompleteTableKeepsTypedStartPointsUnlessChained) {
  TextTable t = ThreeStraights();
  // Not chained: typed start points stay as they are. The appended row 4 is computed from row 3's
  // own start, so going 100 north from X = 5 gives X = 105.0000 while Y stays 6.0000.
  CompleteAlignmentTable(t, false, false, p.mxk, p.msgs);
  EXPECT_EQ(t.At(2, 3), "1100.5");
  EXPECT_EQ(t.At(3, 3), "5");
  EXPECT_EQ(t.At(3, 4), "6");
  EXPECT_EQ(Row(t, 4), (std::vector<std::string>{"4", "300.000", "", "105.0000", "6.0000", "0", "0", ""}));

  TextTable c = ThreeStraights();
  // Chained: each start point is replaced by the end of the row above, giving 1100, then 1200,
  // then 1300 for the new row 4. Every value is formatted with 4 decimals.
  CompleteAlignmentTable(c, false, true, p.mxk, p.msgs);
  EXPECT_EQ(c.At(2, 3), "1100.0000");
  EXPECT_EQ(c.At(2, 4), "2000.0000");
  EXPECT_EQ(c.At(3, 3), "1200.0000");
  EXPECT_EQ(c.At(3, 4), "2000.0000");
  EXPECT_EQ(Row(c, 4), (std::vector<std::string>{"4", "300.000", "", "1300.0000", "2000.0000", "0", "0", ""}));
  EXPECT_TRUE(p.msgs.shown.empty());
}

TEST_F(AlignmentEditorTest, CompleteTableFillsOnlyEmptyCellsWhenNotChained) {
  // Row 2 has only its end station and end radius; one of X/Y typed means both are recomputed.
  TextTable t = Grid({{"0", "100", "1000", "2000", "0", "0", "0"}, {"", "250", "", "77", "", "", "300"}});
  // The empty start station, azimuth and start radius of row 2 are taken from the end of row 1.
  // The typed Y of 77 is overwritten because X was empty.
  CompleteAlignmentTable(t, false, false, p.mxk, p.msgs);
  EXPECT_EQ(t.At(2, 1), "100.000");
  EXPECT_EQ(t.At(2, 3), "1100.0000");
  EXPECT_EQ(t.At(2, 4), "2000.0000");
  EXPECT_EQ(t.At(2, 5), "0");
  EXPECT_EQ(t.At(2, 6), "0");
  // Row 2 (a spiral into a 300 arc) was completed too, so row 3 starts at its end.
  EXPECT_EQ(t.At(3, 1), "250.000");
  // The new row 3 takes row 2's end radius of 300 as its start radius, and gets a computed
  // azimuth.
  EXPECT_EQ(t.At(3, 6), "300");
  EXPECT_FALSE(t.Empty(3, 5));
}

TEST_F(AlignmentEditorTest, CompleteTableReportsIncompleteRowsAndDoesNotChainAcrossThem) {
  TextTable t = ThreeStraights();
  t.Set(2, 7, "");  // row 2 lacks its end radius (the pass fills only start values)
  // Chaining is on, but row 2 cannot be computed because its end radius is missing.
  CompleteAlignmentTable(t, false, true, p.mxk, p.msgs);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "第2条线元缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！");
  EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
  // Row 3 is computed from its own start point, not from the end of row 1.
  EXPECT_EQ(t.At(3, 3), "5");
  // Row 4 comes from row 3's own start point (5, 6) plus a 100 m straight heading north.
  EXPECT_EQ(t.At(4, 3), "105.0000");
  EXPECT_EQ(t.At(4, 4), "6.0000");

  // The messages are cleared so the next check sees only the new dialog.
  p.msgs.Clear();
  // Equal start and end stations on row 2 give the same incomplete-element message even without
  // chaining.
  TextTable same = Grid({{"0", "100", "1", "2", "0", "0", "0"}, {"100", "100", "1", "2", "0", "0", "0"}});
  CompleteAlignmentTable(same, false, false, p.mxk, p.msgs);
  EXPECT_EQ(p.msgs.Texts(),
            std::vector<std::string>{"第2条线元缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！"});
}

TEST_F(AlignmentEditorTest, EndStationFromLength) {
  struct Case {
    const char* name;
    std::string prevEnd, start, length;
    int row;
    std::string end;  // expected end station of the row
    bool message;
  };
  const std::vector<Case> cases = {
      {"from the end above", "300", "", "150", 2, "450", false},
      {"from the row's own start", "300", "1000.25", "99.5", 2, "1099.75", false},
      {"decimals without binary noise", "1234.567", "", "100.1", 2, "1334.667", false},
      {"no length", "300", "", "", 2, "", true},
      {"no start and no end above", "", "", "150", 2, "", true},
      {"header row: nothing", "300", "", "150", 0, "", false},
  };
  for (const auto& c : cases) {
    RecordingMessages msgs;
    // Row 2 has only its start station typed, or nothing when c.start is empty. Row 1 supplies the
    // end station above.
    TextTable t = Grid({{"0", c.prevEnd, "1", "2", "0", "0", "0"}, {c.start}});
    AlignmentEndStationFromLength(t, c.row, c.length, msgs);
    // The end station is the row's own start, or else the end above, plus the length, with 3
    // decimals. For example, 300 + 150 = 450, 1000.25 + 99.5 = 1099.75, and 1234.567 + 100.1 =
    // 1334.667. For the header row, row 2 stays untouched.
    EXPECT_EQ(t.At(2, 2), c.end) << c.name;
    if (c.message) {
      ASSERT_EQ(msgs.shown.size(), 1u) << c.name;
      EXPECT_EQ(msgs.shown[0].text, "缺少线元起点桩号或者上条线元终点桩号或者本线元长度！");
      EXPECT_EQ(msgs.shown[0].title, "错误提示");
    } else {
      EXPECT_TRUE(msgs.shown.empty()) << c.name;
    }
  }
}

TEST_F(AlignmentEditorTest, SpiralRadius) {
  struct Case {
    const char* name;
    std::string start, end, r1, r2, a;
    int selector;
    std::string wantR1, wantR2;
    const char* message;
  };
  // The expected radii satisfy |1/R1 − 1/R2| = L/A² with L = |end − start|. For example, with L =
  // 100, A = 300 and R2 = 600, 1/600 + 100/90000 gives R1 = 360, and the other root gives 1800.
  // The computed radius takes the typed radius's sign, and a zero result means a straight.
  const std::vector<Case> cases = {
      {"smaller start radius", "1000", "1100", "", "600", "300", 1, "360", "600", ""},
      {"larger start radius", "1000", "1100", "", "600", "300", 2, "1800", "600", ""},
      {"left-hand end radius", "1100", "1000", "-600", "", "300", 1, "-600", "-360", ""},
      {"rounded to 4 decimals", "0", "70", "", "700", "300", 1, "453.2374", "700", ""},
      {"complete spiral: straight end", "0", "100", "", "900", "300", 2, "0", "900", ""},
      {"both radii typed", "0", "100", "600", "900", "300", 1, "600", "900", "清空起点半径或者终点半径数据再重新计算！"},
      {"no parameter", "0", "100", "", "900", "", 1, "", "900", "缺少起点桩号、终点桩号、半径、参数A其中某个数据！"},
      {"no radius", "0", "100", "", "", "300", 1, "", "", "缺少起点桩号、终点桩号、半径、参数A其中某个数据！"},
      {"no end station", "0", "", "", "600", "300", 1, "", "600", "缺少起点桩号、终点桩号、半径、参数A其中某个数据！"},
  };
  for (const auto& c : cases) {
    RecordingMessages msgs;
    // The grid holds one element. Parameter A and the choice between the two roots are passed in,
    // not read from the table.
    TextTable t = Grid({{c.start, c.end, "1", "2", "0", c.r1, c.r2}});
    AlignmentSpiralRadius(t, 1, c.a, c.selector, p.mxk, msgs);
    EXPECT_EQ(t.At(1, 6), c.wantR1) << c.name;
    EXPECT_EQ(t.At(1, 7), c.wantR2) << c.name;
    // In every error case the radius cells keep exactly what was typed.
    if (*c.message) {
      ASSERT_EQ(msgs.shown.size(), 1u) << c.name;
      EXPECT_EQ(msgs.shown[0].text, c.message);
      EXPECT_EQ(msgs.shown[0].title, "错误提示");
    } else {
      EXPECT_TRUE(msgs.shown.empty()) << c.name;
    }
  }
}

TEST_F(AlignmentEditorTest, InsertOnlyAtTheLastRowWhileAutoFillIsOn) {
  TextTable t = ThreeStraights();
  // With auto fill on, only the last row (row 4 of five rows) accepts an insert. The header row
  // never does.
  EXPECT_FALSE(AlignmentInsertRow(t, 2, true));
  EXPECT_FALSE(AlignmentInsertRow(t, 0, false));
  EXPECT_TRUE(AlignmentInsertRow(t, 4, true));
  EXPECT_EQ(t.Rows(), 6);
  // Without auto fill, inserting at row 2 adds a blank row there. Old row 2 moves down, keeping
  // its typed X of 1100.5, and the numbers in column 0 are rewritten down to "6".
  EXPECT_TRUE(AlignmentInsertRow(t, 2, false));
  EXPECT_EQ(Row(t, 2), (std::vector<std::string>{"2", "", "", "", "", "", "", ""}));
  EXPECT_EQ(t.At(3, 3), "1100.5");
  EXPECT_EQ(t.At(6, 0), "6");
}

TEST_F(AlignmentEditorTest, TwoPointSpiralTexts) {
  TextTable t = Grid({{"420", "560", "2856688.91734", "438547.9988", "", "0", "800"},
                      {"560", "940", "2856771.2198", "438661.19321", "", "800", "800"}});
  // The texts come from the first two elements. The start point is row 1's start, the end point is
  // row 2's start, both rounded to 4 decimals, and the radii are row 1's start and end radii. The
  // length is row 1's end station minus its start station, 560 − 420 = 140. The empty azimuths do
  // not stop it.
  auto s = AlignmentTwoPointSpiral(t);
  EXPECT_EQ(s.x1, "2856688.9173");
  EXPECT_EQ(s.y1, "438547.9988");
  EXPECT_EQ(s.r1, "0");
  EXPECT_EQ(s.x2, "2856771.2198");
  EXPECT_EQ(s.y2, "438661.1932");
  EXPECT_EQ(s.r2, "800");
  EXPECT_EQ(s.l, "140");
}

}  // namespace
}  // namespace rs
