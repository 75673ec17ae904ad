/*
 * Tests the route-parameter workbook in both directions. Backup turns the project's six text
 * tables into a workbook of three sheets. Import reads the input workbook, checks every row, asks
 * before replacing existing files, backs them up, writes the six tables and saves chained values
 * back into the workbook. Each test works on a ProjectFixture whose message sink records every
 * dialog and answers only what a test scripts with Script. An unscripted question ends as
 * Declined, so it is treated as Cancel. Results are checked on the outcome value, the recorded
 * dialogs and the bytes of the files.
 */
#include "params/route_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/chain.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "project/sample.h"
#include "sheet/workbook_file.h"

namespace rs {
namespace {

// Bytes returns a fixed marker for a missing file, so before-and-after comparisons also work when
// a file does not exist. ReadBack records a failure and returns an empty workbook when the file
// cannot be read.
struct RouteWorkbook : ::testing::Test {
  test::ProjectFixture p;
  fs::path Param(const std::string& f) { return p.ws.ParamFile(f); }
  std::string Bytes(const std::string& f) { return ReadFileBytes(Param(f)).value_or("<missing>"); }
  std::vector<std::string> Lines(const std::string& f) { return ReadTextLines(Param(f)); }
  Workbook ReadBack(const std::string& f) {
    std::string error;
    auto book = ReadWorkbook(Param(f), &error);
    EXPECT_TRUE(book) << error;
    return book ? std::move(*book) : Workbook();
  }
};

// These are the six tables an import writes and backs up, in the order files are listed.
const char* const kSixFiles[] = {kAlignmentFile,   kProfileFile,    kLeftSlopeFile,
                                 kRightSlopeFile,  kLeftWidthFile,  kRightWidthFile};

// Numbers of two tables equal when both are written with `decimals`.
void ExpectSameRows(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b,
                    const std::vector<int>& decimals, const std::string& what) {
  // Only the first decimals.size() columns are compared. They are compared as text rounded to each
  // column's decimals, so differences below the written precision pass.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t r = 0; r < a.size(); ++r)
    for (size_t c = 0; c < decimals.size(); ++c)
      EXPECT_EQ(FormatFixed(a[r][c], decimals[c]), FormatFixed(b[r][c], decimals[c]))
          << what << " row " << r + 1 << " field " << c + 1;
}

TEST_F(RouteWorkbook, SampleBackupConvertsBackToTheSameRoute) {
  ASSERT_TRUE(CopySampleInto(p.ws, nullptr));
  std::map<std::string, std::vector<std::vector<double>>> before;
  // These are the field counts of each table's rows: 7 for the alignment, 3 for the profile and 4
  // for the section tables.
  const std::map<std::string, int> fields = {{kAlignmentFile, 7}, {kProfileFile, 3},  {kLeftSlopeFile, 4},
                                             {kRightSlopeFile, 4}, {kLeftWidthFile, 4}, {kRightWidthFile, 4}};
  for (const auto& [f, n] : fields) before[f] = ReadNumberRows(Param(f), n);

  RouteBackupResult backup = BackupRouteWorkbook(p.ws, p.msgs);
  ASSERT_TRUE(backup.written) << backup.error;
  EXPECT_EQ(backup.file, Param("线路参数.xlsx"));
  // A successful backup shows exactly one message.
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, "txt文本数据转换Excek表格数据完毕，请自行查看！");
  EXPECT_EQ(p.msgs.shown[0].title, "错误提示");

