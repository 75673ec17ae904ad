// Reads XLSX workbooks: a ZIP archive (libzip) of XML parts (expat).
//
// Parts are found the way the format defines it: the package relationships
// name the workbook part, the workbook's relationships name its sheets, the
// shared-string table and the styles. XML is parsed as a stream while it is
// unpacked, with limits on the unpacked size of each part and of all parts
// (zip bombs) and on the number of stored cells. Element names are matched by
// their local part, so prefixed and "strict" namespaces read alike.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <vector>

#include "sheet/sheet_internal.h"
#include "sheet/xlsx_package.h"

namespace rs::sheet {

using namespace xlsx;

namespace {

// Collects the sheet entries in file order, which is the order of the sheets; "id" matches the
// namespaced relationship attribute by its local name.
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

// Builds the shared-string table in order, so a cell's index selects strings[index]. The text of
// every t inside one si, such as the runs of rich text, is joined; text inside rPh is left out.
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
      // A t outside an si or inside a phonetic run collects nothing.
      inT_ = inSi_ && phonetic_ == 0;
    }
  }
  void End(std::string_view name) override {
    if (name == "si") {
      // Each si adds exactly one entry, even an empty one, so the indexes stay aligned with the
      // file.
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

// Formats for built-in numFmtId values that files need not write out; an id not listed, such as 0,
// gives an empty string, the same as "General" after Finish.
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

// Gives one CellFormat per cellXfs entry, the list a cell's "s" attribute indexes. Number formats,
// fonts, borders and xfs are gathered while parsing and combined in Finish when styleSheet closes,
// since an xf names its font and border only by index.
class StylesHandler : public XmlHandler {
 public:
  std::vector<CellFormat> xfs;  // cellXfs in order

  void Start(std::string_view name, const XML_Char** atts) override {
    const std::string parent = stack_.empty() ? std::string() : stack_.back();  // a copy: the push may move it
    // stack_ holds the names of the open elements, so each element is judged by its direct parent.
    stack_.emplace_back(name);
    // Requiring the list element as parent keeps fonts and xfs of differential formats or
    // cellStyleXfs out of the lists that fontId, borderId and "s" index.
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
        // Sizes outside 1 to 409 points keep the default of 11.
        if (auto v = ParseReal(Attr(atts, "val")); v && *v >= 1 && *v <= 409) f.size = *v;
      } else if (name == "color") {
        f.color = ParseColor(atts);
      }
    } else if (name == "border" && parent == "borders") {
      borders_.push_back(0);
      inBorder_ = true;
    } else if (inBorder_ && parent == "border") {
      const char* style = Attr(atts, "style");
      // A side counts as bordered with any style other than "none"; "start" and "end" are taken as
      // left and right.
      if (style && *style && std::strcmp(style, "none") != 0) {
        if (name == "left" || name == "start") borders_.back() |= kBorderLeft;
        else if (name == "right" || name == "end") borders_.back() |= kBorderRight;
        else if (name == "top") borders_.back() |= kBorderTop;
        else if (name == "bottom") borders_.back() |= kBorderBottom;
      }
    } else if (name == "xf" && parent == "cellXfs") {
      Xf x;
      // A missing or unreadable id falls back to entry 0 of its list.
      x.numFmt = ParseInt(Attr(atts, "numFmtId")).value_or(0);
      x.font = ParseInt(Attr(atts, "fontId")).value_or(0);
      x.border = ParseInt(Attr(atts, "borderId")).value_or(0);
      xfList_.push_back(x);
      inXf_ = true;
    } else if (inXf_ && name == "alignment" && parent == "xf") {
      Xf& x = xfList_.back();
      if (const char* h = Attr(atts, "horizontal")) {
        // centerContinuous is shown as plain center; any other value, such as justify, keeps
        // General, and unknown vertical values keep Bottom.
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
    // Each End matches the latest Start, so popping first leaves the closed element's parent on
    // top.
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
    // -1 means no explicit colour.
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
      // Dropping the alpha of an ARGB value leaves RRGGBB, so "FFFF0000" gives 0xFF0000; any other
      // length or a non-hex digit gives -1.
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
      // A custom format with the same id overrides the built-in one.
      if (auto it = numFmts_.find(x.numFmt); it != numFmts_.end()) f.numberFormat = it->second;
      else f.numberFormat = BuiltinNumberFormat(x.numFmt);
      if (f.numberFormat == "General") f.numberFormat.clear();
      // An xf pointing past the font or border list keeps the CellFormat defaults for those
      // fields.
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
  // At 7 pixels per character a stored 9.140625 is 64 pixels, and (64 - 5) / 7 rounds to 8.43;
  // below 12 pixels the width is scaled by 7/12 instead, so 1.0 gives 0.58.
  const double pixels = std::round(stored * 7);
  const double chars = pixels >= 12 ? (pixels - 5) / 7 : stored * 7 / 12;
  return std::round(chars * 100) / 100;
}

// Streams one worksheet part into ws_, storing cells and columns as they arrive and collecting
// merged ranges for AddMerges. The string and format lists must stay unchanged while it runs,
// since format_ points into xfs_. The item counter belongs to the caller, so the limit covers all
// sheets together.
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(Worksheet& ws, const std::vector<std::string>& strings, const std::vector<CellFormat>& xfs,
               std::size_t* items)
      : ws_(ws), strings_(strings), xfs_(xfs), items_(items) {}

  std::vector<CellRect> merges;

  void Start(std::string_view name, const XML_Char** atts) override {
    // Inside a c element only its value children matter: the v text, or the t of an inline string
    // outside phonetic runs.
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
        // An explicit row number must lie in 1..kMaxRows; a row without one follows the previous
        // row.
        if (!n || *n < 1 || *n > kMaxRows) return Fail("文件已损坏（行号无效）");
        row_ = static_cast<int>(*n);
      } else {
        ++row_;
      }
      // The column resets so that cells without an address start at column 1 of this row.
      column_ = 0;
    } else if (name == "c") {
      if (const char* r = Attr(atts, "r")) {
        auto cell = ParseCellAddress(r);
        // Only the first 20 bytes of the address, made valid UTF-8, go into the message.
        if (!cell) return Fail(std::string("文件已损坏（单元格地址无效：") + ValidUtf8(r).substr(0, 20) + "）");
        row_ = cell->firstRow;
        column_ = cell->firstColumn;
      } else {
        ++column_;
        // A cell without an address that comes before any row goes into row 1.
        if (row_ < 1) row_ = 1;
        if (column_ > kMaxColumns) return Fail("文件已损坏（列号无效）");
      }
      const char* t = Attr(atts, "t");
      // A cell without a type attribute is a number.
      type_ = t ? t : "n";
      auto s = ParseInt(Attr(atts, "s"));
      // A style index outside the cellXfs list means the default format.
      format_ = s && *s >= 0 && *s < static_cast<long long>(xfs_.size()) ? &xfs_[static_cast<std::size_t>(*s)] : nullptr;
      value_.clear();
      hasValue_ = false;
      inCell_ = true;
    } else if (name == "col") {
      auto min = ParseInt(Attr(atts, "min"));
      auto max = ParseInt(Attr(atts, "max"));
      if (!min || !max || *min < 1 || *max < *min || *max > kMaxColumns) return;
      std::optional<double> width;
      // Widths outside 0 to 510 are ignored; accepted ones are converted to characters.
      if (auto w = ParseReal(Attr(atts, "width")); w && *w >= 0 && *w <= 255 * 2) width = ColumnCharacters(*w);
      // A column written only for its format carries the default width.
      const char* custom = Attr(atts, "customWidth");
      // 8.43 characters is what the default stored width converts to, so it counts only when
      // customWidth is set.
      if (width && std::abs(*width - 8.43) < 0.005 && !(custom && IsTrue(custom))) width.reset();
      auto s = ParseInt(Attr(atts, "style"));
      const CellFormat format =
          s && *s >= 0 && *s < static_cast<long long>(xfs_.size()) ? xfs_[static_cast<std::size_t>(*s)] : CellFormat{};
      // A col with neither width nor format changes nothing and uses none of the cell budget.
      if (!width && format == CellFormat{}) return;
      for (long long c = *min; c <= *max; ++c) {
        // Each column of min..max counts as one item, so a range over very many columns is stopped
        // by the cell limit.
        if (!Count()) return;
        SheetAccess::SetColumn(ws_, static_cast<int>(c), width, format);
      }
    } else if (name == "mergeCell") {
      const char* ref = Attr(atts, "ref");
      auto rect = ref ? ParseRangeAddress(ref) : std::nullopt;
      // Unreadable refs and single cells are ignored.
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
      // An empty v still marks a value, which hasValue_ tells apart from no v at all.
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
      // The cell is stored only when it closes, once its type, style and value are all known.
      StoreCell();
    }
  }

  void Text(std::string_view s) override {
    if (inV_ || inT_) value_.append(s);
  }

 private:
  // Counts one stored item against the shared limit; on overflow the parse stops and false tells
  // the caller to store nothing.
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
        // For shared strings the value is an index; one outside the table fails the whole read.
        auto index = ParseInt(value_.c_str());
        if (!index || *index < 0 || *index >= static_cast<long long>(strings_.size()))
          return Fail("文件已损坏（共享字符串编号无效）");
        v = CellValue::Text(strings_[static_cast<std::size_t>(*index)]);
      } else if (type_ == "n" || type_.empty()) {
        // A value that does not parse as a number is kept as its text.
        if (auto d = ParseReal(value_.c_str())) v = CellValue::Number(*d);
        else v = CellValue::Text(value_);
      } else if (type_ == "b") {
        // Booleans become the texts "TRUE" and "FALSE"; only "1" and "true" count as true.
        v = CellValue::Text(value_ == "1" || value_ == "true" ? "TRUE" : "FALSE");
      } else {  // "str", "inlineStr", "e" (error text), "d" (ISO date text)
        v = CellValue::Text(DecodeEscapes(value_));
      }
    }
    const CellFormat& f = format_ ? *format_ : kDefault;
    // A cell with neither value nor format is neither stored nor counted.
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
  // The stable sort keeps file order among ranges with the same first row, so of two clashing
  // ranges the one earlier in the file is kept.
  std::stable_sort(merges.begin(), merges.end(),
                   [](const CellRect& a, const CellRect& b) { return a.firstRow < b.firstRow; });
  std::map<int, CellRect> active;  // by first column
  std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> ends;  // last row, first column
  for (const CellRect& m : merges) {
    // Kept ranges ending above the current first row can no longer clash and are retired.
    while (!ends.empty() && ends.top().first < m.firstRow) {
      active.erase(ends.top().second);
      ends.pop();
    }
    // The predecessor of the first range starting right of m is the one starting furthest right at
    // or before m.lastColumn, and m clashes only if it reaches m.firstColumn: with A1:C5 kept,
    // B2:D2 meets a predecessor ending at column 3, which is not below 2, and is dropped.
    auto next = active.upper_bound(m.lastColumn);
    if (next != active.begin() && std::prev(next)->second.lastColumn >= m.firstColumn) continue;
    active.emplace(m.firstColumn, m);
    ends.emplace(m.lastRow, m.firstColumn);
    SheetAccess::AppendMerge(ws, m);
  }
}

}  // namespace

