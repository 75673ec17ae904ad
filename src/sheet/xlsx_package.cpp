// The package layer of the XLSX reader: archive, streamed XML parts and
// relationships.
#include "sheet/xlsx_package.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rs::sheet::xlsx {

// expat reports namespaced names as namespace, kNsSep, local name; the part after the last
// separator is the local name, and a name without namespace is returned whole.
std::string_view LocalName(const XML_Char* name) {
  std::string_view s(name);
  const std::size_t p = s.rfind(kNsSep);
  return p == std::string_view::npos ? s : s.substr(p + 1);
}

// Attributes come as a null-terminated array of name and value pairs; the first whose local name
// matches wins.
const char* Attr(const XML_Char** atts, std::string_view local) {
  for (int i = 0; atts[i]; i += 2)
    if (LocalName(atts[i]) == local) return atts[i + 1];
  return nullptr;
}

std::optional<long long> ParseInt(const char* s) {
  if (!s) return std::nullopt;
  std::string_view v(s);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  // At most 12 characters after trimming keeps the value within 999999999999, far inside long
  // long. Only spaces are trimmed here, unlike ParseReal. Example: " -42 " gives -42, while "+"
  // and "1e3" give nothing.
  if (v.empty() || v.size() > 12) return std::nullopt;
  long long n = 0;
  std::size_t i = 0;
  bool neg = false;
  if (v[0] == '-' || v[0] == '+') neg = v[0] == '-', i = 1;
  if (i == v.size()) return std::nullopt;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return std::nullopt;
    n = n * 10 + (v[i] - '0');
  }
  return neg ? -n : n;
}

std::optional<double> ParseReal(const char* s) {
  if (!s) return std::nullopt;
  std::string_view v(s);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  return ParseDecimal(v);
}

// Besides a missing attribute, only "1", "true" and "on" count as true; "0", "false" and anything
// else are false.
bool IsTrue(const char* s) {
  return !s || std::strcmp(s, "1") == 0 || std::strcmp(s, "true") == 0 || std::strcmp(s, "on") == 0;
}

