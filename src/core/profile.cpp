// Vertical profile: the design elevation of the centre line from the table of
// grade-change points, and the two vertical-curve formulas.
#include <algorithm>
#include <cmath>

#include "core/mxk.h"
#include "core/mxk_caches.h"
#include "project/workspace.h"

namespace rs {

namespace {
// A grade-change point without a vertical curve (radius 0) is given this tiny
// radius instead: its tangent length R |i2 - i1| / 2 is then below 0.1 mm, so
// the grade breaks at the point itself, while the curve starts and the
// parabola need no case of their own.
constexpr double kNoCurveRadius = 0.0001;
// Added to the radius of the curve an elevation is computed on (the search
// for the governing point uses the radius without it): it keeps the divisor
// 2R of the parabola away from 0. It lengthens the tangent by about
// 5e-8 |i2 - i1| m, far below the 0.1 mm of the printed elevations.
constexpr double kRadiusGuard = 0.0000001;
// Grades (ratios) are rounded to 7 decimals (0.1 mm per kilometre), so a
// table gives the same grades whatever the binary noise of the division; curve
// starts (metres) to 4 decimals, so a station typed at a curve start to the
// printed 0.1 mm compares equal to it rather than a binary hair off.
constexpr int kGradeDecimals = 7;
constexpr int kCurveStartDecimals = 4;
// Elevations are given to 0.1 mm.
constexpr int kElevationDecimals = 4;
}  // namespace

const std::vector<ProfilePoint>& Mxk::ProfileTable() {
  auto& c = caches_->profile;
  if (c.file.CheckedIn(caches_->batch)) return c.rows;
  fs::path file = workspace_.ParamFile(kProfileFile);
  if (!c.file.Refresh(file, caches_->batch)) {
    Notify(c.notice, c.file.version);
    return c.rows;
  }
  c.rows = ParseProfile(c.file.bytes, kProfileFile, c.notice.report);
  Notify(c.notice, c.file.version);
  const size_t n = c.rows.size();
  c.radius.assign(n, 0);
  c.gradeIn.assign(n, 0);
  c.gradeOut.assign(n, 0);
  c.tangent.assign(n, 0);
  c.curveStart.assign(n, 0);
  c.ordered = true;
  if (n < 3) return c.rows;
  auto grade = [&](size_t a, size_t b) {
    const double ds = c.rows[b].station - c.rows[a].station;
    return ds == 0 ? 0.0 : RoundHalfEven((c.rows[b].elevation - c.rows[a].elevation) / ds, kGradeDecimals);
  };
  for (size_t k = 1; k < n; ++k) {
    c.radius[k] = c.rows[k].radius == 0 ? kNoCurveRadius : c.rows[k].radius;
    c.gradeIn[k] = grade(k - 1, k);
    // The end row has no outgoing grade; its tangent length is taken as 0.
    c.gradeOut[k] = k + 1 < n ? grade(k, k + 1) : c.gradeIn[k];
    c.tangent[k] = c.radius[k] * std::fabs(c.gradeOut[k] - c.gradeIn[k]) / 2.0;
    c.curveStart[k] = RoundHalfEven(c.rows[k].station - c.tangent[k], kCurveStartDecimals);
  }
  c.ordered = std::is_sorted(c.curveStart.begin() + 2, c.curveStart.end());
  return c.rows;
}

const TableReport& Mxk::ProfileReport() {
  ProfileTable();
  return caches_->profile.notice.report;
}

std::string Mxk::DesignElevation(double station) {
  const auto& rows = ProfileTable();
  const auto& c = caches_->profile;
  const size_t n = rows.size();
  ProfileStatus = 0;
  if (n < 2) {
    ProfileStartStation = ProfileEndStation = 0;
    ProfileStatus = 2;
    return kProfileOutOfRange;
  }
  ProfileStartStation = rows.front().station;
  ProfileEndStation = rows.back().station;
  if (station == rows.front().station) return FormatFixed(rows.front().elevation, kElevationDecimals);
  if (station == rows.back().station) return FormatFixed(rows.back().elevation, kElevationDecimals);
  if (station < rows.front().station || station > rows.back().station) {
    ProfileStatus = 2;
    return kProfileOutOfRange;
  }
  if (n == 2) {
    const double ds = rows[1].station - rows[0].station;
    const double z = ds == 0 ? rows[0].elevation
                             : rows[0].elevation + (rows[1].elevation - rows[0].elevation) * (station - rows[0].station) / ds;
    return FormatFixed(z, kElevationDecimals);
  }
  // The governing point: the first whose range reaches the start of the next curve.
  size_t k = n - 2;
  if (c.ordered) {
    // First curve start (points 2 .. N-1) at or after the station; the point before it governs.
    auto it = std::lower_bound(c.curveStart.begin() + 2, c.curveStart.end(), station);
    if (it != c.curveStart.end()) k = static_cast<size_t>(it - c.curveStart.begin()) - 1;
  } else {
    for (size_t j = 1; j <= n - 2; ++j) {
      if (station <= c.curveStart[j + 1]) {
        k = j;
        break;
      }
    }
  }
  return FormatFixed(VcParabola(station, rows[k].station, rows[k].elevation, c.radius[k] + kRadiusGuard, c.gradeIn[k],
                                c.gradeOut[k]),
                     kElevationDecimals);
}

double Mxk::VcParabola(double station, double pviStation, double pviElevation, double radius, double gradeIn,
                       double gradeOut) {
  const double T = radius * std::fabs(gradeOut - gradeIn) / 2.0;
  VcTangentLength = T;
  const double x = std::fabs(station - pviStation);
  const double sigma = gradeOut >= gradeIn ? 1.0 : -1.0;
  const double g = station < pviStation ? -gradeIn : gradeOut;
  // On a tangent; a radius of 0 is a plain break in grade (no 0/0 at the PVI).
  if (x > T || radius == 0) return pviElevation + g * x;
  return pviElevation + g * x + sigma * (x - T) * (x - T) / (2.0 * radius);
}

double Mxk::VcCircle(double station, double pviStation, double pviElevation, double radius, double gradeIn,
                     double gradeOut) {
  const double a1 = std::atan(gradeIn), a2 = std::atan(gradeOut);
  const double c = std::fabs(radius * std::tan((a1 - a2) / 2.0));
  const double t1 = c * std::cos(a1), t2 = c * std::cos(a2);
  const double b = gradeIn > gradeOut ? 1.0 : -1.0;
  double result;
  if (station <= pviStation - t1) {
    result = pviElevation + gradeIn * (station - pviStation);
  } else if (station >= pviStation + t2) {
    result = pviElevation + gradeOut * (station - pviStation);
  } else {
    const double u = station - pviStation + t1 - b * radius * std::sin(a1);
    const double root = radius * radius - u * u;
    result = pviElevation - gradeIn * t1 - b * radius * std::cos(a1) + b * std::sqrt(root > 0 ? root : 0.0);
  }
  VcTangentIn = t1;
  VcTangentOut = t2;
  return result;
}

}  // namespace rs
