// Reads XLSX workbooks: a ZIP archive (libzip) of XML parts (expat).
//
// Parts are found the way the format defines it: the package relationships
// name the workbook part, the workbook's relationships name its sheets, the
// shared-string table and the styles. XML is parsed as a stream while it is
// unpacked, with limits on the unpacked size of each part and of all parts
// (zip bombs) and on the number of stored cells. Element names are matched by
// their local part, so prefixed and "strict" namespaces read alike.
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <vector>

#include "sheet/sheet_internal.h"

namespace rs::sheet {

namespace {

constexpr char kNsSep = '\x01';

std::string_view LocalName(const XML_Char* name) {
  std::string_view s(name);
  const std::size_t p = s.rfind(kNsSep);
  return p == std::string_view::npos ? s : s.substr(p + 1);
}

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

bool IsTrue(const char* s) {
  return !s || std::strcmp(s, "1") == 0 || std::strcmp(s, "true") == 0 || std::strcmp(s, "on") == 0;
}

// "_xHHHH_" escapes of strings in the file.
std::string DecodeEscapes(std::string s) {
  if (s.find("_x") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::all_of(s.begin() + static_cast<long>(i) + 2, s.begin() + static_cast<long>(i) + 6,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      const auto cp = static_cast<unsigned>(std::stoul(s.substr(i + 2, 4), nullptr, 16));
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
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------- zip

class Zip {
 public:
  ~Zip() {
    if (archive_) zip_discard(archive_);
    else if (source_) zip_source_free(source_);
  }

  bool Open(std::string_view bytes, ReadError* err) {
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

  bool Has(const std::string& name) const { return Locate(name) >= 0; }

  // Streams the unpacked part to `sink`; false with the reason on failure.
  bool Read(const std::string& name, const std::function<bool(const char*, std::size_t)>& sink, ReadError* err) {
    const zip_int64_t index = Locate(name);
    if (index < 0) {
      err->reason = "文件已损坏（缺少" + name + "）";
      return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        (st.size > kMaxPartBytes || st.size + unpacked_ > kMaxTotalBytes)) {
      err->reason = "工作簿内容过大";
      return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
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
      unpacked_ += static_cast<std::uint64_t>(n);
      if (partBytes > kMaxPartBytes || unpacked_ > kMaxTotalBytes) {
        err->reason = "工作簿内容过大";
        ok = false;
        break;
      }
      if (!sink(buf.data(), static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
    zip_fclose(file);
    return ok;
  }

 private:
  zip_int64_t Locate(const std::string& name) const {
    return archive_ ? zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) : -1;
  }
  zip_source_t* source_ = nullptr;
  zip_t* archive_ = nullptr;
  std::uint64_t unpacked_ = 0;
};

// ---------------------------------------------------------------- xml

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const XML_Char** atts) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}

  // Stops the parse with a reason.
  void Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
    XML_StopParser(parser_, XML_FALSE);
  }

 private:
  friend bool ParsePart(Zip&, const std::string&, XmlHandler&, ReadError*);
  XML_Parser parser_ = nullptr;
  std::string failure_;
};

bool ParsePart(Zip& zip, const std::string& part, XmlHandler& handler, ReadError* err) {
  XML_Parser p = XML_ParserCreateNS(nullptr, kNsSep);
  if (!p) {
    err->reason = "内存不足";
    return false;
  }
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
        if (XML_Parse(p, data, static_cast<int>(n), XML_FALSE) != XML_STATUS_OK) {
          err->reason = handler.failure_.empty() ? corrupt() : handler.failure_;
          return false;
        }
        return true;
      },
      err);
  if (ok && XML_Parse(p, nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
    err->reason = handler.failure_.empty() ? corrupt() : handler.failure_;
    ok = false;
  }
  XML_ParserFree(p);
  return ok;
}

// ---------------------------------------------------------------- parts

struct Relationship {
  std::string id, type, target;
  bool external = false;
};

class RelsHandler : public XmlHandler {
 public:
  std::vector<Relationship> rels;
  void Start(std::string_view name, const XML_Char** atts) override {
    if (name != "Relationship") return;
    Relationship r;
    if (const char* v = Attr(atts, "Id")) r.id = v;
    if (const char* v = Attr(atts, "Type")) r.type = v;
    if (const char* v = Attr(atts, "Target")) r.target = v;
    if (const char* v = Attr(atts, "TargetMode")) r.external = std::strcmp(v, "External") == 0;
    rels.push_back(std::move(r));
  }
  void End(std::string_view) override {}
};

bool EndsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }

// A relationship target resolved against the folder of its source part.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  std::string path;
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

std::string RelsPartFor(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

class WorkbookHandler : public XmlHandler {
 public:
  struct Sheet {
    std::string name, relId;
  };
  std::vector<Sheet> sheets;
  void Start(std::string_view name, const XML_Char** atts) override {
    if (name != "sheet") return;
    Sheet s;
    if (const char* v = Attr(atts, "name")) s.name = v;
    if (const char* v = Attr(atts, "id")) s.relId = v;
    sheets.push_back(std::move(s));
  }
  void End(std::string_view) override {}
};

class SharedStringsHandler : public XmlHandler {
 public:
  std::vector<std::string> strings;
  void Start(std::string_view name, const XML_Char**) override {
    if (name == "si") {
      inSi_ = true;
      current_.clear();
    } else if (name == "rPh") {
      ++phonetic_;  // reading aids for East Asian text, not part of the value
    } else if (name == "t") {
      inT_ = inSi_ && phonetic_ == 0;
    }
  }
  void End(std::string_view name) override {
    if (name == "si") {
      strings.push_back(DecodeEscapes(std::move(current_)));
      current_.clear();
      inSi_ = false;
    } else if (name == "rPh") {
      if (phonetic_ > 0) --phonetic_;
    } else if (name == "t") {
      inT_ = false;
    }
  }
  void Text(std::string_view s) override {
    if (inT_) current_.append(s);
  }

 private:
  bool inSi_ = false, inT_ = false;
  int phonetic_ = 0;
  std::string current_;
};

std::string BuiltinNumberFormat(long long id) {
  static const std::map<long long, const char*> kBuiltin = {
      {1, "0"},          {2, "0.00"},        {3, "#,##0"},        {4, "#,##0.00"},    {9, "0%"},
      {10, "0.00%"},     {11, "0.00E+00"},   {12, "# ?/?"},       {13, "# ?\?/?\?"},  {14, "mm-dd-yy"},
      {15, "d-mmm-yy"},  {16, "d-mmm"},      {17, "mmm-yy"},      {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},      {21, "h:mm:ss"},    {22, "m/d/yy h:mm"}, {45, "mm:ss"},      {46, "[h]:mm:ss"},
      {47, "mmss.0"},    {48, "##0.0E+0"},   {49, "@"}};
  auto it = kBuiltin.find(id);
  return it == kBuiltin.end() ? std::string() : it->second;
}

class StylesHandler : public XmlHandler {
 public:
  std::vector<CellFormat> xfs;  // cellXfs in order

  void Start(std::string_view name, const XML_Char** atts) override {
    const std::string parent = stack_.empty() ? std::string() : stack_.back();  // a copy: the push may move it
    stack_.emplace_back(name);
    if (name == "numFmt" && parent == "numFmts") {
      auto id = ParseInt(Attr(atts, "numFmtId"));
      const char* code = Attr(atts, "formatCode");
      if (id && code) numFmts_[*id] = code;
    } else if (name == "font" && parent == "fonts") {
      fonts_.push_back(Font{});
      inFont_ = true;
    } else if (inFont_ && parent == "font") {
      Font& f = fonts_.back();
      if (name == "b") f.bold = IsTrue(Attr(atts, "val"));
      else if (name == "sz") {
        if (auto v = ParseReal(Attr(atts, "val")); v && *v >= 1 && *v <= 409) f.size = *v;
      } else if (name == "color") {
        f.color = ParseColor(atts);
      }
    } else if (name == "border" && parent == "borders") {
      borders_.push_back(0);
      inBorder_ = true;
    } else if (inBorder_ && parent == "border") {
      const char* style = Attr(atts, "style");
      if (style && *style && std::strcmp(style, "none") != 0) {
        if (name == "left" || name == "start") borders_.back() |= kBorderLeft;
        else if (name == "right" || name == "end") borders_.back() |= kBorderRight;
        else if (name == "top") borders_.back() |= kBorderTop;
        else if (name == "bottom") borders_.back() |= kBorderBottom;
      }
    } else if (name == "xf" && parent == "cellXfs") {
      Xf x;
      x.numFmt = ParseInt(Attr(atts, "numFmtId")).value_or(0);
      x.font = ParseInt(Attr(atts, "fontId")).value_or(0);
      x.border = ParseInt(Attr(atts, "borderId")).value_or(0);
      xfList_.push_back(x);
      inXf_ = true;
    } else if (inXf_ && name == "alignment" && parent == "xf") {
      Xf& x = xfList_.back();
      if (const char* h = Attr(atts, "horizontal")) {
        if (!std::strcmp(h, "center") || !std::strcmp(h, "centerContinuous")) x.h = HAlign::Center;
        else if (!std::strcmp(h, "left")) x.h = HAlign::Left;
        else if (!std::strcmp(h, "right")) x.h = HAlign::Right;
      }
      if (const char* v = Attr(atts, "vertical")) {
        if (!std::strcmp(v, "center")) x.v = VAlign::Center;
        else if (!std::strcmp(v, "top")) x.v = VAlign::Top;
      }
    }
  }

  void End(std::string_view name) override {
    if (!stack_.empty()) stack_.pop_back();
    const std::string_view parent = stack_.empty() ? std::string_view() : stack_.back();
    if (name == "font" && parent == "fonts") inFont_ = false;
    else if (name == "border" && parent == "borders") inBorder_ = false;
    else if (name == "xf" && parent == "cellXfs") inXf_ = false;
    else if (name == "styleSheet") Finish();
  }

 private:
  struct Font {
    double size = 11;
    bool bold = false;
    std::int32_t color = -1;
  };
  struct Xf {
    long long numFmt = 0, font = 0, border = 0;
    HAlign h = HAlign::General;
    VAlign v = VAlign::Bottom;
  };

  static std::int32_t ParseColor(const XML_Char** atts) {
    if (const char* rgb = Attr(atts, "rgb")) {
      std::string_view s(rgb);
      if (s.size() == 8) s.remove_prefix(2);  // ARGB
      if (s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return static_cast<std::int32_t>(std::stoul(std::string(s), nullptr, 16));
      return -1;
    }
    if (auto idx = ParseInt(Attr(atts, "indexed"))) {
      // 0..7 repeat the first eight palette colours, 8..63 are the palette.
      if (*idx >= 0 && *idx <= 7) return *RgbFromColorIndex(static_cast<int>(*idx) + 1);
      if (*idx >= 8 && *idx <= 63) return *RgbFromColorIndex(static_cast<int>(*idx) - 7);
    }
    return -1;  // automatic, theme or system colour
  }

  void Finish() {
    xfs.clear();
    for (const Xf& x : xfList_) {
      CellFormat f;
      if (auto it = numFmts_.find(x.numFmt); it != numFmts_.end()) f.numberFormat = it->second;
      else f.numberFormat = BuiltinNumberFormat(x.numFmt);
      if (f.numberFormat == "General") f.numberFormat.clear();
      if (x.font >= 0 && x.font < static_cast<long long>(fonts_.size())) {
        const Font& font = fonts_[static_cast<std::size_t>(x.font)];
        f.fontSize = font.size;
        f.bold = font.bold;
        f.fontColor = font.color;
      }
      if (x.border >= 0 && x.border < static_cast<long long>(borders_.size()))
        f.borders = borders_[static_cast<std::size_t>(x.border)];
      f.horizontal = x.h;
      f.vertical = x.v;
      xfs.push_back(std::move(f));
    }
  }

  std::vector<std::string> stack_;
  std::map<long long, std::string> numFmts_;
  std::vector<Font> fonts_;
  std::vector<std::uint8_t> borders_;
  std::vector<Xf> xfList_;
  bool inFont_ = false, inBorder_ = false, inXf_ = false;
};

// Stored column width (which includes cell padding) to the width in
// characters that the spreadsheet shows and that the model holds.
double ColumnCharacters(double stored) {
  if (stored <= 0) return 0;
  const double pixels = std::round(stored * 7);
  const double chars = pixels >= 12 ? (pixels - 5) / 7 : stored * 7 / 12;
  return std::round(chars * 100) / 100;
}

class SheetHandler : public XmlHandler {
 public:
  SheetHandler(Worksheet& ws, const std::vector<std::string>& strings, const std::vector<CellFormat>& xfs,
               std::size_t* items)
      : ws_(ws), strings_(strings), xfs_(xfs), items_(items) {}

  std::vector<CellRect> merges;

  void Start(std::string_view name, const XML_Char** atts) override {
    if (inCell_) {
      if (name == "v") inV_ = true, value_.clear();
      else if (name == "is") inIs_ = true, value_.clear();
      else if (name == "rPh") ++phonetic_;
      else if (name == "t" && inIs_ && phonetic_ == 0) inT_ = true;
      return;
    }
    if (name == "row") {
      if (const char* r = Attr(atts, "r")) {
        auto n = ParseInt(r);
        if (!n || *n < 1 || *n > kMaxRows) return Fail("文件已损坏（行号无效）");
        row_ = static_cast<int>(*n);
      } else {
        ++row_;
      }
      column_ = 0;
    } else if (name == "c") {
      if (const char* r = Attr(atts, "r")) {
        auto cell = ParseCellAddress(r);
        if (!cell) return Fail(std::string("文件已损坏（单元格地址无效：") + ValidUtf8(r).substr(0, 20) + "）");
        row_ = cell->firstRow;
        column_ = cell->firstColumn;
      } else {
        ++column_;
        if (row_ < 1) row_ = 1;
        if (column_ > kMaxColumns) return Fail("文件已损坏（列号无效）");
      }
      const char* t = Attr(atts, "t");
      type_ = t ? t : "n";
      auto s = ParseInt(Attr(atts, "s"));
      format_ = s && *s >= 0 && *s < static_cast<long long>(xfs_.size()) ? &xfs_[static_cast<std::size_t>(*s)] : nullptr;
      value_.clear();
      hasValue_ = false;
      inCell_ = true;
    } else if (name == "col") {
      auto min = ParseInt(Attr(atts, "min"));
      auto max = ParseInt(Attr(atts, "max"));
      if (!min || !max || *min < 1 || *max < *min || *max > kMaxColumns) return;
      std::optional<double> width;
      if (auto w = ParseReal(Attr(atts, "width")); w && *w >= 0 && *w <= 255 * 2) width = ColumnCharacters(*w);
      // A column written only for its format carries the default width.
      const char* custom = Attr(atts, "customWidth");
      if (width && std::abs(*width - 8.43) < 0.005 && !(custom && IsTrue(custom))) width.reset();
      auto s = ParseInt(Attr(atts, "style"));
      const CellFormat format =
          s && *s >= 0 && *s < static_cast<long long>(xfs_.size()) ? xfs_[static_cast<std::size_t>(*s)] : CellFormat{};
      if (!width && format == CellFormat{}) return;
      for (long long c = *min; c <= *max; ++c) {
        if (!Count()) return;
        SheetAccess::SetColumn(ws_, static_cast<int>(c), width, format);
      }
    } else if (name == "mergeCell") {
      const char* ref = Attr(atts, "ref");
      auto rect = ref ? ParseRangeAddress(ref) : std::nullopt;
      if (rect && (rect->firstRow != rect->lastRow || rect->firstColumn != rect->lastColumn)) {
        if (merges.size() >= kMaxMerges) return Fail("工作簿内容过大（合并区域过多）");
        if (!Count()) return;
        merges.push_back(*rect);
      }
    }
  }

  void End(std::string_view name) override {
    if (!inCell_) return;
    if (name == "v") {
      inV_ = false;
      hasValue_ = true;
    } else if (name == "t") {
      inT_ = false;
    } else if (name == "rPh") {
      if (phonetic_ > 0) --phonetic_;
    } else if (name == "is") {
      inIs_ = false;
      hasValue_ = true;
    } else if (name == "c") {
      inCell_ = false;
      StoreCell();
    }
  }

  void Text(std::string_view s) override {
    if (inV_ || inT_) value_.append(s);
  }

 private:
  bool Count() {
    if (++*items_ > kMaxCells) {
      Fail("工作簿内容过大");
      return false;
    }
    return true;
  }

  void StoreCell() {
    CellValue v;
    if (hasValue_) {
      if (type_ == "s") {
        auto index = ParseInt(value_.c_str());
        if (!index || *index < 0 || *index >= static_cast<long long>(strings_.size()))
          return Fail("文件已损坏（共享字符串编号无效）");
        v = CellValue::Text(strings_[static_cast<std::size_t>(*index)]);
      } else if (type_ == "n" || type_.empty()) {
        if (auto d = ParseReal(value_.c_str())) v = CellValue::Number(*d);
        else v = CellValue::Text(value_);
      } else if (type_ == "b") {
        v = CellValue::Text(value_ == "1" || value_ == "true" ? "TRUE" : "FALSE");
      } else {  // "str", "inlineStr", "e" (error text), "d" (ISO date text)
        v = CellValue::Text(DecodeEscapes(value_));
      }
    }
    const CellFormat& f = format_ ? *format_ : kDefault;
    if (v.IsEmpty() && f == CellFormat{}) return;
    if (!Count()) return;
    SheetAccess::SetCell(ws_, row_, column_, v, f);
  }

  static inline const CellFormat kDefault{};
  Worksheet& ws_;
  const std::vector<std::string>& strings_;
  const std::vector<CellFormat>& xfs_;
  std::size_t* items_;
  int row_ = 0, column_ = 0;
  bool inCell_ = false, inV_ = false, inIs_ = false, inT_ = false, hasValue_ = false;
  int phonetic_ = 0;
  std::string type_, value_;
  const CellFormat* format_ = nullptr;
};

// Adds merged ranges, dropping any that overlaps one kept before it (a valid
// file has none; the spreadsheet repairs such files the same way). Ranges are
// swept by first row; the kept ranges that reach the current row are disjoint
// and all cross that row, so their column spans are disjoint too and one
// ordered look-up finds a clash.
void AddMerges(Worksheet& ws, std::vector<CellRect> merges) {
  std::stable_sort(merges.begin(), merges.end(),
                   [](const CellRect& a, const CellRect& b) { return a.firstRow < b.firstRow; });
  std::map<int, CellRect> active;  // by first column
  std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> ends;  // last row, first column
  for (const CellRect& m : merges) {
    while (!ends.empty() && ends.top().first < m.firstRow) {
      active.erase(ends.top().second);
      ends.pop();
    }
    auto next = active.upper_bound(m.lastColumn);
    if (next != active.begin() && std::prev(next)->second.lastColumn >= m.firstColumn) continue;
    active.emplace(m.firstColumn, m);
    ends.emplace(m.lastRow, m.firstColumn);
    SheetAccess::AppendMerge(ws, m);
  }
}

}  // namespace

std::optional<Workbook> ReadXlsx(std::string_view bytes, ReadError* err) {
  Zip zip;
  if (!zip.Open(bytes, err)) return std::nullopt;

  // The workbook part, named by the package relationships.
  std::string workbookPart = "xl/workbook.xml";
  if (zip.Has("_rels/.rels")) {
    RelsHandler rels;
    if (!ParsePart(zip, "_rels/.rels", rels, err)) return std::nullopt;
    for (const auto& r : rels.rels)
      if (!r.external && EndsWith(r.type, "/officeDocument")) {
        workbookPart = ResolveTarget("", r.target);
        break;
      }
  }
  if (!zip.Has(workbookPart)) {
    err->reason = "不是Excel工作簿";
    return std::nullopt;
  }
  WorkbookHandler wbh;
  if (!ParsePart(zip, workbookPart, wbh, err)) return std::nullopt;

  std::map<std::string, Relationship> byId;
  std::string sharedPart, stylesPart;
  const std::string wbRels = RelsPartFor(workbookPart);
  if (zip.Has(wbRels)) {
    RelsHandler rels;
    if (!ParsePart(zip, wbRels, rels, err)) return std::nullopt;
    for (auto& r : rels.rels) {
      if (r.external) continue;
      r.target = ResolveTarget(workbookPart, r.target);
      if (EndsWith(r.type, "/sharedStrings")) sharedPart = r.target;
      else if (EndsWith(r.type, "/styles")) stylesPart = r.target;
      byId[r.id] = r;
    }
  }

  SharedStringsHandler strings;
  if (!sharedPart.empty() && zip.Has(sharedPart) && !ParsePart(zip, sharedPart, strings, err)) return std::nullopt;
  StylesHandler styles;
  if (!stylesPart.empty() && zip.Has(stylesPart) && !ParsePart(zip, stylesPart, styles, err)) return std::nullopt;

  Workbook book;
  std::size_t items = 0;
  for (const auto& s : wbh.sheets) {
    auto it = byId.find(s.relId);
    if (it == byId.end()) {
      err->reason = "文件已损坏（找不到工作表“" + ValidUtf8(s.name) + "”）";
      return std::nullopt;
    }
    // Chart sheets and other kinds of sheet hold no cells.
    if (!EndsWith(it->second.type, "/worksheet")) continue;
    Worksheet* ws = SheetAccess::AddUnchecked(book, ValidUtf8(s.name));
    SheetHandler handler(*ws, strings.strings, styles.xfs, &items);
    if (!ParsePart(zip, it->second.target, handler, err)) return std::nullopt;
    AddMerges(*ws, std::move(handler.merges));
  }
  if (book.SheetCount() == 0) {
    err->reason = "工作簿中没有工作表";
    return std::nullopt;
  }
  return book;
}

}  // namespace rs::sheet
