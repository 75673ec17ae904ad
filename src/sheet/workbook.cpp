/*
 * Holds the in-memory spreadsheet model: cell values, colour conversion, A1-style address parsing,
 * the per-sheet cell store, Range handles and sheet lookup on the workbook. A Worksheet keeps its
 * cells in an ordered map keyed by row << 16 | column, so iterating it walks row by row and column
 * by column. Each cell, each column record and the sheet itself hold an index into a per-sheet
 * table of interned formats. Column and sheet formats are the starting format of cells created
 * later. Range methods check their argument and forward to EditFormat or SetCellValue, which
 * choose between the sheet-wide, column-wide and cell-by-cell paths. Tidy removes cells that no
 * longer differ from their column's default.
 */
#include "sheet/workbook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "sheet/sheet_internal.h"

namespace rs {

// ---------------------------------------------------------------- values

CellValue CellValue::Number(double v) {
  CellValue c;
  c.kind_ = Kind::Number;
  c.number_ = v;
  return c;
}

CellValue CellValue::Text(std::string_view utf8) {
  CellValue c;
  // An empty text gives an Empty value, not a Text one, so storing it clears the cell.
  if (utf8.empty()) return c;
  c.kind_ = Kind::Text;
  c.text_ = sheet::ValidUtf8(utf8);
  return c;
}

std::string CellValue::ToText() const {
  if (kind_ == Kind::Text) return text_;
  if (kind_ == Kind::Empty) return {};
  return sheet::GeneralNumberText(number_);
}

// ---------------------------------------------------------------- colours

std::optional<std::int32_t> RgbFromBgr(long bgr) {
  // Anything outside 24 bits, including negatives, is refused before the bytes are split.
  if (bgr < 0 || bgr > 0xFFFFFF) return std::nullopt;
  // Automation colours keep red in the low byte and blue in the third byte, so this swaps the
  // outer bytes. For example, 255 (0x0000FF) gives r = 0xFF, g = 0, b = 0, and so 0xFF0000.
  const long r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
  return static_cast<std::int32_t>((r << 16) | (g << 8) | b);
}

std::optional<std::int32_t> RgbFromColorIndex(int index) {
  // The spreadsheet's default 56-colour palette.
  static constexpr std::array<std::int32_t, 56> kPalette = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  // ColorIndex is 1-based, so index 1 reads element 0; 0, negatives and anything above 56 give
  // nullopt.
  if (index < 1 || index > 56) return std::nullopt;
  return kPalette[static_cast<std::size_t>(index - 1)];
}

// ---------------------------------------------------------------- addresses

std::string ColumnName(int column) {
  std::string s;
  // Bijective base 26 with no zero digit: each step takes (c - 1) % 26 as the next letter from the
  // right and continues with (c - 1) / 26. For 28: 27 % 26 = 1 gives 'B' and c becomes 1, then 0
  // gives 'A', so the result is "AB". Zero or negative columns give "".
  for (int c = column; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

std::string CellAddress(int row, int column) { return ColumnName(column) + std::to_string(row); }

namespace {

// Parses "[$]LETTERS" at the front of s; 0 when there are none or too many.
int TakeColumn(std::string_view& s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
  int column = 0;
  std::size_t n = 0;
  // At most four letters are read, so the value stays small; a fifth letter is caught below and
  // refused rather than left for TakeRow.
  while (n < s.size() && n < 4) {
    char ch = s[n];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    column = column * 26 + (ch - 'A' + 1);
    ++n;
  }
  // Refuses no letters at all, or letters that continue past the four read; on success s is left
  // at the row digits.
  if (n == 0 || (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n])))) return 0;
  s.remove_prefix(n);
  return column <= kMaxColumns ? column : 0;
}

// Parses "[$]DIGITS" that make up all of s; 0 when invalid.
int TakeRow(std::string_view s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
  // Leading zeros ("A01") are refused. The 7-digit cap keeps the value (at most 9999999) inside
  // int before the kMaxRows check.
  if (s.empty() || s.size() > 7 || s.front() == '0') return 0;
  int row = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return 0;
    row = row * 10 + (ch - '0');
  }
  return row <= kMaxRows ? row : 0;
}

struct Corner {
  // Only ParseCorner leaves the row at 0, when the text ends right after the letters.
  int row = 0;  // 0: a whole column
  int column = 0;
};

std::optional<Corner> ParseCorner(std::string_view s) {
  Corner c;
  c.column = TakeColumn(s);
  if (c.column == 0) return std::nullopt;
  // Letters with nothing after them, as in "D", form a whole-column corner.
  if (s.empty()) return c;
  c.row = TakeRow(s);
  if (c.row == 0) return std::nullopt;
  return c;
}

}  // namespace