// "_xHHHH_" escapes of strings in the file.
std::string DecodeEscapes(std::string s) {
  // A string without "_x" cannot hold an escape and is returned as it is.
  if (s.find("_x") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape needs the underscore, "x", four hex digits and a closing underscore: "_x000D_"
    // becomes a carriage return, while "_x41" stays as written.
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::all_of(s.begin() + static_cast<long>(i) + 2, s.begin() + static_cast<long>(i) + 6,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      const auto cp = static_cast<unsigned>(std::stoul(s.substr(i + 2, 4), nullptr, 16));
      // Four hex digits reach at most U+FFFF, so one to three UTF-8 bytes suffice; a lone
      // surrogate half cannot be encoded and becomes the replacement character U+FFFD.
      if (cp >= 0xD800 && cp <= 0xDFFF) {
        out += "\xEF\xBF\xBD";
      } else if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
      // Together with the loop's increment this moves past all seven characters of the escape.
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The buffer source does not own bytes, so they must outlive the Zip. If opening fails the source
// stays with the Zip and its destructor frees it; once the archive is open, libzip's archive owns
// the source.
bool Zip::Open(std::string_view bytes, ReadError* err) {
  zip_error_t ze;
  zip_error_init(&ze);
  source_ = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  if (source_) archive_ = zip_open_from_source(source_, ZIP_RDONLY, &ze);
  zip_error_fini(&ze);
  if (!archive_) {
    err->reason = "文件已损坏（不是完整的压缩包）";
    return false;
  }
  return true;
}

bool Zip::Read(const std::string& name, const std::function<bool(const char*, std::size_t)>& sink, ReadError* err) {
  const zip_int64_t index = Locate(name);
  if (index < 0) {
    err->reason = "文件已损坏（缺少" + name + "）";
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // A declared size over the part or total limit is refused before unpacking; the counts in the
  // loop below still apply, since declared sizes can be wrong or absent.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
      (st.size > kMaxPartBytes || st.size + unpacked_ > kMaxTotalBytes)) {
    err->reason = "工作簿内容过大";
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    // An encrypted entry fails to open with a password error, which is reported as a protected
    // workbook.
    const int code = zip_error_code_zip(zip_get_error(archive_));
    err->reason = code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD ? "工作簿有密码保护"
                                                                        : "文件已损坏（" + name + "）";
    return false;
  }
  std::vector<char> buf(1 << 16);
  std::uint64_t partBytes = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buf.data(), buf.size());
    if (n < 0) {
      err->reason = "文件已损坏（" + name + "）";
      ok = false;
      break;
    }
    if (n == 0) break;
    partBytes += static_cast<std::uint64_t>(n);
    // unpacked_ keeps growing across every part read from this archive, so kMaxTotalBytes bounds
    // the whole workbook, not just one part.
    unpacked_ += static_cast<std::uint64_t>(n);
    if (partBytes > kMaxPartBytes || unpacked_ > kMaxTotalBytes) {
      err->reason = "工作簿内容过大";
      ok = false;
      break;
    }
    // A sink returning false stops the read; the sink has set the reason itself.
    if (!sink(buf.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  return ok;
}

bool ParsePart(Zip& zip, const std::string& part, XmlHandler& handler, ReadError* err) {
  // Passing kNsSep makes expat join namespace and local name with that character, which LocalName
  // splits again.
  XML_Parser p = XML_ParserCreateNS(nullptr, kNsSep);
  if (!p) {
    err->reason = "内存不足";
    return false;
  }
  // Fail needs the parser to stop it from inside a callback.
  handler.parser_ = p;
  XML_SetUserData(p, &handler);
  XML_SetElementHandler(
      p,
      [](void* ud, const XML_Char* name, const XML_Char** atts) {
        static_cast<XmlHandler*>(ud)->Start(LocalName(name), atts);
      },
      [](void* ud, const XML_Char* name) { static_cast<XmlHandler*>(ud)->End(LocalName(name)); });
  XML_SetCharacterDataHandler(p, [](void* ud, const XML_Char* s, int len) {
    static_cast<XmlHandler*>(ud)->Text(std::string_view(s, static_cast<std::size_t>(len)));
  });
  // Workbook parts never declare a document type; one that does is refused,
  // which also keeps entity expansion out.
  XML_SetStartDoctypeDeclHandler(p, [](void* ud, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmlHandler*>(ud)->Fail("文件已损坏");
  });
  auto corrupt = [&] { return "文件已损坏（" + part + "）"; };
  bool ok = zip.Read(
      part,
      [&](const char* data, std::size_t n) {
        // Chunks from Zip::Read are at most 64 KiB, so the int cast fits. A handler's Fail stops
        // the parser and makes XML_Parse report an error, and its own reason is preferred over the
        // generic text.
        if (XML_Parse(p, data, static_cast<int>(n), XML_FALSE) != XML_STATUS_OK) {
          err->reason = handler.failure_.empty() ? corrupt() : handler.failure_;
          return false;
        }
        return true;
      },
      err);
  // The final call tells expat the input is over, which catches a document cut short; it is
  // skipped when the stream already failed.
  if (ok && XML_Parse(p, nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
    err->reason = handler.failure_.empty() ? corrupt() : handler.failure_;
    ok = false;
  }
  XML_ParserFree(p);
  return ok;
}

bool EndsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }

// A relationship target resolved against the folder of its source part.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  std::string path;
  // A leading slash means a path from the archive root; anything else is relative to the folder of
  // the source part, so "worksheets/sheet1.xml" from "xl/workbook.xml" gives
  // "xl/worksheets/sheet1.xml".
  if (!target.empty() && target.front() == '/') {
    path = target.substr(1);
  } else {
    const std::size_t slash = sourcePart.rfind('/');
    path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    // ".." removes the previous folder and is dropped at the root, so "../../a.xml" from
    // "xl/workbook.xml" gives "a.xml"; empty and "." segments vanish, which also collapses doubled
    // slashes.
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& seg : parts) out += (out.empty() ? "" : "/") + seg;
  return out;
}

// A part at the root such as "a.xml" gets "_rels/a.xml.rels".
std::string RelsPartFor(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

}  // namespace rs::sheet::xlsx
