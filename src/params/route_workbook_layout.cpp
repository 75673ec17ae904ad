// The route-parameter workbook's layout, the backup and the input template.
#include <algorithm>
#include <string>

#include "core/formats.h"
#include "core/mxk.h"
#include "params/route_workbook.h"
#include "params/route_workbook_internal.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "sheet/workbook_file.h"

namespace rs {

namespace {

constexpr const char* kAlignmentHeadings[9] = {"序号",      "起点桩号",   "终点桩号", "起点坐标X", "起点坐标Y",
                                               "起点方位角", "起点半径", "终点半径", "备注"};
constexpr const char* kProfileHeadings[5] = {"序号", "变坡点桩号", "变坡点高程", "变坡点半径", "备注"};

std::string Row(int row) { return std::to_string(row); }

// Fills the alignment sheet: a title merged over A1:I1, the headings in row 2 and element r in row
// r+3 with serial r+1. Stations are written as texts with the prefix and the azimuth as a DMS
// text, while column I (备注) stays empty.
void AlignmentSheet(Worksheet& s, const std::vector<LineElement>& rows, std::string_view prefix) {
  const int n = static_cast<int>(rows.size());
  s.Columns("A").SetColumnWidth(5);
  s.Columns("B:E").SetColumnWidth(15);
  s.Columns("F").SetColumnWidth(18);
  s.Columns("G:H").SetColumnWidth(12);
  s.Columns("I").SetColumnWidth(16);
  s.Columns("D:E").SetNumberFormatLocal("0.0000");
  s.Columns("A:M").SetFontSize(11);
  s.Range("A3:I100").SetFontColor(255);
  s.Range("A1:I1").Merge();
  s.Cells(1, 1).SetFontSize(19);
  s.Cells().SetHorizontalAlignment(kXlCenter).SetVerticalAlignment(kXlCenter);
  s.Cells(1, 1).SetText("平曲线参数数据");
  s.Cells(1, 10).SetValue(0.0);  // chain flag J1
  for (int c = 0; c < 9; ++c) s.Cells(2, c + 1).SetText(kAlignmentHeadings[c]);
  for (int r = 0; r < n; ++r) {
    const LineElement& e = rows[static_cast<size_t>(r)];
    const int row = r + 3;
    s.Cells(row, 1).SetValue(static_cast<double>(r + 1));
    s.Cells(row, 2).SetText(FormatStation(e.k0, prefix));
    s.Cells(row, 3).SetText(FormatStation(e.k1, prefix));
    s.Cells(row, 4).SetValue(e.x0);
    s.Cells(row, 5).SetValue(e.y0);
    s.Cells(row, 6).SetText(DmsToText(e.azimuth));
    s.Cells(row, 7).SetValue(e.r1);
    s.Cells(row, 8).SetValue(e.r2);
  }
  // The borders run one row past the last element: with n = 2, data fills rows 3–4 and the borders
  // reach row 5. That leaves a bordered blank row, and with no elements only the headings and row
  // 3.
  s.Range("A2:I" + Row(n + 3)).SetBordersLineStyle(kXlContinuous);
  s.Range("A3:I" + Row(n + 3)).SetFontColorIndex(3);
}

// Fills the profile sheet the same way as the alignment sheet, over five columns A–E: station
// text, elevation with four decimals in C, and radius.
void ProfileSheet(Worksheet& s, const std::vector<ProfilePoint>& rows, std::string_view prefix) {
  const int n = static_cast<int>(rows.size());
  s.Columns("A").SetColumnWidth(5);
  s.Columns("B:E").SetColumnWidth(15);
  s.Columns("C").SetNumberFormatLocal("0.0000");
  s.Columns("A:M").SetFontSize(11);
  s.Range("A3:D100").SetFontColor(65280);
  s.Range("A1:E1").Merge();
  s.Cells(1, 1).SetFontSize(19);
  s.Cells().SetHorizontalAlignment(kXlCenter).SetVerticalAlignment(kXlCenter);
  s.Cells(1, 1).SetText("竖曲线参数数据");
  for (int c = 0; c < 5; ++c) s.Cells(2, c + 1).SetText(kProfileHeadings[c]);
  for (int r = 0; r < n; ++r) {
    const ProfilePoint& p = rows[static_cast<size_t>(r)];
    const int row = r + 3;
    s.Cells(row, 1).SetValue(static_cast<double>(r + 1));
    s.Cells(row, 2).SetText(FormatStation(p.station, prefix));
    s.Cells(row, 3).SetValue(p.elevation);
    s.Cells(row, 4).SetValue(p.radius);
  }
  s.Range("A2:E" + Row(n + 3)).SetBordersLineStyle(kXlContinuous);
  // As on the alignment sheet, the bordered and coloured range ends one row below the last point.
  s.Range("A3:E" + Row(n + 3)).SetFontColorIndex(7);
}

// Lays out the section sheet as four five-column blocks separated by the narrow columns F, L and
// R. Row 1 holds two merged titles over A–K and M–W, row 2 the block titles, row 3 the headings
// and rows from 4 the data.
void SectionSheet(Worksheet& s, const RouteTables& t, std::string_view prefix) {
  // Widths for A–W; the entries for F, L and R (1, 2, 1) are the narrow separators between blocks.
  const double widths[23] = {4, 9, 6, 6, 6, 1, 4, 9, 6, 6, 6, 2, 4, 9, 6, 6, 6, 1, 4, 9, 6, 6, 6};
  for (int c = 0; c < 23; ++c) s.Columns(c + 1).SetColumnWidth(widths[c]);
  s.Columns("A:W").SetFontSize(9);
  s.Range("A1:K1").Merge();
  s.Range("M1:W1").Merge();
  for (const auto& b : kSectionBlocks)
    s.Range(CellRect{2, b.firstColumn, 2, b.firstColumn + 4}).Merge();
  s.Cells(1, 1).SetFontSize(16);
  s.Cells(1, 13).SetFontSize(16);
  for (const auto& b : kSectionBlocks) s.Cells(2, b.firstColumn).SetFontSize(13);
  s.Cells().SetHorizontalAlignment(kXlCenter).SetVerticalAlignment(kXlCenter);
  s.Cells(1, 1).SetText("横坡数据");
  s.Cells(1, 13).SetText("加宽数据");
  // This order must match kSectionBlocks, because block k is paired with table k by index.
  const std::vector<WidthRow>* tables[4] = {&t.leftSlopes, &t.rightSlopes, &t.leftWidths, &t.rightWidths};
  // The length of the longest of the four tables, so the borders and colours cover every block's
  // rows.
  int m = 0;
  for (int k = 0; k < 4; ++k) {
    const SectionBlock& b = kSectionBlocks[k];
    s.Cells(2, b.firstColumn).SetText(b.title);
    for (int c = 0; c < 5; ++c) s.Cells(3, b.firstColumn + c).SetText(b.headings[c]);
    const auto& rows = *tables[k];
    m = std::max(m, static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r) + 4;
      s.Cells(row, b.firstColumn).SetValue(static_cast<double>(r + 1));
      s.Cells(row, b.firstColumn + 1).SetText(FormatStation(rows[r].station, prefix));
      for (int i = 0; i < 3; ++i) {
        // A slope band of -2, for example, is written as the text "-2%" after rounding half-even
        // to two decimals, while widths go in as plain numbers.
        Range cell = s.Cells(row, b.firstColumn + 2 + i);
        // Slopes go in as typed per cent texts, which the sheet holds as fractions.
        if (b.slopes)
          cell.SetValue(FormatGeneral(RoundHalfEven(rows[r].band[i], 2)) + "%");
        else
          cell.SetValue(rows[r].band[i]);
      }
    }
  }
  // Bordered through row m+4, one row past the longest block.
  s.Range("A2:W" + Row(m + 4)).SetBordersLineStyle(kXlContinuous);
  // Each separator column is merged from row 2 to the bottom row into one cell.
  for (const char* col : {"F", "L", "R"}) s.Range(std::string(col) + "2:" + col + Row(m + 4)).Merge();
  s.Range("A4:W" + Row(m + 4)).SetFontColorIndex(5);
}

}  // namespace

