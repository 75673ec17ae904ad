// Foot points against a centre line computed here and nowhere else: straights
// and arcs by hand formulas, clothoids by long-double Simpson on a 1 cm table.
#include "core/inverse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/chain.h"
#include "core/formats.h"
#include "core_fixture.h"

namespace rs {
namespace {

using LD = long double;
constexpr LD kPiL = 3.141592653589793238462643383279502884L;

// An azimuth as a table holds it (D.MMSS, seconds to 1e-6") and the degrees it stands for.
struct Azimuth {
  double dms;
  LD degrees;
};
Azimuth AzimuthOf(LD degrees) {
  degrees = fmodl(degrees, 360.0L);
  if (degrees < 0) degrees += 360;
  const long long micro = llroundl(degrees * 3600.0e6L);  // micro-seconds of arc
  const long long d = micro / 3600000000LL, m = micro % 3600000000LL / 60000000LL, us = micro % 60000000LL;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%02lld%08lld", d, m, us);
  return {std::strtod(buf, nullptr), static_cast<LD>(d) + static_cast<LD>(m) / 60 + static_cast<LD>(us) / 3.6e9L};
}

// One element of the reference centre line.
struct Ref {
  static constexpr LD kStep = 0.01L;
  LineElement row;
  LD k0, L, x0, y0, th0, ka = 0, c = 0, R = 0;
  bool straight = false, arc = false;
  std::vector<LD> tx, ty, tc, ts;  // spiral: points every kStep, and the tangent's cosine and sine

