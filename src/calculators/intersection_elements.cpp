/*
 * Turns a curve given at its start or its intersection point into up to four line-element columns,
 * ZH, HY, YH and HZ. Each element's end is found by running Mxk over that element from its start
 * point, and that end starts the next element, so the elements are laid out in order. The columns
 * hold display strings that BoxNumber reads back. They are either appended as text lines to a file
 * or checked against the project's alignment table and appended there.
 */
#include "calculators/intersection_elements.h"

#include <cmath>

#include "calculators/calc_common.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

std::string Station(double v) { return FormatStation(v, "K"); }
std::string Dp(double v, int decimals) { return FormatGeneral(RoundHalfEven(v, decimals)); }

// The far radius of an incomplete spiral; 0 (complete) when there is none.
double SpiralEndRadius(double s, double r, double a, double length) {
  if (a == 0) return 0;
  // Curvature changes linearly along a spiral of parameter A, so 1/ρ = 1/R − L/A², which gives ρ =
  // R·A²/(A² − R·L). For example, R 500, L 100 and A 300 give 500·90000/40000 = 1125. An infinite
  // result or one beyond 100000 m counts as a straight end (0).
  const double rho = s * r * a * a / (a * a - r * length);
  if (!std::isfinite(rho) || std::fabs(rho) > 100000) return 0;
  return rho;
}

struct End {
  double x, y, azimuthDms;
};
// The end of an element of that length from a start point and azimuth.
End ElementEnd(Mxk& mxk, double length, double x0, double y0, double azimuthDms, double r1, double r2) {
  // Mxk runs a single element of that length and returns its end at zero offset. Cell(5) is read
  // as the end azimuth that the next element starts from.
  mxk.ElementPoint(length, 0, 0, 0, length, x0, y0, azimuthDms, r1, r2);
  return {mxk.StakeRecord.Cell(1), mxk.StakeRecord.Cell(2), mxk.StakeRecord.Cell(5)};
}

// Box texts pass through StationDigits first, so the station columns written by FormatStation can
// be read back as numbers.
double BoxNumber(const std::string& text) { return TextToNumber(StationDigits(text)); }

}  // namespace

