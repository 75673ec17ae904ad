// Workbook files: writing and reading back, fixtures from other programs,
// damaged files, atomic and non-replacing saves, and the ".xls" fallback.
#include "sheet/workbook_file.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <fstream>

#include "platform/text_file.h"
#include "sample_workbook.h"
#include "test_util.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Builds the path from RS_SOURCE_DIR, so fixtures are found in the source tree whatever the
// working directory of the test run.
fs::path Fixture(const char* name) { return fs::path(RS_SOURCE_DIR) / "tests/sheet/fixtures" / name; }

// A missing or unreadable file yields an empty string rather than an error, so callers that need
// real content must check for emptiness themselves, as the damaged-file test does.
std::string Bytes(const fs::path& p) { return ReadFileBytes(p).value_or(""); }

// ASSERT_TRUE inside a void helper returns only from this helper, so the calling test goes on
// after a failed write.
void Put(const fs::path& p, std::string_view bytes) { ASSERT_TRUE(WriteFileAtomic(p, bytes)); }

// Short builders for expected cell values, for example N(1) stands for the number cell 1 and
// T("ab") for the text cell "ab".
CellValue N(double v) { return CellValue::Number(v); }
CellValue T(const char* s) { return CellValue::Text(s); }

// Round trip of the three-sheet sample workbook: every value, the format of each cell in a fixed
// area, merges and column widths must come back equal.
TEST(WorkbookFile, WrittenWorkbookReadsBackWhole) {
  test::TempDir dir;
  Workbook original = test::BuildSampleWorkbook();
  // A file name with non-ASCII characters, passed through PathFromUtf8, checks that writing and
  // reading accept UTF-8 names.
  const fs::path path = dir.path() / PathFromUtf8("线路参数.xlsx");
  std::string error;
  ASSERT_TRUE(WriteWorkbook(original, path, &error)) << error;

  auto read = ReadWorkbook(path, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Path(), path);
  ASSERT_EQ(read->SheetCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    const Worksheet& a = *original.Worksheets(i);
    const Worksheet& b = *read->Worksheets(i);
    EXPECT_EQ(b.Name(), a.Name());
    // Every value, and the formatting of every cell of the used area.
    const auto av = a.ValueCells(), bv = b.ValueCells();
    ASSERT_EQ(av.size(), bv.size()) << a.Name();
    for (std::size_t k = 0; k < av.size(); ++k) {
      EXPECT_EQ(bv[k].row, av[k].row);
      EXPECT_EQ(bv[k].column, av[k].column);
      EXPECT_EQ(*bv[k].value, *av[k].value) << a.Name() << " " << CellAddress(av[k].row, av[k].column);
    }
    // The compared area of rows 1..101 and columns 1..24 (A..X) has to cover every formatted cell
    // of the sample workbook for this check to be complete.
    for (int r = 1; r <= 101; ++r)
      for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(b.Format(r, c), a.Format(r, c)) << a.Name() << " " << CellAddress(r, c);
    EXPECT_EQ(b.Merges(), a.Merges());
    for (int c = 1; c <= 24; ++c) {
      auto wa = a.ColumnWidth(c), wb = b.ColumnWidth(c);
      EXPECT_EQ(wa.has_value(), wb.has_value()) << c;
      if (wa && wb) {
        EXPECT_NEAR(*wb, *wa, 0.01) << c;
      }
    }
  }
  // A control character and the literal text "_x0041_" must survive unchanged: the escape-like
  // sequence is not turned into another character on reading back.
  EXPECT_EQ(read->Worksheets("平曲线 ")->Value(9, 2).text(), "a\x01z");
  EXPECT_EQ(read->Worksheets("平曲线 ")->Value(9, 3).text(), "x_x0041_y");
}

