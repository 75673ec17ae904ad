/*
 * Builds a circular arc from its two end points and a signed radius, and serves the drawing and
 * stake-table actions from the ArcState that construction fills. ConstructArc must run first.
 * DrawArc and DrawArcPoint only read that state, and ArcBatchWorkbook rounds its length. Point and
 * azimuth work goes through the shared Mxk object, whose InverseRecord and StakeRecord hold the
 * last call's results, so each result is read right after its call.
 */
#include "calculators/circular_arc.h"

#include <cmath>
#include <vector>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "sheet/workbook_file.h"
#include "core/station_run.h"

namespace rs {

namespace {
double R4(double v) { return RoundHalfEven(v, 4); }
// A two-vertex polyline between survey points, in drawing coordinates rounded to 4 decimals.
void Segment(Cad& cad, double xa, double ya, double xb, double yb) {
  // The drawing takes east before north, so each vertex passes Y first and X second.
  cad.CadPolyline({R4(ya), R4(xa), R4(yb), R4(xb)});
}
}  // namespace

ArcResult ConstructArc(const ArcInput& in, Mxk& mxk, Messages& msgs) {
  ArcResult res;
  // All seven boxes are required; an empty one leaves res.ok false and every result text empty.
  if (in.x1.empty() || in.y1.empty() || in.x2.empty() || in.y2.empty() || in.r.empty() || in.l.empty() ||
      in.d.empty()) {
    msgs.Show({"缺少数据，请输入完整数据！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return res;
  }
  ArcState& a = res.state;
  a.x1 = TextToNumber(in.x1);
  a.y1 = TextToNumber(in.y1);
  a.x2 = TextToNumber(in.x2);
  a.y2 = TextToNumber(in.y2);
  a.r = TextToNumber(in.r);
  const double length = TextToNumber(in.l), offset = TextToNumber(in.d);
  // A zero radius would divide by zero in the half-angle arcsine below.
  if (a.r == 0) {
    msgs.Show({"“半径R”不能为0（右转为正，左转为负）！", "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return res;
  }

  // Cell(1) of the inverse record is the chord length and Cell(2) its azimuth; both are read
  // before the next Mxk call overwrites the record.
  mxk.PointInverse(a.x1, a.y1, a.x2, a.y2);
  const double chord = mxk.InverseRecord.Cell(1);
  a.chordAzimuth = mxk.InverseRecord.Cell(2);
  if (chord == 0) {
    msgs.Show({"起点与终点坐标相同，无法确定圆弧！", "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return res;
  }
  // A chord longer than the diameter has no arc, because chord/(2|R|) would exceed 1 in the
  // arcsine.
  if (chord > 2 * std::fabs(a.r)) {
    msgs.Show({"数据必须真是存在，且起终点距离≤圆直径！", "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return res;
  }
  // Half the chord over |R| is the sine of half the central angle. For example, chord 10 and R 10
  // give α = 2·asin(0.5) = π/3 and s = 10.472.
  a.alpha = 2 * ArcSin(std::fabs(chord / 2 / a.r));
  // The longer arc shares the chord and takes the rest of the circle, 2π − α; in the example that
  // is 5π/3 and s = 52.360.
  if (in.longer) a.alpha = kTwoPi - a.alpha;
  a.s = a.alpha * std::fabs(a.r);
  const double sign = SignOf(a.r);
  // The start tangent turns from the chord by half the central angle against the turn. For R > 0
  // it lies α/2 anticlockwise of the chord azimuth.
  a.theta0 = NormalizeRadians(a.chordAzimuth - sign * a.alpha / 2);
  a.theta0Dms = RadiansToDms(a.theta0);
  // The centre lies a quarter turn from the start tangent, to the right for R > 0 and to the left
  // for R < 0.
  a.toCentre = NormalizeRadians(a.theta0 + sign * kHalfPi);
  a.xc = PolarCoordinate(a.x1, a.y1, std::fabs(a.r), a.toCentre, 1);
  a.yc = PolarCoordinate(a.x1, a.y1, std::fabs(a.r), a.toCentre, 2);
  const double tangent = std::fabs(a.r) * std::tan(a.alpha / 2);  // negative beyond a half circle
  a.xj = PolarCoordinate(a.x1, a.y1, tangent, a.theta0, 1);
  a.yj = PolarCoordinate(a.x1, a.y1, tangent, a.theta0, 2);
  // Mxk treats the arc as one element from 0 to s. The element starts at the start point with
  // tangent θ0 and the same radius at both ends. It returns the point at the typed arc length and
  // offset.
  mxk.ElementPoint(length, offset, 90, 0, a.s, a.x1, a.y1, a.theta0Dms, a.r, a.r);
  a.xp = mxk.StakeRecord.Cell(1);
  a.yp = mxk.StakeRecord.Cell(2);

  res.ok = true;
  res.arcLength = FormatFixed(a.s, 4);
  res.centreX = FormatFixed(a.xc, 4);
  res.centreY = FormatFixed(a.yc, 4);
  res.pointX = FormatFixed(a.xp, 4);
  res.pointY = FormatFixed(a.yp, 4);
  res.pointAzimuth = mxk.StakeRecord.azimuthText;
  // The batch range defaults to the whole arc; its end uses the same 3 decimals that
  // ArcBatchWorkbook's closing test allows for.
  res.batchFrom = "0";
  res.batchTo = FormatFixed(a.s, 3);
  return res;
}

void DrawArc(const ArcState& a, Cad& cad) {
  cad.CadOpen();
  if (cad.CadFailed) return;
  cad.CadUseLayer(6);
  Segment(cad, a.x1, a.y1, a.xc, a.yc);
  Segment(cad, a.x2, a.y2, a.xc, a.yc);
  Segment(cad, a.x1, a.y1, a.xj, a.yj);
  Segment(cad, a.x2, a.y2, a.xj, a.yj);
  cad.CadUseLayer(2);
  Segment(cad, a.x1, a.y1, a.x2, a.y2);
  Segment(cad, a.xj, a.yj, a.xc, a.yc);
  cad.CadUseLayer(1);
  // Drawing angles run anticlockwise from east, so an azimuth θ becomes π/2 − θ. The
  // centre-to-start radius then lies at π − θ0 for a right turn and 2π − θ0 for a left one. The
  // arc is drawn anticlockwise, so a right-hand arc ends at the start point and a left-hand arc
  // begins there.
  const double start = a.r > 0 ? kPi - a.theta0 - a.alpha : kTwoPi - a.theta0;
  const double end = a.r > 0 ? kPi - a.theta0 : kTwoPi - a.theta0 + a.alpha;
  Cad::SetColor(cad.AddArc({a.yc, a.xc, 0}, std::fabs(a.r), start, end), 1);
  cad.CadUseLayer(3);
  cad.ZoomExtents();
}

void DrawArcPoint(const ArcState& a, Cad& cad) {
  cad.CadOpen();
  if (cad.CadFailed) return;
  cad.CadUseLayer(4);
  cad.CadPointV({R4(a.yp), R4(a.xp), 0});
  // PDMODE and PDSIZE are drawing-wide settings, so they restyle every point in the drawing, not
  // only this one.
  cad.SetVariable("PDMODE", 2);
  cad.SetVariable("PDSIZE", 2);
  cad.CadUseLayer(3);
  cad.ZoomExtents();
}

std::optional<Workbook> ArcBatchWorkbook(ArcState& a, const ArcBatchInput& in, Mxk& mxk, Messages& msgs) {
  if (in.fromStation.empty() || in.toStation.empty() || in.edgeOffset.empty() || in.interval.empty()) {
    msgs.Show({"缺少批量计算数据，请输入起点桩号、终点桩号、偏距、桩间距！", "提示", MsgIcon::Information,
               MsgButtons::Ok});
    return std::nullopt;
  }
  // Only the offset's size is kept; the rows below use −d for the left edge and +d for the right.
  const double kb = TextToNumber(in.fromStation), ke = TextToNumber(in.toStation), d = std::fabs(TextToNumber(in.edgeOffset));
  const double step = TextToNumber(in.interval);
  // A zero interval is refused here, before it is used as the divisor of the row estimate below.
  if (step == 0) {
    msgs.Show({"桩间距不能为0，请输入桩间距！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return std::nullopt;
  }
  // The range over the interval estimates the data rows. Subtracting 6 leaves room for the three
  // heading rows and the rows under the data.
  if ((ke - kb) / step > kMaxRows - 6) {
    msgs.Show({"桩数超过表格的最大行数，请加大桩间距！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return std::nullopt;
  }
  const double azimuth = RadiansToDms(a.theta0);
  // The length is rounded in the shared state, so the element end and the closing station below
  // both use the shown 4-decimal length.
  a.s = RoundHalfEven(a.s, 4);

  Workbook book = Workbook::Add(1);
  Worksheet& ws = *book.Worksheets("sheet1");
  ws.SetName("圆弧批量计算");
  ws.Columns("A").SetColumnWidth(5);
  ws.Columns("B:H").SetColumnWidth(15);
  ws.Columns("I").SetColumnWidth(18);
  ws.Columns("C:H").SetNumberFormatLocal("0.000");
  ws.Columns("A:M").SetFontSize(11);
  ws.Cells().SetHorizontalAlignment(kXlCenter);
  ws.Cells().SetVerticalAlignment(kXlCenter);
  ws.Range("A1:I1").Merge();
  ws.Range("A1").SetText("圆弧批量计算坐标表").SetFontSize(16);
  ws.Range("A2:A3").Merge();
  ws.Range("A2").SetText("序号");
  ws.Range("B2:B3").Merge();
  ws.Range("B2").SetText("桩号");
  const std::string dText = FormatGeneral(d);
  ws.Range("C2:D2").Merge();
  ws.Range("C2").SetText("左边桩" + dText + "米");
  ws.Range("E2:F2").Merge();
  ws.Range("E2").SetText("中桩");
  ws.Range("G2:H2").Merge();
  ws.Range("G2").SetText("右边桩" + dText + "米");
  ws.Range("I2:I3").Merge();
  ws.Range("I2").SetText("切线方位角");
  for (int col : {3, 5, 7}) {
    ws.Cells(3, col).SetText("X坐标");
    ws.Cells(3, col + 1).SetText("Y坐标");
  }

  // The element starts at station kb, so table stations are chainages with the arc's start at K1.
  const LineElement element{kb, kb + a.s, a.x1, a.y1, azimuth, a.r, a.r};
  // Stations are counted rather than accumulated; when the range reaches the
  // arc's end (to the 3 decimals the end box shows), the end point closes the table.
  const StationRun run{kb, ke, step};
  const int count = RunCount(run);
  std::vector<double> stations;
  for (int i = 0; i < count; ++i) stations.push_back(RunStation(run, i));
  const double arcEnd = kb + a.s;
  // For example, with kb 0, s 10.4720 and ke 10.472, the end 10.472 is appended after the last run
  // station. With ke 10 it lies beyond the range and is left out. The 1e-6 test stops a duplicate
  // when a run station already hits the end.
  if (step > 0 && ke >= arcEnd - 0.0005 && (stations.empty() || stations.back() < arcEnd - 1e-6))
    stations.push_back(arcEnd);
  int row = 4;
  for (double k : stations) {
    auto R3 = [](double v) { return RoundHalfEven(v, 3); };
    // Each station needs two Mxk calls. The −d call fills StakeRecord with the left edge and
    // CentreRecord with the centre line. The +d call then gives the right edge and the tangent
    // azimuth text.
    mxk.ElementPoint(k, -d, 90, element);
    ws.Cells(row, 1).SetValue(static_cast<double>(row - 3));
    ws.Cells(row, 2).SetText(FormatStation(k, "K"));
    ws.Cells(row, 3).SetValue(R3(mxk.StakeRecord.x));
    ws.Cells(row, 4).SetValue(R3(mxk.StakeRecord.y));
    ws.Cells(row, 5).SetValue(R3(mxk.CentreRecord.x));
    ws.Cells(row, 6).SetValue(R3(mxk.CentreRecord.y));
    mxk.ElementPoint(k, d, 90, element);
    ws.Cells(row, 7).SetValue(R3(mxk.StakeRecord.x));
    ws.Cells(row, 8).SetValue(R3(mxk.StakeRecord.y));
    ws.Cells(row, 9).SetText(mxk.StakeRecord.azimuthText);
    ++row;
  }
  const std::string last = std::to_string(row + 1);  // two rows below the last data row
  ws.Range("A2:I" + last).SetBordersLineStyle(kXlContinuous);
  ws.Range("A4:I" + last).SetFontColorIndex(5);
  return book;
}

std::optional<std::filesystem::path> ArcBatch(ArcState& arc, const ArcBatchInput& in, Mxk& mxk,
                                              const std::filesystem::path& folder, Messages& msgs) {
  auto book = ArcBatchWorkbook(arc, in, mxk, msgs);
  if (!book) return std::nullopt;
  std::string error;
  auto path = SaveWorkbookUnique(*book, folder, kArcBatchStem, &error);
  if (!path) msgs.Show({error, "错误提示", MsgIcon::Critical, MsgButtons::Ok});
  return path;
}

}  // namespace rs