  fs::copy_file(backup.file, Param("线路参数录入.xlsx"));
  // Twice: the files are replaced, never appended to.
  std::set<fs::path> backups;
  // Each run backs up into a folder of its own, which is why two distinct backups are expected at
  // the end.
  for (int run = 0; run < 2; ++run) {
    p.msgs.Clear();
    // Asked once before the project's files are replaced.
    p.msgs.Script(MsgAnswer::Ok);
    RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);
    ASSERT_EQ(r.outcome, RouteImportOutcome::Converted) << r.error;
    EXPECT_EQ(r.files.size(), 6u);
    EXPECT_EQ(r.savedWorkbook, Param("线路参数录入.xlsx"));
    ASSERT_EQ(p.msgs.shown.size(), 2u);
    EXPECT_EQ(p.msgs.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_NE(p.msgs.shown[0].text.find("替换前原参数文件将备份到"), std::string::npos);
    // The six files as they were went into a backup folder of their own, named in the closing message.
    EXPECT_EQ(r.backup.parent_path(), Param("备份"));
    for (const char* f : kSixFiles) EXPECT_TRUE(fs::exists(r.backup / PathFromUtf8(f))) << f;
    backups.insert(r.backup);
    EXPECT_EQ(p.msgs.shown[1].text, "Excek表格【线路参数录入】数据转换成txt文本数据完毕，请自行查看！\r\n原参数文件已备份到：" +
                                        PathToUtf8(r.backup));
    EXPECT_EQ(p.msgs.shown[1].title, "线路放样提示");
    // Stations are compared at 3 decimals, coordinates at 4, and azimuth and radii at 6.
    ExpectSameRows(before[kAlignmentFile], ReadNumberRows(Param(kAlignmentFile), 7), {3, 3, 4, 4, 6, 6, 6},
                   "alignment");
    ExpectSameRows(before[kProfileFile], ReadNumberRows(Param(kProfileFile), 3), {3, 4, 4}, "profile");
    for (const char* f : {kLeftSlopeFile, kRightSlopeFile, kLeftWidthFile, kRightWidthFile})
      ExpectSameRows(before[f], ReadNumberRows(Param(f), 4), {3, 3, 3, 3}, f);
  }
  EXPECT_EQ(backups.size(), 2u);
  // Declined: nothing replaced, no new backup.
  p.WriteParam(kProfileFile, {"0,100,0", "500,101,0"});
  p.msgs.Clear();
  EXPECT_EQ(ImportRouteWorkbook(p.mxk, p.msgs).outcome, RouteImportOutcome::Declined);
  EXPECT_EQ(Lines(kProfileFile), std::vector<std::string>({"0,100,0", "500,101,0"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Param("备份")), {}), 2);
  p.msgs.Script(MsgAnswer::Ok);
  ASSERT_EQ(ImportRouteWorkbook(p.mxk, p.msgs).outcome, RouteImportOutcome::Converted);
  // The lines in the conversion's own formats.
  auto alignment = Lines(kAlignmentFile);
  // Stations are written with 3 decimals, coordinates with 4 and the azimuth as three integer
  // digits with 6 decimals. Radii are written as plain numbers.
  EXPECT_EQ(alignment[1], "420.000,560.000,2856688.9173,438547.9988,052.183045,0,800");
  EXPECT_EQ(Lines(kProfileFile)[1], "650.000,131.5000,12000");
  EXPECT_EQ(Lines(kLeftSlopeFile)[2], "560.000,4,4,-4");
  EXPECT_EQ(Lines(kRightWidthFile)[2], "560.000,4.25,0.75,1.5");
  // This check is on raw bytes, so it also covers the CRLF line ends.
  EXPECT_NE(Bytes(kAlignmentFile).find(",0,0\r\n420.000,560.000,"), std::string::npos);

  // Column I got the azimuth in the other notation and the workbook was saved.
  Workbook saved = ReadBack("线路参数录入.xlsx");
  const Worksheet* h = saved.Worksheets(kAlignmentSheet);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Value(3, 6), CellValue::Text("052°18′30.45″"));
  EXPECT_EQ(h->Value(3, 9), CellValue::Number(52.183045));

  // The next computation uses the converted tables.
  p.mxk.StakeCoordinates(100, 0, 0);
  EXPECT_EQ(p.mxk.StakeText[1], "2856493.2660");
}