// Each block reads one fixture written by another program; the same error string is reused across
// blocks.
TEST(WorkbookFile, FixturesFromOtherPrograms) {
  std::string error;
  {
    auto wb = ReadWorkbook(Fixture("openpyxl_values.xlsx"), &error);
    ASSERT_TRUE(wb) << error;
    ASSERT_EQ(wb->SheetCount(), 2);
    const Worksheet& h = *wb->Worksheets(1);
    EXPECT_EQ(h.Name(), "平曲线 ");
    EXPECT_EQ(h.Value(1, 1), T("平曲线参数数据"));
    EXPECT_EQ(h.Value(1, 10), N(1));
    EXPECT_EQ(h.Value(3, 2), T("K0+000.000"));
    EXPECT_EQ(h.Value(3, 3), N(1234.5));
    EXPECT_EQ(h.Value(3, 4), N(3512345.1234));
    EXPECT_EQ(h.Value(3, 6), T("012°34′56.78″"));
    // CellRect holds first row, first column, last row, last column, so {1, 1, 1, 9} is the merge
    // A1:I1.
    EXPECT_EQ(h.Merges(), (std::vector<CellRect>{{1, 1, 1, 9}}));
    const CellFormat d3 = h.Format(3, 4);
    EXPECT_EQ(d3.numberFormat, "0.0000");
    // Font colours come back as 0xRRGGBB, so 0xFF0000 is pure red.
    EXPECT_EQ(d3.fontColor, 0xFF0000);
    EXPECT_EQ(d3.fontSize, 15);
    EXPECT_TRUE(d3.bold);
    EXPECT_EQ(h.Format(3, 5).numberFormat, "0.00%");
    EXPECT_EQ(h.Format(3, 2).borders, kBorderAll);
    EXPECT_EQ(h.Format(3, 2).horizontal, HAlign::Center);
    EXPECT_EQ(h.Format(3, 2).vertical, VAlign::Center);
    const Worksheet& v = *wb->Worksheets("竖曲线 ");
    EXPECT_EQ(v.Value(3, 2), N(100));
    EXPECT_EQ(v.Value(3, 3), N(1e-7));
    EXPECT_EQ(v.Value(3, 4), N(12345678901234.5));
  }
  {
    auto wb = ReadWorkbook(Fixture("handmade.xlsx"), &error);
    ASSERT_TRUE(wb) << error;
    ASSERT_EQ(wb->SheetCount(), 2);  // the chart sheet is no worksheet
    const Worksheet& a = *wb->Worksheets(1);
    EXPECT_EQ(a.Name(), "Values");
    EXPECT_EQ(a.Value(1, 1), T(" 桩号 "));
    EXPECT_EQ(a.Value(1, 2), T("K1+020.5"));  // rich text runs joined, phonetic run left out
    EXPECT_EQ(a.Value(1, 3), T("line\rbreak_x0041_"));
    EXPECT_EQ(a.Value(2, 1), N(1500));
    EXPECT_EQ(a.Value(2, 2), N(3000));  // a formula's cached result
    EXPECT_EQ(a.Value(2, 3), T("ab"));
    EXPECT_EQ(a.Value(2, 4), T("内联"));
    EXPECT_EQ(a.Value(2, 5), T("TRUE"));
    EXPECT_EQ(a.Value(2, 6), T("#DIV/0!"));
    EXPECT_TRUE(a.Value(2, 7).IsEmpty());  // formula without a result
    EXPECT_EQ(a.Value(3, 1), N(7));        // row and cells without addresses
    EXPECT_EQ(a.Value(3, 2), N(-0.125));
    // Column 28 is AB, so this checks cell AB10, beyond the first 26 single-letter columns.
    EXPECT_EQ(a.Value(10, 28), N(42));
    EXPECT_EQ(a.Merges(), (std::vector<CellRect>{{5, 1, 6, 3}}));
    const Worksheet& s = *wb->Worksheets(2);
    EXPECT_EQ(s.Name(), "Strict ");
    EXPECT_EQ(s.Value(1, 1), T("严格"));
    EXPECT_EQ(s.Value(1, 2), N(2));
  }
  {
    // The legacy binary format goes through the same ReadWorkbook entry point as ".xlsx".
    auto wb = ReadWorkbook(Fixture("xlwt_values.xls"), &error);
    ASSERT_TRUE(wb) << error;
    ASSERT_EQ(wb->SheetCount(), 2);
    const Worksheet& h = *wb->Worksheets(1);
    EXPECT_EQ(h.Name(), "平曲线 ");
    EXPECT_EQ(h.Value(1, 1), T("平曲线参数数据"));
    EXPECT_EQ(h.Value(3, 1), N(1));
    EXPECT_EQ(h.Value(3, 2), T("K1+234.567"));
    EXPECT_EQ(h.Value(3, 3), N(1234.5678));
    EXPECT_EQ(h.Value(3, 4), N(-250));
    EXPECT_EQ(h.Value(3, 5), N(3512345.1234));
    EXPECT_EQ(h.Value(4, 3), N(0.5));
    EXPECT_EQ(h.Value(5, 2), T("中文字符"));
    EXPECT_TRUE(h.Value(4, 2).IsEmpty());
    const Worksheet& s = *wb->Worksheets("sheet2");
    EXPECT_EQ(s.Value(1, 1), N(70000));
    EXPECT_EQ(s.Value(2, 2), N(1e-7));
  }
}

