// The workbook model: addresses, sheet names, values as typed, formatting
// in call order, colours and merges.
#include "sheet/workbook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rs {
namespace {

TEST(Address, ParsesAndFormats) {
  struct Case {
    const char* text;
    std::optional<CellRect> rect;
  };
  const Case cases[] = {
      {"A1", CellRect{1, 1, 1, 1}},
      {"AB12", CellRect{12, 28, 12, 28}},
      {"ab12", CellRect{12, 28, 12, 28}},
      {"$C$3", CellRect{3, 3, 3, 3}},
      {"XFD1048576", CellRect{kMaxRows, kMaxColumns, kMaxRows, kMaxColumns}},
      {"A2:E7", CellRect{2, 1, 7, 5}},
      {"E7:A2", CellRect{2, 1, 7, 5}},
      {"D:E", CellRect{1, 4, kMaxRows, 5}},
      {"A", CellRect{1, 1, kMaxRows, 1}},
      {"A0", std::nullopt},
      {"XFE1", std::nullopt},
      {"A1048577", std::nullopt},
      {"1A", std::nullopt},
      {"A1:", std::nullopt},
      {"A1:C", std::nullopt},
      {"A01", std::nullopt},
      {"", std::nullopt},
      {"AAAAA1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRangeAddress(c.text), c.rect) << c.text;
  EXPECT_FALSE(ParseCellAddress("D:E"));
  EXPECT_EQ(CellAddress(12, 28), "AB12");
  EXPECT_EQ(ColumnName(26), "Z");
  EXPECT_EQ(ColumnName(27), "AA");
  EXPECT_EQ(ColumnName(kMaxColumns), "XFD");
  for (int c : {1, 26, 27, 52, 53, 702, 703, 16384})
    EXPECT_EQ(ParseCellAddress(CellAddress(5, c))->firstColumn, c);
}

TEST(Worksheets, NewWorkbookSheetsFoundWithoutCaseAndRenamed) {
  Workbook wb = Workbook::Add();
  ASSERT_EQ(wb.SheetCount(), 3);
  Worksheet* s1 = wb.Worksheets("sheet1");
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(s1, wb.Worksheets("Sheet1"));
  EXPECT_EQ(s1, wb.Worksheets(1));
  EXPECT_EQ(wb.Worksheets("sheet4"), nullptr);
  EXPECT_EQ(wb.Worksheets(4), nullptr);

  EXPECT_TRUE(s1->SetName("平曲线 "));
  EXPECT_EQ(s1->Name(), "平曲线 ");  // the trailing blank is part of the name
  EXPECT_EQ(wb.Worksheets("平曲线 "), s1);
  EXPECT_EQ(wb.Worksheets("平曲线"), nullptr);

  // Refused names leave the old one.
  for (const char* bad : {"", "SHEET2", "a/b", "a[1]", "x:y", "q?", "star*", "back\\", "'quoted'",
                          "01234567890123456789012345678901", "tab\tname"})
    EXPECT_FALSE(s1->SetName(bad)) << bad;
  EXPECT_EQ(s1->Name(), "平曲线 ");
  EXPECT_TRUE(s1->SetName("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"));  // 31 characters
  EXPECT_TRUE(s1->SetName("sheet1"));  // its own name in another case
  EXPECT_EQ(wb.AddSheet("Sheet2"), nullptr);
  ASSERT_NE(wb.AddSheet("单条竖曲线批量计算"), nullptr);
  EXPECT_EQ(wb.SheetCount(), 4);

  // Moving the workbook keeps sheets and their duplicate-name checks working.
  Workbook moved = std::move(wb);
  EXPECT_FALSE(moved.Worksheets(1)->SetName("sheet3"));
  EXPECT_TRUE(moved.Worksheets(1)->SetName("新名"));
}

TEST(Values, TypedTextBecomesNumberPercentOrText) {
  struct Case {
    const char* typed;
    std::optional<double> number;  // nullopt: stays text
    const char* format = "";
  };
  const Case cases[] = {
      {"1234.5678", 1234.5678},   {"-0.02", -0.02},        {" 12 ", 12},          {"+5", 5},
      {".5", 0.5},                {"5.", 5},               {"1e3", 1000},         {"-2.5E-3", -0.0025},
      {"-2%", -0.02, "0%"},       {"-2.00%", -0.02, "0.00%"}, {"12.5 %", 0.125, "0.00%"},
      {"K1+234.567", std::nullopt}, {"1,5", std::nullopt},  {"1e", std::nullopt},  {"-", std::nullopt},
      {"inf", std::nullopt},      {"nan", std::nullopt},   {"0x10", std::nullopt}, {"12abc", std::nullopt},
      {"1e999", std::nullopt},    {"平曲线参数数据", std::nullopt},
  };
  for (const auto& c : cases) {
    Workbook wb = Workbook::Add(1);
    Worksheet& ws = *wb.Worksheets(1);
    ws.Cells(2, 3).SetValue(c.typed);
    const CellValue& v = ws.Value(2, 3);
    if (c.number) {
      ASSERT_TRUE(v.IsNumber()) << c.typed;
      EXPECT_DOUBLE_EQ(v.number(), *c.number) << c.typed;
    } else {
      ASSERT_TRUE(v.IsText()) << c.typed;
      EXPECT_EQ(v.text(), c.typed);
    }
    EXPECT_EQ(ws.Format(2, 3).numberFormat, c.format) << c.typed;
  }

  Workbook wb = Workbook::Add(1);
  Worksheet& ws = *wb.Worksheets(1);
  ws.Cells(1, 1).SetValue("'0123");
  EXPECT_EQ(ws.Value(1, 1), CellValue::Text("0123"));
  ws.Columns("B").SetNumberFormatLocal("@");
  ws.Cells(1, 2).SetValue("0123");
  EXPECT_EQ(ws.Value(1, 2), CellValue::Text("0123"));
  // A percentage typed into a cell with its own format keeps that format.
  ws.Columns("C").SetNumberFormatLocal("0.000");
  ws.Cells(1, 3).SetValue("-2%");
  EXPECT_EQ(ws.Format(1, 3).numberFormat, "0.000");
  EXPECT_DOUBLE_EQ(ws.Value(1, 3).number(), -0.02);
  // An empty text empties the cell.
  ws.Cells(1, 1).SetValue("");
  EXPECT_TRUE(ws.Value(1, 1).IsEmpty());
  EXPECT_EQ(ws.LastRow(), 1);
  EXPECT_EQ(ws.LastColumn(), 3);
  ws.Range("A1:C1").ClearContents();
  EXPECT_EQ(ws.LastRow(), 0);
  EXPECT_TRUE(ws.ValueCells().empty());
  // Whole-sheet contents: clearing visits only existing cells; filling every
  // cell of a huge range is refused rather than stored cell by cell.
  ws.Cells(7, 7).SetValue(1.0);
  ws.Cells(900000, 9).SetValue("x");
  ws.Cells().SetValue(2.0);
  ws.Range("A1:XFD100").SetFontBold(true);
  EXPECT_EQ(ws.Value(1, 1), CellValue());
  EXPECT_FALSE(ws.Format(1, 1).bold);
  ws.Cells().ClearContents();
  EXPECT_EQ(ws.LastRow(), 0);
  // Texts keep what they hold; broken UTF-8 is repaired, not passed on.
  ws.Cells(4, 4).SetText("12");
  EXPECT_TRUE(ws.Value(4, 4).IsText());
  ws.Cells(4, 5).SetText(std::string("a\xFF" "b"));
  EXPECT_EQ(ws.Value(4, 5).text(), "a\xEF\xBF\xBD" "b");
}

TEST(Values, NumbersReadAsGeneralText) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {-0.0, "0"},           {0.1, "0.1"},           {1234.5678, "1234.5678"},
      {-0.125, "-0.125"}, {1e-7, "1E-07"},      {1e20, "1E+20"},        {0.1 + 0.2, "0.3"},
      {123456789012345.0, "123456789012345"},  {2.0 / 3, "0.666666666666667"},
      {NAN, "#NUM!"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(CellValue::Number(v).ToText(), text) << v;
  EXPECT_EQ(CellValue::Text("K0+050").ToText(), "K0+050");
  EXPECT_EQ(CellValue().ToText(), "");
  EXPECT_TRUE(CellValue::Text("").IsEmpty());
}

TEST(Colours, BgrAndPaletteIndexToRgb) {
  EXPECT_EQ(RgbFromBgr(255), 0xFF0000);
  EXPECT_EQ(RgbFromBgr(65280), 0x00FF00);
  EXPECT_EQ(RgbFromBgr(0xFF0000), 0x0000FF);
  EXPECT_EQ(RgbFromBgr(0x123456), 0x563412);
  EXPECT_EQ(RgbFromBgr(0), 0);
  EXPECT_FALSE(RgbFromBgr(-1));
  EXPECT_FALSE(RgbFromBgr(0x1000000));
  EXPECT_EQ(RgbFromColorIndex(1), 0x000000);
  EXPECT_EQ(RgbFromColorIndex(3), 0xFF0000);
  EXPECT_EQ(RgbFromColorIndex(5), 0x0000FF);
  EXPECT_EQ(RgbFromColorIndex(7), 0xFF00FF);
  EXPECT_EQ(RgbFromColorIndex(10), 0x008000);
  EXPECT_EQ(RgbFromColorIndex(56), 0x333333);
  EXPECT_FALSE(RgbFromColorIndex(0));
  EXPECT_FALSE(RgbFromColorIndex(57));
}

TEST(Formats, AppliedInCallOrderAndInheritedByNewCells) {
  Workbook wb = Workbook::Add(1);
  Worksheet& ws = *wb.Worksheets(1);
  // The backup sheet's sequence: column formats, a colour on a cell range,
  // a title size, centring of all cells, then values, borders and a colour index.
  ws.Columns("A").SetColumnWidth(5);
  ws.Columns("B:E").SetColumnWidth(15);
  ws.Range("D:E").SetNumberFormatLocal("0.0000");
  ws.Range("A:M").SetFontSize(11);
  ws.Range("A3:I100").SetFontColor(255);
  ws.Range("A1:I1").Merge();
  ws.Cells(1, 1).SetFontSize(19);
  ws.Cells().SetHorizontalAlignment(kXlCenter);
  ws.Cells().SetVerticalAlignment(kXlCenter);
  ws.Cells(1, 1).SetValue("平曲线参数数据");
  ws.Cells(3, 4).SetValue(3512345.1234);
  ws.Range("A2:I6").SetBordersLineStyle(kXlContinuous);
  ws.Range("A3:I6").SetFontColorIndex(3);

  EXPECT_EQ(ws.ColumnWidth(1), 5);
  EXPECT_EQ(ws.ColumnWidth(5), 15);
  EXPECT_EQ(ws.ColumnWidth(6), std::nullopt);

  CellFormat title = ws.Format(1, 1);
  EXPECT_EQ(title.fontSize, 19);
  EXPECT_EQ(title.horizontal, HAlign::Center);
  EXPECT_EQ(title.vertical, VAlign::Center);
  EXPECT_EQ(title.fontColor, -1);
  EXPECT_EQ(title.borders, 0);

  CellFormat x = ws.Format(3, 4);
  EXPECT_EQ(x.numberFormat, "0.0000");
  EXPECT_EQ(x.fontColor, 0xFF0000);  // index 3 over BGR 255: both red
  EXPECT_EQ(x.borders, kBorderAll);
  EXPECT_EQ(x.horizontal, HAlign::Center);

  // Outside the bordered rows, the BGR colour of "A3:I100" still holds.
  CellFormat below = ws.Format(50, 2);
  EXPECT_EQ(below.fontColor, 0xFF0000);
  EXPECT_EQ(below.borders, 0);
  // A cell created later in a formatted column starts from the column's format.
  ws.Cells(200, 5).SetValue(1.5);
  EXPECT_EQ(ws.Format(200, 5).numberFormat, "0.0000");
  EXPECT_EQ(ws.Format(200, 5).horizontal, HAlign::Center);
  EXPECT_EQ(ws.Format(200, 5).fontColor, -1);
  // Columns outside every column range get the whole-sheet format.
  EXPECT_EQ(ws.Format(7, 200).horizontal, HAlign::Center);
  EXPECT_EQ(ws.Format(7, 200).fontSize, 11);

  // Later calls change only their own property.
  ws.Range("D3").SetFontColor(65280).SetFontBold(true);
  x = ws.Format(3, 4);
  EXPECT_EQ(x.fontColor, 0x00FF00);
  EXPECT_TRUE(x.bold);
  EXPECT_EQ(x.numberFormat, "0.0000");
  ws.Range("A2:I6").SetBordersLineStyle(kXlLineStyleNone);
  EXPECT_EQ(ws.Format(3, 4).borders, 0);

  // Values ignored on invalid input, as the automation interface refuses them.
  const CellFormat before = ws.Format(3, 4);
  ws.Range("D3").SetFontColor(-5).SetFontColorIndex(99).SetFontSize(0).SetHorizontalAlignment(12345);
  EXPECT_EQ(ws.Format(3, 4), before);
  EXPECT_FALSE(ws.Range("bad address").valid());
  ws.Range("bad address").SetValue(1.0).Merge();  // does nothing
  EXPECT_FALSE(ws.Cells(0, 1).valid());
}

TEST(Merges, OverlappingMergeReplacesOldOnes) {
  Workbook wb = Workbook::Add(1);
  Worksheet& ws = *wb.Worksheets(1);
  ws.Range("A1:I1").Merge();
  ws.Range("F2:F9").Merge();
  ws.Range("L2:L9").Merge();
  ws.Range("B5").Merge();  // a single cell is no merge
  ASSERT_EQ(ws.Merges().size(), 3u);
  ws.Range("E1:G3").Merge();  // overlaps A1:I1 and F2:F9
  ASSERT_EQ(ws.Merges().size(), 2u);
  EXPECT_EQ(ws.Merges()[0], (CellRect{2, 12, 9, 12}));
  EXPECT_EQ(ws.Merges()[1], (CellRect{1, 5, 3, 7}));
}

}  // namespace
}  // namespace rs
