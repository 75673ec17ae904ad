#include "calculators/single_element.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "platform/messages.h"

namespace rs {

namespace {
// The radius at the far end of a spiral typed as A next to the circle's radius R.
std::string FarRadius(double a, double r, double length) {
  const double far = std::fabs(r) * a * a / (a * a - std::fabs(r) * length);
  if (!std::isfinite(far) || std::fabs(far) > 1000000) return "0";
  return FormatGeneral(RoundHalfEven(far, 6) * SignOf(r));
}

double ViaGeneral(const std::string& text) { return TextToNumber(FormatGeneral(TextToNumber(text))); }
}  // namespace

bool IsParameterNotation(const std::string& text, const std::string& other) {
  return !text.empty() && text[0] == '0' && TextToNumber(text) != 0 && (other.empty() || other[0] != '0');
}

SingleElementResult ComputeSingleElement(const SingleElementInput& in, Mxk& mxk, Messages& msgs) {
  SingleElementResult res;
  std::string bbb = in.bbb, ccc = in.ccc;
  const double length = std::fabs(TextToNumber(in.kk2) - TextToNumber(in.kk1));
  if (IsParameterNotation(bbb, ccc)) {
    bbb = FarRadius(TextToNumber(bbb), TextToNumber(ccc), length);
    res.bbb = bbb;
  } else if (IsParameterNotation(ccc, bbb)) {
    ccc = FarRadius(TextToNumber(ccc), TextToNumber(bbb), length);
    res.ccc = ccc;
  }
  if (in.kk1.empty() || in.kk2.empty() || in.xxx.empty() || in.yyy.empty() || in.mmm.empty() || bbb.empty() ||
      ccc.empty() || in.kk1 == in.kk2) {
    msgs.Show({"缺少数据，请检查七要素的数据完整性，起终点桩号不能相同！", "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    return res;
  }
  mxk.ElementPoint(ViaGeneral(in.pk), ViaGeneral(in.pd), 90, ViaGeneral(in.kk1), ViaGeneral(in.kk2),
                   ViaGeneral(in.xxx), ViaGeneral(in.yyy), ViaGeneral(in.mmm), ViaGeneral(bbb), ViaGeneral(ccc));
  res.computed = true;
  res.x = FormatFixed(mxk.StakeRecord.Cell(1), 4);
  res.y = FormatFixed(mxk.StakeRecord.Cell(2), 4);
  res.azimuth = mxk.StakeRecord.azimuthText;
  return res;
}

NextElementStart NextElementFrom(const std::string& pk, const std::string& x, const std::string& y,
                                 const std::string& azimuthText) {
  return {pk, x, y, ConvertAngle(std::string_view(azimuthText), 5).text};
}

}  // namespace rs
