#include "core/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/messages.h"

namespace rs {

namespace {

constexpr double kTens[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Unsigned digits with at most one point, at most 15 digits, no exponent:
// digits / 10^decimals is one correctly rounded division of two exact
// doubles, the same value from_chars gives, at a fraction of the cost.
bool ShortDecimal(std::string_view s, double& value) {
  if (s.empty() || s.size() > 16) return false;
  std::uint64_t mantissa = 0;
  int digitCount = 0, decimals = -1;
  for (char c : s) {
    if (c == '.') {
      if (decimals >= 0) return false;
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digitCount;
      if (decimals >= 0) ++decimals;
    } else {
      return false;
    }
  }
  if (digitCount == 0 || digitCount > 15) return false;
  value = static_cast<double>(mantissa);
  if (decimals > 0) value /= kTens[decimals];
  return true;
}

}  // namespace

double TextToNumber(std::string_view text) {
  // Collect the leading number without blanks, then convert it once.
  char buf[128];
  size_t n = 0;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  skipBlanks();
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h' ||
                                                 text[i + 1] == 'O' || text[i + 1] == 'o')) {
    const int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
    i += 2;
    double value = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == ' ' || c == '\t' || c == '\n') continue;
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      if (d >= base) break;
      value = value * base + d;
    }
    return value;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool point = false;
  bool digits = false;
  for (; i < text.size() && n < sizeof(buf) - 8; ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c >= '0' && c <= '9') {
      buf[n++] = c;
      digits = true;
    } else if (c == '.' && !point) {
      buf[n++] = c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // Optional exponent: E or D, optional sign, digits.
  skipBlanks();
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    char expBuf[16];
    size_t e = 0;
    expBuf[e++] = 'e';
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\n')) ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) expBuf[e++] = text[j++];
    bool expDigits = false;
    for (; j < text.size() && e < sizeof(expBuf) - 1; ++j) {
      char c = text[j];
      if (c == ' ' || c == '\t' || c == '\n') continue;
      if (c < '0' || c > '9') break;
      expBuf[e++] = c;
      expDigits = true;
    }
    if (expDigits) {
      std::memcpy(buf + n, expBuf, e);
      n += e;
    }
  }
  double value = 0;
  if (ShortDecimal(std::string_view(buf, n), value)) return negative ? -value : value;
  auto r = std::from_chars(buf, buf + n, value, std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  return negative ? -value : value;
}

size_t ReadPlainDecimal(std::string_view s, double& value) {
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  const char* p = begin;
  if (p == end) return 0;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint64_t mantissa = 0;
  const char* const intStart = p;
  while (p < end && static_cast<unsigned>(*p - '0') < 10u) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  const long intDigits = p - intStart;
  long decimals = 0;
  if (p < end && *p == '.') {
    const char* const fracStart = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10u) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = p - fracStart;
  }
  // An exponent or a second point belongs to a longer number.
  if (p < end && (*p == '.' || *p == 'e' || *p == 'E')) return 0;
  if (intDigits + decimals == 0 || intDigits + decimals > 15) return 0;
  // digits / 10^decimals is one correctly rounded division of two exact
  // doubles: the value from_chars gives.
  value = static_cast<double>(mantissa);
  if (decimals > 0) value /= kTens[decimals];
  if (negative) value = -value;
  return static_cast<size_t>(p - begin);
}

std::optional<double> ParseNumberStrict(std::string_view s) {
  // Blanks around the number are dropped (byte loops: most fields have none).
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  if (b == e) return std::nullopt;
  while (s[e - 1] == ' ' || s[e - 1] == '\t') --e;
  s = s.substr(b, e - b);
  // The common field, read in one pass.
  if (double value; ReadPlainDecimal(s, value) == s.size()) return value;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool expDigits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, expDigits = true;
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double fast;
  const bool signed_ = s[0] == '+' || s[0] == '-';
  if (ShortDecimal(signed_ ? s.substr(1) : s, fast)) return s[0] == '-' ? -fast : fast;
  double v = TextToNumber(s);
  if (!std::isfinite(v) || (v == 0 && s.find_first_of("123456789") != std::string_view::npos &&
                            s.find_first_of("eE") != std::string_view::npos))
    return std::nullopt;  // out of the range of a double
  return v;
}

double RoundHalfEven(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  if (decimals >= 0 && decimals <= 15) {
    // Away from a tie the nearest integer of v * 10^decimals is the one the
    // exact decimal rounding below finds: the product is within 0.0625 of
    // the exact one below 1e15, and m / 10^decimals is the correctly rounded
    // value of the text "m with that many decimals".
    const double scaled = v * kTens[decimals];
    if (std::fabs(scaled) < 1e15) {
      const double m = std::nearbyint(scaled);
      if (std::fabs(scaled - m) <= 0.4) {
        const double r = m / kTens[decimals];
        return r == 0 ? 0.0 : r;
      }
    }
  }
  char buf[400];
  auto w = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  double r = 0;
  std::from_chars(buf, w.ptr, r);
  return r == 0 ? 0.0 : r;
}

