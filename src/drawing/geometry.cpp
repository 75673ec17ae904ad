/*
 * Offsets lines, arcs, circles and polylines by a signed distance, and chains such entities into
 * one closed hatch boundary. A polyline is offset segment by segment: straight parts move along
 * their normal and bulged parts become concentric arcs. Neighbouring offsets are then met at the
 * intersection nearest their gap, and bulges are recomputed from the trimmed arcs. For hatch
 * loops, entities are split into edges, and a greedy search joins each edge's directed end to the
 * next edge's start, reversing edges that meet backwards.
 */
#include "drawing/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rs {
namespace {

constexpr double kPi = std::numbers::pi;

Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Mul(Vec2 a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double Len(Vec2 a) { return std::hypot(a.x, a.y); }
double Dist(Vec2 a, Vec2 b) { return Len(Sub(a, b)); }
Vec2 Dir(double rad) { return {std::cos(rad), std::sin(rad)}; }
bool Finite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// Angle in [0, 2pi).
double NormRad(double a) {
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  // fmod keeps the sign, and adding 2 pi to a tiny negative remainder can round to exactly 2 pi.
  if (a >= 2 * kPi) a = 0;
  return a;
}

// One offset segment: a straight line through `start` and `end`, or an arc of
// the circle (centre, radius) from `start` to `end`.
struct OffsetSegment {
  bool arc = false;
  Vec2 start;
  Vec2 end;
  Vec2 centre;
  double radius = 0;
  double bulge = 0;  // of the source segment
};

// Intersections of two offset elements taken as a whole line or circle.
std::vector<Vec2> Intersect(const OffsetSegment& s, const OffsetSegment& t) {
  std::vector<Vec2> out;
  // Two lines: u is the parameter along s where it crosses t's line. Lines that are parallel
  // within a tolerance relative to both lengths give no point, and so does a zero-length segment.
  if (!s.arc && !t.arc) {
    Vec2 d1 = Sub(s.end, s.start), d2 = Sub(t.end, t.start);
    double den = Cross(d1, d2);
    if (std::fabs(den) <= 1e-14 * Len(d1) * Len(d2)) return out;
    double u = Cross(Sub(t.start, s.start), d2) / den;
    out.push_back(Add(s.start, Mul(d1, u)));
    return out;
  }
  if (s.arc != t.arc) {
    const OffsetSegment& line = s.arc ? t : s;
    const OffsetSegment& circ = s.arc ? s : t;
    Vec2 d = Sub(line.end, line.start);
    double l = Len(d);
    if (l == 0) return out;
    Vec2 u = Mul(d, 1 / l);
    Vec2 f = Sub(line.start, circ.centre);
    // With unit direction u, points start + t u on the circle solve t² + 2bt + c = 0, so t = -b ±
    // sqrt(b² - c). A tangent gives the same point twice.
    double b = Dot(f, u);
    double c = Dot(f, f) - circ.radius * circ.radius;
    double disc = b * b - c;
    if (disc < 0) return out;
    double r = std::sqrt(disc);
    out.push_back(Add(line.start, Mul(u, -b - r)));
    out.push_back(Add(line.start, Mul(u, -b + r)));
    return out;
  }
  Vec2 d = Sub(t.centre, s.centre);
  double dist = Len(d);
  if (dist == 0) return out;
  // a is the distance from s's centre to the common chord and h is half the chord. Radii 5 and 5
  // with centres 6 apart give a = 3 and h = 4.
  double a = (s.radius * s.radius - t.radius * t.radius + dist * dist) / (2 * dist);
  double h2 = s.radius * s.radius - a * a;
  if (h2 < 0) return out;
  double h = std::sqrt(h2);
  Vec2 m = Add(s.centre, Mul(d, a / dist));
  Vec2 n{-d.y / dist, d.x / dist};
  out.push_back(Add(m, Mul(n, h)));
  out.push_back(Add(m, Mul(n, -h)));
  return out;
}

// The joint of two consecutive offset segments: their intersection nearest to
// where the segments end and begin, or that point when they already meet.
Vec2 Joint(const OffsetSegment& prev, const OffsetSegment& next, double scale) {
  Vec2 mid = Mul(Add(prev.end, next.start), 0.5);
  if (Dist(prev.end, next.start) <= 1e-9 * scale) return mid;
  std::vector<Vec2> cands = Intersect(prev, next);
  // Of two candidates the one nearer the gap wins. With none, as for parallel lines or circles
  // apart, the midpoint of the gap is used.
  Vec2 best = mid;
  double bestDist = INFINITY;
  for (Vec2 p : cands) {
    double dd = Dist(p, mid);
    if (Finite(p) && dd < bestDist) {
      bestDist = dd;
      best = p;
    }
  }
  return best;
}

// Offsets to the right of the direction of travel by d (the caller turns
// the sign: polylines go to the left for positive distances).
std::optional<Shape> OffsetPolyline(const PolylineShape& pl, double d) {
  // Drop repeated vertices: a zero-length segment has no direction.
  std::vector<PolyVertex> v;
  // scale is the largest of 1, |d| and any coordinate, so the duplicate and joint tolerances grow
  // with the drawing.
  double scale = 1;
  for (const PolyVertex& p : pl.vertices) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  scale = std::max(scale, std::fabs(d));
  const double eps = 1e-12 * scale;
  for (const PolyVertex& p : pl.vertices) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.bulge)) return std::nullopt;
    // The surviving vertex takes the later bulge, because a vertex's bulge shapes the segment
    // leaving it.
    if (!v.empty() && std::fabs(v.back().x - p.x) <= eps && std::fabs(v.back().y - p.y) <= eps) {
      v.back().bulge = p.bulge;
      continue;
    }
    v.push_back(p);
  }
  bool closed = pl.closed;
  // Otherwise a repeated first vertex would add a zero-length closing segment.
  if (closed && v.size() > 2 && std::fabs(v.back().x - v.front().x) <= eps &&
      std::fabs(v.back().y - v.front().y) <= eps) {
    v.pop_back();
  }
  if (v.size() < 2) return std::nullopt;
  // Two vertices closed with straight sides are one line there and back, so they are offset as an
  // open line.
  if (closed && v.size() < 3 && v[0].bulge == 0 && v[1].bulge == 0) closed = false;

  const size_t n = v.size();
  const size_t segCount = closed ? n : n - 1;
  std::vector<OffsetSegment> segs;
  segs.reserve(segCount);
  for (size_t k = 0; k < segCount; ++k) {
    Vec2 a{v[k].x, v[k].y};
    Vec2 b{v[(k + 1) % n].x, v[(k + 1) % n].y};
    OffsetSegment s;
    s.bulge = v[k].bulge;
    if (s.bulge == 0) {
      Vec2 dir = Sub(b, a);
      double l = Len(dir);
      // Direction (1,0) with d = 2 moves the segment down by 2.
      Vec2 right{dir.y / l, -dir.x / l};
      s.start = Add(a, Mul(right, d));
      s.end = Add(b, Mul(right, d));
    } else {
      BulgeArc arc = ArcFromBulge(a, b, s.bulge);
      // Counter-clockwise arcs have their outside on the right.
      double r = s.bulge > 0 ? arc.radius + d : arc.radius - d;
      // This also rejects NaN, and any offset that shrinks the arc to or past its centre.
      if (!(r > 0)) return std::nullopt;
      s.arc = true;
      s.centre = arc.centre;
      s.radius = r;
      s.start = Add(arc.centre, Mul(Sub(a, arc.centre), r / arc.radius));
      s.end = Add(arc.centre, Mul(Sub(b, arc.centre), r / arc.radius));
    }
    segs.push_back(s);
  }

  // A closed result has one vertex per segment, each at the joint with the previous segment, and
  // segment 0 joins the last. An open result keeps the untrimmed outer ends.
  std::vector<Vec2> pts(closed ? segCount : segCount + 1);
  if (closed) {
    for (size_t k = 0; k < segCount; ++k) pts[k] = Joint(segs[(k + segCount - 1) % segCount], segs[k], scale);
  } else {
    pts[0] = segs[0].start;
    for (size_t k = 1; k < segCount; ++k) pts[k] = Joint(segs[k - 1], segs[k], scale);
    pts[segCount] = segs[segCount - 1].end;
  }

  PolylineShape out;
  out.closed = closed;
  out.elevation = pl.elevation;
  for (size_t k = 0; k < pts.size(); ++k) {
    PolyVertex pv{pts[k].x, pts[k].y, 0};
    // Vertex k's bulge shapes segment k, so the last vertex of an open result gets none.
    if (k < segCount && segs[k].arc) {
      const OffsetSegment& s = segs[k];
      Vec2 from = Sub(pts[k], s.centre);
      Vec2 to = Sub(pts[(k + 1) % pts.size()], s.centre);
      double a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
      // The sweep from this vertex to the next runs in the source arc's direction on the trimmed
      // ends. A quarter turn gives a bulge of tan(pi/8), about 0.414.
      double sweep = s.bulge > 0 ? NormRad(a1 - a0) : NormRad(a0 - a1);
      // A segment trimmed to nothing keeps a zero bulge; a full turn is not a segment.
      pv.bulge = std::copysign(std::tan(sweep / 4), s.bulge);
    }
    if (!Finite({pv.x, pv.y}) || !std::isfinite(pv.bulge)) return std::nullopt;
    out.vertices.push_back(pv);
  }
  return Shape{std::move(out)};
}

