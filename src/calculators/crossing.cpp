/*
 * Lays out an at-grade crossing of two straight roads from the crossing point, the main-road
 * azimuth, the side road's right angle, four corner radii and two full widths. ComputeCrossing
 * checks the boxes and fills points 1 to 28. DrawCrossing and CrossingStakeWorkbook only read that
 * geometry. RunCrossing chains them, refusing a zero interval or an oversized table before it
 * opens the drawing. Each corner curve is staked as one arc element through the shared Mxk object,
 * whose StakeRecord is read straight after each call.
 */
#include "calculators/crossing.h"

#include <cmath>

#include "calculators/calc_common.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "sheet/workbook_file.h"

namespace rs {

namespace {

// A unit vector for an azimuth: X is north, so the cosine goes to x and the sine to y.
SurveyPoint Dir(double a) { return {std::cos(a), std::sin(a)}; }
SurveyPoint operator+(SurveyPoint a, SurveyPoint b) { return {a.x + b.x, a.y + b.y}; }
SurveyPoint operator-(SurveyPoint a, SurveyPoint b) { return {a.x - b.x, a.y - b.y}; }
SurveyPoint operator*(double k, SurveyPoint a) { return {k * a.x, k * a.y}; }

double R4(double v) { return RoundHalfEven(v, 4); }

// Vertices go to the drawing east first, as (Y, X), each rounded to 4 decimals.
void Line(Cad& cad, const SurveyPoint& a, const SurveyPoint& b) { cad.CadPolyline({R4(a.y), R4(a.x), R4(b.y), R4(b.x)}); }

void Error(Messages& msgs, const std::string& text) {
  msgs.Show({text, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
}

// One corner curve for the stake table: the tangent point it starts from, the tangent azimuth
// there, which radius it uses, its arc length and the station prefix.
struct CornerBlock {
  int start;        // point number of the start
  double azimuth;   // radians
  int radius;       // 0..3
  double length;
  const char* prefix;
};

// Corners A and C span the angle β between the roads, and B and D span its supplement π − β. Their
// lengths are R·β and R·(π − β); for example, β 90° and R 15 give 23.562 m at every corner.
std::array<CornerBlock, 4> CornerBlocks(const CrossingGeometry& g) {
  const double th = g.theta, be = g.beta;
  return {{{6, th + kPi, 0, g.radius[0] * be, "AK"},
           {11, th + be + kPi, 1, g.radius[1] * (kPi - be), "BK"},
           {15, th, 2, g.radius[2] * be, "CK"},
           {18, th + be, 3, g.radius[3] * (kPi - be), "DK"}}};
}

// Rows a block writes: the interval's stations and the end once more.
double BlockRows(double length, double interval) {
  // The estimate counts floor(length/interval) + 1 stations plus the repeated end; length 23.562
  // and interval 5 give 4 + 1 + 1 = 6. A negative interval counts 0 stations unless the length is
  // not positive.
  const double n = interval > 0 ? std::floor(length / interval) + 1 : (length <= 0 ? 1 : 0);
  return n + 1;
}

}  // namespace

std::optional<CrossingGeometry> ComputeCrossing(const CrossingInput& in, Messages& msgs) {
  // Eleven boxes are required; the stake-table flag is not one of them.
  for (const std::string* box : {&in.x0, &in.y0, &in.theta, &in.beta, &in.r1, &in.r2, &in.r3, &in.r4, &in.interval,
                                 &in.l1, &in.l2})
    if (box->empty()) {
      Error(msgs, "请输入全部数据后再计算！");
      return std::nullopt;
    }
  // Angles, radii and widths that cannot make a crossing are refused by field.
  const double thetaDms = TextToNumber(in.theta), betaDms = TextToNumber(in.beta);
  std::string problem;
  // The hint text "格式:D.MMSS" left in an angle box is no angle (it would read as 0).
  if (!ParseNumberStrict(in.theta)) problem = "请输入“主线方位角”（格式D.MMSS）！";
  if (problem.empty() && !ParseNumberStrict(in.beta)) problem = "请输入“副线右夹角”（格式D.MMSS）！";
  if (problem.empty()) problem = AzimuthProblem(thetaDms, "主线方位角");
  if (problem.empty()) problem = DmsProblem(betaDms, "副线右夹角");
  // β must lie strictly between 0° and 180°: at either end the roads are parallel and the
  // divisions by sin β below fail.
  if (problem.empty() && !(betaDms > 0 && betaDms < 180))
    problem = "“副线右夹角”必须大于0°且小于180°！";
  const char* radiusNames[] = {"左前R1", "右前R2", "右后R3", "左后R4"};
  const std::string* radiusBoxes[] = {&in.r1, &in.r2, &in.r3, &in.r4};
  // Each check runs only while no problem has been found, so the first failing field is the one
  // reported.
  for (int i = 0; i < 4 && problem.empty(); ++i)
    if (!(TextToNumber(*radiusBoxes[i]) > 0)) problem = "“" + std::string(radiusNames[i]) + "”必须大于0！";
  if (problem.empty() && !(TextToNumber(in.l1) >= 0)) problem = "“主线全宽 L1”不能为负数！";
  if (problem.empty() && !(TextToNumber(in.l2) >= 0)) problem = "“副线全宽 L2”不能为负数！";
  if (!problem.empty()) {
    Error(msgs, problem);
    return std::nullopt;
  }
  CrossingGeometry g;
  const SurveyPoint o{TextToNumber(in.x0), TextToNumber(in.y0)};
  g.theta = DmsToRadians(TextToNumber(in.theta));
  g.beta = DmsToRadians(TextToNumber(in.beta));
  g.radius = {TextToNumber(in.r1), TextToNumber(in.r2), TextToNumber(in.r3), TextToNumber(in.r4)};
  g.interval = TextToNumber(in.interval);
  const double l1 = TextToNumber(in.l1), l2 = TextToNumber(in.l2);
  const double th = g.theta, be = g.beta, J = l1 / 2, I = l2 / 2;
  const auto& [r1, r2, r3, r4] = g.radius;
  // u runs along the main road and v along the side road.
  const SurveyPoint u = Dir(th), v = Dir(th + be);
  auto& p = g.p;

  // Centre-line ends, 200 m along each road.
  p[21] = o + 200 * u;
  p[22] = o - 200 * u;
  p[23] = o - 200 * v;
  p[24] = o + 200 * v;
  // Reference points on the centre line of the narrower road.
  SurveyPoint g1, g2;
  double m;
  // The corner centres are placed from points on the narrower road's centre line, with its half
  // width m used at every corner. Those points are shifted along the narrower road by half the
  // width difference over sin β. For example, l1 20, l2 10 and β 90° give a shift of 5 m.
  const bool mainWider = l1 >= l2;
  if (mainWider) {
    const double k = ((l1 - l2) / 2) / std::sin(be);
    g1 = o - k * v;
    g2 = o + k * v;
    m = I;
  } else {
    const double k = ((l2 - l1) / 2) / std::sin(be);
    g1 = o + k * u;
    g2 = o - k * u;
    m = J;
  }
  // Corner curve centres on the corner bisectors.
  p[1] = g1 + ((r1 + m) / std::cos(be / 2)) * Dir(th + be / 2 - kHalfPi);
  p[2] = (mainWider ? g2 : g1) + ((r2 + m) / std::sin(be / 2)) * Dir(th + be / 2);
  p[3] = g2 + ((r3 + m) / std::cos(be / 2)) * Dir(th + be / 2 + kHalfPi);
  p[4] = (mainWider ? g1 : g2) + ((r4 + m) / std::sin(be / 2)) * Dir(th + be / 2 + kPi);
  // Edge ends.
  const SurveyPoint n = Dir(th + kHalfPi), w = Dir(th + be + kHalfPi);
  p[5] = p[21] - J * n;
  p[9] = p[21] + J * n;
  p[20] = p[22] - J * n;
  p[16] = p[22] + J * n;
  p[8] = p[23] - I * w;
  p[17] = p[23] + I * w;
  p[12] = p[24] - I * w;
  p[13] = p[24] + I * w;
  // Tangent points.
  p[6] = p[1] + r1 * Dir(th + kHalfPi);
  p[7] = p[1] + r1 * Dir(th + be + kHalfPi);
  p[10] = p[2] + r2 * Dir(th - kHalfPi);
  p[11] = p[2] + r2 * Dir(th + be + kHalfPi);
  p[14] = p[3] + r3 * Dir(th + be - kHalfPi);
  p[15] = p[3] + r3 * Dir(th - kHalfPi);
  p[18] = p[4] + r4 * Dir(th + be - kHalfPi);
  p[19] = p[4] + r4 * Dir(th + kHalfPi);
  // Corner vertices where the two edge lines of a corner meet.
  p[25] = p[1] + (r1 / std::cos(be / 2)) * Dir(th + be / 2 + kHalfPi);
  p[26] = p[2] + (r2 / std::sin(be / 2)) * Dir(th + be / 2 - kPi);
  p[27] = p[3] + (r3 / std::cos(be / 2)) * Dir(th + be / 2 - kHalfPi);
  p[28] = p[4] + (r4 / std::sin(be / 2)) * Dir(th + be / 2);
  return g;
}

void DrawCrossing(const CrossingGeometry& g, Cad& cad) {
  const auto& p = g.p;
  const double th = g.theta, be = g.beta;
  cad.CadUseLayer(8);
  std::vector<double> frame;
  for (int i : {25, 26, 27, 28, 25}) {
    frame.push_back(R4(p[i].y));
    frame.push_back(R4(p[i].x));
  }
  cad.CadPolyline(frame);
  cad.CadUseLayer(9);
  Line(cad, p[21], p[22]);
  Line(cad, p[23], p[24]);
  cad.CadLinePolar(R4(p[21].x), R4(p[21].y), th - 2.7925268031909245, 30);
  cad.CadLinePolar(R4(p[21].x), R4(p[21].y), th - 3.4906585039886555, 30);
  cad.CadUseLayer(10);
  auto arc = [&](int centre, int radius, double t1, double t2) {
    cad.CadArc(R4(p[centre].x), R4(p[centre].y), g.radius[static_cast<size_t>(radius)], t1, t2);
  };
  // Each corner is drawn as edge line, arc and edge line, so edge end 5 joins tangent point 6 and
  // tangent point 7 joins edge end 8.
  Line(cad, p[5], p[6]);
  arc(1, 0, th + kPi, th + be + kPi);
  Line(cad, p[7], p[8]);
  Line(cad, p[9], p[10]);
  arc(2, 1, th + be + kPi, th);
  Line(cad, p[11], p[12]);
  Line(cad, p[13], p[14]);
  arc(3, 2, th, th + be);
  Line(cad, p[15], p[16]);
  Line(cad, p[17], p[18]);
  arc(4, 3, th + be, th + kPi);
  Line(cad, p[19], p[20]);
  cad.CadUseLayer(11);
  const char* letters[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) cad.CadTextMiddleCenter(letters[i], p[i + 1].x, p[i + 1].y, 0, 30);
  cad.ZoomExtents();
}

Workbook CrossingStakeWorkbook(const CrossingGeometry& g, Mxk& mxk) {
  Workbook book = Workbook::Add(1);
  Worksheet& ws = *book.Worksheets("sheet1");
  ws.SetName("平交口逐桩坐标 ");
  ws.Columns("A").SetColumnWidth(5);
  ws.Columns("B:E").SetColumnWidth(15);
  ws.Columns("C:D").SetNumberFormatLocal("0.0000");
  ws.Columns("A:M").SetFontSize(11);
  ws.Range("A3:I100").SetFontColor(255);
  ws.Range("A1:E1").Merge();
  ws.Range("A1").SetText("平交口逐桩坐标表").SetFontSize(19);
  ws.Cells().SetHorizontalAlignment(kXlCenter);
  ws.Cells().SetVerticalAlignment(kXlCenter);
  const char* heads[] = {"序号", "桩号", "X坐标", "Y坐标", "备注"};
  for (int c = 1; c <= 5; ++c) ws.Cells(2, c).SetText(heads[c - 1]);

  // last holds the row of the latest stake, so the borders end two rows below the final data row
  // and take in the gaps between blocks.
  int row = 3, last = 2;
  for (const CornerBlock& b : CornerBlocks(g)) {
    const double radius = g.radius[static_cast<size_t>(b.radius)];
    // Each block is one arc element from station 0 to its length, starting at the block's tangent
    // point and azimuth, with the same radius at both ends.
    const LineElement element{0, b.length, g.p[b.start].x, g.p[b.start].y, RadiansToDms(b.azimuth), radius, radius};
    int serial = 1;
    // serial restarts at 1 in each block, while row runs on through the whole sheet.
    auto stake = [&](double t) {
      mxk.ElementPoint(t, 0, 90, element);
      ws.Cells(row, 1).SetValue(static_cast<double>(serial++));
      ws.Cells(row, 2).SetText(FormatStation(t, b.prefix));
      ws.Cells(row, 3).SetValue(FormatFixed(mxk.StakeRecord.x, 4));
      ws.Cells(row, 4).SetValue(FormatFixed(mxk.StakeRecord.y, 4));
      last = row++;
    };
    // The loop steps by the interval, and the end is staked once more even when a step already
    // landed on it. Length 23.562 and interval 5 give 0, 5, 10, 15, 20 and 23.562.
    for (double t = 0; g.interval >= 0 ? t <= b.length : t >= b.length; t += g.interval) stake(t);
    stake(b.length);
    // Two blank rows separate one block from the next.
    row += 2;
  }
  const std::string end = std::to_string(last + 2);
  ws.Range("A2:E" + end).SetBordersLineStyle(kXlContinuous);
  ws.Range("A3:E" + end).SetFontColorIndex(5);
  return book;
}

bool RunCrossing(const CrossingInput& in, Mxk& mxk, Cad& cad, const std::filesystem::path& workbook,
                 Messages& msgs) {
  auto g = ComputeCrossing(in, msgs);
  if (!g) return false;
  if (in.stakeTable) {
    // With a zero interval the stake loop's station would never pass the block length.
    if (g->interval == 0) {
      Error(msgs, "逐桩间距不能为0，请输入逐桩间距！");
      return false;
    }
    double rows = 0;
    // Each block's rows plus its two gap rows are checked before anything is drawn, so a refused
    // table leaves the drawing untouched.
    for (const CornerBlock& b : CornerBlocks(*g)) rows += BlockRows(b.length, g->interval) + 2;
    if (!(rows < kMaxRows - 10)) {
      Error(msgs, "逐桩间距太小，逐桩坐标超过表格的最大行数，请加大逐桩间距！");
      return false;
    }
  }
  // DrawCrossing expects the drawing to be open already.
  cad.CadOpen();
  if (cad.CadFailed) return false;
  DrawCrossing(*g, cad);
  if (in.stakeTable) {
    const auto target = XlsxPathFor(workbook);
    // An existing workbook is replaced only on Yes. On No the drawing stays and completion is
    // still reported.
    const bool replace = !std::filesystem::exists(target) ||
                         msgs.Confirm("“" + PathToUtf8(target.filename()) + "”已存在，是否替换原表格？", "提示",
                                      MsgButtons::YesNo);
    if (replace) {
      std::string error;
      // A failed write is reported, but the run still ends with the completion message and returns
      // true.
      if (!WriteWorkbook(CrossingStakeWorkbook(*g, mxk), target, &error)) Error(msgs, error);
    }
  }
  msgs.Show({"计算绘图完毕，请自行查看！", "线路放样提示", MsgIcon::Information, MsgButtons::Ok});
  return true;
}

}  // namespace rs