  Ref(LD start, LD length, LD x, LD y, LD degrees, double r1, double r2) : k0(start), L(length), x0(x), y0(y) {
    const Azimuth az = AzimuthOf(degrees);
    th0 = az.degrees * kPiL / 180;
    row = {static_cast<double>(start), static_cast<double>(start + length), static_cast<double>(x),
           static_cast<double>(y), az.dms, r1, r2};
    straight = r1 == 0 && r2 == 0;
    arc = !straight && r1 == r2;
    if (arc) R = r1;
    const LD kA = r1 == 0 ? 0 : 1.0L / r1, kB = r2 == 0 ? 0 : 1.0L / r2;
    ka = kA;
    c = (kB - kA) / (2 * L);
    if (straight || arc) return;
    tx = {x0};
    ty = {y0};
    for (size_t j = 1; Node(j - 1) < L; ++j) {
      LD dx, dy;
      Simpson(Node(j - 1), Node(j), dx, dy);
      tx.push_back(tx.back() + dx);
      ty.push_back(ty.back() + dy);
    }
    for (size_t j = 0; j < tx.size(); ++j) tc.push_back(cosl(Theta(Node(j)))), ts.push_back(sinl(Theta(Node(j))));
  }
  LD Node(size_t j) const { return std::min(j * kStep, L); }
  LD Theta(LD t) const { return th0 + ka * t + c * t * t; }
  LD Kappa(LD t) const { return ka + 2 * c * t; }
  void Simpson(LD a, LD b, LD& dx, LD& dy) const {
    const int n = 16;
    const LD h = (b - a) / n;
    dx = dy = 0;
    for (int i = 0; i <= n; ++i) {
      const LD w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      dx += w * cosl(Theta(a + i * h));
      dy += w * sinl(Theta(a + i * h));
    }
    dx *= h / 3;
    dy *= h / 3;
  }
  void At(LD t, LD& x, LD& y) const {
    if (straight) {
      x = x0 + t * cosl(th0), y = y0 + t * sinl(th0);
    } else if (arc) {
      x = x0 + R * (sinl(Theta(t)) - sinl(th0));
      y = y0 - R * (cosl(Theta(t)) - cosl(th0));
    } else {
      const size_t j = std::min(tx.size() - 1, static_cast<size_t>(t / kStep));
      LD dx, dy;
      Simpson(Node(j), t, dx, dy);
      x = tx[j] + dx, y = ty[j] + dy;
    }
  }
  // The point at distance t and offset e (right positive).
  void Stake(LD t, LD e, double& x, double& y) const {
    LD cx, cy;
    At(t, cx, cy);
    x = static_cast<double>(cx - e * sinl(Theta(t)));
    y = static_cast<double>(cy + e * cosl(Theta(t)));
  }
  // Along and across the tangent at t.
  void Split(LD t, double px, double py, LD& f, LD& e, long node = -1) const {
    LD cx, cy, c, s;
    if (node >= 0) {
      cx = tx[node], cy = ty[node], c = tc[node], s = ts[node];
    } else {
      At(t, cx, cy);
      c = cosl(Theta(t)), s = sinl(Theta(t));
    }
    const LD dx = px - cx, dy = py - cy;
    f = dx * c + dy * s;
    e = -dx * s + dy * c;
  }
  // Every foot point of a spiral: sign changes of f on the 1 cm table, bisected.
  std::vector<std::pair<LD, LD>> Feet(double px, double py) const {
    std::vector<std::pair<LD, LD>> out;
    LD ta = 0, fa, e;
    Split(0, px, py, fa, e, 0);
    for (size_t j = 1; j < tx.size(); ++j) {
      const LD tb = Node(j);
      LD fb;
      Split(tb, px, py, fb, e, static_cast<long>(j));
      if ((fa > 0) != (fb > 0)) {
        LD lo = ta, hi = tb, flo = fa;
        for (int i = 0; i < 100; ++i) {
          const LD mid = (lo + hi) / 2;
          LD fm;
          Split(mid, px, py, fm, e);
          if ((fm > 0) == (flo > 0)) lo = mid, flo = fm;
          else hi = mid;
        }
        Split(lo, px, py, fa, e);
        out.push_back({k0 + lo, e});
      }
      ta = tb, fa = fb;
    }
    return out;
  }
};

void WriteRows(test::ProjectFixture& f, const std::vector<LineElement>& rows) {
  std::vector<std::string> lines;
  char buf[256];
  for (const auto& r : rows) {
    std::snprintf(buf, sizeof buf, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", r.k0, r.k1, r.x0, r.y0, r.azimuth,
                  r.r1, r.r2);
    lines.push_back(buf);
  }
  f.WriteParam(kAlignmentFile, lines);
}

// Inverts through the program and stakes the unrounded answer out again.
void ExpectFootAndRoundTrip(Mxk& mxk, double x, double y, LD station, LD offset, double tolerance = 1e-5) {
  SCOPED_TRACE(testing::Message() << "point " << x << "," << y << " expected " << static_cast<double>(station)
                                  << " / " << static_cast<double>(offset));
  mxk.InverseStation(x, y);
  ASSERT_TRUE(mxk.InverseFoot.found) << mxk.StationRecord[0];
  EXPECT_NEAR(mxk.InverseFoot.station, static_cast<double>(station), tolerance);
  EXPECT_NEAR(mxk.InverseFoot.offset, static_cast<double>(offset), tolerance);
  EXPECT_NEAR(TextToNumber(mxk.StationRecord[0]), static_cast<double>(station), 0.0005 + 1e-9);
  EXPECT_NEAR(TextToNumber(mxk.StationRecord[1]), static_cast<double>(offset), 0.0005 + 1e-9);
  mxk.StakeCoordinates(mxk.InverseFoot.station, mxk.InverseFoot.offset, 90);
  EXPECT_LT(std::hypot(mxk.StakeRecord.x - x, mxk.StakeRecord.y - y), 1e-4);
}

// One arc turning one radian, at every offset up to and past the centre of
// curvature on both sides, for tight and wide radii turning either way.
TEST(InverseFeet, ArcsAtEveryOffset) {
  test::ProjectFixture f;
  for (double radius : {8.0, -15.0, 30.0, -300.0, 10000.0}) {
    const LD R = std::fabs(radius);
    const Ref ref(1000, R, 3210.5, -4321.25, 33.3, radius, radius);
    WriteRows(f, {ref.row});
    const LD side = radius > 0 ? 1 : -1;  // offsets towards the centre
    for (LD factor : {-0.001L / R, -0.5L, -0.9L, -0.99L, -1.5L, -150 / R, 0.5L, 0.99L}) {
      const LD offset = side * factor * R;
      double x, y;
      ref.Stake(R / 2, offset, x, y);
      ExpectFootAndRoundTrip(f.mxk, x, y, 1000 + R / 2, offset);
      EXPECT_EQ(f.mxk.StationRecord[0], FormatFixed(static_cast<double>(1000 + R / 2), 3));
      EXPECT_EQ(f.mxk.StationRecord[1], FormatFixed(static_cast<double>(offset), 3));
    }
  }
}

// Clothoids, complete and incomplete, turning either way, one of them more
// than a full turn: every foot point the reference finds, and only those,
// and the nearest one through the stake-out.
TEST(InverseFeet, SpiralsFindEveryFootPoint) {
  test::ProjectFixture f;
  const Ref spirals[] = {
      {500, 120, 1000, 2000, 12.5, 400, 150},    // right, tightening, incomplete
      {500, 90, 1000, 2000, 301.25, -100, -250},  // left, opening, incomplete
      {500, 80, 1000, 2000, 95, 0, -60},          // left, from a straight
      {500, 120, 1000, 2000, 200, 0, 8},          // right, 7.5 rad: more than a full turn
      {500, 150, 1000, 2000, 45, -12, -600},      // left, opening from a tight radius, 6.1 rad
  };
  int nearestChecked = 0;
  for (const Ref& ref : spirals) {
    WriteRows(f, {ref.row});
    const FootPointSolver solver({ref.row});
    for (LD frac : {0.02L, 0.25L, 0.5L, 0.8L, 0.98L}) {
      const LD t = ref.L * frac, kappa = ref.Kappa(t);
      const LD rho = std::min(500.0L, 1 / fabsl(kappa)), side = kappa > 0 ? 1 : -1;
      for (LD factor : {-1.5L, -0.9L, -0.5L, 0.0L, 0.5L, 0.9L, 0.99L}) {
        const LD offset = factor == 0 ? 0.001L : side * factor * rho;
        double x, y;
        ref.Stake(t, offset, x, y);
        SCOPED_TRACE(testing::Message() << "spiral " << ref.row.r1 << "→" << ref.row.r2 << " at " << double(t)
                                        << " offset " << double(offset));
        const auto want = ref.Feet(x, y);
        std::vector<FootPoint> got;
        for (const auto& g : solver.AllFeet(x, y))
          if (g.station > ref.row.k0 + 1e-4 && g.station < ref.row.k1 - 1e-4) got.push_back(g);
        std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.station < b.station; });
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
          EXPECT_NEAR(got[i].station, static_cast<double>(want[i].first), 1e-5);
          EXPECT_NEAR(got[i].offset, static_cast<double>(want[i].second), 1e-5);
        }
        // The nearest foot, unless the point lies nearer to an end's tangent extension.
        auto nearest = std::min_element(want.begin(), want.end(),
                                        [](auto& a, auto& b) { return fabsl(a.second) < fabsl(b.second); });
        ASSERT_NE(nearest, want.end());
        LD f0, e0, f1, e1;
        ref.Split(0, x, y, f0, e0);
        ref.Split(ref.L, x, y, f1, e1);
        const bool extensionNearer = (f0 < 0 && fabsl(e0) < fabsl(nearest->second)) ||
                                     (f1 > 0 && fabsl(e1) < fabsl(nearest->second));
        if (extensionNearer) {
          f.mxk.InverseStation(x, y);
          EXPECT_EQ(f.mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));
        } else {
          ++nearestChecked;
          ExpectFootAndRoundTrip(f.mxk, x, y, nearest->first, nearest->second, 1e-4);
        }
      }
    }
  }
  EXPECT_GT(nearestChecked, 120);
}

