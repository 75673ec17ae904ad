/*
 * Converts between the bytes of a DXF file and UTF-8 text, and reads and writes DXF numbers with
 * std::from_chars and std::to_chars. TextDecoder picks one path per string: ASCII is copied, a
 * named code page goes through iconv, UTF-8 is checked byte by byte, and other bytes are tried as
 * GB18030. Decode then resolves \U+XXXX escapes. TextEncoder goes the other way, into CP936, and
 * writes escapes for characters the code page lacks. The Iconv wrapper owns one descriptor and
 * resets its shift state before each conversion, so one object can be reused across strings.
 */
#include "drawing/dxf_text.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text_file.h"

namespace rs::dxf {
namespace {

// An all-blank value gives an empty view; the result always points into the caller's buffer, so it
// lives only as long as that buffer.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The range of cp picks the byte count. For example, U+00E9 is below 0x800, so it takes two bytes:
// 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One UTF-8 character at s[i]: its code point and byte length (U+FFFD, 1 when malformed).
char32_t DecodeUtf8At(std::string_view s, size_t i, size_t& len) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  len = 1;
  if (c < 0x80) return c;
  // The high bits of the lead byte give the number of continuation bytes. A stray continuation
  // byte (10xxxxxx) or a lead of five or more bytes gives -1.
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // The last continuation byte sits at i + extra, so that index must lie inside s.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return 0xFFFD;
  // Shifting 0x3F right by extra keeps the payload bits of the lead byte: 5 bits for a two-byte
  // form, 4 for three bytes and 3 for four bytes.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (d & 0x3F);
  }
  // This rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values above U+10FFFF
  // and surrogate halves. In those cases len stays 1, so the caller moves on by a single byte.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  len = static_cast<size_t>(extra) + 1;
  return cp;
}

