#include "calculators/arc_chord.h"

#include <cmath>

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
double NonZero(double v) { return v == 0 ? 1e-7 : v; }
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

SegmentResult ComputeSegment(const SegmentInput& in) {
  const double a = TextToNumber(in.b1), b = TextToNumber(in.b2);
  SegmentResult r;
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
      radius = NonZero(a);
      alpha = b / radius;
      r.b3 = Fixed(2 * radius * std::sin(alpha / 2), 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Angle(alpha);
      break;
    case 3:
      radius = NonZero(a);
      alpha = 2 * ArcSin(b / 2 / radius);
      r.b3 = Fixed(radius * alpha, 4);
      r.b4 = Fixed(radius - radius * std::cos(alpha / 2), 4);
      r.b5 = Angle(alpha);
      break;
    case 4: {
      const double chord = a, h = NonZero(b);
      const double R = (chord * chord + 4 * h * h) / h / 8;
      const double beta = ArcSin(chord / 2 / R);
      r.b3 = Fixed(R, 4);
      r.b4 = Fixed(2 * R * beta, 4);
      r.b5 = Angle(2 * beta);
      r.b6 = Fixed(beta * R * R - 0.5 * chord * (R - h), 4);
      r.b7 = Fixed(beta * R * R, 4);
      return r;
    }
    case 5: {
      const double arc = NonZero(a), chord = b;
      const double q = std::sqrt(std::fabs(400 * arc * arc - 480 * arc * (arc - chord)));
      alpha = 2 * std::sqrt(std::fabs((20 * arc - q) / (2 * arc)));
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
  const double alpha = in.chordMode ? 2 * ArcSin(TextToNumber(in.angleOrChord) / 2 / R)
                                    : DmsToRadians(TextToNumber(in.angleOrChord));
  double n = TextToNumber(in.segments);
  if (n == 0) n = 1;
  const double t = TextToNumber(in.plate) / 1000;
  const double w = TextToNumber(in.wheel);
  const double H = TextToNumber(in.beamHeight) / 1000;

  ArchFrameResult r;
  const double li = R * alpha / n - 2 * t;  // inner arc of a segment less two plates
  const double half = li / R / 2;           // half the segment's central angle
  r.innerArc = Fixed(li, 3);
  r.innerChord = Fixed(2 * R * std::sin(half), 3);
  r.innerHeight = Fixed(R - R * std::cos(half), 3);
  r.height1m = Fixed(R - std::sqrt(R * R - 0.25), 4);
  r.heightWheel = Fixed(R - std::sqrt(R * R - (w / 2) * (w / 2)), 4);
  const double Ro = R + H;
  r.outerArc = Fixed(Ro * alpha / n - 2 * t, 3);
  r.outerChord = Fixed(2 * Ro * std::sin(half), 3);
  r.outerHeight = Fixed(Ro - Ro * std::cos(half), 3);
  return r;
}

std::string WheelHeightLabel(std::string_view wheel) { return FormatGeneral(TextToNumber(wheel)) + "m内弦高"; }

}  // namespace rs