TEST_F(RouteWorkbook, BackupLayoutOfThreeAlignmentRows) {
  p.WriteParam(kAlignmentFile, {"0.000,100.000,1000.0000,2000.0000,45.000000,0,0",
                                "100.000,200.000,1070.7107,2070.7107,45.000000,0,-600",
                                "200.000,1020.500,1130.0000,2150.0000,50.302150,-600,-600"});
  p.WriteParam(kProfileFile, {"0.000,100.0000,0", "1020.500,110.0000,0"});
  p.WriteParam(kLeftSlopeFile, {"0.000,-2,-2,-4", "1000.000,1.5,-2,-4", "1020.500,-2,-2,-4"});
  // The prefix set here is the one the backup uses in every station text.
  p.ws.StationPrefix = "DK";
  ASSERT_TRUE(BackupRouteWorkbook(p.ws, p.msgs).written);
  Workbook book = ReadBack("线路参数.xlsx");
  ASSERT_EQ(book.SheetCount(), 3);
  // The first two sheet names end in a space, and the import looks sheets up by these exact names.
  EXPECT_EQ(book.Worksheets(1)->Name(), "平曲线 ");
  EXPECT_EQ(book.Worksheets(2)->Name(), "竖曲线 ");
  EXPECT_EQ(book.Worksheets(3)->Name(), "超高加宽");

  const Worksheet& h = *book.Worksheets(1);
  // J1 is the flag the chain test sets to 1. The backup writes 0.
  EXPECT_EQ(h.Value(1, 10), CellValue::Number(0));
  // Alignment rows start at row 3, so the third element sits in row 5 with sequence number 3. Its
  // end station 1020.5 reads DK1+020.500, and 50.302150 reads 050°30′21.50″.
  EXPECT_EQ(h.Value(5, 1), CellValue::Number(3));
  EXPECT_EQ(h.Value(5, 3), CellValue::Text("DK1+020.500"));
  EXPECT_EQ(h.Value(5, 6), CellValue::Text("050°30′21.50″"));
  EXPECT_EQ(h.Value(5, 7), CellValue::Number(-600));
  // Row 6 has no data, yet it is bordered as one spare row.
  EXPECT_TRUE(h.Value(6, 2).IsEmpty());
  EXPECT_EQ(h.Format(6, 9).borders, kBorderAll);  // borders reach row 6 …
  EXPECT_EQ(h.Format(7, 1).borders, 0);           // … and no further
  EXPECT_EQ(h.Format(4, 4).numberFormat, "0.0000");
  EXPECT_EQ(h.Format(1, 1).fontSize, 19);
  EXPECT_EQ(h.Format(4, 2).horizontal, HAlign::Center);
  // The only merge on this sheet is the title across A1:I1.
  EXPECT_EQ(h.Merges(), std::vector<CellRect>({{1, 1, 1, 9}}));

  const Worksheet& v = *book.Worksheets(2);
  // Profile rows start at row 3, so the second row's station sits in B4. Borders stop one row
  // after the last row.
  EXPECT_EQ(v.Value(4, 2), CellValue::Text("DK1+020.500"));
  EXPECT_EQ(v.Format(5, 5).borders, kBorderAll);
  EXPECT_EQ(v.Format(6, 5).borders, 0);

  // Section sheet: m = 3 rows (the longest block), borders and spacer merges to row 7.
  const Worksheet& s = *book.Worksheets(3);
  // Section rows start at row 4, so the second left-slope row (1.5) is in row 5. It is stored as
  // 0.015 with a two-decimal percent format, while -2 in row 4 uses the whole-percent format.
  EXPECT_EQ(s.Value(5, 3), CellValue::Number(0.015));
  EXPECT_EQ(s.Format(5, 3).numberFormat, "0.00%");
  EXPECT_EQ(s.Format(4, 3).numberFormat, "0%");
  EXPECT_EQ(s.Value(6, 2), CellValue::Text("DK1+020.500"));
  EXPECT_EQ(s.Format(7, 23).borders, kBorderAll);
  EXPECT_EQ(s.Format(8, 23).borders, 0);
  std::vector<CellRect> merges = s.Merges();
  // The expected merges are the two titles, two block headers and the spacer columns F, L and R
  // from row 2 to row 7.
  for (CellRect m : {CellRect{1, 1, 1, 11}, CellRect{1, 13, 1, 23}, CellRect{2, 1, 2, 5}, CellRect{2, 19, 2, 23},
                     CellRect{2, 6, 7, 6}, CellRect{2, 12, 7, 12}, CellRect{2, 18, 7, 18}})
    EXPECT_NE(std::find(merges.begin(), merges.end(), m), merges.end())
        << m.firstRow << "," << m.firstColumn << ":" << m.lastRow << "," << m.lastColumn;
}

