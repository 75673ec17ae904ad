/*
 * Turns line-element rows, profile points and chain breaks into LandXML 1.2 text and writes that
 * text to a file. LandXmlText builds the whole document as one string. Each row becomes a Line,
 * Curve or Spiral according to its end radii, and its end point comes from ComputeElementPoint,
 * not from the table. The station equations follow, then the vertical profile when there are at
 * least two points. ExportLandXml reads the project's parameter files and checks the break file
 * against the alignment's station range. It writes atomically only when every step has succeeded,
 * and reports each failure through Messages.
 */
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/xml_tree.h"
#include "exchange/landxml.h"
#include "exchange/landxml_internal.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

using namespace landxml;

// Direction attribute: azimuth from north in decimal degrees, [0, 360).
std::string Dir(double rad) {
  // fmod keeps the sign of its argument, so -90° stays -90, and the next line lifts it to 270.
  double deg = std::fmod(rad * 180.0 / M_PI, 360.0);
  if (deg < 0) deg += 360.0;
  return Fixed(deg, 9);
}

std::string PointXml(const char* tag, double x, double y) {
  return std::string("<") + tag + ">" + Fixed(x, 6) + " " + Fixed(y, 6) + "</" + tag + ">";
}

}  // namespace

std::string LandXmlText(const std::string& name, const std::vector<LineElement>& elements,
                        const std::vector<ProfilePoint>& profile, const std::vector<ChainBreak>& breaks,
                        std::string* error) {
  // The current local date and time fill the date and time attributes of the root element.
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  std::strftime(time, sizeof time, "%H:%M:%S", &tm);

  const std::string n = XmlEscape(name);
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += std::string("<LandXML xmlns=\"") + kNamespace + "\" version=\"1.2\" date=\"" + date + "\" time=\"" + time +
       "\">\n";
  x += "  <Units>\n    <Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
       "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\" angularUnit=\"decimal degrees\" "
       "directionUnit=\"decimal degrees\"/>\n  </Units>\n";
  x += "  <Application name=\"线路放样\" manufacturer=\"线路放样\"/>\n";
  double length = 0;
  // The alignment length is the sum of each row's station span; a gap or overlap between rows adds
  // nothing.
  for (const auto& e : elements) length += std::fabs(e.k1 - e.k0);
  x += "  <Alignments>\n";
  x += "    <Alignment name=\"" + n + "\" length=\"" + Num(length) + "\" staStart=\"" +
       Num(elements.empty() ? 0 : elements.front().k0) + "\">\n";
  x += "      <CoordGeom>\n";
  for (size_t i = 0; i < elements.size(); ++i) {
    const LineElement& e = elements[i];
    const double len = std::fabs(e.k1 - e.k0);
    const double th0 = DmsToRadians(e.azimuth);
    const double k1 = Curvature(e.r1), k2 = Curvature(e.r2);
    // The tangent change over an element whose curvature varies linearly is its length times the
    // mean of the end curvatures: end curvatures 0 and 0.002 1/m over 100 m give 0.1 rad.
    const double th1 = th0 + len * (k1 + k2) / 2;
    // The end point is evaluated at k1 with zero offset, so it matches what the program itself
    // computes from the same row.
    ElementResult end = ComputeElementPoint(e, e.k1, 0, 90);
    const std::string common = " staStart=\"" + Num(e.k0) + "\" length=\"" + Num(len) + "\"";
    const std::string se = PointXml("Start", e.x0, e.y0);
    const std::string ee = PointXml("End", end.centreX, end.centreY);
    if (e.r1 == 0 && e.r2 == 0) {
      x += "        <Line" + common + " dir=\"" + Dir(th0) + "\">" + se + ee + "</Line>\n";
    } else if (e.r1 == e.r2) {
      // A positive r1 turns right (rot cw). The centre lies r metres from the start, a quarter
      // turn from the start tangent toward the side of the turn. delta is the swept angle len/r in
      // degrees.
      const double r = std::fabs(e.r1);
      const double side = e.r1 > 0 ? 1 : -1;
      const double cx = e.x0 + r * std::cos(th0 + side * M_PI / 2), cy = e.y0 + r * std::sin(th0 + side * M_PI / 2);
      x += "        <Curve" + common + " rot=\"" + (side > 0 ? "cw" : "ccw") + "\" radius=\"" + Num(r) +
           "\" crvType=\"arc\" dirStart=\"" + Dir(th0) + "\" dirEnd=\"" + Dir(th1) + "\" delta=\"" +
           Fixed(len / r * 180 / M_PI, 9) + "\">" + se + PointXml("Center", cx, cy) + ee + "</Curve>\n";
    } else {
      // A clothoid whose curvature changes sign passes through zero curvature inside the element,
      // but a Spiral carries a single rot, so the export stops and returns an empty string with
      // the reason.
      if (k1 * k2 < 0) {
        if (error)
          *error = "第" + std::to_string(i + 1) + "个线元是曲率变号的缓和曲线（起点半径 " + Num(e.r1) +
                   "，终点半径 " + Num(e.r2) + "），LandXML无法表示";
        return {};
      }
      // No sign change reaches this point, so the sign of the mean curvature is also the sign of
      // each non-zero end.
      const bool right = k1 + k2 > 0;
      auto radius = [](double r) { return r == 0 ? std::string("INF") : Num(std::fabs(r)); };
      std::string pi;
      // PI: where the start and end tangents meet.
      const double defl = th1 - th0;
      // The PI is written only when the two tangents are not parallel; at a deflection near zero
      // or near a multiple of pi, det below would vanish.
      if (std::fabs(defl) > 1e-9 && std::fabs(std::sin(defl)) > 1e-9) {
        const double dx = end.centreX - e.x0, dy = end.centreY - e.y0;
        const double ux = std::cos(th0), uy = std::sin(th0), vx = std::cos(th1), vy = std::sin(th1);
        // e0 + a u = end - b v  ->  a u + b v = d
        const double det = ux * vy - uy * vx;
        // Cramer's rule gives a. With the start tangent north u=(1,0), the end tangent east
        // v=(0,1) and the end at d=(50,60), det is 1 and a is 50, so the PI lies 50 m north of the
        // start.
        const double a = (dx * vy - dy * vx) / det;
        pi = PointXml("PI", e.x0 + a * ux, e.y0 + a * uy);
      }
      x += "        <Spiral" + common + " rot=\"" + (right ? "cw" : "ccw") + "\" radiusStart=\"" + radius(e.r1) +
           "\" radiusEnd=\"" + radius(e.r2) + "\" spiType=\"clothoid\" dirStart=\"" + Dir(th0) + "\" dirEnd=\"" +
           Dir(th1) + "\">" + se + pi + ee + "</Spiral>\n";
    }
  }
  x += "      </CoordGeom>\n";
  // staInternal: the continuous station of the tables at each break.
  StationEquation eq(breaks);
  for (size_t i = 0; i < breaks.size(); ++i)
    x += "      <StaEquation staBack=\"" + Num(breaks[i].back) + "\" staAhead=\"" + Num(breaks[i].ahead) +
         "\" staInternal=\"" + Num(RoundHalfEven(eq.BreakContinuous(i), 6)) + "\"/>\n";
  // A profile needs at least two points to have any grade; with fewer, the Profile element is left
  // out and the result reports 0 PVIs.
  if (profile.size() >= 2) {
    x += "      <Profile name=\"" + n + "\">\n        <ProfAlign name=\"" + n + "\">\n";
    for (size_t k = 0; k < profile.size(); ++k) {
      const ProfilePoint& p = profile[k];
      const std::string pos = Num(p.station) + " " + Num(p.elevation);
      const double r = std::fabs(p.radius);
      // The first point, the last point and any point without a radius are written as plain PVIs,
      // because a vertical curve needs a grade on each side.
      if (k == 0 || k + 1 == profile.size() || r == 0) {
        x += "          <PVI>" + pos + "</PVI>\n";
        continue;
      }
      const double g1 = (p.elevation - profile[k - 1].elevation) / (p.station - profile[k - 1].station);
      const double g2 = (profile[k + 1].elevation - p.elevation) / (profile[k + 1].station - p.station);
      const double dg = std::fabs(g2 - g1);
      if (dg == 0) {
        // No change of grade: the length is 0, the radius is kept as a circle's.
        x += "          <CircCurve length=\"0\" radius=\"" + Num(r) + "\">" + pos + "</CircCurve>\n";
      } else {
        // For a parabola, length = radius times the change of grade: R 10000 between +2% and -1%
        // gives 300 m.
        x += "          <ParaCurve length=\"" + Num(r * dg) + "\">" + pos + "</ParaCurve>\n";
      }
    }
    x += "        </ProfAlign>\n      </Profile>\n";
  }
  x += "    </Alignment>\n  </Alignments>\n</LandXML>\n";
  return x;
}