// A route chained from the reference: straight, spiral, arc, spiral,
// straight. Points at and a hair either side of every joint and both ends; a
// point less than 1 cm past an end is taken to that end, one farther out has
// no foot.
TEST(InverseFeet, JointsAndEnds) {
  test::ProjectFixture f;
  struct Spec {
    LD length;
    double r1, r2;
  };
  const Spec specs[] = {{100, 0, 0}, {60, 0, 200}, {80, 200, 200}, {60, 200, 0}, {100, 0, 0}};
  std::vector<Ref> refs;
  LD k = 2000, x = 500, y = -700, deg = 80;
  for (const auto& s : specs) {
    refs.emplace_back(k, s.length, x, y, deg, s.r1, s.r2);
    const Ref& r = refs.back();
    LD ex, ey;
    r.At(r.L, ex, ey);
    x = static_cast<double>(ex), y = static_cast<double>(ey);
    deg = (r.Theta(r.L)) * 180 / kPiL;
    k += s.length;
  }
  std::vector<LineElement> rows;
  for (const auto& r : refs) rows.push_back(r.row);
  WriteRows(f, rows);
  const LD first = refs.front().k0, last = refs.back().k0 + refs.back().L;
  for (size_t j = 0; j <= refs.size(); ++j) {
    const LD joint = j < refs.size() ? refs[j].k0 : last;
    for (LD delta : {-0.02L, -0.006L, -1e-6L, 0.0L, 1e-6L, 0.006L, 0.02L}) {
      const LD station = joint + delta;
      for (LD offset : {-20.0L, 0.0L, 7.5L}) {
        // The point from the element the station lies on (the end tangent beyond the route).
        const Ref& r = delta < 0 ? refs[j == 0 ? 0 : j - 1] : refs[std::min(j, refs.size() - 1)];
        const LD t = station - r.k0;
        double px, py;
        if (t < 0 || t > r.L) {
          const LD te = t < 0 ? 0 : r.L;
          LD cx, cy;
          r.At(te, cx, cy);
          const LD th = r.Theta(te), s = t - te;
          px = static_cast<double>(cx + s * cosl(th) - offset * sinl(th));
          py = static_cast<double>(cy + s * sinl(th) + offset * cosl(th));
        } else {
          r.Stake(t, offset, px, py);
        }
        SCOPED_TRACE(testing::Message() << "joint " << j << " delta " << double(delta) << " offset " << double(offset));
        const LD outside = station < first ? first - station : station > last ? station - last : 0;
        if (outside > 0.01) {
          f.mxk.InverseStation(px, py);
          EXPECT_EQ(f.mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));
          EXPECT_FALSE(f.mxk.InverseFoot.found);
        } else if (outside > 1e-5) {
          f.mxk.InverseStation(px, py);
          ASSERT_TRUE(f.mxk.InverseFoot.found);
          EXPECT_DOUBLE_EQ(f.mxk.InverseFoot.station, static_cast<double>(station < first ? first : last));
          EXPECT_NEAR(f.mxk.InverseFoot.offset, static_cast<double>(offset), 1e-5);
        } else {
          ExpectFootAndRoundTrip(f.mxk, px, py, station, offset);
        }
      }
    }
  }
}

