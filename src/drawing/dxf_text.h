#pragma once
// Numbers and strings as a DXF file holds them.
#include <memory>
#include <string>
#include <string_view>

namespace rs::dxf {

// Shortest text that reads back as the same double ("3456789.1234", "100.0",
// "1e-07"); -0 becomes 0.0 and a value that is not finite 0.0.
std::string FormatReal(double v);
// Reads a DXF real (blanks around it allowed, ',' taken as '.'); `fallback` when it is not one.
double ParseReal(std::string_view text, double fallback = 0);
// Reads a DXF integer (blanks allowed, fraction ignored); `fallback` when it is not one.
long long ParseInt(std::string_view text, long long fallback = 0);

// Encodes UTF-8 text into the Chinese code page (CP936) of a file with
// $DWGCODEPAGE ANSI_936. Characters outside it become \U+XXXX (UTF-16 units);
// control characters, which would break the file's line structure, become blanks.
class TextEncoder {
 public:
  TextEncoder();
  ~TextEncoder();
  TextEncoder(const TextEncoder&) = delete;
  TextEncoder& operator=(const TextEncoder&) = delete;
  std::string Encode(std::string_view utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Decodes strings of a DXF file into UTF-8 and resolves \U+XXXX escapes.
// `codepage` is the iconv name of the file's code page ("CP936"), "UTF-8" for
// files of AutoCAD 2007 and later, or "" to take UTF-8 when the bytes are
// valid UTF-8 and GB18030 otherwise. Undecodable bytes become U+FFFD.
class TextDecoder {
 public:
  explicit TextDecoder(std::string codepage);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  std::string Decode(std::string_view bytes);
  // The same without resolving \U+XXXX escapes: the text as the file holds it.
  std::string DecodeRaw(std::string_view bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The iconv name for a $DWGCODEPAGE value ("ANSI_936" -> "CP936"); "" when unknown.
std::string IconvNameForCodepage(std::string_view dwgCodepage);
// Replaces \U+XXXX escapes in UTF-8 text by the characters they stand for.
std::string DecodeUnicodeEscapes(std::string_view utf8);

}  // namespace rs::dxf