std::string FormatPattern(double v, int intDigits, int decimals) {
  if (!std::isfinite(v)) return "0";
  if (decimals < 0) decimals = 0;
  const double a = std::fabs(v);
  char shortest[400];
  auto r = std::to_chars(shortest, shortest + sizeof shortest, a, std::chars_format::fixed);
  std::string_view s(shortest, static_cast<size_t>(r.ptr - shortest));
  size_t dot = s.find('.');
  size_t fracLen = dot == std::string_view::npos ? 0 : s.size() - dot - 1;
  // The unsigned body, built in place: digits, then "." and the decimals.
  std::string body;
  if (static_cast<int>(fracLen) <= decimals + 1) {
    // The shortest text holds the value exactly as typed: round it decimally,
    // half away from zero.
    std::string_view ip = dot == std::string_view::npos ? s : s.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    const size_t dec = static_cast<size_t>(decimals);
    body.reserve(ip.size() + dec + 2);
    body.push_back('0');  // room for a carry out of the first digit
    body.append(ip);
    body.append(fp.substr(0, std::min(fp.size(), dec)));
    if (fp.size() < dec) body.append(dec - fp.size(), '0');
    if (fp.size() > dec && fp[dec] >= '5') {
      size_t k = body.size() - 1;
      while (body[k] == '9') body[k--] = '0';
      ++body[k];
    }
    if (body[0] == '0' && body.size() - dec > 1) body.erase(0, 1);
    if (decimals > 0) body.insert(body.size() - dec, 1, '.');
  } else {
    // No tie is possible at this position: correct rounding of the exact value.
    char buf[400];
    auto w = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
    body.assign(buf, w.ptr);
  }
  const size_t intLen = decimals > 0 ? body.find('.') : body.size();
  const size_t pad = static_cast<int>(intLen) < intDigits ? static_cast<size_t>(intDigits) - intLen : 0;
  // A value that rounds to zero is written without its sign.
  const bool negative = v < 0 && body.find_first_not_of("0.") != std::string::npos;
  std::string out;
  out.reserve(body.size() + pad + 1);
  if (negative) out.push_back('-');
  out.append(pad, '0');
  out.append(body);
  return out;
}

std::string FormatFixed(double v, int decimals, Messages* msgs) {
  if (decimals < 0 || decimals > 6) {
    if (msgs) msgs->Show({"保留位数及格式参数只能是0，1，2，3，4，5，6！", "提示", MsgIcon::Information, MsgButtons::Ok});
    return {};
  }
  if (!std::isfinite(v)) v = 0;
  char buf[400];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
  // "-0.000": a value that rounds to zero is written without its sign.
  if (buf[0] == '-' && std::all_of(buf + 1, end, [](char c) { return c == '0' || c == '.'; }))
    return std::string(buf + 1, end);
  return std::string(buf, end);
}

std::string FormatGeneral(double v) {
  if (!std::isfinite(v) || v == 0) return "0";
  // 15 significant digits, trailing zeros dropped, exponent form outside
  // 1E-5 .. 1E+15 (as printf's %.15G writes it).
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
  for (char* p = buf; p != end; ++p)
    if (*p == 'e') *p = 'E';
  return std::string(buf, end);
}

namespace {

// The digits of the shortest decimal text of a >= 0 when it has at most 15
// significant digits: `digits` with `decimals` of them after the point.
// With so few digits the spacing of such texts is several units in the
// last place of a, so at most one text of each length reads back as a; the
// first length that does is the shortest text, the one to_chars writes.
bool ShortestDigits(double a, std::uint64_t& digits, int& decimals) {
  if (!(a < 1e15)) return false;
  for (int d = 0; d <= 15; ++d) {
    const double scaled = a * kTens[d];
    if (scaled >= 1e15) return false;
    const double m = std::nearbyint(scaled);
    if (m / kTens[d] == a) {
      digits = static_cast<std::uint64_t>(m);
      decimals = d;
      return true;
    }
  }
  return false;
}

}  // namespace