struct EdgeEnds {
  Vec2 start;
  Vec2 end;
};

EdgeEnds Ends(const HatchEdge& e) {
  if (!e.isArc) return {e.start, e.end};
  // A clockwise edge is travelled from the second returned angle's point to the first, so start
  // and end follow travel.
  auto [s, t] = HatchArcCcwAngles(e);
  Vec2 ps = Add(e.centre, Mul(Dir(s * kPi / 180), e.radius));
  Vec2 pt = Add(e.centre, Mul(Dir(t * kPi / 180), e.radius));
  return e.ccw ? EdgeEnds{ps, pt} : EdgeEnds{pt, ps};
}

HatchEdge Reversed(const HatchEdge& e) {
  HatchEdge r = e;
  if (!e.isArc) {
    std::swap(r.start, r.end);
    return r;
  }
  // The same arc in the other direction; clockwise arcs keep complementary angles.
  r.ccw = !e.ccw;
  r.startDeg = 360 - e.endDeg;
  r.endDeg = 360 - e.startDeg;
  return r;
}

// Returns false for any other shape, and for a polyline with fewer than two vertices.
bool EdgesOf(const Entity& e, std::vector<HatchEdge>& out) {
  if (const auto* l = e.As<LineShape>()) {
    HatchEdge h;
    h.start = {l->a.x, l->a.y};
    h.end = {l->b.x, l->b.y};
    out.push_back(h);
    return true;
  }
  if (const auto* a = e.As<ArcShape>()) {
    HatchEdge h;
    h.isArc = true;
    h.centre = {a->centre.x, a->centre.y};
    h.radius = a->radius;
    h.startDeg = a->startDeg;
    h.endDeg = a->endDeg;
    out.push_back(h);
    return true;
  }
  if (const auto* c = e.As<CircleShape>()) {
    HatchEdge h;
    h.isArc = true;
    h.centre = {c->centre.x, c->centre.y};
    h.radius = c->radius;
    h.startDeg = 0;
    h.endDeg = 360;
    out.push_back(h);
    return true;
  }
  if (const auto* p = e.As<PolylineShape>()) {
    size_t n = p->vertices.size();
    if (n < 2) return false;
    size_t segs = p->closed ? n : n - 1;
    for (size_t k = 0; k < segs; ++k) {
      const PolyVertex& a = p->vertices[k];
      const PolyVertex& b = p->vertices[(k + 1) % n];
      HatchEdge h;
      if (a.bulge == 0) {
        h.start = {a.x, a.y};
        h.end = {b.x, b.y};
      } else {
        BulgeArc arc = ArcFromBulge({a.x, a.y}, {b.x, b.y}, a.bulge);
        h.isArc = true;
        h.centre = arc.centre;
        h.radius = arc.radius;
        double sa = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x) * 180 / kPi;
        double sb = std::atan2(b.y - arc.centre.y, b.x - arc.centre.x) * 180 / kPi;
        // A positive bulge uses the vertex angles about the centre as they stand.
        if (a.bulge > 0) {
          h.startDeg = WrapDegrees(sa);
          h.endDeg = WrapDegrees(sb);
        } else {
          // A negative bulge is built with b's angle as start and a's as end, then reversed so the
          // edge runs from a to b.
          h = Reversed(HatchEdge{true, {}, {}, arc.centre, arc.radius, WrapDegrees(sb),
                                 WrapDegrees(sa), true});
        }
      }
      out.push_back(h);
    }
    return true;
  }
  return false;
}

}  // namespace

