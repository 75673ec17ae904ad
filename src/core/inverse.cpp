#include "core/inverse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/formats.h"
#include "core/mxk.h"

namespace rs {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A point less than this (metres along the tangent) before the first station
// or after the last is taken to that end, as the stake-out check of 1 cm
// accepts it: a stake at the start measured a few millimetres short is still
// the start.
constexpr double kEndTolerance = 0.01;
// Adjacent rows join when their stations agree to this and their end and
// start points to a centimetre.
constexpr double kJoinStation = 1e-6;
constexpr double kJoinPoint = 0.01;
// Spiral pieces turn at most this much and are at most this long, which keeps
// the six-point Gauss rule exact to far below a micrometre and the grid tight.
constexpr double kPieceTurn = 0.25;
constexpr double kPieceLength = 50.0;
constexpr std::uint32_t kMaxPieces = 100000;
constexpr double kCell = 64.0;         // grid cell, metres
constexpr double kFirstRadius = 32.0;  // first search radius, metres
// Coordinates beyond this are kept out of the grid (cell numbers must stay integers).
constexpr double kGridLimit = 1e15;
// Feet whose distances differ by less than this are equally near.
constexpr double kTie = 0.01;
// Roots closer than this (metres of station) are one root.
constexpr double kSameRoot = 1e-7;

constexpr double kGaussX[3] = {0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
constexpr double kGaussW[3] = {0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

std::uint64_t CellKey(std::int64_t ix, std::int64_t iy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
         static_cast<std::uint32_t>(iy);
}

}  // namespace

// The spiral's centre line from station offset a to t by the six-point Gauss rule.
void Integrate(const FootPointSolver::SpiralTerms& g, double a, double t, double& dx, double& dy) {
  dx = dy = 0;
  const double half = (t - a) / 2;
  if (half == 0) return;
  const double mid = a + half;
  for (int i = 0; i < 3; ++i) {
    for (double u : {mid - half * kGaussX[i], mid + half * kGaussX[i]}) {
      const double th = g.theta0 + g.kappa1 * u + g.c * u * u;
      dx += kGaussW[i] * std::cos(th);
      dy += kGaussW[i] * std::sin(th);
    }
  }
  dx *= half;
  dy *= half;
}

struct FootPointSolver::State {
  double t = 0;
  double x = 0, y = 0;   // centre point
  double theta = 0;      // tangent azimuth
  double kappa = 0;      // curvature, right turns positive
  double f = 0;          // measured point along the tangent
  double e = 0;          // measured point across it (the offset)
  double dist = 0;       // distance from the centre point
};

FootPointSolver::State FootPointSolver::At(const Geom& g, double t, double px, double py) const {
  State s;
  s.t = t;
  switch (g.kind) {
    case Kind::Skip:
      s.x = g.x0, s.y = g.y0, s.theta = g.theta0;
      break;
    case Kind::Straight:
      s.theta = g.theta0;
      s.x = g.x0 + t * std::cos(g.theta0);
      s.y = g.y0 + t * std::sin(g.theta0);
      break;
    case Kind::Arc: {
      const double a = g.theta0 - kHalfPi + t / g.radius;
      s.x = g.cx + g.radius * std::cos(a);
      s.y = g.cy + g.radius * std::sin(a);
      s.theta = g.theta0 + t / g.radius;
      s.kappa = 1.0 / g.radius;
      break;
    }
    case Kind::Spiral: {
      s.theta = g.theta0 + g.kappa1 * t + g.c * t * t;
      s.kappa = g.kappa1 + 2.0 * g.c * t;
      std::uint32_t j;
      if (t >= g.length) j = g.pieces;
      else j = std::min(g.pieces, static_cast<std::uint32_t>(std::max(0.0, std::floor(t / g.h))));
      const double a = j == g.pieces ? g.length : j * g.h;
      s.x = knotX_[g.firstKnot + j];
      s.y = knotY_[g.firstKnot + j];
      double gx, gy;
      Integrate(g, a, t, gx, gy);
      s.x += gx;
      s.y += gy;
      break;
    }
  }
  const double dx = px - s.x, dy = py - s.y;
  const double ct = std::cos(s.theta), st = std::sin(s.theta);
  s.f = dx * ct + dy * st;
  s.e = -dx * st + dy * ct;
  s.dist = std::hypot(dx, dy);
  return s;
}

FootPointSolver::CentrePoint FootPointSolver::Evaluate(std::size_t element, double t) const {
  const State s = At(geoms_[element], t, 0, 0);
  return {s.x, s.y, s.theta, s.kappa};
}

FootPointSolver::FootPointSolver(const std::vector<LineElement>& rows, const std::vector<ElementGeometry>* derived) {
  if (derived && derived->size() != rows.size()) derived = nullptr;
  geoms_.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LineElement& r = rows[i];
    Geom& g = geoms_[i];
    g.k0 = r.k0;
    g.x0 = r.x0;
    g.y0 = r.y0;
    g.theta0 = derived ? (*derived)[i].theta0 : DmsToRadians(r.azimuth);
    const double length = r.k1 - r.k0;
    const bool finite = std::isfinite(length) && std::isfinite(r.x0) && std::isfinite(r.y0) &&
                        std::isfinite(g.theta0) && std::isfinite(r.r1) && std::isfinite(r.r2);
    // Rows of no length (or running backwards) have no points of their own.
    if (!finite || !(length > 0)) continue;
    g.length = length;
    const double k1 = r.r1 == 0 ? 0.0 : 1.0 / r.r1;
    const double k2 = r.r2 == 0 ? 0.0 : 1.0 / r.r2;
    g.kappaMax = std::max(std::fabs(k1), std::fabs(k2));
    if (r.r1 == 0 && r.r2 == 0) {
      g.kind = Kind::Straight;
    } else if (r.r1 == r.r2) {
      g.kind = Kind::Arc;
      g.radius = r.r1;
      g.kappa1 = k1;
      g.cx = r.x0 + r.r1 * std::cos(g.theta0 + kHalfPi);
      g.cy = r.y0 + r.r1 * std::sin(g.theta0 + kHalfPi);
    } else {
      g.kind = Kind::Spiral;
      g.kappa1 = k1;
      g.c = (k2 - k1) / length / 2.0;
      const double turn = g.kappaMax * length;
      const double want = std::max({1.0, std::ceil(length / kPieceLength), std::ceil(turn / kPieceTurn)});
      g.pieces = static_cast<std::uint32_t>(std::min<double>(want, kMaxPieces));
      g.h = length / g.pieces;
      g.firstKnot = static_cast<std::uint32_t>(knotX_.size());
      // Knots are integrated piece by piece from the start point.
      knotX_.push_back(r.x0);
      knotY_.push_back(r.y0);
      double x = r.x0, y = r.y0;
      for (std::uint32_t j = 1; j <= g.pieces; ++j) {
        double dx, dy;
        Integrate(g, (j - 1) * g.h, j == g.pieces ? length : j * g.h, dx, dy);
        knotX_.push_back(x += dx);
        knotY_.push_back(y += dy);
      }
    }
  }

  // Joins between rows that follow each other in stations and in position.
  std::size_t prev = rows.size();
  for (std::size_t i = 0; i < geoms_.size(); ++i) {
    if (geoms_[i].kind == Kind::Skip) continue;
    if (prev != rows.size()) {
      Geom& p = geoms_[prev];
      const Geom& g = geoms_[i];
      p.next = i;
      const State end = At(p, p.length, 0, 0);
      if (std::fabs(p.k0 + p.length - g.k0) <= kJoinStation && std::hypot(end.x - g.x0, end.y - g.y0) <= kJoinPoint) {
        p.joinsNext = true;
        geoms_[i].joinsPrev = true;
      }
    }
    prev = i;
  }

  // The grid: every element in each cell that one of its pieces may touch.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
  bool first = true;
  for (std::size_t i = 0; i < geoms_.size(); ++i) {
    const Geom& g = geoms_[i];
    if (g.kind == Kind::Skip) continue;
    std::uint32_t n = g.pieces;
    if (g.kind != Kind::Spiral) {
      const double want = std::max({1.0, std::ceil(g.length / kPieceLength), std::ceil(g.kappaMax * g.length / kPieceTurn)});
      n = static_cast<std::uint32_t>(std::min<double>(want, kMaxPieces));
    }
    State a = At(g, 0, 0, 0);
    const State last = At(g, g.length, 0, 0);
    const double reach = std::fabs(a.x) + std::fabs(a.y) + std::fabs(last.x) + std::fabs(last.y) + g.length;
    if (!(reach < kGridLimit)) {
      unindexed_.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    for (std::uint32_t j = 1; j <= n; ++j) {
      const double t = j == n ? g.length : g.length * j / n;
      const State b = At(g, t, 0, 0);
      double x0, x1, y0, y1;
      if (g.kind == Kind::Straight) {
        x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      } else {
        // A curve of length l between two points lies within l/2 of their midpoint.
        const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, half = (t - a.t) / 2 + 1e-6;
        x0 = mx - half, x1 = mx + half, y0 = my - half, y1 = my + half;
      }
      if (first) minX_ = x0, maxX_ = x1, minY_ = y0, maxY_ = y1, first = false;
      minX_ = std::min(minX_, x0), maxX_ = std::max(maxX_, x1);
      minY_ = std::min(minY_, y0), maxY_ = std::max(maxY_, y1);
      const auto ix0 = static_cast<std::int64_t>(std::floor(x0 / kCell)), ix1 = static_cast<std::int64_t>(std::floor(x1 / kCell));
      const auto iy0 = static_cast<std::int64_t>(std::floor(y0 / kCell)), iy1 = static_cast<std::int64_t>(std::floor(y1 / kCell));
      for (auto ix = ix0; ix <= ix1; ++ix)
        for (auto iy = iy0; iy <= iy1; ++iy) entries.push_back({CellKey(ix, iy), static_cast<std::uint32_t>(i)});
      a = b;
    }
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  cellElements_.reserve(entries.size());
  for (const auto& [key, element] : entries) {
    if (cellKeys_.empty() || cellKeys_.back() != key) {
      cellKeys_.push_back(key);
      cellStarts_.push_back(static_cast<std::uint32_t>(cellElements_.size()));
    }
    cellElements_.push_back(element);
  }
  cellStarts_.push_back(static_cast<std::uint32_t>(cellElements_.size()));
  seen_.assign(geoms_.size(), 0);
}

// ---------------------------------------------------------------------------
// Roots on a spiral: sign changes of f are bracketed, and intervals where f
// could turn back to zero are split until bounds on its slope rule that out.

double FootPointSolver::Bracketed(const Geom& g, const State& a, const State& b, double px, double py) const {
  double lo = a.t, hi = b.t, flo = a.f, fhi = b.f;
  double t = lo + (hi - lo) * flo / (flo - fhi);  // false position as the first guess
  if (!(t > lo && t < hi)) t = (lo + hi) / 2;
  for (int i = 0; i < 60; ++i) {
    const State s = At(g, t, px, py);
    if (s.f == 0) return t;
    if ((s.f > 0) == (flo > 0)) lo = t, flo = s.f;
    else hi = t, fhi = s.f;
    const double slope = s.kappa * s.e - 1.0;  // df/dt
    double next = slope != 0 ? t - s.f / slope : (lo + hi) / 2;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    const double step = std::fabs(next - t);
    t = next;
    if (step < 1e-10 || hi - lo < 1e-9) break;
  }
  return t;
}

void FootPointSolver::Isolate(const Geom& g, const State& a, const State& b, double px, double py, int depth,
                              std::vector<double>& roots) const {
  const double w = b.t - a.t;
  // Bounds over [a, b]: |P - C| <= D, curvature between the end values, and
  // e moves at most |kappa| D per metre, so kappa e, and with it the slope
  // f' = kappa e - 1, lies in a known range.
  const double D = std::min(a.dist, b.dist) + w;
  const double kLo = std::min(a.kappa, b.kappa), kHi = std::max(a.kappa, b.kappa);
  const double drift = std::max(std::fabs(kLo), std::fabs(kHi)) * D * w;
  const double eLo = std::max({std::max(a.e, b.e) - drift, -D}), eHi = std::min({std::min(a.e, b.e) + drift, D});
  const double p1 = kLo * eLo, p2 = kLo * eHi, p3 = kHi * eLo, p4 = kHi * eHi;
  const double pMin = std::min({p1, p2, p3, p4}), pMax = std::max({p1, p2, p3, p4});
  const bool monotone = pMax < 1 || pMin > 1;
  const bool sameSign = (a.f > 0 && b.f > 0) || (a.f < 0 && b.f < 0);
  if (sameSign) {
    if (monotone) return;
    const double slope = std::max(std::fabs(pMin - 1), std::fabs(pMax - 1));
    if (std::fabs(a.f) + std::fabs(b.f) > slope * w) return;
    if (w < 1e-7 || depth > 60) {
      // f touches zero here (a point on the evolute): one double root.
      const State& m = std::fabs(a.f) < std::fabs(b.f) ? a : b;
      if (std::fabs(m.f) < 1e-7) roots.push_back(m.t);
      return;
    }
  } else {
    if (a.f == 0 || b.f == 0) {
      if (a.f == 0) roots.push_back(a.t);
      if (b.f == 0) roots.push_back(b.t);
      if (monotone || w < 1e-7 || depth > 60) return;
    } else if (monotone) {
      roots.push_back(Bracketed(g, a, b, px, py));
      return;
    } else if (w < 1e-7 || depth > 60) {
      roots.push_back((a.t + b.t) / 2);
      return;
    }
  }
  const State m = At(g, a.t + w / 2, px, py);
  Isolate(g, a, m, px, py, depth + 1, roots);
  Isolate(g, m, b, px, py, depth + 1, roots);
}

void FootPointSolver::SpiralRoots(const Geom& g, double px, double py, std::vector<double>& roots) const {
  State a = At(g, 0, px, py);
  for (std::uint32_t j = 1; j <= g.pieces; ++j) {
    const State b = At(g, j == g.pieces ? g.length : j * g.h, px, py);
    Isolate(g, a, b, px, py, 0, roots);
    a = b;
  }
}

void FootPointSolver::ElementFeet(std::size_t element, double px, double py, std::vector<FootPoint>& out) const {
  const Geom& g = geoms_[element];
  if (g.kind == Kind::Skip) return;
  std::vector<double> roots;
  const State s0 = At(g, 0, px, py);
  const State s1 = At(g, g.length, px, py);
  switch (g.kind) {
    case Kind::Straight:
      if (s0.f >= 0 && s0.f <= g.length) roots.push_back(s0.f);
      break;
    case Kind::Arc: {
      // Feet lie on the line through the centre: every half turn from the first.
      const double vx = px - g.cx, vy = py - g.cy;
      if (std::hypot(vx, vy) < 1e-12) {
        roots.push_back(0);  // the centre itself: every point is a foot, the start stands for them
        break;
      }
      const double base = g.radius * (std::atan2(vy, vx) - g.theta0 + kHalfPi);
      const double step = std::fabs(g.radius) * kPi;
      for (double t = base - std::floor(base / step) * step; t <= g.length; t += step) roots.push_back(t);
      break;
    }
    case Kind::Spiral:
      SpiralRoots(g, px, py, roots);
      break;
    case Kind::Skip:
      break;
  }
  // Ends: a point a hair before the first station of an unjoined element, or
  // after its last, has its foot there; so has a point in the wedge between
  // two joined elements whose tangents differ a little.
  if (!g.joinsPrev && s0.f < 0 && s0.f >= -kEndTolerance) roots.push_back(0);
  if (s1.f > 0) {
    bool wedge = false;
    if (g.joinsNext) wedge = At(geoms_[g.next], 0, px, py).f <= 0;
    if (s1.f <= kEndTolerance || wedge) roots.push_back(g.length);
  }
  // The first station of a joined element belongs to the element before it.
  if (g.joinsPrev) roots.erase(std::remove_if(roots.begin(), roots.end(), [](double t) { return t <= 0; }), roots.end());
  std::sort(roots.begin(), roots.end());
  double last = -kInf;
  for (double t : roots) {
    if (t - last < kSameRoot) continue;
    last = t;
    const State s = At(g, t, px, py);
    out.push_back({element, g.k0 + t, s.e});
  }
}

// ---------------------------------------------------------------------------
// Search

bool FootPointSolver::Examine(double x, double y, double r, bool all, std::vector<FootPoint>& out) const {
  const auto ix0 = std::floor((x - r) / kCell), ix1 = std::floor((x + r) / kCell);
  const auto iy0 = std::floor((y - r) / kCell), iy1 = std::floor((y + r) / kCell);
  const double cells = (ix1 - ix0 + 1) * (iy1 - iy0 + 1);
  const bool coversAll = x - r <= minX_ && x + r >= maxX_ && y - r <= minY_ && y + r >= maxY_;
  const bool offGrid = !(std::fabs(x) + r < kGridLimit && std::fabs(y) + r < kGridLimit);
  if (all || coversAll || offGrid || !(cells <= static_cast<double>(cellKeys_.size()))) {
    for (std::size_t i = 0; i < geoms_.size(); ++i) {
      if (seen_[i] == query_) continue;
      seen_[i] = query_;
      ElementFeet(i, x, y, out);
    }
    return true;
  }
  for (std::uint32_t i : unindexed_) {
    if (seen_[i] == query_) continue;
    seen_[i] = query_;
    ElementFeet(i, x, y, out);
  }
  auto visit = [&](std::size_t cell) {
    for (std::uint32_t j = cellStarts_[cell]; j < cellStarts_[cell + 1]; ++j) {
      const std::uint32_t i = cellElements_[j];
      if (seen_[i] == query_) continue;
      seen_[i] = query_;
      ElementFeet(i, x, y, out);
    }
  };
  const auto iyFirst = static_cast<std::int64_t>(iy0), iyLast = static_cast<std::int64_t>(iy1);
  for (auto ix = static_cast<std::int64_t>(ix0); ix <= static_cast<std::int64_t>(ix1); ++ix) {
    if (iyFirst < 0 && iyLast >= 0) {
      // The keys of negative and positive cell rows are not in one run.
      for (auto iy = iyFirst; iy <= iyLast; ++iy) {
        const std::uint64_t key = CellKey(ix, iy);
        auto it = std::lower_bound(cellKeys_.begin(), cellKeys_.end(), key);
        if (it != cellKeys_.end() && *it == key) visit(static_cast<std::size_t>(it - cellKeys_.begin()));
      }
    } else {
      const std::uint64_t last = CellKey(ix, iyLast);
      for (auto it = std::lower_bound(cellKeys_.begin(), cellKeys_.end(), CellKey(ix, iyFirst));
           it != cellKeys_.end() && *it <= last; ++it)
        visit(static_cast<std::size_t>(it - cellKeys_.begin()));
    }
  }
  return false;
}

FootPointSolver::Nearest FootPointSolver::FindNearest(double x, double y,
                                                      const std::function<bool(FootPoint&)>& accept) const {
  Nearest result;
  if (geoms_.empty() || !std::isfinite(x) || !std::isfinite(y)) return result;
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  // The extensions of the first and last tangent.
  double extension = kInf;
  Outcome extensionOutcome = Outcome::NoFoot;
  const State start = At(geoms_.front(), 0, x, y);
  if (start.f < -kEndTolerance) extension = std::fabs(start.e), extensionOutcome = Outcome::BeforeStart;
  const State end = At(geoms_.back(), geoms_.back().length, x, y);
  if (end.f > kEndTolerance && std::fabs(end.e) < extension)
    extension = std::fabs(end.e), extensionOutcome = Outcome::BeyondEnd;

  struct Candidate {
    FootPoint foot;
    int verdict;  // 0 not asked, 1 accepted, -1 refused
  };
  std::vector<Candidate> candidates;
  std::vector<FootPoint> found;
  double r = kFirstRadius;
  const Candidate* best = nullptr;
  double nearest = kInf;
  for (;;) {
    found.clear();
    const bool everything = Examine(x, y, r, false, found);
    for (const auto& f : found) candidates.push_back({f, 0});
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return std::fabs(a.foot.offset) < std::fabs(b.foot.offset);
    });
    // The nearest foot is the answer, or none: a farther one on another leg
    // would be a wrong answer given with confidence. Feet within a centimetre
    // of the nearest count as equally near.
    best = nullptr;
    nearest = candidates.empty() ? kInf : std::fabs(candidates.front().foot.offset);
    for (auto& c : candidates) {
      if (std::fabs(c.foot.offset) > nearest + kTie) break;
      if (c.verdict == 0) c.verdict = accept(c.foot) ? 1 : -1;
      if (c.verdict == 1) {
        best = &c;
        break;
      }
    }
    const double limit = std::min(nearest, extension);
    if (everything || limit <= r) break;
    r = std::isfinite(limit) ? std::min(2 * r, limit) : 2 * r;
  }
  if (nearest <= extension) {
    if (best) {
      result.outcome = Outcome::Found;
      result.foot = best->foot;
    }
  } else if (std::isfinite(extension)) {
    result.outcome = extensionOutcome;
  }
  return result;
}

std::vector<FootPoint> FootPointSolver::AllFeet(double x, double y) const {
  std::vector<FootPoint> feet;
  if (geoms_.empty() || !std::isfinite(x) || !std::isfinite(y)) return feet;
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  Examine(x, y, 0, true, feet);
  std::sort(feet.begin(), feet.end(), [](const FootPoint& a, const FootPoint& b) {
    const double da = std::fabs(a.offset), db = std::fabs(b.offset);
    return da != db ? da < db : a.station < b.station;
  });
  return feet;
}

}  // namespace rs