DmsParts SplitDms(double v) {
  DmsParts p;
  if (!std::isfinite(v)) return p;
  std::uint64_t digits = 0;
  int decimals = 0;
  if (ShortestDigits(std::fabs(v), digits, decimals)) {
    // The decimals padded to four digits, as the text below reads them.
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::uint64_t frac = digits % scale;
    const double whole = static_cast<double>(digits / scale);
    for (; decimals < 4; ++decimals) frac *= 10, scale *= 10;
    p.negative = v < 0;
    p.degrees = v < 0 ? -whole : whole;
    const std::uint64_t minuteScale = scale / 100;
    p.minutes = static_cast<int>(frac / minuteScale);
    p.seconds = static_cast<double>(frac % minuteScale) / static_cast<double>(minuteScale / 100);
    return p;
  }
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t dot = s.find('.');
  std::string_view ip = dot == std::string_view::npos ? s : s.substr(0, dot);
  std::string frac(dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1));
  if (frac.size() > 17) frac.resize(17);  // beyond what a double carries
  if (frac.size() < 4) frac.resize(4, '0');
  const size_t k = frac.size();
  std::uint64_t f = 0;
  for (char c : frac) f = f * 10 + static_cast<std::uint64_t>(c - '0');
  std::uint64_t scale = 1;
  for (size_t i = 0; i < k; ++i) scale *= 10;
  double whole = 0;
  std::from_chars(ip.data(), ip.data() + ip.size(), whole);
  // A negative angle is the negative of its digits: -45.30 is -(45°30′).
  if (v < 0) {
    whole = -whole;
    p.negative = true;
  }
  const std::uint64_t minuteScale = scale / 100;
  p.degrees = whole;
  p.minutes = static_cast<int>(f / minuteScale);
  p.seconds = static_cast<double>(f % minuteScale) / static_cast<double>(minuteScale / 100);
  return p;
}

namespace {

// The °′″ text. Seconds are shown with two decimals, so seconds below 60 that
// round to 60.00″ carry into the minute, and a minute so reaching 60 into the
// degree; a direction that thereby reaches 360° is written 000°. Digits typed
// as 60 or more are shown as typed. (D.MMSS numbers keep their digits.)
std::string AngleText(double degrees, int minutes, double seconds, bool typedAsSixty = false) {
  std::string sec = FormatPattern(seconds, 2, 2);
  if (!typedAsSixty && sec == "60.00") {
    sec = "00.00";
    if (++minutes == 60) {
      minutes = 0;
      if (++degrees == 360) degrees = 0;
    }
  }
  return FormatPattern(degrees, 3, 0) + "°" + FormatPattern(minutes, 2, 0) + "′" + sec + "″";
}

// Minutes and rounded seconds of decimal degrees. Seconds that round to 60
// stay 60 (no carry). The minute is taken with a guard of 1e-9 minute so that
// binary noise (30.2 stored as 30.19999999999999929) does not lose a minute.
void SplitDegrees(double d, double& whole, int& minutes, double& seconds) {
  whole = Int(d);
  double f60 = 60.0 * (d - whole);
  double mm = Int(f60 + 1e-9);
  seconds = RoundHalfEven(60.0 * (f60 - mm), 2);
  if (seconds < 0) seconds = 0;
  minutes = static_cast<int>(mm);
}

}  // namespace

// The text of a negative angle: "-" before the text of its size, unless that
// shows only zeros.
std::string NegativeText(const std::string& sizeText) {
  return sizeText.find_first_of("123456789") == std::string::npos ? sizeText : "-" + sizeText;
}

std::string DmsToText(double dms) {
  if (dms < 0) return NegativeText(DmsToText(-dms));
  DmsParts p = SplitDms(dms);
  return AngleText(p.degrees, p.minutes, RoundHalfEven(p.seconds, 2), p.seconds >= 60);
}

double DmsToRadians(double dms) {
  if (dms == Int(dms)) return kPi * dms / 180.0;
  if (dms < 0) return -DmsToRadians(-dms);
  DmsParts p = SplitDms(dms);
  double degrees = p.degrees + p.minutes / 60.0 + p.seconds / 3600.0;
  return kPi * degrees / 180.0;
}

double DegreesToDms(double degrees) {
  if (degrees < 0) return -DegreesToDms(-degrees);
  double whole, seconds;
  int minutes;
  SplitDegrees(degrees, whole, minutes, seconds);
  return whole + minutes / 100.0 + seconds / 10000.0;
}

std::string DegreesToText(double degrees) {
  if (degrees < 0) return NegativeText(DegreesToText(-degrees));
  double whole, seconds;
  int minutes;
  SplitDegrees(degrees, whole, minutes, seconds);
  return AngleText(whole, minutes, seconds);
}

void DegreesToDmsAndText(double degrees, double& dms, std::string& text) {
  if (degrees < 0) {
    dms = DegreesToDms(degrees);
    text = DegreesToText(degrees);
    return;
  }
  double whole, seconds;
  int minutes;
  SplitDegrees(degrees, whole, minutes, seconds);
  dms = whole + minutes / 100.0 + seconds / 10000.0;
  text = AngleText(whole, minutes, seconds);
}