// The centre lies k along the left normal from the chord midpoint, and k turns negative once
// |bulge| > 1. For example, a (0,0), b (2,0) and bulge 1 give k = 0, centre (1,0) and radius 1.
// Needs a ≠ b and a non-zero bulge.
BulgeArc ArcFromBulge(Vec2 a, Vec2 b, double bulge) {
  Vec2 c = Sub(b, a);
  double l = Len(c);
  Vec2 m = Mul(Add(a, b), 0.5);
  Vec2 left{-c.y / l, c.x / l};
  double k = (l / 2) * (1 - bulge * bulge) / (2 * bulge);
  BulgeArc arc;
  arc.centre = Add(m, Mul(left, k));
  arc.radius = l * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  return arc;
}

std::optional<Shape> OffsetShape(const Shape& shape, double d) {
  // Positive d moves a line left and grows a radius. A polyline gets -d because OffsetPolyline
  // offsets to the right. A zero-length line, or a radius reaching zero or below, gives no shape.
  if (!std::isfinite(d)) return std::nullopt;
  if (const auto* l = std::get_if<LineShape>(&shape)) {
    double dx = l->b.x - l->a.x, dy = l->b.y - l->a.y;
    double len = std::hypot(dx, dy);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    double nx = -dy / len * d, ny = dx / len * d;  // to the left
    LineShape out = *l;
    out.a.x += nx;
    out.a.y += ny;
    out.b.x += nx;
    out.b.y += ny;
    return Shape{out};
  }
  if (const auto* a = std::get_if<ArcShape>(&shape)) {
    ArcShape out = *a;
    out.radius = a->radius + d;
    if (!(out.radius > 0) || !std::isfinite(out.radius)) return std::nullopt;
    return Shape{out};
  }
  if (const auto* c = std::get_if<CircleShape>(&shape)) {
    CircleShape out = *c;
    out.radius = c->radius + d;
    if (!(out.radius > 0) || !std::isfinite(out.radius)) return std::nullopt;
    return Shape{out};
  }
  if (const auto* p = std::get_if<PolylineShape>(&shape)) return OffsetPolyline(*p, -d);
  return std::nullopt;
}