// The first columns 1, 7, 13 and 19 (A, G, M, S) lie six apart: a five-column block plus one
// separator.
const SectionBlock kSectionBlocks[4] = {
    {1, true, kLeftSlopeFile, "左线横坡", {"序号", "桩号", "左横1", "左横2", "左横3"}, "超高加宽-左线横坡"},
    {7, true, kRightSlopeFile, "右线横坡", {"序号", "桩号", "右横1", "右横2", "右横3"}, "超高加宽-右线横坡"},
    {13, false, kLeftWidthFile, "左线加宽", {"序号", "桩号", "左宽1", "左宽2", "左宽3"}, "超高加宽-左线宽度"},
    {19, false, kRightWidthFile, "右线加宽", {"序号", "桩号", "右宽1", "右宽2", "右宽3"}, "超高加宽-右线宽度"},
};

// Reads the six parameter files, each with its own report, and returns whatever was read even when
// reports fail. Failing report texts are joined with CRLF in file order; a null `problems` skips
// collecting them.
RouteTables ReadRouteTables(const Workspace& ws, std::string* problems) {
  RouteTables t;
  TableReport r[6];
  t.alignment = ReadAlignment(ws.ParamFile(kAlignmentFile), &r[0]);
  t.profile = ReadProfile(ws.ParamFile(kProfileFile), &r[1]);
  t.leftSlopes = ReadWidthRows(ws.ParamFile(kLeftSlopeFile), &r[2]);
  t.rightSlopes = ReadWidthRows(ws.ParamFile(kRightSlopeFile), &r[3]);
  t.leftWidths = ReadWidthRows(ws.ParamFile(kLeftWidthFile), &r[4]);
  t.rightWidths = ReadWidthRows(ws.ParamFile(kRightWidthFile), &r[5]);
  if (problems) {
    // Cleared first, so an empty string on return means that every report was ok.
    problems->clear();
    for (const auto& report : r)
      if (!report.ok()) *problems += (problems->empty() ? "" : "\r\n") + report.Text();
  }
  return t;
}

