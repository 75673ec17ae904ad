#include "calculators/arc_chord.h"

#include <cmath>

#include "calculators/calc_common.h"
#include "core/formats.h"

namespace rs {

namespace {
std::optional<std::string> Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return std::nullopt;
  return FormatFixed(v, decimals);
}
std::optional<std::string> Angle(double radians) {
  if (!std::isfinite(radians)) return std::nullopt;
  return RadiansToText(radians);
}
}  // namespace

std::array<const char*, 5> SegmentLabels(int option) {
  switch (option) {
    case 2: return {"圆半径R:", "弧长l:", "弦长L:", "弦高h:", "圆心角α:"};
    case 3: return {"圆半径R:", "弦长L:", "弧长l:", "弦高h:", "圆心角α:"};
    case 4: return {"弦长L:", "弦高h:", "圆半径R:", "弧长l:", "圆心角α:"};
    case 5: return {"弧长l:", "弦长L:", "圆半径R:", "弦高h:", "圆心角α:"};
    default: return {"圆半径R:", "圆心角α:", "弦长L:", "弦高h:", "弧长l:"};
  }
}

namespace {

// Half the central angle x in (0, π) of an arc of length l over a chord c < l:
// the root of sin(x)/x = c/l, which falls steadily from 1 to 0 on (0, π].
// Bisection to the last bit of a double.
double HalfAngleFromArcAndChord(double l, double c) {
  const double k = c / l;
  double lo = 0, hi = kPi;
  for (int i = 0; i < 200 && hi - lo > 0; ++i) {
    const double mid = (lo + hi) / 2;
    if (mid == lo || mid == hi) break;
    if (std::sin(mid) / mid > k)
      lo = mid;
    else
      hi = mid;
  }
  return (lo + hi) / 2;
}

// The message for inputs that make no segment; empty when they make one.
std::string SegmentProblem(int option, double a, double b, const std::array<const char*, 5>& labels) {
  auto name = [&](int i) {
    std::string n = labels[static_cast<size_t>(i)];
    if (!n.empty() && n.back() == ':') n.pop_back();
    return "“" + n + "”";
  };
  switch (option) {
    case 1:
      if (!(a > 0)) return name(0) + "必须大于0！";
      if (!(b >= 0)) return name(1) + "不能为负数！";
      if (!DmsProblem(b, "圆心角α").empty()) return DmsProblem(b, "圆心角α");
      return {};
    case 2:
      if (!(a > 0)) return name(0) + "必须大于0！";
      if (!(b >= 0)) return name(1) + "不能为负数！";
      return {};
    case 3:
      if (!(a > 0)) return name(0) + "必须大于0！";
      if (!(b >= 0)) return name(1) + "不能为负数！";
      if (b > 2 * a) return "弦长L不能大于圆直径2R！";
      return {};
    case 4:
      if (!(a > 0)) return name(0) + "必须大于0！";
      if (!(b > 0)) return name(1) + "必须大于0！";
      return {};
    case 5:
      if (!(a > 0)) return name(0) + "必须大于0！";
      if (!(b >= 0)) return name(1) + "不能为负数！";
      if (!(b < a)) return "弦长L必须小于弧长l（相等时为直线，无圆心）！";
      return {};
    default:
      return {};
  }
}

}  // namespace