std::optional<HatchLoop> HatchLoopFromEntities(const std::vector<const Entity*>& entities) {
  std::vector<HatchEdge> pool;
  for (const Entity* e : entities) {
    if (!e || !EdgesOf(*e, pool)) return std::nullopt;
  }
  if (pool.empty()) return std::nullopt;
  // The tolerance is 1e-6 of the larger side of a box over the edge ends and the full circles of
  // arcs, and never less than 1e-6.
  Box box;
  for (const HatchEdge& e : pool) {
    EdgeEnds ends = Ends(e);
    box.Add(ends.start.x, ends.start.y);
    box.Add(ends.end.x, ends.end.y);
    if (e.isArc) {
      box.Add(e.centre.x - e.radius, e.centre.y - e.radius);
      box.Add(e.centre.x + e.radius, e.centre.y + e.radius);
    }
  }
  const double tol = 1e-6 * std::max({1.0, box.max.x - box.min.x, box.max.y - box.min.y});

  HatchLoop loop;
  // Each step takes the first pooled edge that touches the current end, reversed if its end is the
  // one that meets. Take the lines (0,0)-(1,0), (1,1)-(1,0) and (0,0)-(1,1): the second joins
  // reversed as (1,0)-(1,1), then the third joins reversed as (1,1)-(0,0), closing the loop.
  loop.edges.push_back(pool.front());
  pool.erase(pool.begin());
  while (!pool.empty()) {
    Vec2 at = Ends(loop.edges.back()).end;
    bool found = false;
    for (size_t i = 0; i < pool.size(); ++i) {
      EdgeEnds ends = Ends(pool[i]);
      if (Dist(ends.start, at) <= tol) {
        loop.edges.push_back(pool[i]);
      } else if (Dist(ends.end, at) <= tol) {
        loop.edges.push_back(Reversed(pool[i]));
      } else {
        continue;
      }
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
      break;
    }
    // There is no backtracking: an edge left unreachable fails the whole loop.
    if (!found) return std::nullopt;
  }
  if (Dist(Ends(loop.edges.back()).end, Ends(loop.edges.front()).start) > tol) return std::nullopt;
  return loop;
}

}  // namespace rs