// An input workbook written by the test: the template's layout with rows of its own.
struct Input {
  // The template gets prefix K. The sheet references below are declared after book, so they bind
  // to sheets of a workbook that already exists. Edits through h, v and s land in book, which Save
  // writes.
  Workbook book = RouteWorkbookTemplate("K");
  Worksheet& h = *book.Worksheets(kAlignmentSheet);
  Worksheet& v = *book.Worksheets(kProfileSheet);
  Worksheet& s = *book.Worksheets(kSectionSheet);
  // A failed write ends only Save, and the test's own checks then fail.
  void Save(const fs::path& path) { ASSERT_TRUE(WriteWorkbook(book, path)); }
};

TEST_F(RouteWorkbook, ChainFlagFillsLaterRowsFromTheElementEnd) {
  // F3 is tried as the number 45.3 and as the text for 45°30′, which mean the same azimuth.
  for (bool dmsNumber : {true, false}) {
    SCOPED_TRACE(dmsNumber ? "F3 a number" : "F3 a text");
    Input in;
    // J1 set to 1 turns chaining on.
    in.h.Cells(1, 10).SetValue(1.0);
    // Row 3 is a complete element from 0 to 300, starting at 1000,2000 with radii 0 and -600.
    in.h.Cells(3, 2).SetText("K0+000");
    in.h.Cells(3, 3).SetValue(300.0);
    in.h.Cells(3, 4).SetValue(1000.0);
    in.h.Cells(3, 5).SetValue(2000.0);
    if (dmsNumber) in.h.Cells(3, 6).SetValue(45.3);
    else in.h.Cells(3, 6).SetText("045°30′00.00″");
    in.h.Cells(3, 7).SetValue(0.0);
    in.h.Cells(3, 8).SetValue(-600.0);
    // Row 4: stations and radii only.
    in.h.Cells(4, 2).SetText("K0+300");
    in.h.Cells(4, 3).SetText("K0+450.5");
    in.h.Cells(4, 7).SetValue(-600.0);
    in.h.Cells(4, 8).SetValue(-600.0);
    in.Save(Param("线路参数录入.xlsx"));

    p.msgs.Clear();
    p.msgs.Script(MsgAnswer::Ok);  // the second run replaces the first one's files
    RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);
    ASSERT_EQ(r.outcome, RouteImportOutcome::Converted) << r.error;
    const LineElement first{0, 300, 1000, 2000, 45.3, 0, -600};
    // The end of the first element at station 300 on the centre line gives the coordinates and
    // tangent the second row must start from.
    ElementResult end = ComputeElementPoint(first, 300, 0, 90);
    auto lines = Lines(kAlignmentFile);
    ASSERT_EQ(lines.size(), 2u);
    // 45.3 is written as 045.300000.
    EXPECT_EQ(lines[0], "0.000,300.000,1000.0000,2000.0000,045.300000,0,-600");
    const std::string az = FormatFixed(DegreesToDms(end.tangentDeg), 6);
    // The single 0 before az pads the azimuth to three integer digits, which matches only while
    // the end tangent has two.
    EXPECT_EQ(lines[1], "300.000,450.500," + FormatFixed(end.centreX, 4) + "," + FormatFixed(end.centreY, 4) + ",0" +
                            az + ",-600,-600");
    // The chained values stay in the workbook, in F3's notation.
    Workbook saved = ReadBack("线路参数录入.xlsx");
    const Worksheet& h = *saved.Worksheets(kAlignmentSheet);
    // The chained X is stored as the number of its four-decimal text.
    EXPECT_EQ(h.Value(4, 4), CellValue::Number(TextToNumber(FormatFixed(end.centreX, 4))));
    EXPECT_EQ(h.Value(4, 6), dmsNumber ? CellValue::Number(TextToNumber(az)) : CellValue::Text(DmsToText(TextToNumber(az))));
    EXPECT_EQ(h.Value(4, 9), dmsNumber ? CellValue::Text(DmsToText(TextToNumber(az))) : CellValue::Number(TextToNumber(az)));
    // The end of the last element is left in the row after it.
    EXPECT_FALSE(h.Value(5, 4).IsEmpty());
    EXPECT_TRUE(h.Value(5, 3).IsEmpty());
    // The input is removed so the next notation starts from its own file.
    fs::remove(Param("线路参数录入.xlsx"));
  }
}