std::optional<CellRect> ParseCellAddress(std::string_view address) {
  auto c = ParseCorner(address);
  // Whole-column forms are not single cells, so a corner without a row is refused.
  if (!c || c->row == 0) return std::nullopt;
  return CellRect{c->row, c->column, c->row, c->column};
}

std::optional<CellRect> ParseRangeAddress(std::string_view address) {
  // Without a colon, substr(0, npos) is the whole text and the single corner serves as both ends.
  // A trailing colon ("A1:") leaves an empty second corner, which fails.
  const std::size_t colon = address.find(':');
  auto a = ParseCorner(address.substr(0, colon));
  if (!a) return std::nullopt;
  Corner b = *a;
  if (colon != std::string_view::npos) {
    auto pb = ParseCorner(address.substr(colon + 1));
    if (!pb) return std::nullopt;
    b = *pb;
  }
  if ((a->row == 0) != (b.row == 0)) return std::nullopt;  // "A1:C" mixes forms
  CellRect r;
  // Corners may come in either order. For "C5:A2" this gives rows 2..5 and columns 1..3.
  r.firstColumn = std::min(a->column, b.column);
  r.lastColumn = std::max(a->column, b.column);
  // The whole-column form spans rows 1..kMaxRows, the shape that Columns(string_view) and
  // EditFormat's allRows test look for.
  if (a->row == 0) {
    r.firstRow = 1;
    r.lastRow = kMaxRows;
  } else {
    r.firstRow = std::min(a->row, b.row);
    r.lastRow = std::max(a->row, b.row);
  }
  return r;
}

// ---------------------------------------------------------------- worksheet

namespace {
double Area(const CellRect& r) {
  // Computed in double because a whole-sheet rectangle (2^20 × 2^14 = 2^34 cells) overflows int.
  return double(r.lastRow - r.firstRow + 1) * double(r.lastColumn - r.firstColumn + 1);
}
}  // namespace

Worksheet::Worksheet(Workbook* book, std::string name) : book_(book), name_(std::move(name)) {}

bool Worksheet::SetName(std::string_view name) {
  // The name is checked before any change, so a refused rename leaves the old name.
  if (!sheet::IsValidSheetName(name)) return false;
  if (book_) {
    // This sheet is skipped, so renaming it to another casing of its own name succeeds. A sheet
    // without a book checks only validity.
    for (const auto& other : book_->sheets_)
      if (other.get() != this && sheet::SameSheetName(other->name_, name)) return false;
  }
  name_ = std::string(name);
  return true;
}

rs::Range Worksheet::Cells(int row, int column) {
  // Out-of-range coordinates give a handle with a null sheet, whose operations do nothing.
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) return rs::Range(nullptr, {});
  return rs::Range(this, {row, column, row, column});
}

rs::Range Worksheet::Cells() { return rs::Range(this, {1, 1, kMaxRows, kMaxColumns}); }

rs::Range Worksheet::Range(std::string_view address) {
  auto r = ParseRangeAddress(address);
  return r ? rs::Range(this, *r) : rs::Range(nullptr, {});
}

rs::Range Worksheet::Range(const CellRect& rect) {
  // Every path that builds a handle from a rectangle checks bounds and order here, so Columns(0)
  // comes out invalid.
  if (rect.firstRow < 1 || rect.firstColumn < 1 || rect.lastRow > kMaxRows ||
      rect.lastColumn > kMaxColumns || rect.firstRow > rect.lastRow || rect.firstColumn > rect.lastColumn)
    return rs::Range(nullptr, {});
  return rs::Range(this, rect);
}

rs::Range Worksheet::Columns(int column) { return Columns(column, column); }

rs::Range Worksheet::Columns(int first, int last) {
  // Columns given in either order are normalised first, then checked by Range(rect).
  return Range(CellRect{1, std::min(first, last), kMaxRows, std::max(first, last)});
}

rs::Range Worksheet::Columns(std::string_view letters) {
  auto r = ParseRangeAddress(letters);
  // Only addresses spanning all rows pass, so "B3" gives an invalid handle while "B" or "B:E" is
  // accepted.
  if (!r || r->firstRow != 1 || r->lastRow != kMaxRows) return rs::Range(nullptr, {});
  return rs::Range(this, *r);
}

