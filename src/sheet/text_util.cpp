// Small text helpers of the workbook layer: UTF-8 repair, number texts that do
// not depend on the C locale, sheet names and the "typed value" conversion.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "sheet/sheet_internal.h"

namespace rs::sheet {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none;
// *cp receives the code point.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t n;
  char32_t v, min;
  // The lead byte sets the length and the smallest code point allowed for that length. Bytes
  // 0x80–0xBF and 0xF8 and above start no sequence.
  if ((b0 & 0xE0) == 0xC0) n = 2, v = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) n = 3, v = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) n = 4, v = b0 & 0x07, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, surrogates and values above U+10FFFF. For example, C0 80 decodes to 0,
  // which is below the minimum of 0x80, so it returns 0.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp;
    const std::size_t n = Utf8Sequence(bytes, i, &cp);
    // Only one byte is replaced at a time, and scanning resumes at the next byte. For example, E4
    // B8 followed by "a" gives two U+FFFD, because E4 fails on "a" and B8 alone is a continuation
    // byte, and then "a".
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string GeneralNumberText(double v) {
  if (!std::isfinite(v)) return "#NUM!";
  // -0.0 compares equal to 0, so it is also printed as "0".
  if (v == 0) return "0";
  char buf[64];
  // Keeps 15 significant digits. For example, 1e-07 becomes "1e-07" here and "1E-07" after the
  // loop below.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  // "1e-07" -> "1E-07", as the spreadsheet shows it.
  for (char& ch : s)
    if (ch == 'e') ch = 'E';
  return s;
}

std::optional<double> ParseDecimal(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  // Check the shape first: from_chars also takes "inf", "nan" and hex forms.
  std::size_t i = 0, digits = 0;
  // Digits before and after the point are counted together. "." and "-" fail, while ".5" and "5."
  // pass.
  if (s[i] == '-') ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars does not accept a "." with no digits before it in every
  // library version, so give it "0." in front.
  std::string text(s);
  std::size_t lead = text[0] == '-' ? 1 : 0;
  if (text[lead] == '.') text.insert(lead, "0");
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // Values out of range, such as "1e999", are refused through res.ec, and so are non-finite
  // results.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsValidSheetName(std::string_view name) {
  // A quote at either end is refused.
  if (name.empty() || name.front() == '\'' || name.back() == '\'') return false;
  std::size_t units = 0;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp;
    const std::size_t n = Utf8Sequence(name, i, &cp);
    if (n == 0 || cp < 0x20) return false;
    if (cp < 0x80 && std::strchr("[]:*?/\\", static_cast<char>(cp))) return false;
    // Counts UTF-16 units, so a code point above U+FFFF uses two of the 31 allowed. Invalid UTF-8
    // and control characters are refused above.
    units += cp > 0xFFFF ? 2 : 1;
    i += n;
  }
  return units <= 31;
}

bool SameSheetName(std::string_view a, std::string_view b) {
  // Case is folded for ASCII letters only. Names of different lengths never match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

TypedValue ParseTyped(std::string_view typed, bool keepText) {
  TypedValue t;
  // A leading apostrophe forces text, and the apostrophe itself is dropped.
  if (!typed.empty() && typed.front() == '\'') {
    t.value = CellValue::Text(typed.substr(1));
    return t;
  }
  if (keepText) {
    t.value = CellValue::Text(typed);
    return t;
  }
  // Only spaces are trimmed. A tab makes the value fail ParseDecimal and become text.
  std::string_view s = typed;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  bool percent = false;
  if (!s.empty() && s.back() == '%') {
    percent = true;
    s.remove_suffix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  }
  if (auto v = ParseDecimal(s)) {
    if (percent) {
      t.value = CellValue::Number(*v / 100);
      // The format follows whether a point was typed. "12.5 %" gives 0.125 with "0.00%", and "50%"
      // gives 0.5 with "0%".
      t.percentFormat = s.find('.') != std::string_view::npos ? "0.00%" : "0%";
    } else {
      t.value = CellValue::Number(*v);
    }
    return t;
  }
  // A value that is not a number keeps the original, untrimmed text.
  t.value = CellValue::Text(typed);
  return t;
}

}  // namespace rs::sheet