TEST_F(RouteWorkbook, CellTextsConvert) {
  Input in;
  // A station text becomes 1020.500. The row's elevation stays the template's 125.
  in.v.Cells(3, 2).SetText("K1+020.5");
  in.v.Cells(4, 2).SetText("K2+000");
  in.v.Cells(4, 3).SetValue(101.25);
  // The text with a leading space still reads as 3000.
  in.v.Cells(4, 4).SetText(" 3000");  // a number text keeps its digits
  in.s.Cells(4, 2).SetText("K1+020.5");
  // The percent string and the percent text both become -2 and 1.5 in the file, and 0.0375 is
  // written as 3.75.
  in.s.Cells(4, 3).SetValue("-2%");        // the sheet holds -0.02
  in.s.Cells(4, 4).SetText("1.5%");        // a per-cent text means the same
  in.s.Cells(4, 5).SetValue(0.0375);       // 3.75 %
  // The width text is written with its three decimals as given, and the block's other widths come
  // from the template.
  in.s.Cells(4, 15).SetText("3.750");      // widths keep their text
  in.Save(Param("线路参数录入.xlsx"));
  ASSERT_EQ(ImportRouteWorkbook(p.mxk, p.msgs).outcome, RouteImportOutcome::Converted) << p.msgs.Texts().back();
  EXPECT_EQ(Lines(kProfileFile), std::vector<std::string>({"1020.500,125.0000,0", "2000.000,101.2500,3000"}));
  EXPECT_EQ(Lines(kLeftSlopeFile), std::vector<std::string>({"1020.500,-2,1.5,3.75"}));
  // Untouched blocks and sheets keep the template's single rows.
  EXPECT_EQ(Lines(kRightSlopeFile), std::vector<std::string>({"0.000,-2,-2,-4"}));
  EXPECT_EQ(Lines(kLeftWidthFile), std::vector<std::string>({"0.000,3.750,0.75,1.5"}));
  EXPECT_EQ(Lines(kAlignmentFile), std::vector<std::string>({"0.000,420.000,2856432.1250,438215.6470,052.183045,0,0"}));
}