double RadiansToDms(double radians) { return DegreesToDms(180.0 * radians / kPi); }
std::string RadiansToText(double radians) { return DegreesToText(180.0 * radians / kPi); }

std::string TextToDms(std::string_view text) {
  return FormatFixed(TextToNumber(StationDigits(text)) / 10000.0, 6);
}

AngleValue ConvertAngle(double value, int mode, Messages* msgs) {
  AngleValue r;
  r.ok = true;
  switch (mode) {
    case 0: r.isText = true; r.text = DmsToText(value); break;
    case 1: r.number = DmsToRadians(value); break;
    case 2: r.number = DegreesToDms(value); break;
    case 3: r.isText = true; r.text = DegreesToText(value); break;
    case 4: r.number = RadiansToDms(value); break;
    case 5: r.isText = true; r.text = TextToDms(FormatGeneral(value)); break;
    case 6: r.isText = true; r.text = RadiansToText(value); break;
    default:
      r.ok = false;
      r.isText = true;
      if (msgs)
        msgs->Show({"输出参数只能是0，1，2，3，4，5！0代表D.MS角转换°′″，1代表D.MS角转换弧度制，2代表角度转换D.MS格式，"
                    "3代表角度转换°′″格式，4代表弧度转换D.MS格式，5代表°′″转换D.MS格式，6代表弧度转换°′″格式",
                    "提示", MsgIcon::Information, MsgButtons::Ok});
  }
  return r;
}

AngleValue ConvertAngle(std::string_view value, int mode, Messages* msgs) {
  if (mode == 5) {
    AngleValue r;
    r.ok = r.isText = true;
    r.text = TextToDms(value);
    return r;
  }
  return ConvertAngle(TextToNumber(value), mode, msgs);
}

namespace {
std::string StationText(double s, std::string_view prefix, bool wholeWithoutDecimals) {
  double a = s < 0 ? -s : s;
  std::string out = s < 0 ? "-" : "";
  out += prefix;
  double km = Int(a / 1000.0);
  double m = a - 1000.0 * km;
  char kmText[400];
  out.append(kmText, std::to_chars(kmText, kmText + sizeof kmText, km, std::chars_format::fixed, 0).ptr);
  out += "+";
  out += (wholeWithoutDecimals && a == Int(a)) ? FormatPattern(m, 3, 0) : FormatPattern(m, 3, 3);
  return out;
}
}  // namespace

std::string FormatStation(double station, std::string_view prefix) { return StationText(station, prefix, false); }
std::string FormatStation(std::string_view station, std::string_view prefix) {
  return StationText(TextToNumber(station), prefix, false);
}
std::string FormatStationSigned(double station, std::string_view prefix) {
  return StationText(station, prefix, true);
}
std::string FormatStationSigned(std::string_view station, std::string_view prefix) {
  return StationText(TextToNumber(station), prefix, true);
}

std::string StationDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= 45 && c <= 57) out += c;
  return out;
}

double StationTextNumber(std::string_view text) {
  if (auto v = ParseNumberStrict(text)) return *v;
  return TextToNumber(StationDigits(text));
}

double ArcSin(double x) {
  if (x >= -1 && x < -0.5) return -std::atan(std::sqrt(1 - x * x) / x) - 2 * std::atan(1.0);
  if (x >= -0.5 && x <= 0.5) return std::atan(x / std::sqrt(1 - x * x));
  if (x > 0.5 && x <= 1) return 2 * std::atan(1.0) - std::atan(std::sqrt(1 - x * x) / x);
  return 0;
}

double NormalizeRadians(double a) {
  if (a >= kTwoPi) return a - kTwoPi;
  if (a < 0) return a + kTwoPi;
  return a;
}

double NormalizeDegrees(double a) {
  if (a >= 360) return a - 360;
  if (a < 0) return a + 360;
  return a;
}

double PolarCoordinate(double x0, double y0, double d, double az, int selector, Messages* msgs) {
  if (selector == 1) return x0 + d * std::cos(az);
  if (selector == 2) return y0 + d * std::sin(az);
  if (msgs) msgs->Show({"选择参数I只能是1或2，1代表X坐标，2代表Y坐标！", "提示", MsgIcon::Information, MsgButtons::Ok});
  return 0;
}

namespace {
bool IsDigitOrPoint(int key) { return (key >= '0' && key <= '9') || key == '.'; }
}  // namespace

int KeySigned(int key) {
  return (IsDigitOrPoint(key) || key == '+' || key == '-' || key == kKeyBackspace || key == kKeyEnter) ? key : 0;
}
int KeyUnsigned(int key) {
  return (IsDigitOrPoint(key) || key == kKeyBackspace || key == kKeyEnter) ? key : 0;
}
int KeyDigits(int key) { return KeyUnsigned(key); }

}  // namespace rs
