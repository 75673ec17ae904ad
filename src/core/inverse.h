#pragma once
// Foot points of a measured point on the alignment: the stations where the
// centre-line tangent is perpendicular to the line to the point.
//
// The solver works on the exact geometry of each element (straight, arc,
// clothoid with any start and end radius) and finds every foot point of an
// element, also beyond the centre of curvature. A grid over the elements
// keeps the cost of one point independent of the route length.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/tables.h"

namespace rs {

struct FootPoint {
  std::size_t element = 0;  // row of the table
  double station = 0;       // K, metres
  double offset = 0;        // signed distance, metres, right of the centre line positive
};

class FootPointSolver {
 public:
  // Prepares the geometry and the grid of one version of the table.
  // `derived`, when given with one entry per row, holds each row's start
  // azimuth in radians already worked out (by the table's check).
  explicit FootPointSolver(const std::vector<LineElement>& rows,
                           const std::vector<ElementGeometry>* derived = nullptr);

  enum class Outcome { Found, BeforeStart, BeyondEnd, NoFoot };
  struct Nearest {
    Outcome outcome = Outcome::NoFoot;
    FootPoint foot;  // when Found
  };
  // Measured points are X, Y in metres.
  // The foot point with the smallest |offset|, if `accept` takes it (of
  // feet within a centimetre of the smallest, the first it takes). When the
  // point lies nearer to the extension of the route's first or last tangent
  // than to any foot, the outcome says so; when the nearest foot is refused
  // (a corner between elements, elements that overlap) there is no answer
  // rather than a farther foot. `accept` may adjust the foot it is given (to
  // the station its caller's evaluation settles on).
  Nearest FindNearest(double x, double y, const std::function<bool(FootPoint&)>& accept) const;

  // Every foot point on the whole route, nearest first.
  std::vector<FootPoint> AllFeet(double x, double y) const;

  // Every foot point on one element, by station.
  void ElementFeet(std::size_t element, double x, double y, std::vector<FootPoint>& out) const;

  // Exact centre point (metres), tangent azimuth (radians, clockwise from
  // north) and curvature (1/m, right +) of a row at distance t (metres) from
  // its start.
  struct CentrePoint {
    double x = 0, y = 0, theta = 0, kappa = 0;
  };
  CentrePoint Evaluate(std::size_t element, double t) const;

  std::size_t Size() const { return geoms_.size(); }

  // The tangent azimuth of a row: theta(t) = theta0 + kappa1 t + c t^2, with
  // theta0 in radians, kappa1 in 1/m and c in 1/m^2 (the clothoid of
  // ElementGeometry, curvature linear in arc length).
  struct SpiralTerms {
    double theta0 = 0, kappa1 = 0, c = 0;
  };

 private:
  enum class Kind : std::uint8_t { Skip, Straight, Arc, Spiral };
  struct Geom : SpiralTerms {
    Kind kind = Kind::Skip;
    double k0 = 0, length = 0;
    double x0 = 0, y0 = 0;
    double kappaMax = 0;
    double radius = 0, cx = 0, cy = 0;  // arcs: signed radius and centre
    double h = 0;                       // spirals: knot spacing
    std::uint32_t firstKnot = 0, pieces = 0;
    bool joinsPrev = false, joinsNext = false;
    std::size_t next = 0;  // next element that is not skipped
  };
  struct State;  // point, tangent and the split of the measured point at one t

  State At(const Geom& g, double t, double px, double py) const;
  void SpiralRoots(const Geom& g, double px, double py, std::vector<double>& roots) const;
  void Isolate(const Geom& g, const State& a, const State& b, double px, double py, int depth,
               std::vector<double>& roots) const;
  double Bracketed(const Geom& g, const State& a, const State& b, double px, double py) const;
  // Examines every element in the cells within `r` of the point (all when
  // `all`); returns true when the whole route has been examined.
  bool Examine(double x, double y, double r, bool all, std::vector<FootPoint>& out) const;

  std::vector<Geom> geoms_;
  std::vector<double> knotX_, knotY_;
  // The grid as sorted cell keys, each with its run of element numbers.
  std::vector<std::uint64_t> cellKeys_;
  std::vector<std::uint32_t> cellStarts_;  // one more than cellKeys_
  std::vector<std::uint32_t> cellElements_;
  std::vector<std::uint32_t> unindexed_;  // elements too far out for the grid, examined always
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  // Elements examined in the current query (one query at a time).
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t query_ = 0;
};

}  // namespace rs