TEST(WorkbookFile, LegacyNameFallback) {
  test::TempDir dir;
  const fs::path xls = dir.path() / PathFromUtf8("线路参数录入.xls");
  const fs::path xlsx = dir.path() / PathFromUtf8("线路参数录入.xlsx");
  // Neither file exists yet, so the ".xls" name resolves to the ".xlsx" name that a save would
  // write.
  EXPECT_EQ(WorkbookPathOnDisk(xls), xlsx);  // neither exists: the name to write
  EXPECT_EQ(XlsxPathFor(xls), xlsx);
  // The ".xls" extension is matched without regard to case; any other extension is left unchanged.
  EXPECT_EQ(XlsxPathFor(dir.path() / "a.XLS"), dir.path() / "a.xlsx");
  EXPECT_EQ(XlsxPathFor(dir.path() / "a.csv"), dir.path() / "a.csv");
  EXPECT_EQ(WorkbookPathOnDisk(dir.path() / "a.csv"), dir.path() / "a.csv");

  fs::copy_file(Fixture("xlwt_values.xls"), xls);
  // When only the ".xls" exists, asking for the ".xlsx" resolves to the legacy file.
  EXPECT_EQ(WorkbookPathOnDisk(xlsx), xls);
  std::string error;
  // ReadWorkbook applies the same fallback, and Path() records the file that was actually read.
  auto wb = ReadWorkbook(xlsx, &error);
  ASSERT_TRUE(wb) << error;
  EXPECT_EQ(wb->Path(), xls);
  EXPECT_EQ(wb->Worksheets(1)->Value(3, 3), N(1234.5678));

  // Saving writes the ".xlsx", which is read from then on.
  wb->Worksheets(1)->Cells(3, 9).SetValue("added");
  // Saving a workbook read from ".xls" writes the ".xlsx" and moves Path() to it; the ".xls" stays
  // on disk.
  ASSERT_TRUE(wb->Save(&error)) << error;
  EXPECT_EQ(wb->Path(), xlsx);
  // With both files now present, the ".xlsx" is preferred even when the ".xls" name is asked for.
  EXPECT_EQ(WorkbookPathOnDisk(xls), xlsx);
  auto again = Workbook::Open(xls, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->Path(), xls);  // asked for by its own name, which exists
  again = Workbook::Open(xlsx, &error);
  ASSERT_TRUE(again) << error;
  // The added cell and the value carried over from the ".xls" both appear, so the save kept the
  // legacy content.
  EXPECT_EQ(again->Worksheets(1)->Value(3, 9), T("added"));
  EXPECT_EQ(again->Worksheets(1)->Value(3, 3), N(1234.5678));
}

