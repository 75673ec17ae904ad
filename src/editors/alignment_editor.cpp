/*
 * Turns the horizontal alignment grid into line elements and back, and fills cells from computed
 * points. Rows are read into LineElement values through fixed column indices. Saving checks each
 * complete row on its own before it writes them all. Completion on a double click and over the
 * whole table both call mxk.ElementPoint on an element's end station, then read the end point and
 * azimuth from mxk.StakeRecord, so that call must come before those reads. The length and spiral
 * helpers change only the one row they are given.
 */
#include "editors/alignment_editor.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"

namespace rs {

namespace {

// Grid column of each of the seven element values, in header order; column 0 holds the row number.
constexpr int kStart = 1, kEnd = 2, kX = 3, kY = 4, kAzimuth = 5, kR1 = 6, kR2 = 7;

// The initializer follows column order: start and end station, start X and Y, azimuth, then start
// and end radius.
LineElement RowElement(const TextTable& t, int r) {
  return {t.Number(r, kStart), t.Number(r, kEnd), t.Number(r, kX),  t.Number(r, kY),
          t.Number(r, kAzimuth), t.Number(r, kR1), t.Number(r, kR2)};
}

// Complete means every column from kStart through kR2 is filled.
bool RowComplete(const TextTable& t, int r) { return t.Complete(r, kStart, kR2); }

void ShowDefault(Messages& msgs, const std::string& text) {
  msgs.Show({text, kDefaultTitle, MsgIcon::Warning, MsgButtons::Ok});
}

}  // namespace

const std::vector<std::string>& AlignmentHeaders() {
  static const std::vector<std::string> h = {"序号",       "起点桩号", "终点桩号", "起点坐标X",
                                             "起点坐标Y", "起点方位角", "起点半径", "终点半径"};
  return h;
}

const std::vector<int>& AlignmentColumnTwips() {
  static const std::vector<int> w = {500, 1300, 1300, 1400, 1400, 1300, 1200, 1200};
  return w;
}

TextTable NewAlignmentTable() { return NewNumberedTable(kAlignmentCols, AlignmentHeaders()); }

TextTable LoadAlignmentTable(const std::filesystem::path& file) {
  return LoadNumberedTable(file, kAlignmentCols, AlignmentHeaders(),
                           [](TextTable& t, int n, const std::vector<std::string>& fields) {
    // Null when the file line has fewer fields than asked for, so a short line leaves the
    // remaining cells empty rather than failing.
    auto field = [&](size_t i) -> const std::string* { return i < fields.size() ? &fields[i] : nullptr; };
    // Normalises numbers as they enter the grid: stations get 3 decimals, coordinates 4, and the
    // D.MMSS azimuth 6 so its seconds survive.
    auto fixed = [&](size_t i, int decimals) {
      return field(i) ? FormatFixed(TextToNumber(*field(i)), decimals) : std::string();
    };
    t.Set(n, kStart, fixed(0, 3));
    t.Set(n, kEnd, fixed(1, 3));
    t.Set(n, kX, fixed(2, 4));
    t.Set(n, kY, fixed(3, 4));
    t.Set(n, kAzimuth, fixed(4, 6));
    // Radii are copied as typed, without reformatting.
    t.Set(n, kR1, field(5) ? *field(5) : std::string());
    t.Set(n, kR2, field(6) ? *field(6) : std::string());
  });
}

// Incomplete rows are skipped, not treated as the end of the table, so rows after a gap are still
// saved.
std::vector<LineElement> AlignmentRowsToSave(const TextTable& t) {
  std::vector<LineElement> rows;
  for (int r = 1; r < t.Rows(); ++r)
    if (RowComplete(t, r)) rows.push_back(RowElement(t, r));
  return rows;
}

bool SaveAlignmentTable(const TextTable& t, const std::filesystem::path& file, Messages& msgs) {
  // Each element is checked as the geometry core checks a row of the file:
  // one that ends before it starts is not saved (the edits stay in the grid).
  // Gaps between rows are left to the core's check of the whole table, so
  // that a table being built can still be saved.
  const std::vector<LineElement> rows = AlignmentRowsToSave(t);
  std::string problems;
  // k walks rows in step with r because both loops skip the same incomplete rows; the row is
  // checked alone but reported with its grid row number r.
  for (int r = 1, k = 0; r < t.Rows(); ++r) {
    if (!RowComplete(t, r)) continue;
    const TableReport report = CheckAlignmentRows({rows[static_cast<size_t>(k++)]}, "平曲线参数表", {r});
    if (!report.ok()) problems += (problems.empty() ? "" : "\r\n") + report.Text();
  }
  if (!problems.empty()) {
    msgs.Error("不能保存，请修改后再保存：\r\n" + problems);
    return false;
  }
  std::string error;
  if (!WriteAlignment(file, rows, &error)) {
    msgs.Error("保存失败：" + error);
    return false;
  }
  msgs.Info("保存完毕！");
  return true;
}

// Does nothing unless r is the last grid row and the row above is complete. For r > 1, an above
// row whose end station is not greater than its start shows a warning and appends nothing.
AlignmentClickResult AlignmentDoubleClick(TextTable& t, int r, bool autoFill, Mxk& mxk, Messages& msgs) {
  AlignmentClickResult res;
  if (r < 1 || r != t.Rows() - 1 || !RowComplete(t, r - 1)) return res;
  if (r != 1 && !(t.Number(r - 1, kEnd) > t.Number(r - 1, kStart))) {
    ShowDefault(msgs, "终点桩号必须大于起点桩号！");
    return res;
  }
  t.AppendRow();
  t.NumberRow(t.Rows() - 1);
  res.appended = true;
  if (autoFill && r != 1) {
    const LineElement above = RowElement(t, r - 1);
    // Computes the point at the above element's end station; the result is read back from
    // mxk.StakeRecord below.
    mxk.ElementPoint(above.k1, 0, 90, above);
    t.NumberRow(r);
    t.Set(r, kStart, FormatFixed(above.k1, 3));
    t.Set(r, kX, FormatFixed(mxk.StakeRecord.x, 4));
    t.Set(r, kY, FormatFixed(mxk.StakeRecord.y, 4));
    t.Set(r, kAzimuth, FormatGeneral(mxk.StakeRecord.azimuthDms));
    // The new element starts with the radius the previous one ends with.
    t.Set(r, kR1, t.At(r - 1, kR2));
    res.filled = true;
  }
  return res;
}

void CompleteAlignmentTable(TextTable& t, bool autoFill, bool chained, Mxk& mxk, Messages& msgs) {
  // Does nothing while autoFill is on, because the double click already fills rows in that mode.
  if (autoFill) return;
  // Whether StakeRecord holds the end of the row above: a skipped row leaves
  // it at an older point, which must not become the next start point.
  bool aboveComputed = false;
  // Stops at the first row without an end station. A bad row above it only reports and is skipped.
  for (int i = 1; i < t.Rows() && !t.Empty(i, kEnd); ++i) {
    if (!RowComplete(t, i) || !(t.Number(i, kEnd) > t.Number(i, kStart))) {
      msgs.Error("第" + std::to_string(i) + "条线元缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！");
      aboveComputed = false;
      continue;
    }
    LineElement e = RowElement(t, i);
    // Only the local copy is changed. In chained mode the grid's start cells of this row were
    // already overwritten when the row above was processed.
    if (chained && i != 1 && aboveComputed) {
      e.x0 = mxk.StakeRecord.x;
      e.y0 = mxk.StakeRecord.y;
    }
    mxk.ElementPoint(e.k1, 0, 90, e);
    aboveComputed = true;
    const int n = i + 1;
    if (n >= t.Rows()) continue;  // no row to fill
    t.NumberRow(n);
    if (t.Empty(n, kStart)) t.Set(n, kStart, FormatFixed(e.k1, 3));
    const std::string x = FormatFixed(mxk.StakeRecord.x, 4), y = FormatFixed(mxk.StakeRecord.y, 4);
    const std::string az = FormatGeneral(mxk.StakeRecord.azimuthDms);
    if (chained) {
      t.Set(n, kX, x);
      t.Set(n, kY, y);
      t.Set(n, kAzimuth, az);
    } else {
      // X and Y are replaced together when either is empty, so a half-typed point never mixes with
      // a computed one.
      if (t.Empty(n, kX) || t.Empty(n, kY)) {
        t.Set(n, kX, x);
        t.Set(n, kY, y);
      }
      if (t.Empty(n, kAzimuth)) t.Set(n, kAzimuth, az);
    }
    if (t.Empty(n, kR1)) t.Set(n, kR1, t.At(i, kR2));
  }
}

void AlignmentEndStationFromLength(TextTable& t, int r, const std::string& lengthText, Messages& msgs) {
  if (r < 1 || r >= t.Rows()) return;
  // For example, start 1200 and length "350.5" give an end station of 1550.5. When row r has no
  // start, the end of row r - 1 is used instead.
  if (lengthText.empty() || (t.Empty(r - 1, kEnd) && t.Empty(r, kStart))) {
    msgs.Error("缺少线元起点桩号或者上条线元终点桩号或者本线元长度！");
    return;
  }
  const double start = t.Empty(r, kStart) ? t.Number(r - 1, kEnd) : t.Number(r, kStart);
  t.Set(r, kEnd, FormatGeneral(start + TextToNumber(lengthText)));
}

void AlignmentSpiralRadius(TextTable& t, int r, const std::string& parameterText, int selector, Mxk& mxk,
                           Messages& msgs) {
  if (r < 1 || r >= t.Rows()) return;
  if (t.Empty(r, kStart) || t.Empty(r, kEnd) || parameterText.empty() || (t.Empty(r, kR1) && t.Empty(r, kR2))) {
    msgs.Error("缺少起点桩号、终点桩号、半径、参数A其中某个数据！");
    return;
  }
  const double a = TextToNumber(parameterText);
  // The absolute value lets a row typed with descending stations still give a positive length.
  const double l = std::fabs(t.Number(r, kEnd) - t.Number(r, kStart));
  auto solve = [&](int knownCol) {
    return FormatGeneral(RoundHalfEven(mxk.SolveSpiralRadius(t.Number(r, knownCol), a, l, selector), 4));
  };
  // Exactly one radius must be empty; that one is solved from the other, rounded half-even to 4
  // decimals.
  if (t.Empty(r, kR1)) {
    t.Set(r, kR1, solve(kR2));
  } else if (t.Empty(r, kR2)) {
    t.Set(r, kR2, solve(kR1));
  } else {
    msgs.Error("清空起点半径或者终点半径数据再重新计算！");
  }
}

bool AlignmentDeleteRow(TextTable& t, int r) { return DeleteTableRow(t, r); }

bool AlignmentInsertRow(TextTable& t, int r, bool autoFill) {
  if (r < 1 || r >= t.Rows()) return false;
  // With autoFill on, rows are chained from the row above, so inserting in the middle is refused.
  if (autoFill && r != t.Rows() - 1) return false;
  return InsertTableRow(t, r);
}

// Reads rows 1 and 2. Row 2's start point is the end of element 1, and both radii and the length
// come from row 1.
TwoPointSpiralTexts AlignmentTwoPointSpiral(const TextTable& t) {
  TwoPointSpiralTexts s;
  s.x1 = FormatFixed(t.Number(1, kX), 4);
  s.y1 = FormatFixed(t.Number(1, kY), 4);
  s.r1 = FormatGeneral(t.Number(1, kR1));
  s.x2 = FormatFixed(t.Number(2, kX), 4);
  s.y2 = FormatFixed(t.Number(2, kY), 4);
  s.r2 = FormatGeneral(t.Number(1, kR2));
  s.l = FormatGeneral(t.Number(1, kEnd) - t.Number(1, kStart));
  return s;
}

}  // namespace rs
