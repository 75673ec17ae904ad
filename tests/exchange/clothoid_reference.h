#pragma once
// An independent evaluation of line elements for the exchange tests: the
// tangent angle θ(t) = θ0 + k1·t + (k2 − k1)·t²/(2L) integrated by 5-point
// Gauss–Legendre quadrature on 1 m pieces (exact clothoid to far below 1 µm),
// and small LandXML writers built on it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace rs::test {

struct RefPoint {
  double x = 0, y = 0;  // north, east
};

struct RefSegment {
  double length;
  double r1, r2;  // signed radii, 0 = straight (right +)
};

struct RefState {
  RefPoint p;
  double theta = 0;  // tangent azimuth, radians clockwise from north
};

inline double RefCurv(double r) { return r == 0 ? 0.0 : 1.0 / r; }

// The state at distance s along a segment starting at `st`.
inline RefState RefAlong(const RefState& st, const RefSegment& seg, double s) {
  static const double xg[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
  static const double wg[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                               0.2369268850561891};
  const double k1 = RefCurv(seg.r1), k2 = RefCurv(seg.r2);
  auto theta = [&](double t) { return st.theta + k1 * t + (k2 - k1) * t * t / (2 * seg.length); };
  const int pieces = std::max(1, static_cast<int>(std::ceil(s)));
  const double h = s / pieces;
  double sx = 0, sy = 0;
  for (int i = 0; i < pieces; ++i) {
    const double a = i * h, mid = a + h / 2;
    for (int j = 0; j < 5; ++j) {
      const double t = mid + xg[j] * h / 2;
      sx += wg[j] * h / 2 * std::cos(theta(t));
      sy += wg[j] * h / 2 * std::sin(theta(t));
    }
  }
  return {{st.p.x + sx, st.p.y + sy}, theta(s)};
}

inline std::string F6(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}

// Writes <CoordGeom> elements for a chain of segments from `start`. Spirals
// get a <PI> unless `spiralPi` is false; arcs a <Center>. The `dir`
// attributes carry nonsense on purpose: the import must not read them.
// `unit` divides every length written (feet files).
inline std::string RefCoordGeom(RefState start, const std::vector<RefSegment>& segs, bool spiralPi = true,
                                double unit = 1.0, std::vector<RefState>* starts = nullptr) {
  std::string x = "<CoordGeom>\n";
  RefState st = start;
  auto pt = [&](const char* tag, RefPoint p) {
    return std::string("<") + tag + ">" + F6(p.x / unit) + " " + F6(p.y / unit) + "</" + tag + ">";
  };
  for (const auto& seg : segs) {
    if (starts) starts->push_back(st);
    RefState end = RefAlong(st, seg, seg.length);
    const std::string len = " length=\"" + F6(seg.length / unit) + "\"";
    if (seg.r1 == 0 && seg.r2 == 0) {
      x += "<Line dir=\"-0.31\"" + len + ">" + pt("Start", st.p) + pt("End", end.p) + "</Line>\n";
    } else if (seg.r1 == seg.r2) {
      const double side = seg.r1 > 0 ? 1 : -1, r = std::fabs(seg.r1);
      RefPoint c{st.p.x + r * std::cos(st.theta + side * M_PI / 2), st.p.y + r * std::sin(st.theta + side * M_PI / 2)};
      x += "<Curve rot=\"" + std::string(side > 0 ? "cw" : "ccw") + "\" radius=\"" + F6(r / unit) + "\"" + len +
           " dirStart=\"7.72\">" + pt("Start", st.p) + pt("Center", c) + pt("End", end.p) + "</Curve>\n";
    } else {
      const double k = RefCurv(seg.r1) + RefCurv(seg.r2);
      auto rad = [&](double r) { return r == 0 ? std::string("INF") : F6(std::fabs(r) / unit); };
      std::string pi;
      if (spiralPi) {
        const double ux = std::cos(st.theta), uy = std::sin(st.theta), vx = std::cos(end.theta), vy = std::sin(end.theta);
        const double dx = end.p.x - st.p.x, dy = end.p.y - st.p.y;
        const double a = (dx * vy - dy * vx) / (ux * vy - uy * vx);
        pi = pt("PI", {st.p.x + a * ux, st.p.y + a * uy});
      }
      x += "<Spiral spiType=\"clothoid\" rot=\"" + std::string(k > 0 ? "cw" : "ccw") + "\" radiusStart=\"" +
           rad(seg.r1) + "\" radiusEnd=\"" + rad(seg.r2) + "\"" + len + " dirStart=\"3.3\">" + pt("Start", st.p) +
           pi + pt("End", end.p) + "</Spiral>\n";
    }
    st = end;
  }
  return x + "</CoordGeom>\n";
}

inline std::string RefLandXml(const std::string& inner, const std::string& units = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n" +
         units + "<Alignments>\n" + inner + "</Alignments>\n</LandXML>\n";
}

}  // namespace rs::test
