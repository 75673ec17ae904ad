#include "calculators/spiral_params.h"

#include <cmath>

#include "core/formats.h"

namespace rs {

namespace {
// A square root that has no value for a negative argument (only pasted
// negative inputs get there): the result box is then left empty.
std::string FormatRoot(double square, int decimals) {
  if (!(square >= 0)) return {};
  return FormatFixed(std::sqrt(square), decimals);
}

// A radius beyond a million metres stands for an infinite one.
std::string FormatEggRadius(double r) {
  if (!std::isfinite(r)) return {};
  if (std::fabs(r) > 1000000) return "1E+45";
  return FormatFixed(r, 5);
}
}  // namespace

std::string CompleteSpiralParameter(std::string_view radius, std::string_view length) {
  return FormatRoot(TextToNumber(length) * TextToNumber(radius), 6);
}

std::string CompleteSpiralRadius(std::string_view parameter, std::string_view length) {
  const double lo = TextToNumber(length);
  if (lo == 0 || length.empty()) return "Lo不能为0";
  const double a = TextToNumber(parameter);
  return FormatFixed(a * a / lo, 5);
}

std::string CompleteSpiralLength(std::string_view parameter, std::string_view radius) {
  const double r = TextToNumber(radius);
  if (r == 0 || radius.empty()) return "半径R不能为0";
  const double a = TextToNumber(parameter);
  return FormatFixed(a * a / r, 4);
}

IncompleteSpiralResult IncompleteSpiral(const IncompleteSpiralInput& in) {
  const double r1 = TextToNumber(in.r1), r2 = TextToNumber(in.r2), ls = TextToNumber(in.ls);
  if (in.r1.empty() || in.r2.empty() || in.ls.empty() || r1 == 0 || r2 == 0 || r1 == r2 || ls == 0)
    return {"半径R1≠R2≠0 ", "曲线长Lo≠0"};
  const double a2 = ls * r2 * r1 / std::fabs(r2 - r1);
  if (!(a2 >= 0)) return {};  // radii of mixed sign: no real parameter
  const double a = std::sqrt(a2);
  return {FormatFixed(a, 4), FormatFixed(a * a / r1, 4)};
}

EggSpiralResult EggSpiralRadii(const EggSpiralInput& in) {
  const double r = TextToNumber(in.r), a = TextToNumber(in.a), l = TextToNumber(in.l);
  const double a2 = a * a;
  if (a2 - l * r == 0) return {"需A*A≠R*Ls", "完整缓和曲线"};
  // 1/Rfar = 1/R ± L/A²
  const double tighter = a2 + l * r;
  const double rs = tighter == 0 ? NAN : a2 * r / tighter;
  const double rl = a2 * r / (a2 - l * r);
  return {FormatEggRadius(rs), FormatEggRadius(rl)};
}

}  // namespace rs