const CellValue& Worksheet::Value(int row, int column) const {
  // Missing cells return a static empty value, so callers always get a reference. A reference into
  // cells_ stays valid until that cell is erased.
  static const CellValue kEmpty;
  if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return kEmpty;
  auto it = cells_.find(Key(row, column));
  return it == cells_.end() ? kEmpty : it->second.value;
}

CellFormat Worksheet::Format(int row, int column) const {
  if (row >= 1 && column >= 1 && row <= kMaxRows && column <= kMaxColumns) {
    auto it = cells_.find(Key(row, column));
    // A stored cell carries its own format index.
    if (it != cells_.end()) return formats_[it->second.format];
  }
  // A cell without a record, or outside the sheet, shows its column's starting format, or the
  // sheet's if the column has no record.
  return formats_[StartFormat(column)];
}

std::optional<double> Worksheet::ColumnWidth(int column) const {
  auto it = columns_.find(column);
  return it == columns_.end() ? std::nullopt : it->second.width;
}

int Worksheet::LastRow() const {
  // Keys sort by row first, so the first non-empty cell from the end has the largest row. Cells
  // that hold only a format are skipped.
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
    if (!it->second.value.IsEmpty()) return static_cast<int>(it->first >> 16);
  return 0;
}

int Worksheet::LastColumn() const {
  // The largest column can sit in any row, so every cell is scanned.
  int last = 0;
  for (const auto& [key, cell] : cells_)
    if (!cell.value.IsEmpty()) last = std::max(last, static_cast<int>(key & 0xFFFF));
  return last;
}

std::vector<Worksheet::Entry> Worksheet::ValueCells() const {
  std::vector<Entry> out;
  for (const auto& [key, cell] : cells_)
    if (!cell.value.IsEmpty())
      out.push_back({static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF), &cell.value});
  return out;
}

std::uint32_t Worksheet::Intern(const CellFormat& format) {
  // The tentative index is the next free slot. If an equal format is already known, emplace keeps
  // the old index and nothing is appended. Entries are never removed, so indices held by cells and
  // columns stay valid. Because each distinct format has one index, comparing indices compares
  // formats.
  auto [it, added] = formatIndex_.emplace(format, static_cast<std::uint32_t>(formats_.size()));
  if (added) formats_.push_back(format);
  return it->second;
}

std::uint32_t Worksheet::StartFormat(int column) const {
  auto it = columns_.find(column);
  // Columns gain a record through SetColumnWidth or a whole-column EditFormat.
  return it == columns_.end() ? sheetFormat_ : it->second.format;
}

Worksheet::Cell& Worksheet::Touch(int row, int column) {
  auto [it, added] = cells_.try_emplace(Key(row, column));
  // A new cell starts from the format it already showed, so creating it changes nothing visible.
  if (added) it->second.format = StartFormat(column);
  return it->second;
}

// Drops a cell that holds nothing the column would not give it anyway.
void Worksheet::Tidy(std::uint64_t key) {
  // A cell is erased when it is empty and its format index equals its column's starting index,
  // since it then holds nothing its column would not supply.
  auto it = cells_.find(key);
  if (it != cells_.end() && it->second.value.IsEmpty() &&
      it->second.format == StartFormat(static_cast<int>(key & 0xFFFF)))
    cells_.erase(it);
}

template <class Edit>
void Worksheet::EditFormat(const CellRect& rect, Edit edit) {
  // The edit works on a copy and is re-interned, so other cells sharing the old index keep their
  // format, and only the property the edit sets changes.
  auto apply = [&](std::uint32_t& index) {
    CellFormat f = formats_[index];
    edit(f);
    index = Intern(f);
  };
  const bool allRows = rect.firstRow == 1 && rect.lastRow == kMaxRows;
  // Whole sheet: the sheet format, every column record and every existing cell are edited. The
  // cost depends on how many records exist, not on the sheet's size.
  if (allRows && rect.firstColumn == 1 && rect.lastColumn == kMaxColumns) {
    apply(sheetFormat_);
    for (auto& [c, col] : columns_) apply(col.format);
    for (auto& [key, cell] : cells_) apply(cell.format);
    return;
  }
  if (allRows) {
    for (int c = rect.firstColumn; c <= rect.lastColumn; ++c) {
      // Columns without a record get one from the sheet format, so cells created there later start
      // from the edited column format.
      auto [it, added] = columns_.try_emplace(c);
      if (added) it->second.format = sheetFormat_;
      apply(it->second.format);
    }
    // Existing cells in those columns carry their own index, so they are edited too.
    for (auto& [key, cell] : cells_) {
      const int c = static_cast<int>(key & 0xFFFF);
      if (c >= rect.firstColumn && c <= rect.lastColumn) apply(cell.format);
    }
    return;
  }
  // Other ranges are stored cell by cell. Past kMaxRangeCells the edit is silently ignored.
  if (Area(rect) > kMaxRangeCells) return;
  for (int r = rect.firstRow; r <= rect.lastRow; ++r)
    for (int c = rect.firstColumn; c <= rect.lastColumn; ++c) {
      apply(Touch(r, c).format);
      // Touch may have created the cell just for this edit. If the result equals its column
      // default (for example an edit that changed nothing), Tidy removes it again.
      Tidy(Key(r, c));
    }
}