TEST(WorkbookFile, DamagedAndForeignFilesGiveClearErrors) {
  test::TempDir dir;
  // The fixture bytes serve as the base for the truncated cases below.
  const std::string xlsx = Bytes(Fixture("openpyxl_values.xlsx"));
  const std::string xls = Bytes(Fixture("xlwt_values.xls"));
  ASSERT_FALSE(xlsx.empty());
  ASSERT_FALSE(xls.empty());

  // A ZIP that is no workbook (a text document's package, say).
  std::string foreign;
  {
    Workbook wb = Workbook::Add(1);
    // WorkbookBytes builds the package in memory, which is then altered into a ZIP without a
    // workbook part.
    auto bytes = WorkbookBytes(wb);
    ASSERT_TRUE(bytes);
    foreign = *bytes;
    // Rename the workbook part inside the archive: same length, so offsets hold.
    for (std::size_t p = 0; (p = foreign.find("xl/workbook.xml", p)) != std::string::npos; ++p)
      foreign.replace(p, 15, "xl/document.xml");
  }
  // Each case gives the file name to write, its content and a fragment the error message must
  // contain.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty.xlsx", "", "文件为空"},
      {"text.xlsx", "序号,桩号\r\n1,K0+000\r\n", "不是Excel工作簿"},
      {"half.xlsx", xlsx.substr(0, xlsx.size() / 2), "文件已损坏"},
      {"head.xlsx", xlsx.substr(0, 30), "文件已损坏"},
      {"tail-cut.xlsx", xlsx.substr(0, xlsx.size() - 1), "文件已损坏"},
      {"foreign.xlsx", foreign, "不是Excel工作簿"},
      {"half.xls", xls.substr(0, xls.size() / 2), "文件已损坏"},
      {"header-only.xls", xls.substr(0, 512), "文件已损坏"},
  };
  for (const auto& c : cases) {
    const fs::path p = dir.path() / c.name;
    Put(p, c.bytes);
    std::string error;
    EXPECT_FALSE(ReadWorkbook(p, &error)) << c.name;
    // The message must contain the fixed prefix followed directly by the full path, so every error
    // names the file.
    EXPECT_NE(error.find("无法读取工作簿：" + p.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // The in-memory reader must reject the same bytes as the file reader.
    EXPECT_FALSE(ReadWorkbookBytes(c.bytes, &error)) << c.name;
  }
  // A damaged file on which the XLS library itself fails memory-unsafely.
  std::string error;
  // The reader must turn this file into an ordinary error rather than bring down the test process.
  EXPECT_FALSE(ReadWorkbook(Fixture("damaged_freexl_crash.xls"), &error));
  EXPECT_NE(error.find("文件已损坏"), std::string::npos) << error;

  EXPECT_FALSE(ReadWorkbook(dir.path() / "missing.xlsx", &error));
  EXPECT_NE(error.find("文件不存在"), std::string::npos) << error;
  // A directory gives a message different from the one for a missing path.
  EXPECT_FALSE(ReadWorkbook(dir.path(), &error));
  EXPECT_NE(error.find("不是文件"), std::string::npos) << error;
}

TEST(WorkbookFile, FailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  const fs::path path = dir.path() / "book.xlsx";
  Workbook wb = Workbook::Add(1);
  wb.Worksheets(1)->Cells(1, 1).SetValue(1.0);
  std::string error;
  // SaveAs records the path that the later Save uses.
  ASSERT_TRUE(wb.SaveAs(path, &error)) << error;
  const std::string before = Bytes(path);

  // A text longer than a cell can hold makes the writer fail.
  wb.Worksheets(1)->Cells(2, 1).SetText(std::string(40000, 'x'));
  EXPECT_FALSE(wb.Save(&error));
  EXPECT_NE(error.find("无法保存工作簿"), std::string::npos) << error;
  // The message names the failing cell by its address, here row 2, column 1.
  EXPECT_NE(error.find("A2"), std::string::npos) << error;
  // The old file is unchanged byte for byte, so a failed save never touches the existing file.
  EXPECT_EQ(Bytes(path), before);

  // No folder to write into.
  EXPECT_FALSE(WriteWorkbook(wb, dir.path() / "no-such-folder" / "x.xlsx", &error));
  EXPECT_FALSE(error.empty());
  // A new workbook has no name to save under.
  Workbook fresh = Workbook::Add();
  // Workbook::Add() gives no path, so Save fails instead of choosing a name.
  EXPECT_FALSE(fresh.Save(&error));
  // SaveAs with the legacy extension writes the ".xlsx".
  ASSERT_TRUE(fresh.SaveAs(dir.path() / "old.xls", &error)) << error;
  EXPECT_EQ(fresh.Path(), dir.path() / "old.xlsx");
  EXPECT_TRUE(fs::exists(dir.path() / "old.xlsx"));
  EXPECT_FALSE(fs::exists(dir.path() / "old.xls"));
  // Nothing but the saved files is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  // The two files are book.xlsx and old.xlsx; any temporary file left by the failed saves would
  // raise the count.
  EXPECT_EQ(files, 2);
}

// SaveWorkbookUnique picks a free name and never overwrites a file.
TEST(WorkbookFile, UniqueSaveNeverReplacesAFile) {
  test::TempDir dir;
  const std::string stem = "单条竖曲线批量计算";
  Put(dir.path() / PathFromUtf8(stem + ".xlsx"), "keep me");
  Put(dir.path() / PathFromUtf8(stem + "(1).xlsx"), "and me");
  Workbook wb = Workbook::Add(1);
  wb.Worksheets(1)->Cells(1, 1).SetValue("单条竖曲线高程计算成果表");
  std::string error;
  // stem.xlsx and stem(1).xlsx are taken, so the first free name is stem(2).xlsx.
  auto path = SaveWorkbookUnique(wb, dir.path(), stem, &error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(*path, dir.path() / PathFromUtf8(stem + "(2).xlsx"));
  EXPECT_EQ(Bytes(dir.path() / PathFromUtf8(stem + ".xlsx")), "keep me");
  EXPECT_EQ(Bytes(dir.path() / PathFromUtf8(stem + "(1).xlsx")), "and me");
  auto back = ReadWorkbook(*path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Worksheets(1)->Value(1, 1), T("单条竖曲线高程计算成果表"));

  // The earlier call took (2), so this one gets (3).
  auto next = SaveWorkbookUnique(wb, dir.path(), stem, &error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(*next, dir.path() / PathFromUtf8(stem + "(3).xlsx"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 4);  // no temporary file left

  // A missing folder is not created; the save fails with the save-error text.
  EXPECT_FALSE(SaveWorkbookUnique(wb, dir.path() / "missing", stem, &error));
  EXPECT_NE(error.find("无法保存工作簿"), std::string::npos) << error;
}

// Numbers are written with a decimal point whatever the program's locale.
TEST(WorkbookFile, DecimalCommaLocaleDoesNotChangeTheFile) {
  test::TempDir dir;
  // localedef builds a German locale into the temporary folder; if the tool is missing or fails,
  // the test is skipped rather than failed.
  const std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir.path() / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "cannot build a decimal-comma locale here";
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  // setlocale finds the built locale through the LOCPATH variable set just above.
  const char* set = ::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!set) {
    ::unsetenv("LOCPATH");
    GTEST_SKIP() << "decimal-comma locale not usable";
  }
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The probe confirms that the C library now prints a decimal comma, so the write below really
  // runs under such a locale.
  EXPECT_STREQ(probe, "1,5");

  Workbook wb = Workbook::Add(1);
  wb.Worksheets(1)->Cells(1, 1).SetValue(1234.5678).SetFontSize(10.5);
  wb.Worksheets(1)->Columns("A").SetColumnWidth(12.5);
  const fs::path path = dir.path() / "comma.xlsx";
  std::string error;
  // The result is kept in a variable so the locale and LOCPATH are restored before any ASSERT can
  // leave the test early and leave the process in the comma locale.
  const bool written = WriteWorkbook(wb, path, &error);
  ::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  ASSERT_TRUE(written) << error;
  auto back = ReadWorkbook(path, &error);
  ASSERT_TRUE(back) << error;
  // The number, the fractional font size and the column width must all come back whole; a comma
  // written into the file would break at least one of them.
  EXPECT_EQ(back->Worksheets(1)->Value(1, 1), N(1234.5678));
  EXPECT_EQ(back->Worksheets(1)->Format(1, 1).fontSize, 10.5);
  EXPECT_NEAR(back->Worksheets(1)->ColumnWidth(1).value_or(0), 12.5, 0.1);
}

}  // namespace
}  // namespace rs