void AppendEscape(std::string& out, unsigned unit) {
  char buf[8];
  // Only the low 16 bits are printed, so every escape has exactly four hex digits: 0xD83D gives
  // \U+D83D.
  std::snprintf(buf, sizeof buf, "\\U+%04X", unit & 0xFFFF);
  out += buf;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The UTF-16 unit of a \U+XXXX escape at s[i], or -1.
int EscapeAt(std::string_view s, size_t i) {
  // An escape takes seven bytes: a backslash, U or u, a plus sign and four hex digits. Anything
  // shorter, or one bad digit, gives -1 and the text stays literal.
  if (i + 7 > s.size() || s[i] != '\\' || (s[i + 1] != 'U' && s[i + 1] != 'u') || s[i + 2] != '+') {
    return -1;
  }
  int v = 0;
  for (size_t k = 3; k < 7; ++k) {
    int h = HexValue(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// An iconv descriptor; converts with U+FFFD for what cannot be decoded.
class Iconv {
 public:
  // iconv_open returns (iconv_t)-1 on failure. ok() tests for that value, and the destructor
  // closes only a descriptor that really opened.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; false when some input could not be converted.
  bool Convert(std::string_view in, std::string& out) {
    // The reset means a shift state left by an earlier partial or failed conversion does not leak
    // into this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[256];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      // E2BIG only means buf is full; what it holds has already been appended, so the loop goes
      // round again. Any other error, such as a character the target cannot hold, stops the
      // conversion.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buf;
    size_t room = sizeof buf;
    // The flush call lets a stateful target write its closing shift sequence.
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    return true;
  }

  // Converts to UTF-8, putting U+FFFD for each byte that cannot be decoded.
  std::string ConvertLossy(std::string_view in) {
    std::string out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[256];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      // On an undecodable byte, this writes U+FFFD, skips exactly that one byte and resets the
      // state. The bytes after it are tried again, so a broken multibyte sequence costs one
      // replacement per bad byte.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        AppendUtf8(out, 0xFFFD);
        ++src;
        --left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// Valid sequences are copied byte for byte, and each byte that starts no valid sequence becomes
// U+FFFD. For example, "A\xFFB" becomes A, EF BF BD, B.
std::string LossyUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    char32_t cp = DecodeUtf8At(s, i, len);
    // A literal U+FFFD in the input decodes with len 3 and is copied as it is; only malformed
    // bytes come back with len 1.
    if (cp == 0xFFFD && len == 1) {
      AppendUtf8(out, 0xFFFD);
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string FormatReal(double v) {
  // Zero is caught here so that -0.0 prints as "0.0" and not "-0".
  if (!std::isfinite(v) || v == 0) return "0.0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0.0";
  std::string s(buf, end);
  // An integral value prints as "100", so ".0" is added. Exponent forms such as "1e-07" already
  // count as reals and are left alone.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

double ParseReal(std::string_view text, double fallback) {
  // The value is copied so that commas can be rewritten: "1,5" reads as 1.5.
  std::string s(Trim(text));
  for (char& c : s)
    if (c == ',') c = '.';
  const char* b = s.data();
  const char* e = b + s.size();
  // std::from_chars does not accept a leading '+', so one is skipped: "+2.5" reads as 2.5.
  if (b != e && *b == '+') ++b;
  double v = 0;
  auto [ptr, ec] = std::from_chars(b, e, v);
  // Text that is empty, not a number, out of range, "inf" or "nan" gives the fallback. Trailing
  // text is ignored, so "2.5mm" reads as 2.5.
  if (ec != std::errc() || ptr == b || !std::isfinite(v)) return fallback;
  return v;
}

long long ParseInt(std::string_view text, long long fallback) {
  std::string_view s = Trim(text);
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  long long v = 0;
  // Parsing stops at the first non-digit, so "12.7" reads as 12. An overflow reports
  // result_out_of_range and gives the fallback.
  auto [ptr, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || ptr == b) return fallback;
  return v;
}

struct TextEncoder::Impl {
  Iconv toCp936{"CP936", "UTF-8"};
};

TextEncoder::TextEncoder() : impl_(std::make_unique<Impl>()) {}
TextEncoder::~TextEncoder() = default;

std::string TextEncoder::Encode(std::string_view utf8) {
  // If every byte is printable ASCII (0x20 to 0x7E), the text is returned unchanged and nothing is
  // decoded.
  bool plain = true;
  for (char c : utf8) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(utf8);

  std::string out;
  out.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size();) {
    size_t len;
    char32_t cp = DecodeUtf8At(utf8, i, len);
    // Control characters and DEL become blanks, because a CR or LF would split the value's line in
    // the file.
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else {
      std::string ch;
      AppendUtf8(ch, cp);
      std::string enc;
      // U+FFFD itself is never converted, so it is written as the escape \U+FFFD. A character
      // CP936 cannot hold makes Convert return false and falls through to an escape.
      if (cp != 0xFFFD && impl_->toCp936.ok() && impl_->toCp936.Convert(ch, enc) && !enc.empty()) {
        out += enc;
      } else if (cp >= 0x10000) {
        // A character above the BMP becomes a surrogate pair of escapes. For U+1F600, v = 0xF600;
        // 0xF600 >> 10 = 0x3D gives \U+D83D, and 0xF600 & 0x3FF = 0x200 gives \U+DE00.
        char32_t v = cp - 0x10000;
        AppendEscape(out, 0xD800 + static_cast<unsigned>(v >> 10));
        AppendEscape(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
      } else {
        AppendEscape(out, static_cast<unsigned>(cp));
      }
    }
    i += len;
  }
  return out;
}

struct TextDecoder::Impl {
  std::string codepage;
  std::unique_ptr<Iconv> named;
  std::unique_ptr<Iconv> gb18030;
};

TextDecoder::TextDecoder(std::string codepage) : impl_(std::make_unique<Impl>()) {
  impl_->codepage = std::move(codepage);
  // Neither "" nor "UTF-8" opens a converter. A name iconv cannot open is dropped, and the decoder
  // then works as if no code page was given.
  if (!impl_->codepage.empty() && impl_->codepage != "UTF-8") {
    impl_->named = std::make_unique<Iconv>("UTF-8", impl_->codepage.c_str());
    if (!impl_->named->ok()) {
      impl_->named.reset();
      impl_->codepage.clear();
    }
  }
}

TextDecoder::~TextDecoder() = default;

std::string TextDecoder::Decode(std::string_view bytes) {
  std::string text = DecodeRaw(bytes);
  // Text without a backslash can hold no escape, so it skips the second pass.
  if (text.find('\\') == std::string::npos) return text;
  return DecodeUnicodeEscapes(text);
}

std::string TextDecoder::DecodeRaw(std::string_view bytes) {
  std::string text;
  // ASCII bytes are the same in every code page handled here, so they are copied without
  // conversion.
  if (IsAscii(bytes)) {
    text = std::string(bytes);
  } else if (impl_->named) {
    text = impl_->named->ConvertLossy(bytes);
  } else if (impl_->codepage == "UTF-8" || IsValidUtf8(bytes)) {
    text = LossyUtf8(bytes);
  } else {
    // The GB18030 converter is opened only when the first string needs it, then kept. If iconv
    // cannot open it, the bytes are read as lossy UTF-8.
    if (!impl_->gb18030) impl_->gb18030 = std::make_unique<Iconv>("UTF-8", "GB18030");
    text = impl_->gb18030->ok() ? impl_->gb18030->ConvertLossy(bytes) : LossyUtf8(bytes);
  }
  return text;
}

std::string IconvNameForCodepage(std::string_view cp) {
  std::string up;
  // The name is trimmed and only ASCII letters are upper-cased: " ansi_1252 " becomes "ANSI_1252",
  // which maps to "CP1252".
  for (char c : Trim(cp)) up += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  // "ANSI_" must be followed by digits and nothing else; "ANSI_" alone or "ANSI_X1" gives "".
  if (up.rfind("ANSI_", 0) == 0 && up.size() > 5) {
    std::string num = up.substr(5);
    for (char c : num)
      if (c < '0' || c > '9') return "";
    return "CP" + num;
  }
  if (up == "DOS936" || up == "GB2312") return "CP936";
  if (up == "BIG5") return "CP950";
  return "";
}

std::string DecodeUnicodeEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int unit = EscapeAt(s, i);
    if (unit < 0) {
      out += s[i++];
      continue;
    }
    i += 7;
    char32_t cp = static_cast<char32_t>(unit);
    // A high surrogate joins with a low-surrogate escape right after it. Without one it becomes
    // U+FFFD, and the escape that follows, if any, is read on the next turn.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int low = EscapeAt(s, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, \U+D83D\U+DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        i += 7;
      } else {
        cp = 0xFFFD;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace rs::dxf
