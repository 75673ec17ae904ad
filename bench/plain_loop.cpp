// The stake batch (3D, offset 0, centre-line elevation at the offset) as one
// plain loop: the same bytes as `routestake-cli stake-batch --mode 3d` for a
// route whose tables are in order, with every lookup walking forward, numbers
// written with std::to_chars and the file written once with fsync. It is the
// yardstick the program's batch is measured against (bench/scale.sh).
// Usage: stake-plain-loop PARAM_FOLDER FROM TO STEP OUT_FILE
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mxk.h"
#include "core/tables.h"
#include "platform/text_file.h"

using namespace rs;

namespace {

// Used for the angle conversions and the azimuth below. The quarter turns in the arc formula are
// written as literals instead.
constexpr double kPiValue = 3.14159265358979;  // the program's value of pi
// Node offsets and weights used in pairs: each node is evaluated at both mid − 0.5·h·x and mid +
// 0.5·h·x with the same weight.
constexpr double kGx[4] = {0.1834346424956498049, 0.5255324099163289858, 0.7966664774136267396,
                           0.9602898564975362317};
constexpr double kGw[4] = {0.3626837833783619830, 0.3137066458778872873, 0.2223810344533744706,
                           0.1012285362903762591};

// Works on the decimal digits rather than the double's value, to avoid binary fraction error.
// Example: 52.183045 gives fraction "183045", scale 10^6 and ms 10^4. So 18 minutes, and 3045/100
// = 30.45 seconds.
double DmsRadians(double dms) {
  // D.MMSS as typed: degrees, two digits of minutes, the rest seconds.
  char buf[64];
  // Fixed format with no precision gives the shortest text that reads back to the same double, so
  // the digits are the ones typed.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(dms), std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (dms == std::floor(dms)) return kPiValue * dms / 180.0;
  size_t dot = s.find('.');
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  // Seventeen digits keep scale at most 10^17, inside unsigned long long. Padding to four makes
  // 45.3 read as "3000", that is 30 minutes and 0 seconds.
  if (frac.size() > 17) frac.resize(17);
  if (frac.size() < 4) frac.resize(4, '0');
  unsigned long long f = std::strtoull(frac.c_str(), nullptr, 10), scale = 1;
  for (size_t i = 0; i < frac.size(); ++i) scale *= 10;
  const double whole = std::floor(std::fabs(dms));
  const unsigned long long ms = scale / 100;
  const double deg = whole + static_cast<double>(f / ms) / 60.0 +
                     static_cast<double>(f % ms) / static_cast<double>(ms / 100) / 3600.0;
  return kPiValue * deg / 180.0;
}

// Rounds by printing and reading back, so the value matches its printed text. A result of -0, for
// example from -0.00004 at 4 decimals, becomes 0.
double Round(double v, int decimals) {
  char buf[400];
  auto w = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  double r = 0;
  std::from_chars(buf, w.ptr, r);
  return r == 0 ? 0.0 : r;
}

struct Out {
  std::string buf;
  void Fixed(double v, int decimals) {
    char b[400];
    char* e = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals).ptr;
    // Drops the minus when every digit is zero: -0.00001 at 4 decimals prints "0.0000".
    if (b[0] == '-' && std::all_of(b + 1, e, [](char c) { return c == '0' || c == '.'; })) buf.append(b + 1, e);
    else buf.append(b, e);
  }
  // Pads the integer part with zeros to intDigits: (7.5, 3, 3) gives "007.500" and (5, 2, 0) gives
  // "05". With 0 decimals there is no point, so the whole text counts.
  void Padded(double v, int intDigits, int decimals) {
    char b[64];
    char* e = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals).ptr;
    const long intLen = decimals ? static_cast<long>(std::find(b, e, '.') - b) : static_cast<long>(e - b);
    for (long i = intLen; i < intDigits; ++i) buf += '0';
    buf.append(b, e);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s PARAM_FOLDER FROM TO STEP OUT_FILE\n", argv[0]);
    return 1;
  }
  const fs::path folder = PathFromUtf8(argv[1]);
  const double from = std::atof(argv[2]), to = std::atof(argv[3]), step = std::atof(argv[4]);
  const auto rows = ReadAlignment(folder / PathFromUtf8(kAlignmentFile));
  const auto profile = ReadProfile(folder / PathFromUtf8(kProfileFile));
  const auto widths = ReadWidthRows(folder / PathFromUtf8(kRightWidthFile));
  const auto slopes = ReadWidthRows(folder / PathFromUtf8(kRightSlopeFile));
  // Needs at least three profile points and two width and slope rows. Otherwise it exits with 1
  // before the output file is opened.
  if (rows.empty() || profile.size() < 3 || widths.size() < 2 || slopes.size() < 2) return 1;

  // Profile: grades and curve starts of each grade-change point.
  const size_t np = profile.size();
  // Indexed by grade-change point. Index 0 is never filled, because the loop starts at 1.
  std::vector<double> radius(np), gIn(np), gOut(np), curveStart(np);
  auto grade = [&](size_t a, size_t b) {
    const double ds = profile[b].station - profile[a].station;
    return ds == 0 ? 0.0 : Round((profile[b].elevation - profile[a].elevation) / ds, 7);
  };
  for (size_t k = 1; k < np; ++k) {
    // A zero radius becomes 0.0001, so the tangent length works out to about 0. Example: station
    // 500, radius 8000, grades 0.012 then -0.01 give T = 88 and a curve start of 412.
    radius[k] = profile[k].radius == 0 ? 0.0001 : profile[k].radius;
    gIn[k] = grade(k - 1, k);
    // The last point takes its incoming grade as outgoing, so its grade change and curve are zero.
    gOut[k] = k + 1 < np ? grade(k, k + 1) : gIn[k];
    curveStart[k] = Round(profile[k].station - radius[k] * std::fabs(gOut[k] - gIn[k]) / 2.0, 4);
  }

  Out out;
  // The header and the angle signs are converted to GB18030 so the bytes match the program's file.
  out.buf = Utf8ToGb18030(" 序号, 桩号, 边距, X坐标, Y坐标, Z高程, 方位角,\r\n");
  const std::string deg = Utf8ToGb18030("°"), minute = Utf8ToGb18030("′"), second = Utf8ToGb18030("″");
  // Writes to FILE.tmp and renames it only after fsync and close both succeed. On failure the tmp
  // file is left and OUT_FILE is not replaced.
  const std::string tmp = std::string(argv[5]) + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  auto flush = [&] {
    if (::write(fd, out.buf.data(), out.buf.size()) != static_cast<ssize_t>(out.buf.size())) std::exit(1);
    out.buf.clear();
  };

  // The 1e-9 absorbs a quotient just under a whole number: from 0 to 100 by 20 gives 5, so 6
  // stations.
  const long n = static_cast<long>(std::floor((to - from) / step + 1e-9)) + 1;
  // Every cursor only moves forward, which needs stations in ascending order, that is, a positive
  // step.
  size_t e = 0, p = 1, w = 0, s = 0;
  for (long i = 0; i < n; ++i) {
    const double k = from + static_cast<double>(i) * step;
    while (e + 1 < rows.size() && rows[e].k1 < k) ++e;
    const LineElement& el = rows[e];
    // A station outside the chosen element ends the loop early. The lines built so far are still
    // written.
    if (k < el.k0 || k > el.k1) break;
    // Centre point and tangent.
    const double theta0 = DmsRadians(el.azimuth);
    // With c as half the rate of change of curvature, the heading is θ0 + k1·s + c·s².
    const double k1 = el.r1 == 0 ? 0.0 : 1.0 / el.r1, k2 = el.r2 == 0 ? 0.0 : 1.0 / el.r2;
    const double len = std::fabs(el.k1 - el.k0);
    const double sa = len == 0 ? 0.0 : std::fabs(k - el.k0);
    const double c = len == 0 ? 0.0 : (k2 - k1) / len / 2.0;
    const double thetaS = theta0 + k1 * sa + c * sa * sa;
    double x, y;
    if (el.r1 == 0 && el.r2 == 0) {
      x = el.x0 + sa * std::cos(theta0);
      y = el.y0 + sa * std::sin(theta0);
    } else if (el.r1 == el.r2) {
      const double R = el.r1;
      // The arc's centre is R along θ0 + π/2 from the start point. The point lies at angle θ0 −
      // π/2 + s/R about that centre, and a negative R puts the centre on the other side.
      x = el.x0 + R * std::cos(theta0 + 1.570796326794895) + R * std::cos(theta0 - 1.570796326794895 + sa / R);
      y = el.y0 + R * std::sin(theta0 + 1.570796326794895) + R * std::sin(theta0 - 1.570796326794895 + sa / R);
    } else {
      const double kMax = std::max(std::fabs(k1), std::fabs(k1 + 2.0 * c * sa));
      // Pieces are at most 100 m long and turn at most 0.5 rad, clamped to 1 through 10^6.
      // Example: sa 120 and kMax 1/600 give max(1.2, 0.4), so 2 pieces of 60 m.
      const long pieces = static_cast<long>(std::clamp(std::ceil(std::max(sa / 100.0, sa * kMax / 0.5)), 1.0, 1e6));
      const double h = sa / static_cast<double>(pieces);
      double sc = 0, ss = 0;
      for (long q = 0; q < pieces; ++q) {
        const double mid = (static_cast<double>(q) + 0.5) * h;
        for (int g = 0; g < 4; ++g)
          for (double t : {mid - 0.5 * h * kGx[g], mid + 0.5 * h * kGx[g]}) {
            const double th = theta0 + k1 * t + c * t * t;
            sc += kGw[g] * std::cos(th);
            ss += kGw[g] * std::sin(th);
          }
      }
      x = el.x0 + 0.5 * h * sc;
      y = el.y0 + 0.5 * h * ss;
    }
    // The stake at offset 0 at a right angle is the centre point.
    x = x + 0 * std::cos(thetaS + kPiValue / 2);
    y = y + 0 * std::sin(thetaS + kPiValue / 2);
    // Brings the azimuth into [0, 360): θ = -0.1 rad gives -5.73 + 360 = 354.27.
    double a = 180.0 * thetaS / kPiValue - 360.0 * std::floor(thetaS / kPiValue / 2.0);
    // A fraction within 1.38e-6 of the next whole degree is snapped up to that degree.
    if (a - std::floor(a) + 1.38e-6 >= 1.0) a = std::floor(a) + 1.0;

    // Centre elevation (rounded to 4 decimals as its text is).
    double z;
    if (k == profile.front().station) z = profile.front().elevation;
    else if (k == profile.back().station) z = profile.back().elevation;
    else {
      while (p + 1 < np - 1 && k > curveStart[p + 1]) ++p;
      const double r = radius[p] + 0.0000001;
      const double T = r * std::fabs(gOut[p] - gIn[p]) / 2.0;
      const double xd = std::fabs(k - profile[p].station);
      const double g = k < profile[p].station ? -gIn[p] : gOut[p];
      const double sigma = gOut[p] >= gIn[p] ? 1.0 : -1.0;
      // The tangent line from the vertex, plus a parabolic term inside T. Example: vertex at 500,
      // T 88, station 450, grades 0.012 then -0.01: -0.6 + (-1)·38²/16000 ≈ -0.09 below that line.
      z = profile[p].elevation + g * xd + (xd > T ? 0.0 : sigma * (xd - T) * (xd - T) / (2.0 * r));
    }
    // Bands of the right side (the program works them out for the section record).
    while (w + 2 < widths.size() && widths[w + 1].station < k) ++w;
    while (s + 2 < slopes.size() && slopes[s + 1].station < k) ++s;
    const double wd = widths[w + 1].station - widths[w].station, sd = slopes[s + 1].station - slopes[s].station;
    const double w0 = wd == 0 ? 0 : widths[w].band[0] + (k - widths[w].station) * (widths[w + 1].band[0] - widths[w].band[0]) / wd;
    const double s0 = sd == 0 ? 0 : slopes[s].band[0] + (k - slopes[s].station) * (slopes[s + 1].band[0] - slopes[s].band[0]) / sd;
    z = Round(z + 0.01 * 0 * w0 * s0, 4);

    // " n ,K12+345.000,0.000,X,Y, Z ,DDD°MM′SS.SS″,"
    char num[32];
    out.buf += ' ';
    out.buf.append(num, std::to_chars(num, num + sizeof num, i + 1).ptr);
    out.buf += " ,K";
    // 12345.6 is written as K12+345.600.
    const double km = std::floor(k / 1000.0);
    out.Fixed(km, 0);
    out.buf += '+';
    out.Padded(k - 1000.0 * km, 3, 3);
    out.buf += ",0.000,";
    out.Fixed(x, 4);
    out.buf += ',';
    out.Fixed(y, 4);
    out.buf += ", ";
    char zt[64];
    char* ze = std::to_chars(zt, zt + sizeof zt, z, std::chars_format::fixed, 4).ptr;
    while (ze[-1] == '0') --ze;
    if (ze[-1] == '.') --ze;
    if (ze - zt == 2 && zt[0] == '-' && zt[1] == '0') out.buf += '0';
    else out.buf.append(zt, ze);
    out.buf += " ,";
    const double whole = std::floor(a);
    const double f60 = 60.0 * (a - whole);
    // The 1e-9 keeps a minute value just under a whole number from losing a minute.
    const double mm = std::floor(f60 + 1e-9);
    double sec = Round(60.0 * (f60 - mm), 2);
    if (sec < 0) sec = 0;
    double wholeShown = whole, mmShown = mm;
    // Example: 10.99999999° gives 59 minutes and 59.99996 seconds, which round to 60.00, so it
    // prints 011°00′00.00″.
    if (sec >= 60) {  // seconds that round to 60 carry into the minute (and degree)
      sec = 0;
      if (++mmShown == 60) {
        mmShown = 0;
        if (++wholeShown == 360) wholeShown = 0;
      }
    }
    out.Padded(wholeShown, 3, 0);
    out.buf += deg;
    out.Padded(mmShown, 2, 0);
    out.buf += minute;
    out.Padded(sec, 2, 2);
    out.buf += second;
    out.buf += ",\r\n";
    // Writes out once the buffer passes 1 MiB, which bounds memory on long batches.
    if (out.buf.size() > (1 << 20)) flush();
  }
  flush();
  if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(tmp.c_str(), argv[5]) != 0) return 1;
  return 0;
}