void Worksheet::SetCellValue(const CellRect& rect, const CellValue& value) {
  if (value.IsEmpty()) {
    // Clearing visits only the cells that exist.
    std::vector<std::uint64_t> keys;
    // Key(firstRow, 0) sorts before every cell of firstRow, and the loop stops once the row passes
    // lastRow; columns are filtered inside. Keys are collected first because Tidy erases entries,
    // which would invalidate the iterator.
    for (auto it = cells_.lower_bound(Key(rect.firstRow, 0)); it != cells_.end() && (it->first >> 16) <= static_cast<std::uint64_t>(rect.lastRow); ++it) {
      const int c = static_cast<int>(it->first & 0xFFFF);
      if (c >= rect.firstColumn && c <= rect.lastColumn) {
        it->second.value = value;
        keys.push_back(it->first);
      }
    }
    for (auto key : keys) Tidy(key);
    return;
  }
  // Non-empty writes create a cell for each position, so large rectangles are refused, while
  // clearing above has no such limit.
  if (Area(rect) > kMaxRangeCells) return;
  for (int r = rect.firstRow; r <= rect.lastRow; ++r)
    for (int c = rect.firstColumn; c <= rect.lastColumn; ++c) Touch(r, c).value = value;
}

void Worksheet::AddMerge(const CellRect& rect) {
  // A single cell is never recorded as a merge.
  if (rect.firstRow == rect.lastRow && rect.firstColumn == rect.lastColumn) return;
  // Every overlapping merge is removed first, so stored merges never overlap one another.
  std::erase_if(merges_, [&](const CellRect& m) { return m.Intersects(rect); });
  // At the kMaxMerges limit the new merge is dropped, although the overlapping ones were already
  // removed.
  if (merges_.size() < sheet::kMaxMerges) merges_.push_back(rect);
}

// ---------------------------------------------------------------- range

const CellValue& rs::Range::Value() const {
  static const CellValue kEmpty;
  return sheet_ ? sheet_->Value(rect_.firstRow, rect_.firstColumn) : kEmpty;
}

Range& Range::SetValue(double number) { return SetValue(CellValue::Number(number)); }

Range& Range::SetValue(const CellValue& value) {
  if (sheet_) sheet_->SetCellValue(rect_, value);
  return *this;
}

Range& Range::SetText(std::string_view text) { return SetValue(CellValue::Text(text)); }

Range& Range::ClearContents() { return SetValue(CellValue()); }

Range& Range::SetValue(std::string_view typed) {
  // An empty text clears every cell, with no size limit.
  if (typed.empty()) return ClearContents();
  // The size check comes before the loop because each cell is parsed and written on its own.
  if (!sheet_ || Area(rect_) > kMaxRangeCells) return *this;
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r)
    for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c) {
      // Each cell's own number format is read, since a "@" format keeps the typed text as text in
      // that cell only.
      const CellFormat format = sheet_->Format(r, c);
      sheet::TypedValue t = sheet::ParseTyped(typed, format.numberFormat == "@");
      sheet_->SetCellValue({r, c, r, c}, t.value);
      // The percent format is added only to cells still in General (""); an existing number format
      // is kept.
      if (!t.percentFormat.empty() && format.numberFormat.empty())
        sheet_->EditFormat({r, c, r, c}, [&](CellFormat& f) { f.numberFormat = t.percentFormat; });
    }
  return *this;
}

Range& Range::Merge() {
  if (sheet_) sheet_->AddMerge(rect_);
  return *this;
}

Range& Range::SetBordersLineStyle(int style) {
  if (!sheet_ || (style != kXlContinuous && style != kXlLineStyleNone)) return *this;
  // kXlContinuous turns on all four edges; kXlLineStyleNone clears them. Other styles were refused
  // above.
  const std::uint8_t edges = style == kXlContinuous ? kBorderAll : 0;
  sheet_->EditFormat(rect_, [&](CellFormat& f) { f.borders = edges; });
  return *this;
}