TEST_F(RouteWorkbook, IncompleteRowsStopWithTheRowAndChangeNothing) {
  // Each case edits a template copy and gives the single error message expected.
  struct Case {
    const char* what;
    void (*edit)(Input&);
    std::string message;
  } cases[] = {
      {"row 3 incomplete", [](Input& in) { in.h.Cells(3, 5).ClearContents(); },
       "缺少数据，请检查线路参数【平曲线 】第3行数据的完整性,起始的7条数据必须完整！"},
      {"equal stations", [](Input& in) {
         // An end station equal to the start is refused with the same message as a missing field.
         in.h.Cells(4, 2).SetText("K0+420.000");
         in.h.Cells(4, 3).SetValue(420.0);
         for (int c = 4; c <= 8; ++c) in.h.Cells(4, c).SetValue(1.0);
       },
       "缺少数据，请检查线路参数【平曲线 】第4行数据的完整性并且起终点桩号不能相同！"},
      {"alignment row without radius", [](Input& in) {
         // This sets B4 to 420 and C4 to G4 to 503..507, which leaves the second radius in H4
         // empty.
         for (int c = 2; c <= 7; ++c) in.h.Cells(4, c).SetValue(c == 2 ? 420.0 : 500.0 + c);
       },
       "缺少数据，请检查线路参数【平曲线 】第4行数据的完整性并且起终点桩号不能相同！"},
      {"profile", [](Input& in) { in.v.Cells(4, 2).SetValue(100.0); },
       "缺少数据，请检查线路参数【竖曲线 】第4行数据的完整性！"},
      {"right slopes", [](Input& in) { in.s.Cells(4, 10).ClearContents(); },
       "缺少数据，请检查线路参数【超高加宽-右线横坡】第4行数据的完整性！"},
      {"left widths", [](Input& in) {
         // Row 5 gets only a station and one width, so the rest of the row is missing.
         in.s.Cells(5, 14).SetValue(10.0);
         in.s.Cells(5, 15).SetValue(10.0);
       },
       "缺少数据，请检查线路参数【超高加宽-左线宽度】第5行数据的完整性！"},
      {"right widths", [](Input& in) { in.s.Cells(4, 23).ClearContents(); },
       "缺少数据，请检查线路参数【超高加宽-右线宽度】第4行数据的完整性！"},
      // Texts where numbers belong: refused with sheet, row and column, never read as 0 or 1400.
      {"text radius", [](Input& in) { in.h.Cells(3, 7).SetText("abc"); },
       "线路参数录入表格【平曲线 】第3行G列的“abc”不是数字，请检查！"},
      {"overflowing elevation", [](Input& in) { in.v.Cells(3, 3).SetText("1e400"); },
       "线路参数录入表格【竖曲线 】第3行C列的“1e400”不是数字，请检查！"},
      {"text station", [](Input& in) { in.s.Cells(4, 14).SetText("K0+0x0"); },
       "线路参数录入表格【超高加宽】第4行N列的“K0+0x0”不是数字，请检查！"},
      {"text slope", [](Input& in) { in.s.Cells(4, 9).SetText("-2%%"); },
       "线路参数录入表格【超高加宽】第4行I列的“-2%%”不是数字，请检查！"},
      {"text azimuth", [](Input& in) { in.h.Cells(3, 6).SetText("北偏东52度"); },
       "线路参数录入表格【平曲线 】第3行F列的“北偏东52度”不是数字，请检查！"},
      // The tables as the geometry core checks them.
      {"end before start", [](Input& in) {
         // An end of 400 after a start of 420 gives an element with no length.
         in.h.Cells(4, 2).SetValue(420.0);
         in.h.Cells(4, 3).SetValue(400.0);
         for (int c = 4; c <= 8; ++c) in.h.Cells(4, c).SetValue(1.0);
       },
       "线路参数录入表格【平曲线 】 第4行终点桩号400.000不大于起点桩号420.000，线元长度必须大于0"},
      {"gap", [](Input& in) {
         // Row 3 ends at 420 and row 4 starts at 500, which leaves the 80.000 m gap the message
         // reports.
         in.h.Cells(4, 2).SetValue(500.0);
         in.h.Cells(4, 3).SetValue(600.0);
         for (int c = 4; c <= 8; ++c) in.h.Cells(4, c).SetValue(1.0);
       },
       "线路参数录入表格【平曲线 】 第4行与第3行的线元之间断开80.000米（第3行终点桩号420.000，本行起点桩号500.000）"},
      {"negative profile radius", [](Input& in) {
         // Only the negative radius in row 4 is wrong, and a row 5 follows it.
         in.v.Cells(4, 2).SetValue(500.0);
         in.v.Cells(4, 3).SetValue(130.0);
         in.v.Cells(4, 4).SetValue(-3000.0);
         in.v.Cells(5, 2).SetValue(900.0);
         in.v.Cells(5, 3).SetValue(120.0);
         in.v.Cells(5, 4).SetValue(0.0);
       },
       "线路参数录入表格【竖曲线 】 第4行竖曲线半径-3000不能为负数"},
      {"widths out of order", [](Input& in) {
         // A station of -10 after 0 breaks ascending order.
         in.s.Cells(5, 20).SetValue(-10.0);
         for (int c = 21; c <= 23; ++c) in.s.Cells(5, c).SetValue(1.0);
       },
       "线路参数录入表格【超高加宽-右线宽度】 第5行桩号-10.000小于第4行的桩号0.000，须按桩号从小到大排列"},
  };
  // With the sample copied there are files an error must leave byte for byte.
  ASSERT_TRUE(CopySampleInto(p.ws, nullptr));
  std::map<std::string, std::string> old;
  for (const char* f : kSixFiles) old[f] = Bytes(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    c.edit(in);
    in.Save(Param("线路参数录入.xlsx"));
    const std::string input = Bytes("线路参数录入.xlsx");
    p.msgs.Clear();
    RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);
    EXPECT_EQ(r.outcome, RouteImportOutcome::Stopped);
    ASSERT_EQ(p.msgs.shown.size(), 1u);
    EXPECT_EQ(p.msgs.shown[0].text, c.message);
    EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
    for (const char* f : kSixFiles) EXPECT_EQ(Bytes(f), old[f]) << f;
    // A stopped import leaves the input workbook unsaved, so its bytes are unchanged.
    EXPECT_EQ(Bytes("线路参数录入.xlsx"), input);  // not saved
  }
  // A sheet that is missing altogether.
  Input in;
  // Renaming the profile sheet makes its lookup by name fail.
  in.book.Worksheets(kProfileSheet)->SetName("Sheet9");
  in.Save(Param("线路参数录入.xlsx"));
  p.msgs.Clear();
  EXPECT_EQ(ImportRouteWorkbook(p.mxk, p.msgs).outcome, RouteImportOutcome::Stopped);
  EXPECT_EQ(p.msgs.Texts(), std::vector<std::string>({"线路参数录入表格中没有找到工作表【竖曲线 】，请检查！"}));
  for (const char* f : kSixFiles) EXPECT_EQ(Bytes(f), old[f]) << f;
}