// Workbook::Add(3) is expected to give sheets named sheet1–sheet3. Each one is looked up by that
// name before it is renamed and filled: alignment, then profile, then section.
Workbook BuildRouteWorkbook(const RouteTables& tables, std::string_view prefix) {
  Workbook book = Workbook::Add(3);
  Worksheet& s1 = *book.Worksheets("sheet1");
  s1.SetName(kAlignmentSheet);
  AlignmentSheet(s1, tables.alignment, prefix);
  Worksheet& s2 = *book.Worksheets("sheet2");
  s2.SetName(kProfileSheet);
  ProfileSheet(s2, tables.profile, prefix);
  Worksheet& s3 = *book.Worksheets("sheet3");
  s3.SetName(kSectionSheet);
  SectionSheet(s3, tables, prefix);
  return book;
}

Workbook RouteWorkbookTemplate(std::string_view prefix) {
  // One row of each table, from the start of the bundled sample route.
  RouteTables t;
  t.alignment = {{0, 420, 2856432.125, 438215.647, 52.183045, 0, 0}};
  t.profile = {{0, 125, 0}};
  t.leftSlopes = t.rightSlopes = {{0, {-2, -2, -4}}};
  t.leftWidths = t.rightWidths = {{0, {3.75, 0.75, 1.5}}};
  Workbook book = BuildRouteWorkbook(t, prefix);
  // The sheet is looked up by its new name, because BuildRouteWorkbook has already renamed it.
  Worksheet& s = *book.Worksheets(kAlignmentSheet);
  // Column K is widened so that the J1 explanation in K1 shows beside the flag cell.
  s.Columns("K").SetColumnWidth(60);
  s.Cells(1, 11).SetHorizontalAlignment(kXlLeft);
  s.Cells(1, 11).SetText("J1：0=每行填写起点坐标和起点方位角；1=只填第3行，以下各行由上一行终点推算");
  return book;
}

// No file is written when any parameter file reports a problem. Otherwise the workbook is built
// with the workspace's station prefix and written, and `written` is set only on success. On either
// failure the error is both kept in the result and shown.
RouteBackupResult BackupRouteWorkbook(const Workspace& ws, Messages& msgs) {
  RouteBackupResult res;
  res.file = ws.ParamFile(kRouteBackupWorkbook);
  // A file with errors would be backed up as an empty sheet: refused instead.
  std::string problems;
  RouteTables tables = ReadRouteTables(ws, &problems);
  if (!problems.empty()) {
    res.error = "参数文件有误，不能备份：\r\n" + problems;
    msgs.Error(res.error);
    return res;
  }
  Workbook book = BuildRouteWorkbook(tables, ws.StationPrefix);
  // On failure WriteWorkbook leaves its reason in res.error, which is then shown.
  if (!WriteWorkbook(book, res.file, &res.error)) {
    msgs.Error(res.error);
    return res;
  }
  res.written = true;
  msgs.Show({"txt文本数据转换Excek表格数据完毕，请自行查看！", "错误提示", MsgIcon::Information, MsgButtons::Ok});
  return res;
}

}  // namespace rs
