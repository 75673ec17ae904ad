// Reading a LandXML file into a route: units, the plan elements of
// <CoordGeom> fitted into line-element rows and checked against the file's
// points, the profile and the station equations. Nothing here touches the
// project; landxml_project_import.cpp applies a route to it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/xml_tree.h"
#include "exchange/landxml.h"
#include "exchange/landxml_internal.h"

namespace rs {

namespace landxml {

// to_chars writes the shortest text that reads back as the same double (0.1 gives "0.1"). Zero is
// handled first, so -0.0 prints as "0".
std::string Num(double v) {
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // A negative value that rounds to zero loses its sign: -0.0004 at 3 decimals prints "0.000", not
  // "-0.000".
  if (s.starts_with("-") && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace landxml

namespace {

using namespace landxml;

// Reader::Refuse and the checks below throw this. ReadLandXmlRoute catches it and turns it into
// route.error, so any refusal ends the whole read.
struct Refusal {
  std::string message;
};

struct Pt {
  double x = 0, y = 0;  // northing, easting (metres)
};

double Dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Words of an element's text as numbers.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> v;
  size_t i = 0;
  while (true) {
    // Commas separate words just as blanks do. A word that is not a finite number empties the
    // whole result, and callers treat an empty result as no numbers.
    i = text.find_first_not_of(" \t\r\n,", i);
    if (i == std::string::npos) break;
    size_t j = text.find_first_of(" \t\r\n,", i);
    auto n = ParseNumberStrict(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (!n || !std::isfinite(*n)) return {};
    v.push_back(*n);
    if (j == std::string::npos) break;
    i = j;
  }
  return v;
}

struct Reader {
  std::string file;
  // Every length, station, coordinate and radius is multiplied by this as it is read, so every
  // value downstream is in metres.
  double unit = 1;  // metres per file unit
  // Named points of the file's <CgPoints>, for points given as pntRef.
  std::map<std::string, std::vector<double>> named;

  std::string At(const XmlNode& n) const { return file + " 第" + std::to_string(n.line) + "行"; }

  // This never returns. Callers rely on that: Number, for example, dereferences the attribute only
  // after the check that calls it.
  [[noreturn]] void Refuse(const XmlNode& n, const std::string& what) const { throw Refusal{At(n) + " " + what}; }

  double Number(const XmlNode& n, const char* attr) const {
    auto a = n.Attr(attr);
    if (!a) Refuse(n, "<" + n.name + "> 缺少属性 " + attr);
    auto v = ParseNumberStrict(*a);
    if (!v || !std::isfinite(*v)) Refuse(n, "<" + n.name + "> 的属性 " + attr + " 不是数字：" + *a);
    return *v;
  }
  std::optional<double> OptionalNumber(const XmlNode& n, const char* attr) const {
    if (!n.Attr(attr)) return std::nullopt;
    return Number(n, attr);
  }
  // A point child ("northing easting [elevation]"), in metres.
  std::optional<Pt> Point(const XmlNode& parent, const char* child) const {
    const XmlNode* c = parent.Child(child);
    if (!c) return std::nullopt;
    std::vector<double> v = Numbers(c->text);
    if (v.empty()) {
      // A point without numeric text may refer to a named CgPoint through pntRef. The referenced
      // numbers are scaled by unit just like inline ones.
      if (auto ref = c->Attr("pntRef")) {
        auto it = named.find(*ref);
        if (it == named.end()) Refuse(*c, "<" + std::string(child) + "> 引用的点“" + *ref + "”在 <CgPoints> 中没有");
        v = it->second;
      }
    }
    // Two or three numbers are accepted; a third, the elevation, is ignored.
    if (v.size() < 2 || v.size() > 3) Refuse(*c, "<" + std::string(child) + "> 需要“北坐标 东坐标”：" + c->text);
    return Pt{v[0] * unit, v[1] * unit};
  }
  Pt RequiredPoint(const XmlNode& parent, const char* child) const {
    auto p = Point(parent, child);
    if (!p) Refuse(parent, "<" + parent.name + "> 缺少 <" + child + ">");
    return *p;
  }
  // A radius attribute: "INF" (or 0) is a straight end.
  double Radius(const XmlNode& n, const char* attr) const {
    auto a = n.Attr(attr);
    if (!a) Refuse(n, "<" + n.name + "> 缺少属性 " + attr);
    std::string t = *a;
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The comparison ignores case, so INF, Infinity and +inf all mean a straight end, stored as
    // radius 0.
    if (t == "inf" || t == "infinity" || t == "+inf") return 0;
    // Number reads the attribute again, so "0" also passes and means a straight end.
    double r = Number(n, attr);
    if (r < 0) Refuse(n, "<" + n.name + "> 的属性 " + attr + " 不能为负（转向由 rot 给出）");
    return r * unit;
  }
  // +1 for a right turn (rot="cw"), -1 for a left turn (rot="ccw").
  double Rot(const XmlNode& n) const {
    auto a = n.Attr("rot");
    if (!a) Refuse(n, "<" + n.name + "> 缺少属性 rot");
    if (*a == "cw") return 1;
    if (*a == "ccw") return -1;
    Refuse(n, "<" + n.name + "> 的属性 rot 只能是 cw 或 ccw：" + *a);
  }
};

// Metres per unit of a LandXML linear unit.
std::optional<double> LinearUnit(const std::string& u) {
  if (u == "meter") return 1.0;
  if (u == "millimeter") return 0.001;
  if (u == "centimeter") return 0.01;
  if (u == "kilometer") return 1000.0;
  if (u == "foot") return 0.3048;
  // One US survey foot is exactly 1200/3937 m.
  if (u == "USSurveyFoot") return 1200.0 / 3937.0;
  if (u == "inch") return 0.0254;
  return std::nullopt;
}

void ReadUnits(const XmlNode& root, Reader& rd) {
  const XmlNode* units = root.Child("Units");
  if (!units) return;  // metres when the file says nothing
  const XmlNode* u = units->Child("Metric");
  // Metric is taken when both are present; either one may carry linearUnit.
  if (!u) u = units->Child("Imperial");
  if (!u) return;
  if (auto lin = u->Attr("linearUnit")) {
    auto f = LinearUnit(*lin);
    // An unknown length unit refuses the import rather than assuming metres.
    if (!f) rd.Refuse(*u, "不支持的长度单位 linearUnit=\"" + *lin + "\"");
    rd.unit = *f;
  }
  // Angles and directions are not read from the file (every azimuth comes
  // from the geometry), but a unit that is not one of LandXML's is an error.
  for (const char* attr : {"angularUnit", "directionUnit"}) {
    auto a = u->Attr(attr);
    if (a && *a != "radians" && *a != "decimal degrees" && *a != "grads" && *a != "decimal dd.mm.ss")
      rd.Refuse(*u, std::string("不支持的角度单位 ") + attr + "=\"" + *a + "\"");
  }
}

std::vector<const XmlNode*> AlignmentsOf(const XmlNode& root) {
  std::vector<const XmlNode*> out;
  for (const XmlNode* group : root.Children("Alignments"))
    for (const XmlNode* a : group->Children("Alignment")) out.push_back(a);
  return out;
}

// One element of <CoordGeom>, in metres and radians.
struct Geom {
  const XmlNode* node = nullptr;
  std::string kind;  // Line, Curve, Spiral
  Pt start, end;
  bool hasEnd = false;
  double length = 0;
  double r1 = 0, r2 = 0;  // signed, 0 = straight
  std::optional<double> azimuth;  // start tangent from the element's own geometry
  std::optional<double> sta;      // staStart attribute (metres)
};

std::string ElementLabel(const Geom& g, size_t index) {
  std::string s = "第" + std::to_string(index + 1) + "个线元 <" + g.kind + ">";
  // The optional name attribute is added in quotes so that messages point to the element in the
  // file.
  if (auto n = g.node->Attr("name")) s += "“" + *n + "”";
  return s;
}

// Start and end of a clothoid of length L and end curvatures k1, k2 from the
// origin with azimuth 0, as the program evaluates it.
Pt LocalEnd(double length, double r1, double r2) {
  // This row starts at station 0 at the origin with azimuth 0, so its computed end gives the chord
  // direction relative to the start tangent.
  LineElement e{0, length, 0, 0, 0, r1, r2};
  ElementResult r = ComputeElementPoint(e, length, 0, 90);
  return {r.centreX, r.centreY};
}

Geom ReadElement(const Reader& rd, const XmlNode& n) {
  Geom g;
  g.node = &n;
  g.kind = n.name;
  g.sta = rd.OptionalNumber(n, "staStart");
  if (g.sta) *g.sta *= rd.unit;
  if (n.name == "Line") {
    g.start = rd.RequiredPoint(n, "Start");
    g.end = rd.RequiredPoint(n, "End");
    g.hasEnd = true;
    g.length = Dist(g.start, g.end);
    // A line of zero length has no direction; its azimuth is filled from a neighbour in ReadRoute,
    // or the import is refused there.
    if (g.length > 1e-6) g.azimuth = AzimuthOf(g.start.x, g.start.y, g.end.x, g.end.y);
    return g;
  }
  if (n.name == "Curve") {
    const double rot = rd.Rot(n);
    g.start = rd.RequiredPoint(n, "Start");
    auto end = rd.Point(n, "End");
    auto centre = rd.Point(n, "Center");
    auto pi = rd.Point(n, "PI");
    std::optional<double> radius = rd.OptionalNumber(n, "radius");
    if (radius) *radius *= rd.unit;
    // Without a radius attribute, the distance from Start to Center is used as the radius.
    if (!radius && centre) radius = Dist(*centre, g.start);
    if (!radius || *radius <= 0) rd.Refuse(n, "<Curve> 缺少半径（radius 或 Center）");
    if (centre) {
      // The radius from start to centre is perpendicular to the tangent. For a right turn with the
      // centre due east (90°), the tangent is 90° − 90° = 0°, due north.
      g.azimuth = AzimuthOf(g.start.x, g.start.y, centre->x, centre->y) - rot * kHalfPi;
    } else if (pi && Dist(*pi, g.start) > 1e-6) {
      g.azimuth = AzimuthOf(g.start.x, g.start.y, pi->x, pi->y);
    }
    if (end) {
      g.end = *end;
      g.hasEnd = true;
    }
    if (auto len = rd.OptionalNumber(n, "length")) {
      g.length = *len * rd.unit;
    } else if (centre && end) {
      // The angle swept from start to end in the direction of turn.
      const double a0 = AzimuthOf(centre->x, centre->y, g.start.x, g.start.y);
      const double a1 = AzimuthOf(centre->x, centre->y, end->x, end->y);
      // Multiplying by rot measures the sweep in the direction of travel, and the loops bring it
      // into [0, 2π). A right turn from centre azimuth 350° to 10° sweeps 20°.
      double sweep = rot * (a1 - a0);
      while (sweep < 0) sweep += 2 * M_PI;
      while (sweep >= 2 * M_PI) sweep -= 2 * M_PI;
      g.length = *radius * sweep;
    } else {
      rd.Refuse(n, "<Curve> 缺少长度（length 或 Center 与 End）");
    }
    if (!g.azimuth) rd.Refuse(n, "<Curve> 缺少 <Center> 或 <PI>，无法确定起点切线方向");
    // The sign of the radius carries the turn: positive for right, negative for left.
    g.r1 = g.r2 = rot * *radius;
    return g;
  }
  if (n.name == "Spiral") {
    // A Spiral without spiType is read as a clothoid.
    if (auto t = n.Attr("spiType"); t && *t != "clothoid")
      rd.Refuse(n, "不支持的缓和曲线类型 <Spiral spiType=\"" + *t + "\">（只支持 clothoid）");
    const double rot = rd.Rot(n);
    g.start = rd.RequiredPoint(n, "Start");
    g.end = rd.RequiredPoint(n, "End");
    g.hasEnd = true;
    g.length = rd.Number(n, "length") * rd.unit;
    if (g.length <= 0) rd.Refuse(n, "<Spiral> 的长度必须大于0");
    const double rs = rd.Radius(n, "radiusStart"), re = rd.Radius(n, "radiusEnd");
    g.r1 = rot * rs;
    g.r2 = rot * re;
    // Equal signed radii would give constant curvature, which is an arc, not a transition.
    if (g.r1 == g.r2) rd.Refuse(n, "<Spiral> 的起终点半径相同，不是缓和曲线");
    auto pi = rd.Point(n, "PI");
    if (pi && Dist(*pi, g.start) > 1e-6) {
      g.azimuth = AzimuthOf(g.start.x, g.start.y, pi->x, pi->y);
    } else if (Dist(g.start, g.end) >= 1.0) {
      // The chord from start to end lies at a fixed angle to the start tangent.
      Pt local = LocalEnd(g.length, g.r1, g.r2);
      // The start tangent is the chord azimuth in the file minus the chord's angle in the local
      // frame. A local end at (99.9, 3.3) gives about 1.9°, which is subtracted.
      g.azimuth = AzimuthOf(g.start.x, g.start.y, g.end.x, g.end.y) - std::atan2(local.y, local.x);
    }
    return g;
  }
  rd.Refuse(n, "不支持的线形元素 <" + n.name + ">，无法导入");
}

// The deflection of an element: end tangent minus start tangent.
double Deflection(const Geom& g) { return g.length * (Curvature(g.r1) + Curvature(g.r2)) / 2; }

std::vector<ProfilePoint> ReadProfile(const Reader& rd, const XmlNode& alignment, LandXmlRoute& route) {
  std::vector<ProfilePoint> out;
  const XmlNode* profile = alignment.Child("Profile");
  if (!profile) return out;
  std::vector<const XmlNode*> aligns = profile->Children("ProfAlign");
  if (aligns.empty()) return out;
  // Only the first ProfAlign is read; any others produce a warning, not a refusal.
  if (aligns.size() > 1) {
    route.warnings.push_back(rd.At(*aligns[0]) + " 纵断面有" + std::to_string(aligns.size()) +
                             "条设计线（ProfAlign），只导入第一条“" + aligns[0]->Attr("name").value_or("") + "”");
  }
  struct Pvi {
    const XmlNode* node;
    double s, z;
  };
  std::vector<Pvi> pvis;
  for (const auto& c : aligns[0]->children) {
    const std::string& k = c->name;
    // Feature children are skipped; any other element that is not a PVI or a vertical curve
    // refuses the import.
    if (k != "PVI" && k != "ParaCurve" && k != "CircCurve" && k != "UnsymParaCurve") {
      if (k == "Feature") continue;
      rd.Refuse(*c, "不支持的纵断面元素 <" + k + ">，无法导入");
    }
    std::vector<double> v = Numbers(c->text);
    // The text of every profile element must be exactly a station and an elevation.
    if (v.size() != 2) rd.Refuse(*c, "<" + k + "> 需要“桩号 高程”：" + c->text);
    pvis.push_back({c.get(), v[0] * rd.unit, v[1] * rd.unit});
  }
  if (pvis.size() < 2) rd.Refuse(*aligns[0], "纵断面至少需要两个变坡点");
  for (size_t k = 1; k < pvis.size(); ++k)
    if (!(pvis[k].s > pvis[k - 1].s)) rd.Refuse(*pvis[k].node, "变坡点桩号必须递增");

  for (size_t k = 0; k < pvis.size(); ++k) {
    const XmlNode& n = *pvis[k].node;
    ProfilePoint p{pvis[k].s, pvis[k].z, 0};
    if (n.name != "PVI") {
      // A vertical curve needs a grade on each side, so the first and last points must be plain
      // PVIs.
      if (k == 0 || k + 1 == pvis.size()) rd.Refuse(n, "纵断面的起点和终点不能设竖曲线");
      const double g1 = (pvis[k].z - pvis[k - 1].z) / (pvis[k].s - pvis[k - 1].s);
      const double g2 = (pvis[k + 1].z - pvis[k].z) / (pvis[k + 1].s - pvis[k].s);
      const double dg = std::fabs(g2 - g1);
      double length = 0;
      if (n.name == "ParaCurve") {
        length = rd.Number(n, "length") * rd.unit;
      } else if (n.name == "UnsymParaCurve") {
        const double in = rd.Number(n, "lengthIn") * rd.unit, outLen = rd.Number(n, "lengthOut") * rd.unit;
        // The model holds one radius per point: a symmetrical parabola only.
        if (std::fabs(in - outLen) > 0.001)
          rd.Refuse(n, "不对称竖曲线 <UnsymParaCurve lengthIn=\"" + *n.Attr("lengthIn") + "\" lengthOut=\"" +
                           *n.Attr("lengthOut") + "\"> 无法用变坡点半径表示");
        // The halves must match within 1 mm, and their sum becomes the length: 150 in and 150 out
        // give 300.
        length = in + outLen;
      } else {  // CircCurve
        std::optional<double> radius = rd.OptionalNumber(n, "radius");
        std::optional<double> len = rd.OptionalNumber(n, "length");
        // A grade g is turned into an angle atan(g), because circle lengths are measured along
        // angles.
        const double a1 = std::atan(g1), a2 = std::atan(g2);
        if (radius) {
          p.radius = std::fabs(*radius) * rd.unit;
          if (len && dg > 0) {
            // Some writers give the arc length, others its horizontal length.
            const double l = *len * rd.unit;
            // Arc length is R times the change of angle; the horizontal length is R times the
            // difference of the sines. R 10000 between grades 0 and 3% gives about 299.910 along
            // the arc and 299.865 horizontally, and the file length may match either within 10 mm.
            const double arc = p.radius * std::fabs(a2 - a1);
            const double horizontal = p.radius * std::fabs(std::sin(a2) - std::sin(a1));
            if (std::fabs(l - arc) > 0.01 && std::fabs(l - horizontal) > 0.01)
              rd.Refuse(n, "<CircCurve> 的长度与半径及两侧坡度不符（弧长 " + Fixed(arc, 3) + "，水平长 " +
                               Fixed(horizontal, 3) + "，文件 " + Fixed(l, 3) + "）");
          }
          out.push_back(p);
          continue;
        }
        if (!len) rd.Refuse(n, "<CircCurve> 缺少 radius 和 length");
        // Without a change of grade there is no curve to size, so the point keeps radius 0.
        if (dg == 0) {
          out.push_back(p);
          continue;
        }
        const double l = *len * rd.unit;
        // This gives the radius under each of the two readings of the length.
        const double rArc = l / std::fabs(a2 - a1);
        const double rHor = l / std::fabs(std::sin(a2) - std::sin(a1));
        // Without a radius the length is ambiguous; the two readings differ
        // by the middle ordinate of the curve.
        const double t = l / 2;
        // Each reading has a middle ordinate of t²/2R, and this is their difference. A length of
        // 300 m between grades 0 and 3% gives radii near 10003.0 and 10004.5, about 0.2 mm apart,
        // so it is accepted.
        const double spread = std::fabs(t * t / (2 * rArc) - t * t / (2 * rHor));
        if (spread > 0.001)
          rd.Refuse(n, "<CircCurve> 只给了长度，弧长与水平长的两种理解相差 " + Fixed(spread * 1000, 1) +
                           " mm，无法确定半径");
        // Once the two readings agree within 1 mm, the horizontal reading is taken.
        p.radius = rHor;
        out.push_back(p);
        continue;
      }
      if (length < 0) rd.Refuse(n, "竖曲线长度不能为负");
      // A length with no change of grade has no finite radius; a length of 0 leaves a plain PVI
      // with radius 0.
      if (length > 0 && dg < 1e-12) rd.Refuse(n, "竖曲线两侧坡度相同，长度 " + Fixed(length, 3) + " 无法换算半径");
      // R = L / Δg: a ParaCurve of length 300 between +2% and -1% gives 10000.
      p.radius = length > 0 ? length / dg : 0;
    }
    out.push_back(p);
  }
  return out;
}

// The alignment's station equations as rows of the break table, checked as
// the table is and against the imported range. Each staInternal must be the
// continuous station of the tables at that break (back station less the
// shifts of the breaks before it), else the file and the tables disagree on
// which point the break is.
std::vector<ChainBreak> ReadEquations(const Reader& rd, const XmlNode& alignment, const LandXmlOptions& opt,
                                      LandXmlRoute& route) {
  std::vector<const XmlNode*> eqs = alignment.Children("StaEquation");
  // The count is recorded even when the equations are ignored, so the caller can report it.
  route.equations = static_cast<int>(eqs.size());
  std::vector<ChainBreak> rows;
  if (eqs.empty()) return rows;
  if (opt.ignoreEquations) {
    route.warnings.push_back("线形“" + route.alignment + "”含有" + std::to_string(eqs.size()) +
                             "处断链（StaEquation），已按要求忽略：桩号按线路内部连续里程导入，" + kChainBreakFile +
                             " 将清空");
    return rows;
  }
  std::vector<int> lines;
  std::vector<double> internal;
  for (const XmlNode* q : eqs) {
    const double back = rd.Number(*q, "staBack") * rd.unit;
    const double ahead = rd.Number(*q, "staAhead") * rd.unit;
    internal.push_back(rd.Number(*q, "staInternal") * rd.unit);
    // The stations are rounded to 3 decimals as the break table holds them; the internal station
    // stays unrounded for the 1 mm check.
    rows.push_back({RoundHalfEven(back, 3), RoundHalfEven(ahead, 3)});
    lines.push_back(q->line);
  }
  // Order, overlap and range first: a misplaced break explains itself better
  // than the internal stations it shifts.
  const std::string problem =
      CheckChainBreaks(rows, lines, rd.file, route.elements.front().k0, route.elements.back().k1);
  if (!problem.empty()) throw Refusal{problem + "（<StaEquation>）"};
  double shift = 0;
  for (size_t i = 0; i < eqs.size(); ++i) {
    // The continuous station is the back station minus the shifts of all earlier breaks. With
    // breaks 1000→1010 and 2000→1995, the second one lies at 2000 − 10 = 1990.
    const double at = rows[i].back - shift;
    if (std::fabs(at - internal[i]) > 0.001)
      rd.Refuse(*eqs[i], "<StaEquation> 的 staInternal " + Fixed(internal[i], 3) + " 与按断前桩号 staBack " +
                             Fixed(rows[i].back, 3) + " 推算的连续里程 " + Fixed(at, 3) + " 相差 " +
                             Fixed(std::fabs(at - internal[i]) * 1000, 1) + " mm，断链位置不明，不能导入");
    shift += rows[i].ahead - rows[i].back;
  }
  return rows;
}

LandXmlRoute ReadRoute(const XmlNode& root, const std::string& file, const LandXmlOptions& opt) {
  LandXmlRoute route;
  Reader rd;
  rd.file = file;
  ReadUnits(root, rd);
  for (const XmlNode* group : root.Children("CgPoints"))
    for (const XmlNode* p : group->Children("CgPoint"))
      if (auto n = p->Attr("name")) rd.named[*n] = Numbers(p->text);
  std::vector<const XmlNode*> aligns = AlignmentsOf(root);
  if (aligns.empty()) throw Refusal{file + " 中没有线形（<Alignments>/<Alignment>）"};
  const XmlNode* a = nullptr;
  // When no name is given, a file with several alignments is refused with their names listed, so
  // one can be chosen.
  if (opt.alignment.empty()) {
    if (aligns.size() > 1) {
      std::string names;
      for (const XmlNode* x : aligns) names += (names.empty() ? "" : "、") + x->Attr("name").value_or("");
      throw Refusal{file + " 中有" + std::to_string(aligns.size()) + "条线形（" + names + "），请选择一条"};
    }
    a = aligns[0];
  } else {
    for (const XmlNode* x : aligns)
      if (x->Attr("name").value_or("") == opt.alignment) a = x;
    if (!a) throw Refusal{file + " 中没有名为“" + opt.alignment + "”的线形"};
  }
  route.alignment = a->Attr("name").value_or("");

  const XmlNode* cg = a->Child("CoordGeom");
  if (!cg) rd.Refuse(*a, "线形“" + route.alignment + "”没有平面线形（<CoordGeom>）");
  std::vector<Geom> gs;
  for (const auto& c : cg->children) {
    // Feature children carry no geometry; any other unknown child is refused inside ReadElement.
    if (c->name == "Feature") continue;
    gs.push_back(ReadElement(rd, *c));
  }
  if (gs.empty()) rd.Refuse(*cg, "<CoordGeom> 中没有线元");

  // Start azimuths still unknown (a short spiral without PI) come from the
  // neighbours' tangents.
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < gs.size(); ++i) {
      if (gs[i].azimuth) continue;
      if (i > 0 && gs[i - 1].azimuth) {
        // The start of this element is the end tangent of the one before: its start azimuth plus
        // its deflection.
        gs[i].azimuth = *gs[i - 1].azimuth + Deflection(gs[i - 1]);
      } else if (i + 1 < gs.size() && gs[i + 1].azimuth) {
        gs[i].azimuth = *gs[i + 1].azimuth - Deflection(gs[i]);
      }
    }
  }
  for (size_t i = 0; i < gs.size(); ++i)
    if (!gs[i].azimuth) rd.Refuse(*gs[i].node, ElementLabel(gs[i], i) + " 无法确定起点切线方向");

  // Stations: the element's own staStart, else the alignment's staStart plus
  // the lengths before it.
  double sta = rd.OptionalNumber(*a, "staStart").value_or(0) * rd.unit;
  // The first element's own staStart overrides the staStart of the alignment.
  if (gs[0].sta) sta = *gs[0].sta;
  std::vector<double> starts(gs.size() + 1);
  for (size_t i = 0; i < gs.size(); ++i) {
    if (i > 0 && gs[i].sta) {
      // A later staStart more than 1 mm off the running sum produces a warning but is still used,
      // so the stations follow the file.
      if (std::fabs(*gs[i].sta - sta) > 0.001)
        route.warnings.push_back(rd.At(*gs[i].node) + " " + ElementLabel(gs[i], i) + " 的 staStart " +
                                 Fixed(*gs[i].sta, 4) + " 与前面线元长度累计的 " + Fixed(sta, 4) + " 不符，按 staStart 取");
      sta = *gs[i].sta;
    }
    starts[i] = sta;
    sta += gs[i].length;
  }
  starts[gs.size()] = sta;

  for (size_t i = 0; i < gs.size(); ++i) {
    const Geom& g = gs[i];
    LineElement e;
    // The row keeps the table's precision: 3 decimals for stations, 4 for coordinates, 6 for
    // radii.
    e.k0 = RoundHalfEven(starts[i], 3);
    e.k1 = RoundHalfEven(starts[i] + g.length, 3);
    e.x0 = RoundHalfEven(g.start.x, 4);
    e.y0 = RoundHalfEven(g.start.y, 4);
    e.azimuth = AzimuthDms(*g.azimuth);
    e.r1 = RoundHalfEven(g.r1, 6);
    e.r2 = RoundHalfEven(g.r2, 6);
    // An element whose start and end round to the same millimetre station is dropped with a
    // warning. The check of the element before it against this element's Start still runs.
    if (e.k1 <= e.k0) {
      // Sub-millimetre elements have no room in a table of millimetre stations.
      route.warnings.push_back(rd.At(*g.node) + " " + ElementLabel(g, i) + " 长 " + Fixed(g.length * 1000, 2) +
                               " mm，短于桩号精度，已略去");
      continue;
    }
    route.elements.push_back(e);

    // The end as the program computes it, against the file's points.
    ElementResult r = ComputeElementPoint(e, e.k1, 0, 90);
    const Pt end{r.centreX, r.centreY};
    auto check = [&](Pt target, const char* against) {
      const double d = Dist(end, target);
      const std::string where = rd.At(*g.node) + " " + ElementLabel(g, i) + against;
      // The worst misfit is taken over both checks of every kept element, whether each was against
      // its End or against the next Start.
      if (d > route.worstMisfit) {
        route.worstMisfit = d;
        route.worstMisfitAt = where;
      }
      // Over 0.1 m the import is refused; over 1 mm it warns. A gap of 0.05 m is reported as 50.0
      // mm.
      if (d > kLandXmlRefuseMisfit)
        throw Refusal{where + " 相差 " + Fixed(d * 1000, 1) + " mm，超过 100 mm，线形不闭合，不能导入"};
      if (d > kLandXmlWarnMisfit) route.warnings.push_back(where + " 相差 " + Fixed(d * 1000, 1) + " mm");
    };
    if (g.hasEnd) check(g.end, " 的计算终点与 <End>");
    if (i + 1 < gs.size()) check(gs[i + 1].start, " 的计算终点与下一线元的 <Start>");
  }
  if (route.elements.empty()) rd.Refuse(*cg, "<CoordGeom> 中没有可导入的线元");
  // The equations are read after the elements so that their range check can use the imported first
  // and last stations.
  route.chainBreaks = ReadEquations(rd, *a, opt, route);

  route.profile = ReadProfile(rd, *a, route);
  route.hasProfile = !route.profile.empty();
  // Profile values are rounded only after reading, so the radii were derived from unrounded
  // stations and elevations.
  for (auto& p : route.profile) {
    p.station = RoundHalfEven(p.station, 3);
    p.elevation = RoundHalfEven(p.elevation, 4);
    p.radius = RoundHalfEven(p.radius, 4);
  }
  route.ok = true;
  return route;
}

// Only a well-formed XML document whose root element is LandXML is returned; otherwise *error gets
// the reason and the result is null.
std::unique_ptr<XmlNode> ParseLandXml(std::string_view bytes, const std::string& file, std::string* error) {
  XmlDocument doc = ParseXml(bytes);
  if (!doc.root) {
    *error = file + " 不是有效的XML文件（" + doc.error + "）";
    return nullptr;
  }
  if (doc.root->name != "LandXML") {
    *error = file + " 不是LandXML文件（根元素是 <" + doc.root->name + ">）";
    return nullptr;
  }
  return std::move(doc.root);
}

}  // namespace

std::vector<LandXmlAlignmentInfo> ListLandXmlAlignments(std::string_view bytes, std::string* error) {
  std::vector<LandXmlAlignmentInfo> out;
  std::string err;
  // The empty file name means these messages carry no file prefix.
  auto root = ParseLandXml(bytes, "", &err);
  if (!root) {
    if (error) *error = err;
    return out;
  }
  for (const XmlNode* a : AlignmentsOf(*root)) {
    LandXmlAlignmentInfo info;
    info.name = a->Attr("name").value_or("");
    // The element count is the plain number of CoordGeom children, Feature children included, with
    // no checks.
    if (const XmlNode* cg = a->Child("CoordGeom")) info.elements = static_cast<int>(cg->children.size());
    const XmlNode* p = a->Child("Profile");
    info.hasProfile = p && p->Child("ProfAlign");
    info.equations = static_cast<int>(a->Children("StaEquation").size());
    out.push_back(info);
  }
  if (out.empty() && error) *error = "文件中没有线形（<Alignments>/<Alignment>）";
  return out;
}

LandXmlRoute ReadLandXmlRoute(std::string_view bytes, const std::string& file, const LandXmlOptions& options) {
  LandXmlRoute route;
  auto root = ParseLandXml(bytes, file, &route.error);
  if (!root) return route;
  try {
    return ReadRoute(*root, file, options);
  } catch (const Refusal& r) {
    // A refusal discards the partly built route, so only its error is set.
    route = LandXmlRoute{};
    route.error = r.message;
    return route;
  }
}

}  // namespace rs