Range& Range::SetFontSize(double points) {
  // NaN fails both comparisons, so it is ignored like out-of-range sizes.
  if (sheet_ && points >= 1 && points <= 409) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.fontSize = points; });
  return *this;
}

Range& Range::SetFontBold(bool bold) {
  if (sheet_) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.bold = bold; });
  return *this;
}

Range& Range::SetFontColor(long bgr) {
  auto rgb = RgbFromBgr(bgr);
  if (sheet_ && rgb) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.fontColor = *rgb; });
  return *this;
}

Range& Range::SetFontColorIndex(int index) {
  auto rgb = RgbFromColorIndex(index);
  if (sheet_ && rgb) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.fontColor = *rgb; });
  return *this;
}

Range& Range::SetColumnWidth(double width) {
  // The negated test also refuses NaN. Only the range's columns matter: a single cell sets the
  // width of its whole column.
  if (!sheet_ || !(width >= 0 && width <= 255)) return *this;
  for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c) {
    auto [it, added] = sheet_->columns_.try_emplace(c);
    // A new column record takes the sheet format, so creating it does not change the column's
    // cells.
    if (added) it->second.format = sheet_->sheetFormat_;
    it->second.width = width;
  }
  return *this;
}

Range& Range::SetNumberFormatLocal(std::string_view format) {
  std::string f(format);
  // Both spellings of General map to "", the model's General.
  if (f == "General" || f == "G/通用格式") f.clear();
  if (sheet_) sheet_->EditFormat(rect_, [&](CellFormat& cf) { cf.numberFormat = f; });
  return *this;
}

Range& Range::SetHorizontalAlignment(int xl) {
  std::optional<HAlign> a;
  // Unknown constants leave a empty, and nothing is changed.
  if (xl == kXlCenter) a = HAlign::Center;
  else if (xl == kXlLeft) a = HAlign::Left;
  else if (xl == kXlRight) a = HAlign::Right;
  else if (xl == kXlGeneral) a = HAlign::General;
  if (sheet_ && a) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.horizontal = *a; });
  return *this;
}

Range& Range::SetVerticalAlignment(int xl) {
  std::optional<VAlign> a;
  if (xl == kXlCenter) a = VAlign::Center;
  else if (xl == kXlTop) a = VAlign::Top;
  else if (xl == kXlBottom) a = VAlign::Bottom;
  if (sheet_ && a) sheet_->EditFormat(rect_, [&](CellFormat& f) { f.vertical = *a; });
  return *this;
}

// ---------------------------------------------------------------- workbook

Workbook::Workbook(Workbook&& other) noexcept
    : sheets_(std::move(other.sheets_)), path_(std::move(other.path_)) {
  // The unique_ptrs move, so Worksheet addresses stay the same and outside references remain
  // valid. Only their back pointers must be set to the new owner.
  for (auto& s : sheets_) s->book_ = this;
}

Workbook& Workbook::operator=(Workbook&& other) noexcept {
  // Without this guard, a self-move would empty sheets_.
  if (this == &other) return *this;
  sheets_ = std::move(other.sheets_);
  path_ = std::move(other.path_);
  for (auto& s : sheets_) s->book_ = this;
  return *this;
}

Workbook Workbook::Add(int sheets) {
  Workbook wb;
  // At least one sheet is made, so Add(0) or a negative count gives just "Sheet1".
  for (int i = 1; i <= std::max(1, sheets); ++i) wb.AddSheet("Sheet" + std::to_string(i));
  return wb;
}

Worksheet* Workbook::Worksheets(std::string_view name) {
  for (auto& s : sheets_)
    if (sheet::SameSheetName(s->name_, name)) return s.get();
  return nullptr;
}

const Worksheet* Workbook::Worksheets(std::string_view name) const {
  // The lookup changes nothing, so the const overloads reuse the non-const ones.
  return const_cast<Workbook*>(this)->Worksheets(name);
}

Worksheet* Workbook::Worksheets(int index) {
  if (index < 1 || index > SheetCount()) return nullptr;
  return sheets_[static_cast<std::size_t>(index - 1)].get();
}

const Worksheet* Workbook::Worksheets(int index) const {
  return const_cast<Workbook*>(this)->Worksheets(index);
}

Worksheet* Workbook::AddSheet(std::string_view name) {
  // Refused when the name is invalid or any sheet already has it, compared without case.
  if (!sheet::IsValidSheetName(name) || Worksheets(name)) return nullptr;
  // The Worksheet constructor is private, so the sheet is created here with new rather than
  // through std::make_unique.
  sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(this, std::string(name))));
  return sheets_.back().get();
}

}  // namespace rs