IntersectionResult ConvertIntersection(const IntersectionInput& in, Mxk& mxk, Messages& msgs) {
  IntersectionResult res;
  // The spiral lengths and parameters and the tangent length are not required here.
  if (in.k.empty() || in.x.empty() || in.y.empty() || in.azimuth.empty() || in.l.empty() || in.r.empty()) {
    msgs.Show({"您输入的数据有空缺，检查数据的完整性！", "提示", MsgIcon::Information, MsgButtons::Ok});
    res.status = IntersectionStatus::MissingData;
    return res;
  }
  const double k = TextToNumber(in.k), x = TextToNumber(in.x), y = TextToNumber(in.y);
  const double alpha = TextToNumber(in.azimuth);
  const double ls1 = TextToNumber(in.ls1), l = TextToNumber(in.l), ls2 = TextToNumber(in.ls2);
  const double r = TextToNumber(in.r);
  double a1 = TextToNumber(in.a1), a2 = TextToNumber(in.a2);
  // The tangent length only counts when the given station and point are the intersection point
  // itself.
  const double t1 = in.fromIntersection ? TextToNumber(in.t1) : 0;
  // Values that cannot describe a curve are refused by field before anything is laid out.
  std::string problem = AzimuthProblem(alpha, "ZH(ZY)方位");
  if (problem.empty() && !(r > 0)) problem = "“圆曲半径 R”必须大于0！";
  if (problem.empty() && !(t1 >= 0)) problem = "“切线长  T1”不能为负数！";
  if (problem.empty() && !(ls1 >= 0)) problem = "“第一缓 Ls1”不能为负数！";
  if (problem.empty() && !(ls2 >= 0)) problem = "“第二缓 Ls2”不能为负数！";
  if (problem.empty() && !(l > 0)) problem = "“曲 线 长 L”必须大于0！";
  // The circular part is L − Ls1 − Ls2 and must not be negative; L 300 with spirals of 100 and 100
  // leaves a 100 m arc.
  if (problem.empty() && !(l >= ls1 + ls2))
    problem = "“曲 线 长 L”不能小于两段缓和曲线长之和（Ls1+Ls2），圆曲线长度不能为负！";
  if (!problem.empty()) {
    msgs.Show({problem, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    res.status = IntersectionStatus::Invalid;
    return res;
  }
  // s signs every radius: positive for a right turn, negative for a left one.
  const double s = in.turnRight ? 1.0 : -1.0;
  // A complete spiral runs from a straight to the full radius and needs no parameter. An
  // incomplete one needs at least one parameter box; otherwise only the NoParameters status is
  // returned, with empty columns.
  if (in.complete) {
    a1 = a2 = 0;
  } else if (in.a1.empty() && in.a2.empty()) {
    res.status = IntersectionStatus::NoParameters;
    return res;
  }

  // Start point ZH (ZY).
  double k0 = k, x0 = x, y0 = y;
  // The tangent is walked back from the intersection point at the reversed azimuth with no
  // curvature; its end is ZH, whose station is T1 lower.
  if (in.fromIntersection) {
    k0 = k - t1;
    const End back = ElementEnd(mxk, t1, x, y, alpha + 180, 0, 0);
    x0 = back.x;
    y0 = back.y;
  }
  // First spiral to HY.
  double rho1s = 0, rho1e = 0;
  End hy{x0, y0, alpha};
  // Without a first spiral, HY coincides with ZH and the arc starts at the entry azimuth.
  if (ls1 != 0) {
    rho1e = s * r;
    rho1s = SpiralEndRadius(s, r, a1, ls1);
    hy = ElementEnd(mxk, ls1, x0, y0, alpha, rho1s, rho1e);
  }
  // Arc to YH.
  const double lc = l - ls1 - ls2;
  const End yh = ElementEnd(mxk, lc, hy.x, hy.y, hy.azimuthDms, s * r, s * r);
  // Second spiral to HZ.
  double rho2s = 0, rho2e = 0;
  End hz = yh;
  if (ls2 != 0) {
    rho2s = s * r;
    rho2e = SpiralEndRadius(s, r, a2, ls2);
    hz = ElementEnd(mxk, ls2, yh.x, yh.y, yh.azimuthDms, rho2s, rho2e);
  }

  auto& [zhCol, hyCol, yhCol, hzCol] = res.columns;
  // With no first spiral the ZH column stays empty under a blank heading, and the arc column is
  // headed ZY.
  if (ls1 == 0) {
    res.headings[0] = "";
    res.headings[1] = "ZY点线元要素";
  } else {
    zhCol = {Station(k0), Station(k0 + ls1), Dp(x0, 4), Dp(y0, 4), FormatGeneral(alpha), Dp(rho1s, 6), Dp(rho1e, 6)};
    res.headings[0] = "ZH点线元要素";
    res.headings[1] = "HY点线元要素";
  }
  hyCol = {Station(k0 + ls1), Station(k0 + l - ls2), Dp(hy.x, 4), Dp(hy.y, 4), FormatGeneral(hy.azimuthDms),
           Dp(s * r, 6), Dp(s * r, 6)};
  // With no second spiral the arc ends at YZ. That point fills the third column with the arc's end
  // azimuth, and the fourth column and heading stay empty.
  if (ls2 == 0) {
    yhCol = {Station(k0 + l), "", Dp(hz.x, 4), Dp(hz.y, 4), FormatGeneral(yh.azimuthDms), "", ""};
    res.headings[2] = "YZ点线元要素";
    res.headings[3] = "";
    return res;
  }
  yhCol = {Station(k0 + l - ls2), Station(k0 + l), Dp(yh.x, 4), Dp(yh.y, 4), FormatGeneral(yh.azimuthDms),
           Dp(rho2s, 6), Dp(rho2e, 6)};
  // HZ has no end station or radii, because it starts the following straight.
  hzCol = {Station(k0 + l), "", Dp(hz.x, 4), Dp(hz.y, 4), FormatGeneral(hz.azimuthDms), "", ""};
  res.headings[2] = "YH点线元要素";
  res.headings[3] = "HZ点线元要素";
  return res;
}

// Values are comma-separated in column order; an empty box is written as 0, any other as its
// number in general form.
std::string ElementFileLine(const ElementColumn& column) {
  std::string line;
  for (size_t i = 0; i < column.size(); ++i) {
    if (i) line += ",";
    line += column[i].empty() ? "0" : FormatGeneral(BoxNumber(column[i]));
  }
  return line;
}

bool SaveIntersectionElements(const std::filesystem::path& file, const ElementGrid& columns, Messages& msgs) {
  std::string text;
  for (size_t c = 0; c < columns.size(); ++c) {
    // The ZH and HZ columns are skipped when their first box is empty, that is when their spiral
    // is absent; the second and third columns are always written.
    if ((c == 0 || c == 3) && columns[c][0].empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += ElementFileLine(columns[c]);
  }
  std::string error;
  if (!AppendTextLine(file, text, &error)) {
    msgs.Show({error, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return false;
  }
  msgs.Show({"交点转线元数据保存完毕，请自行查看！", "提示", MsgIcon::Information, MsgButtons::Ok});
  return true;
}

std::vector<LineElement> ElementsFromColumns(const ElementGrid& columns) {
  std::vector<LineElement> out;
  // Only the first three columns can become elements. A YZ column has an empty end station and is
  // skipped by the test below, like an empty ZH column.
  for (size_t c = 0; c < 3; ++c) {
    const auto& col = columns[c];
    if (col[0].empty() || col[1].empty()) continue;
    LineElement e{BoxNumber(col[0]), BoxNumber(col[1]), BoxNumber(col[2]), BoxNumber(col[3]),
                  BoxNumber(col[4]), BoxNumber(col[5]), BoxNumber(col[6])};
    if (e.k1 == e.k0) continue;  // an arc of no length between two spirals
    out.push_back(e);
  }
  return out;
}

std::string AppendProblem(const std::vector<LineElement>& table, const std::vector<LineElement>& elements) {
  // Every new element must run forward in station before any joining is checked.
  for (size_t i = 0; i < elements.size(); ++i)
    if (!(elements[i].k1 > elements[i].k0))
      return "追加的第" + std::to_string(i + 1) + "个线元：终点桩号必须大于起点桩号！";
  // An empty table, or nothing to append, needs no joining check.
  if (table.empty() || elements.empty()) return {};
  const LineElement& last = table.back();
  const LineElement& first = elements.front();
  // Joining needs the stations to agree within 1 mm. The table's last element, recomputed at its
  // end station with zero offset, must also end within 1 mm of the first new start.
  if (std::fabs(last.k1 - first.k0) > 0.001)
    return "平曲线参数表最后一个线元的终点桩号" + FormatGeneral(last.k1) + "与追加线元的起点桩号" +
           FormatGeneral(first.k0) + "不相接，不能追加！";
  const ElementResult end = ComputeElementPoint(last, last.k1, 0, 90);
  const double gap = std::hypot(end.centreX - first.x0, end.centreY - first.y0);
  if (!(gap <= 0.001))
    return "平曲线参数表最后一个线元的终点坐标与追加线元的起点坐标相差" + FormatFixed(gap, 4) +
           "m，不相接，不能追加！";
  return {};
}

bool AppendToProjectAlignment(Workspace& ws, const ElementGrid& columns, Messages& msgs) {
  if (ws.CurrentProject.empty()) {
    msgs.Show({"请先在主界面选择项目！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return false;
  }
  const auto elements = ElementsFromColumns(columns);
  if (elements.empty()) {
    msgs.Show({"没有可追加的线元，请先计算转换！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return false;
  }
  const auto file = ws.ParamFile(kAlignmentFile);
  std::string question = "将" + std::to_string(elements.size()) + "个线元追加到项目“" + ws.CurrentProject +
                         "”的平曲线参数表末尾？\r\n（HZ/YZ点是后续直线的起点，其终点桩号未知，不追加。）";
  // The join is checked before the confirmation, so elements that do not join are refused without
  // a question.
  const std::string problem = AppendProblem(ReadAlignment(file), elements);
  if (!problem.empty()) {
    msgs.Show({problem, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return false;
  }
  if (!msgs.Confirm(question, "提示", MsgButtons::OkCancel)) return false;
  std::string text;
  for (const auto& e : elements) {
    if (!text.empty()) text += "\r\n";
    // Each element becomes one line in the alignment table's format, and all the lines are
    // appended in one write.
    text += AlignmentLine(e);
  }
  std::string error;
  if (!AppendTextLine(file, text, &error)) {
    msgs.Show({error, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return false;
  }
  msgs.Show({"已将" + std::to_string(elements.size()) + "个线元追加到平曲线参数表！", "提示", MsgIcon::Information,
             MsgButtons::Ok});
  return true;
}

}  // namespace rs