TEST_F(RouteWorkbook, MissingInputOffersTheTemplate) {
  const std::string question =
      "本项目参数文件内没有找到'线路参数录入'表格，是否复制样本Excel表格【线路参数录入】到项目参数文件内，"
      "并打开修改成新项目参数后保存--再次点击此按钮即可生成所有文本参数？";
  // No answer is scripted, so the question is declined.
  RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);  // answered Cancel
  EXPECT_EQ(r.outcome, RouteImportOutcome::Declined);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].text, question);
  EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
  EXPECT_EQ(p.msgs.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(p.msgs.shown[0].icon, MsgIcon::Question);
  EXPECT_FALSE(fs::exists(Param("线路参数录入.xlsx")));

  p.msgs.Clear();
  p.msgs.Script(MsgAnswer::Ok);
  // Only the question is shown, and the template is written but nothing is converted.
  r = ImportRouteWorkbook(p.mxk, p.msgs);
  EXPECT_EQ(r.outcome, RouteImportOutcome::TemplateCreated);
  EXPECT_EQ(r.workbook, Param("线路参数录入.xlsx"));
  EXPECT_EQ(p.msgs.Texts(), std::vector<std::string>({question}));
  EXPECT_FALSE(fs::exists(Param(kAlignmentFile)));  // nothing converted yet

  // The template as written is refused: its sample row is no project's route.
  p.msgs.Clear();
  // The unchanged template is refused, and no table is written.
  r = ImportRouteWorkbook(p.mxk, p.msgs);
  EXPECT_EQ(r.outcome, RouteImportOutcome::Stopped);
  EXPECT_EQ(p.msgs.Texts(),
            std::vector<std::string>({"线路参数录入表格仍是未修改的样本数据，请先修改成本项目的参数并保存，再生成文本参数！"}));
  for (const char* f : kSixFiles) EXPECT_FALSE(fs::exists(Param(f))) << f;
  // Edited in one cell, it converts: one row per table, and nothing to back up.
  Workbook book = ReadBack("线路参数录入.xlsx");
  // Changing one cell is enough to pass the unchanged-template check.
  book.Worksheets(kProfileSheet)->Cells(3, 3).SetValue(130.0);
  ASSERT_TRUE(WriteWorkbook(book, Param("线路参数录入.xlsx")));
  p.msgs.Clear();
  r = ImportRouteWorkbook(p.mxk, p.msgs);
  ASSERT_EQ(r.outcome, RouteImportOutcome::Converted) << r.error;
  // With no existing files there is no question and no backup, so only the closing notice is
  // shown.
  EXPECT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_TRUE(r.backup.empty());
  for (const char* f : kSixFiles) EXPECT_EQ(Lines(f).size(), 1u) << f;
  // The template's left-slope row is written as in the other tables.
  EXPECT_EQ(Lines(kLeftSlopeFile)[0], "0.000,-2,-2,-4");
}