fs::path DefaultLandXmlExportPath(const Workspace& ws) {
  // UniqueFileName picks a name not yet taken in the result folder, so an earlier export is kept.
  return UniqueFileName(ws.ResultFolder(), "线路【" + ws.CurrentProject + "】", ".xml");
}

LandXmlExportResult ExportLandXml(const Workspace& ws, Messages& msgs, const fs::path& file) {
  LandXmlExportResult res;
  res.file = file;
  std::vector<LineElement> elements = ReadAlignment(ws.ParamFile(kAlignmentFile));
  std::vector<ProfilePoint> profile = ReadProfile(ws.ParamFile(kProfileFile));
  // An empty alignment is refused before the break check, which needs the first and last stations.
  if (elements.empty()) {
    res.error = "平曲线参数为空，没有可导出的线形";
    msgs.Error(res.error);
    return res;
  }
  // The break file is checked as every computation checks it: a break the
  // tables cannot place is not exported.
  const fs::path breakFile = ws.ParamFile(kChainBreakFile);
  if (std::string problem = CheckChainBreakFile(breakFile, elements.front().k0, elements.back().k1);
      !problem.empty()) {
    res.error = problem;
    msgs.Error(res.error);
    return res;
  }
  std::vector<ChainBreak> breaks = ReadChainBreaks(breakFile);
  // When LandXmlText returns empty it has already put the reason in res.error.
  std::string text = LandXmlText(ws.CurrentProject, elements, profile, breaks, &res.error);
  if (text.empty()) {
    msgs.Error(res.error);
    return res;
  }
  // WriteFileAtomic puts its reason in res.error, and the message shown wraps that reason with the
  // file path.
  if (!WriteFileAtomic(file, text, &res.error)) {
    msgs.Error("写入失败：" + PathToUtf8(file) + "（" + res.error + "）");
    return res;
  }
  res.written = true;
  res.elements = static_cast<int>(elements.size());
  // This follows LandXmlText: with fewer than two profile points no profile is written, so none
  // are counted.
  res.pvis = profile.size() >= 2 ? static_cast<int>(profile.size()) : 0;
  res.equations = static_cast<int>(breaks.size());
  return res;
}

}  // namespace rs