// Follows the relationships from the package root to the workbook part and from there to its
// sheets, shared strings and styles. Every part goes through ParsePart on the same Zip, so the
// unpacked-size limit counts them all. Any failure returns nothing with err->reason set.
std::optional<Workbook> ReadXlsx(std::string_view bytes, ReadError* err) {
  Zip zip;
  if (!zip.Open(bytes, err)) return std::nullopt;

  // The workbook part, named by the package relationships.
  std::string workbookPart = "xl/workbook.xml";
  // Without package relationships the usual workbook location is assumed.
  if (zip.Has("_rels/.rels")) {
    RelsHandler rels;
    if (!ParsePart(zip, "_rels/.rels", rels, err)) return std::nullopt;
    for (const auto& r : rels.rels)
      if (!r.external && EndsWith(r.type, "/officeDocument")) {
        // Resolved against the root, which also drops a leading slash.
        workbookPart = ResolveTarget("", r.target);
        break;
      }
  }
  // A package without its workbook part is reported as a different kind of file rather than a
  // damaged workbook.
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
      // Types are compared by their ending so transitional and strict namespace URIs both match;
      // with several of a kind the last one wins, and a repeated id replaces the earlier
      // relationship.
      if (EndsWith(r.type, "/sharedStrings")) sharedPart = r.target;
      else if (EndsWith(r.type, "/styles")) stylesPart = r.target;
      byId[r.id] = r;
    }
  }

  SharedStringsHandler strings;
  // Shared strings and styles are optional: without them any shared-string cell fails as an
  // invalid index, and every cell keeps the default format.
  if (!sharedPart.empty() && zip.Has(sharedPart) && !ParsePart(zip, sharedPart, strings, err)) return std::nullopt;
  StylesHandler styles;
  if (!stylesPart.empty() && zip.Has(stylesPart) && !ParsePart(zip, stylesPart, styles, err)) return std::nullopt;

  Workbook book;
  // One counter for all sheets, handed to each SheetHandler.
  std::size_t items = 0;
  for (const auto& s : wbh.sheets) {
    auto it = byId.find(s.relId);
    if (it == byId.end()) {
      // A sheet whose relationship id is unknown fails the whole read.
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
  // A workbook holding only chart sheets ends with no sheets and is refused.
  if (book.SheetCount() == 0) {
    err->reason = "工作簿中没有工作表";
    return std::nullopt;
  }
  return book;
}

}  // namespace rs::sheet