// A hairpin of R 30 between two straights 60 m apart, the first leg running
// on 200 m past the second's end. The nearest foot of a point near the
// hairpin's centre is on the arc; a point just past the route's end has no
// foot, although the first leg has one 50 m away.
TEST(InverseFeet, HairpinAndNearestBeyondTheEnd) {
  test::ProjectFixture f;
  const LD arc = 30 * kPiL;
  const Ref legs[] = {{0, 300, -200, 0, 0, 0, 0}, {300, arc, 100, 0, 0, -30, -30}, {300 + arc, 100, 100, -60, 180, 0, 0}};
  WriteRows(f, {legs[0].row, legs[1].row, legs[2].row});
  ExpectFootAndRoundTrip(f.mxk, 101.5, -30, 300 + arc / 2, -28.5);
  ExpectFootAndRoundTrip(f.mxk, 129.9, -30, 300 + arc / 2, -0.1);
  ExpectFootAndRoundTrip(f.mxk, 50, -40, 300 + arc + 50, -20);  // between the legs, nearer the second
  ExpectFootAndRoundTrip(f.mxk, 50, -20, 250, -20);           // between the legs, nearer the first
  f.mxk.InverseStation(-5, -50);
  EXPECT_EQ(f.mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));

  // Every foot, nearest first: both legs and the arc's far side.
  const auto all = f.mxk.InverseStationAll(50, -40);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[0].station, static_cast<double>(300 + arc + 50), 1e-6);
  EXPECT_NEAR(all[0].offset, -20, 1e-6);
  EXPECT_NEAR(all[1].station, 250, 1e-6);
  EXPECT_NEAR(all[1].offset, -40, 1e-6);
  EXPECT_NEAR(all[2].offset, -(30 + std::hypot(50.0, 10.0)), 1e-6);  // through the arc's centre
}