SegmentResult ComputeSegment(const SegmentInput& in) {
  const double a = TextToNumber(in.b1), b = TextToNumber(in.b2);
  SegmentResult r;
  r.error = SegmentProblem(in.option, a, b, SegmentLabels(in.option));
  if (!r.error.empty()) {
    r.b3 = r.error;
    r.b4 = r.b5 = r.b6 = r.b7 = std::string();
    return r;
  }
  double radius = 0, alpha = 0;  // for the areas of options 1, 2, 3 and 5
  switch (in.option) {
    case 1:
      radius = a;
      alpha = DmsToRadians(b);
      r.b3 = Fixed(2 * radius * std::sin(alpha / 2), 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Fixed(radius * alpha, 4);
      break;
    case 2:
      radius = a;
      alpha = b / radius;
      r.b3 = Fixed(2 * radius * std::sin(alpha / 2), 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Angle(alpha);
      break;
    case 3:
      radius = a;
      alpha = 2 * ArcSin(b / 2 / radius);
      r.b3 = Fixed(radius * alpha, 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Angle(alpha);
      break;
    case 4: {
      // The circle through both chord ends and the crown point: R = (L² + 4h²)/8h,
      // half-angle β = 2·atan(2h/L), which passes π/2 when h > L/2 (the major arc).
      const double chord = a, h = b;
      const double R = (chord * chord + 4 * h * h) / h / 8;
      const double beta = 2 * std::atan2(2 * h, chord);
      r.b3 = Fixed(R, 4);
      r.b4 = Fixed(2 * R * beta, 4);
      r.b5 = Angle(2 * beta);
      r.b6 = Fixed(beta * R * R - 0.5 * chord * (R - h), 4);
      r.b7 = Fixed(beta * R * R, 4);
      return r;
    }
    case 5: {
      // Solved exactly: sin(α/2)/(α/2) = L/l, then R = l/α.
      const double arc = a, chord = b;
      alpha = 2 * HalfAngleFromArcAndChord(arc, chord);
      radius = arc / alpha;
      r.b3 = Fixed(radius, 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Angle(alpha);
      break;
    }
    default:
      return r;
  }
  r.b6 = Fixed(0.5 * alpha * radius * radius - 0.5 * radius * radius * std::sin(alpha), 4);
  r.b7 = Fixed(0.5 * alpha * radius * radius, 4);
  return r;
}

ArchFrameResult ComputeArchFrame(const ArchFrameInput& in) {
  const double R = TextToNumber(in.radius);
  const double second = TextToNumber(in.angleOrChord);
  ArchFrameResult r;
  if (!(R > 0))
    r.error = "“内弧半径R”必须大于0！";
  else if (in.chordMode && !(second >= 0 && second <= 2 * R))
    r.error = "“圆心弦高”（整榀拱架的弦长）不能为负数，也不能大于内弧直径2R！";
  else if (!in.chordMode)
    r.error = DmsProblem(second, "圆心角α");
  if (!r.error.empty()) {
    r.outerArc = r.error;
    r.outerChord = r.outerHeight = r.innerArc = r.innerChord = r.innerHeight = r.height1m = r.heightWheel =
        std::string();
    return r;
  }
  const double alpha = in.chordMode ? 2 * ArcSin(second / 2 / R) : DmsToRadians(second);
  double n = TextToNumber(in.segments);
  if (n == 0) n = 1;
  const double t = TextToNumber(in.plate) / 1000;
  const double w = TextToNumber(in.wheel);
  const double H = TextToNumber(in.beamHeight) / 1000;

  const double li = R * alpha / n - 2 * t;  // inner arc of a segment less two plates
  const double half = li / R / 2;           // half the segment's central angle
  r.innerArc = Fixed(li, 3);
  r.innerChord = Fixed(2 * R * std::sin(half), 3);
  r.innerHeight = Fixed(R - R * std::cos(half), 3);
  r.height1m = Fixed(R - std::sqrt(R * R - 0.25), 4);
  r.heightWheel = Fixed(R - std::sqrt(R * R - (w / 2) * (w / 2)), 4);
  // The outer flange's segment spans its own angle: its arc less the plates, over its radius.
  const double Ro = R + H;
  const double lo = Ro * alpha / n - 2 * t;
  const double outerHalf = lo / Ro / 2;
  r.outerArc = Fixed(lo, 3);
  r.outerChord = Fixed(2 * Ro * std::sin(outerHalf), 3);
  r.outerHeight = Fixed(Ro - Ro * std::cos(outerHalf), 3);
  return r;
}

std::string WheelHeightLabel(std::string_view wheel) { return FormatGeneral(TextToNumber(wheel)) + "m内弦高"; }

}  // namespace rs
