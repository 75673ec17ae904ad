#pragma once
// A workbook laid out like the route-parameter backup (three sheets, titles,
// merges, widths, number formats, font sizes and colours, borders, centring),
// shared by the round-trip test and the openpyxl check.
#include <string>

#include "sheet/workbook.h"

namespace rs::test {

inline Workbook BuildSampleWorkbook() {
  Workbook wb = Workbook::Add();

  Worksheet& h = *wb.Worksheets("sheet1");
  h.SetName("平曲线 ");
  h.Columns("A").SetColumnWidth(5);
  h.Columns("B:E").SetColumnWidth(15);
  h.Columns("F").SetColumnWidth(18);
  h.Columns("G:H").SetColumnWidth(12);
  h.Columns("I").SetColumnWidth(16);
  h.Range("D:E").SetNumberFormatLocal("0.0000");
  h.Range("A:M").SetFontSize(11);
  h.Range("A3:I100").SetFontColor(255);
  h.Range("A1:I1").Merge();
  h.Cells(1, 1).SetFontSize(19);
  h.Cells().SetHorizontalAlignment(kXlCenter);
  h.Cells().SetVerticalAlignment(kXlCenter);
  h.Cells(1, 1).SetValue("平曲线参数数据");
  h.Cells(1, 10).SetValue(0.0);
  const char* heads[] = {"序号", "起点桩号", "终点桩号", "起点坐标X", "起点坐标Y", "起点方位角", "起点半径", "终点半径", "备注"};
  for (int c = 1; c <= 9; ++c) h.Cells(2, c).SetValue(heads[c - 1]);
  const double rows[3][6] = {{0, 120.5, 3512345.1234, 512345.6789, 0, 0},
                             {120.5, 200, 3512400.25, 512380.125, 0, 800},
                             {200, 356.789, 3512460.5, 512420.0625, 800, -800}};
  for (int r = 0; r < 3; ++r) {
    h.Cells(r + 3, 1).SetValue(r + 1);
    h.Cells(r + 3, 2).SetValue("K0+" + std::to_string(static_cast<int>(rows[r][0])) + ".000");
    h.Cells(r + 3, 3).SetValue(rows[r][1]);
    h.Cells(r + 3, 4).SetValue(rows[r][2]);
    h.Cells(r + 3, 5).SetValue(rows[r][3]);
    h.Cells(r + 3, 6).SetValue("012°34′56.78″");
    h.Cells(r + 3, 7).SetValue(rows[r][4]);
    h.Cells(r + 3, 8).SetValue(rows[r][5]);
  }
  h.Range("A2:I6").SetBordersLineStyle(kXlContinuous);
  h.Range("A3:I6").SetFontColorIndex(3);
  // Byte order check: BGR 0x0080FF is orange (RGB FF8000), not sky blue.
  h.Cells(8, 2).SetValue("orange").SetFontColor(0x0080FF).SetFontBold(true);
  // Texts that XML cannot hold as they are.
  h.Cells(9, 2).SetText(std::string("a\x01z"));
  h.Cells(9, 3).SetText("x_x0041_y");

  Worksheet& v = *wb.Worksheets("sheet2");
  v.SetName("竖曲线 ");
  v.Range("A1:E1").Merge();
  v.Range("A3:D100").SetFontColor(65280);
  v.Range("C:C").SetNumberFormatLocal("0.0000");
  v.Cells(1, 1).SetValue("竖曲线参数数据");
  v.Cells(3, 2).SetValue("K1+020.500");
  v.Cells(3, 3).SetValue("102.25");  // a number typed as text becomes a number
  v.Cells(3, 4).SetValue(5000);
  v.Range("A3:E4").SetFontColorIndex(7);

  Worksheet& s = *wb.Worksheets("sheet3");
  s.SetName("超高加宽");
  s.Range("A:W").SetFontSize(9);
  s.Range("A1:K1").Merge();
  s.Range("A2:E2").Merge();
  s.Cells(1, 1).SetValue("横坡数据").SetFontSize(16);
  s.Cells(2, 1).SetValue("左线横坡").SetFontSize(13);
  s.Cells(4, 2).SetValue("K0+000.000");
  s.Cells(4, 3).SetValue("-2%");
  s.Cells(4, 4).SetValue("-1.50%");
  s.Range("F2:F6").Merge();
  s.Range("A2:W6").SetBordersLineStyle(kXlContinuous);
  s.Range("A4:W6").SetFontColorIndex(5);
  return wb;
}

}  // namespace rs::test