// The grid search gives the same nearest foot as examining every element,
// on a winding route of 2 000 elements, for points near and far.
TEST(InverseFeet, GridAgreesWithTheWholeRoute) {
  std::vector<ElementSpec> pattern = {{120, 0, 0}, {60, 0, 45}, {130, 45, 45}, {60, 45, 0},
                                      {90, 0, 0},  {50, 0, -80}, {200, -80, -80}, {50, -80, 0}};
  std::vector<ElementSpec> specs;
  for (int i = 0; i < 250; ++i) specs.insert(specs.end(), pattern.begin(), pattern.end());
  const auto rows = ChainElements(0, 10000, 20000, 10, specs);
  const FootPointSolver solver(rows);
  std::mt19937 gen(11);
  std::uniform_int_distribution<size_t> element(0, rows.size() - 1);
  std::uniform_real_distribution<double> unit(0, 1);
  int found = 0;
  for (int i = 0; i < 400; ++i) {
    const auto& e = rows[element(gen)];
    const double reach = i % 4 == 0 ? 400 : 40;
    const auto p = solver.Evaluate(&e - rows.data(), (e.k1 - e.k0) * unit(gen));
    const double x = p.x + reach * (2 * unit(gen) - 1), y = p.y + reach * (2 * unit(gen) - 1);
    const auto nearest = solver.FindNearest(x, y, [](FootPoint&) { return true; });
    const auto all = solver.AllFeet(x, y);
    if (nearest.outcome != FootPointSolver::Outcome::Found) {
      // Then the point lies nearer to the extension of the first or last tangent than to any foot.
      double extension = INFINITY;
      for (auto [row, t] : {std::pair<size_t, double>{0, 0}, {rows.size() - 1, rows.back().k1 - rows.back().k0}}) {
        const auto c = solver.Evaluate(row, t);
        const double along = (x - c.x) * std::cos(c.theta) + (y - c.y) * std::sin(c.theta);
        if (row == 0 ? along < 0 : along > 0)
          extension = std::min(extension, std::fabs(-(x - c.x) * std::sin(c.theta) + (y - c.y) * std::cos(c.theta)));
      }
      ASSERT_TRUE(std::isfinite(extension)) << x << "," << y;
      if (!all.empty()) {
        EXPECT_GE(std::fabs(all.front().offset), extension) << x << "," << y;
      }
      continue;
    }
    ++found;
    ASSERT_FALSE(all.empty());
    EXPECT_DOUBLE_EQ(std::fabs(nearest.foot.offset), std::fabs(all.front().offset)) << x << "," << y;
  }
  EXPECT_GT(found, 350);
}

// Rows of no length, rows running backwards, coordinates far off the grid and
// points that are not numbers: no crash, and no foot where there is none.
TEST(InverseFeet, OddTablesAndPoints) {
  const std::vector<LineElement> rows = {
      {0, 0, 100, 100, 90, 0, 0},            // no length: only a start point and tangent
      {0, 100, 100, 100, 90, 0, 0},          // east along x = 100
      {100, 50, 100, 200, 90, 0, 0},         // backwards: never staked
      {100, 200, 1e300, 1e300, 0, 50, 50},   // far off the grid
      {200, 300, 100, 300, 90, NAN, 0},      // not a number
  };
  const FootPointSolver solver(rows);
  auto accept = [](FootPoint&) { return true; };
  auto r = solver.FindNearest(110, 150, accept);
  ASSERT_EQ(r.outcome, FootPointSolver::Outcome::Found);
  EXPECT_EQ(r.foot.element, 1u);
  EXPECT_NEAR(r.foot.station, 50, 1e-9);
  EXPECT_NEAR(r.foot.offset, -10, 1e-9);
  EXPECT_EQ(solver.FindNearest(100, 90, accept).outcome, FootPointSolver::Outcome::BeforeStart);
  for (double bad : {NAN, INFINITY}) {
    EXPECT_EQ(solver.FindNearest(bad, 150, accept).outcome, FootPointSolver::Outcome::NoFoot);
    EXPECT_TRUE(solver.AllFeet(150, bad).empty());
  }
  solver.FindNearest(1e300, 150, accept);  // off the grid: every element is examined
  // A refused nearest foot is no answer, not the foot on the other leg.
  const FootPointSolver hairpin({{0, 100, 0, 0, 0, 0, 0}, {100, 100 + 10 * 3.14159265358979, 100, 0, 0, 10, 10},
                                 {100 + 10 * 3.14159265358979, 200 + 10 * 3.14159265358979, 100, 20, 180, 0, 0}});
  EXPECT_EQ(hairpin.FindNearest(50, 5, [](FootPoint& f) { return f.station > 150; }).outcome,
            FootPointSolver::Outcome::NoFoot);
  r = hairpin.FindNearest(50, 5, [](FootPoint& f) { return f.station < 150; });
  ASSERT_EQ(r.outcome, FootPointSolver::Outcome::Found);
  EXPECT_NEAR(r.foot.offset, 5, 1e-9);
}

