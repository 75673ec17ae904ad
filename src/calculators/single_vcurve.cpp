/*
 * Evaluates one hand-typed vertical curve. One station is computed by the parabola or the circle
 * of mxk, and a batch workbook lists both formulas side by side for a run of stations.
 * SingleVcProblem is the refusal check shared by both, and SingleVcBatch saves the batch workbook
 * under a new name.
 */
#include "calculators/single_vcurve.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "sheet/workbook_file.h"
#include "core/station_run.h"

namespace rs {

namespace {
struct Curve {
  double k, h, r, i1, i2;
};
Curve ReadCurve(const SingleVcInput& in) {
  // Grades are divided by 100, so 2 per cent becomes 0.02.
  return {TextToNumber(in.k), TextToNumber(in.h), TextToNumber(in.r), TextToNumber(in.i1) / 100,
          TextToNumber(in.i2) / 100};
}
void Tell(Messages& msgs, const std::string& text) {
  msgs.Show({text, "提示", MsgIcon::Information, MsgButtons::Ok});
}
}  // namespace

std::string SingleVcProblem(const SingleVcInput& in) {
  // Only a negative radius is refused; a zero or empty radius is not stopped here.
  if (TextToNumber(in.r) < 0) return "“变坡点半径”不能为负数（凸凹由前后坡度决定）！";
  return {};
}

std::optional<SingleVcPoint> SingleVcCompute(const SingleVcInput& in, Mxk& mxk, Messages& msgs) {
  if (const std::string problem = SingleVcProblem(in); !problem.empty()) {
    Tell(msgs, problem);
    return std::nullopt;
  }
  const Curve c = ReadCurve(in);
  auto f = [&](double s) {
    return in.exact ? mxk.VcCircle(s, c.k, c.h, c.r, c.i1, c.i2) : mxk.VcParabola(s, c.k, c.h, c.r, c.i1, c.i2);
  };
  SingleVcPoint p;
  p.elevation = FormatFixed(f(TextToNumber(in.s)), 4);
  // Crest when the grade falls along the curve: i1 = 0.02 and i2 = −0.01 give 凸.
  p.shape = c.i1 > c.i2 ? "凸" : "凹";
  // The curve elevation at the PVI less the PVI elevation, rounded to 3 decimals before its sign
  // is dropped.
  p.external = FormatGeneral(std::fabs(TextToNumber(FormatFixed(f(c.k) - c.h, 3))));
  // Read after the calls above have set them: the circle sets separate in and out lengths, the
  // parabola a single one.
  if (in.exact) {
    p.t1 = FormatFixed(mxk.VcTangentIn, 3);
    p.t2 = FormatFixed(mxk.VcTangentOut, 3);
  } else {
    p.t1 = p.t2 = FormatFixed(mxk.VcTangentLength, 3);
  }
  return p;
}

std::optional<Workbook> SingleVcBatchWorkbook(const SingleVcInput& in, Mxk& mxk, Messages& msgs) {
  // A missing curve returns without a message; only missing batch fields are reported.
  if (in.k.empty() || in.h.empty() || in.r.empty() || in.i1.empty() || in.i2.empty()) return std::nullopt;
  if (in.s.empty() || in.interval.empty() || in.end.empty()) {
    Tell(msgs, "缺少批量计算数据，请输入起点桩号、桩间距、终点桩号！");
    return std::nullopt;
  }
  if (const std::string problem = SingleVcProblem(in); !problem.empty()) {
    Tell(msgs, problem);
    return std::nullopt;
  }
  const Curve c = ReadCurve(in);
  const double start = TextToNumber(in.s), step = TextToNumber(in.interval), end = TextToNumber(in.end);
  if (step == 0) {
    Tell(msgs, "桩间距不能为0，请输入桩间距！");
    return std::nullopt;
  }
  // Stations are counted, not accumulated, so a fractional interval keeps its
  // end station; a step pointing away from the end writes the header only.
  const StationRun run{start, end, step};
  const int count = RunCount(run);
  // Four rows are held back because the borders run to row count + 4. For example, 10 stations
  // fill rows 3–12, the title and heading take rows 1–2, and the borders reach row 14.
  if (count > kMaxRows - 4) {
    Tell(msgs, "桩数超过表格的最大行数，请加大桩间距！");
    return std::nullopt;
  }

  Workbook book = Workbook::Add(1);
  Worksheet& ws = *book.Worksheets("sheet1");
  ws.SetName("单条竖曲线批量计算");
  ws.Columns("A").SetColumnWidth(5);
  ws.Columns("B").SetColumnWidth(15);
  ws.Columns("C:E").SetColumnWidth(12);
  ws.Columns("C:D").SetNumberFormatLocal("0.0000");
  ws.Columns("A:E").SetFontSize(11);
  ws.Range("A1:E1").Merge();
  ws.Range("A1").SetFontSize(16);
  ws.Cells().SetHorizontalAlignment(kXlCenter);
  ws.Cells().SetVerticalAlignment(kXlCenter);
  ws.Cells(1, 1).SetText("单条竖曲线高程计算成果表");
  const char* heads[] = {"序号", "桩号", "传统高程", "精确高程", "误差备注"};
  for (int col = 1; col <= 5; ++col) ws.Cells(2, col).SetText(heads[col - 1]);

  int row = 3;
  for (int i = 0; i < count; ++i, ++row) {
    const double s = RunStation(run, i);
    // Both elevations are rounded to 4 decimals first, so the error column is the difference of
    // the values written.
    const double p = TextToNumber(FormatFixed(mxk.VcParabola(s, c.k, c.h, c.r, c.i1, c.i2), 4));
    const double q = TextToNumber(FormatFixed(mxk.VcCircle(s, c.k, c.h, c.r, c.i1, c.i2), 4));
    ws.Cells(row, 1).SetValue(static_cast<double>(row - 2));
    ws.Cells(row, 2).SetText(FormatStation(s, "K"));
    ws.Cells(row, 3).SetValue(p);
    ws.Cells(row, 4).SetValue(q);
    ws.Cells(row, 5).SetValue(p - q);
  }
  const std::string last = std::to_string(row + 1);
  ws.Range("A2:E" + last).SetBordersLineStyle(kXlContinuous);
  ws.Range("A3:E" + last).SetFontColorIndex(5);
  return book;
}

std::optional<std::filesystem::path> SingleVcBatch(const SingleVcInput& in, Mxk& mxk,
                                                   const std::filesystem::path& folder, Messages& msgs) {
  auto book = SingleVcBatchWorkbook(in, mxk, msgs);
  if (!book) return std::nullopt;
  std::string error;
  auto path = SaveWorkbookUnique(*book, folder, kSingleVcBatchStem, &error);
  // A failed save shows the error text, and the empty path is returned.
  if (!path) msgs.Show({error, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
  return path;
}

}  // namespace rs
