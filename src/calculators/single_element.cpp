/*
 * Computes one stake point on a hand-typed line element. A radius box in "0A" notation is first
 * replaced by the far radius that parameter gives, then the element is checked and placed with
 * mxk.ElementPoint, and the point is read back from mxk.StakeRecord.
 */
#include "calculators/single_element.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"

namespace rs {

namespace {
// The radius at the far end of a spiral typed as A next to the circle's radius R.
std::string FarRadius(double a, double r, double length) {
  // From 1/Rfar = 1/R − L/A²: A = 100, R = 200 and L = 25 give 200·10000/(10000 − 5000) = 400,
  // with the sign of R; a non-finite result or one beyond a million metres is written as "0", the
  // straight radius.
  const double far = std::fabs(r) * a * a / (a * a - std::fabs(r) * length);
  if (!std::isfinite(far) || std::fabs(far) > 1000000) return "0";
  return FormatGeneral(RoundHalfEven(far, 6) * SignOf(r));
}

double ViaGeneral(const std::string& text) { return TextToNumber(FormatGeneral(TextToNumber(text))); }
}  // namespace

bool IsParameterNotation(const std::string& text, const std::string& other) {
  // A text starting with '0' counts only when its value is not zero and the other box does not
  // start with '0', so "0" alone stays a straight and two such boxes are both left as typed.
  return !text.empty() && text[0] == '0' && TextToNumber(text) != 0 && (other.empty() || other[0] != '0');
}

SingleElementResult ComputeSingleElement(const SingleElementInput& in, Mxk& mxk, Messages& msgs) {
  SingleElementResult res;
  std::string startRadius = in.startRadius, endRadius = in.endRadius;
  const double length = std::fabs(TextToNumber(in.endStation) - TextToNumber(in.startStation));
  // Only one box is converted, against the other box's radius; the length is the station
  // difference in either order.
  if (IsParameterNotation(startRadius, endRadius)) {
    startRadius = FarRadius(TextToNumber(startRadius), TextToNumber(endRadius), length);
    res.startRadius = startRadius;
  } else if (IsParameterNotation(endRadius, startRadius)) {
    endRadius = FarRadius(TextToNumber(endRadius), TextToNumber(startRadius), length);
    res.endRadius = endRadius;
  }
  // Runs after the conversion, so a box converted to "0" still passes; equal stations are refused
  // because the element would have no length.
  if (in.startStation.empty() || in.endStation.empty() || in.startX.empty() || in.startY.empty() || in.startAzimuth.empty() || startRadius.empty() ||
      endRadius.empty() || in.startStation == in.endStation) {
    msgs.Show({"缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！", "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return res;
  }
  // Each value passes through its shortest text form first, so the point is computed from those
  // numbers.
  mxk.ElementPoint(ViaGeneral(in.pointStation), ViaGeneral(in.offset), 90, ViaGeneral(in.startStation), ViaGeneral(in.endStation),
                   ViaGeneral(in.startX), ViaGeneral(in.startY), ViaGeneral(in.startAzimuth), ViaGeneral(startRadius), ViaGeneral(endRadius));
  res.computed = true;
  res.x = FormatFixed(mxk.StakeRecord.Cell(1), 4);
  res.y = FormatFixed(mxk.StakeRecord.Cell(2), 4);
  res.azimuth = mxk.StakeRecord.azimuthText;
  return res;
}

NextElementStart NextElementFrom(const std::string& pointStation, const std::string& x, const std::string& y,
                                 const std::string& azimuthText) {
  return {pointStation, x, y, ConvertAngle(std::string_view(azimuthText), 5).text};
}

}  // namespace rs