// Straights meeting at corners of 90° with no curve (north, east for 20 m,
// north again): a point outside the first corner has no foot that stakes out
// to it. It gets none, rather than the foot on the third leg 23 m away.
TEST(InverseFeet, CornerWithoutCurveHasNoFoot) {
  test::ProjectFixture f;
  f.WriteParam(kAlignmentFile, {"0,100,0,0,0,0,0", "100,120,100,0,90,0,0", "120,320,100,20,0,0,0"});
  f.mxk.InverseStation(105, -3);  // in the corner's wedge, 5.8 m from the corner
  EXPECT_EQ(f.mxk.StationRecord, (std::array<std::string, 3>{"0", "0", "0"}));
  f.mxk.InverseStation(99, -3);  // beside the first leg
  EXPECT_EQ(f.mxk.StationRecord[0], "99.000");
  EXPECT_EQ(f.mxk.StationRecord[1], "-3.000");
  const auto all = f.mxk.InverseStationAll(105, -3);  // only the third leg's foot stakes out
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all[0].station, 125, 1e-9);
  EXPECT_NEAR(all[0].offset, -23, 1e-9);
}

// Random clothoids (tight and wide, either way, complete or not) and random
// points up to 1.6 radii either side: the same feet as the reference.
TEST(InverseFeet, RandomSpiralsAgreeWithTheReference) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> unit(0, 1);
  auto radius = [&] {
    const double r = 6 + 600 * unit(gen) * unit(gen);
    return unit(gen) < 0.5 ? -r : r;
  };
  for (int k = 0; k < 15; ++k) {
    const double length = 20 + 200 * unit(gen);
    const double r1 = unit(gen) < 0.3 ? 0 : radius();
    double r2 = unit(gen) < 0.3 ? 0 : radius();
    if (r1 == r2) r2 = 30;
    const Ref ref(100, length, 500, 700, 360 * unit(gen), r1, r2);
    const FootPointSolver solver({ref.row});
    for (int i = 0; i < 20; ++i) {
      const LD t = ref.L * unit(gen), rho = std::min(300.0L, 1 / fabsl(ref.Kappa(t)));
      const LD offset = (2 * unit(gen) - 1) * 1.6L * rho;
      double x, y;
      ref.Stake(t, offset, x, y);
      SCOPED_TRACE(testing::Message() << "spiral " << r1 << "→" << r2 << " length " << length << " point " << x << ","
                                      << y);
      const auto want = ref.Feet(x, y);
      std::vector<FootPoint> got;
      for (const auto& g : solver.AllFeet(x, y))
        if (g.station > ref.row.k0 + 1e-4 && g.station < ref.row.k1 - 1e-4) got.push_back(g);
      std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.station < b.station; });
      ASSERT_EQ(got.size(), want.size());
      for (size_t j = 0; j < got.size(); ++j) {
        EXPECT_NEAR(got[j].station, static_cast<double>(want[j].first), 1e-5);
        EXPECT_NEAR(got[j].offset, static_cast<double>(want[j].second), 1e-5);
      }
    }
  }
}

}  // namespace
}  // namespace rs