// A blank sheet or block never empties its files; they stay and the user is told.
TEST_F(RouteWorkbook, BlankSheetsKeepTheirFiles) {
  ASSERT_TRUE(CopySampleInto(p.ws, nullptr));
  std::map<std::string, std::string> old;
  for (const char* f : kSixFiles) old[f] = Bytes(f);
  Input in;
  // Row 3 of the alignment is cleared, which leaves no alignment rows, and the left-width block is
  // cleared in row 4.
  for (int c = 1; c <= 9; ++c) in.h.Cells(3, c).ClearContents();  // no alignment rows
  for (int c = 13; c <= 17; ++c) in.s.Cells(4, c).ClearContents();  // no left widths
  // The profile becomes two rows, 0 and 3000.
  in.v.Cells(3, 3).SetValue(126.0);
  in.v.Cells(4, 2).SetValue(3000.0);
  in.v.Cells(4, 3).SetValue(130.0);
  in.v.Cells(4, 4).SetValue(0.0);
  in.Save(Param("线路参数录入.xlsx"));
  p.msgs.Script(MsgAnswer::Ok);
  RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);
  ASSERT_EQ(r.outcome, RouteImportOutcome::Converted) << r.error;
  EXPECT_EQ(Bytes(kAlignmentFile), old[kAlignmentFile]);
  EXPECT_EQ(Bytes(kLeftWidthFile), old[kLeftWidthFile]);
  EXPECT_EQ(Lines(kProfileFile), std::vector<std::string>({"0.000,126.0000,0", "3000.000,130.0000,0"}));
  // Blank blocks are listed as kept in the six-table order, and the other four are written.
  EXPECT_EQ(r.kept, std::vector<fs::path>({Param(kAlignmentFile), Param(kLeftWidthFile)}));
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_NE(p.msgs.shown.back().text.find("表格中为空的部分未转换，保留原文件：平曲线参数.txt、左宽.txt。"),
            std::string::npos);
  // Every sheet blank: nothing to convert, nothing touched.
  Input empty;
  // Clearing every sheet's data rows gives the no-data stop, and no files change.
  for (int c = 1; c <= 9; ++c) empty.h.Cells(3, c).ClearContents();
  for (int c = 1; c <= 5; ++c) empty.v.Cells(3, c).ClearContents();
  for (int c = 1; c <= 23; ++c) empty.s.Cells(4, c).ClearContents();
  empty.Save(Param("线路参数录入.xlsx"));
  p.msgs.Clear();
  EXPECT_EQ(ImportRouteWorkbook(p.mxk, p.msgs).outcome, RouteImportOutcome::Stopped);
  EXPECT_EQ(p.msgs.Texts(), std::vector<std::string>({"线路参数录入表格中没有任何参数数据，参数文件未改动！"}));
}

TEST_F(RouteWorkbook, UnreadableInputIsReported) {
  // The file exists but is not a workbook, so the outcome is Failed rather than the offer of the
  // template.
  ASSERT_TRUE(WriteFileAtomic(Param("线路参数录入.xlsx"), "not a workbook"));
  RouteImportResult r = ImportRouteWorkbook(p.mxk, p.msgs);
  EXPECT_EQ(r.outcome, RouteImportOutcome::Failed);
  ASSERT_EQ(p.msgs.shown.size(), 1u);
  EXPECT_EQ(p.msgs.shown[0].title, "错误提示");
  EXPECT_FALSE(p.msgs.shown[0].text.empty());
  // A failed read writes no table.
  EXPECT_FALSE(fs::exists(Param(kAlignmentFile)));
}

}  // namespace
}  // namespace rs
