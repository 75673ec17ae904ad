#pragma once
// The workbook model: sheets of cells with values and the formatting that the
// program's tables use (column widths, number formats, font size, colour and
// weight, thin borders, alignment, merged ranges).
//
// The operations mirror the spreadsheet's automation members, so that code
// building a table reads like the table's description:
//
//   Workbook wb = Workbook::Add();
//   Worksheet& ws = *wb.Worksheets("sheet1");
//   ws.SetName("平曲线 ");
//   ws.Columns("B:E").SetColumnWidth(15);
//   ws.Range("A3:I100").SetFontColor(255);          // BGR: red
//   ws.Range("A1:I1").Merge();
//   ws.Cells().SetHorizontalAlignment(kXlCenter);
//   ws.Cells(1, 1).SetValue("平曲线参数数据");
//   ws.Range("A2:I" + std::to_string(n)).SetBordersLineStyle(kXlContinuous);
//
// Formatting is applied at once to the cells it covers, in call order, as the
// spreadsheet does: a later call changes only the property it sets. A column
// or whole-sheet format also becomes the starting format of cells created in
// it later. Reading and writing files: workbook_file.h.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Sheet size limits (rows and columns are numbered from 1).
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr double kMaxRangeCells = 1e6;

// Constants of the spreadsheet's automation interface.
inline constexpr int kXlCenter = -4108;     // HorizontalAlignment and VerticalAlignment
inline constexpr int kXlLeft = -4131;       // HorizontalAlignment
inline constexpr int kXlRight = -4152;      // HorizontalAlignment
inline constexpr int kXlGeneral = 1;        // HorizontalAlignment (numbers right, text left)
inline constexpr int kXlTop = -4160;        // VerticalAlignment
inline constexpr int kXlBottom = -4107;     // VerticalAlignment
inline constexpr int kXlContinuous = 1;     // Borders.LineStyle: thin continuous line
inline constexpr int kXlLineStyleNone = -4142;  // Borders.LineStyle: no border

// A cell's value: empty, a number or a text. An empty text is an empty cell.
class CellValue {
 public:
  CellValue() = default;
  static CellValue Number(double v);
  static CellValue Text(std::string_view utf8);  // invalid UTF-8 bytes become U+FFFD

  bool IsEmpty() const { return kind_ == Kind::Empty; }
  bool IsNumber() const { return kind_ == Kind::Number; }
  bool IsText() const { return kind_ == Kind::Text; }
  double number() const { return number_; }          // 0 unless IsNumber()
  const std::string& text() const { return text_; }  // "" unless IsText()

  // The value as a screen reads it: the text, a number in general form (at
  // most 15 significant digits, no trailing zeros, "1E-07" for tiny values),
  // "" for an empty cell.
  std::string ToText() const;

  bool operator==(const CellValue&) const = default;

 private:
  enum class Kind { Empty, Number, Text };
  Kind kind_ = Kind::Empty;
  double number_ = 0;
  std::string text_;
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

// Border edges of a cell; every edge drawn is a thin continuous line.
inline constexpr std::uint8_t kBorderLeft = 1, kBorderRight = 2, kBorderTop = 4, kBorderBottom = 8;
inline constexpr std::uint8_t kBorderAll = 15;

// The formatting of one cell.
struct CellFormat {
  std::string numberFormat;     // "" is General; e.g. "0.000", "0.00%", "@"
  double fontSize = 11;         // points
  std::int32_t fontColor = -1;  // 0xRRGGBB, or -1 for automatic (black)
  bool bold = false;
  std::uint8_t borders = 0;     // kBorder* bits
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Bottom;
  auto operator<=>(const CellFormat&) const = default;
};

// Colours as the automation interface gives them, converted to 0xRRGGBB.
// Font.Color is BGR (255 is red, 65280 green); nullopt outside 0..0xFFFFFF.
std::optional<std::int32_t> RgbFromBgr(long bgr);
// Font.ColorIndex 1..56 of the default palette (3 red, 5 blue, 7 magenta).
std::optional<std::int32_t> RgbFromColorIndex(int index);

// A rectangle of cells, 1-based and inclusive.
struct CellRect {
  int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
  bool Contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool Intersects(const CellRect& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
           o.firstColumn <= lastColumn;
  }
  bool operator==(const CellRect&) const = default;
};

// Addresses. Column letters: 1 is "A", 28 is "AB". Parsing accepts lower
// case and "$" markers; rows and columns must lie within the sheet.
std::string ColumnName(int column);
std::string CellAddress(int row, int column);  // "AB12"
std::optional<CellRect> ParseCellAddress(std::string_view address);  // "AB12" -> one cell
// "A2:E7", "B3", whole columns "D:E" or "A" (all rows).
std::optional<CellRect> ParseRangeAddress(std::string_view address);

class Worksheet;

// A handle on a rectangle of one sheet, as the automation Range. Writes go to
// every cell of it, reads come from its top-left cell. A handle made from an
// invalid address is invalid and its operations do nothing (valid() tells).
// Formats on whole columns or the whole sheet cost nothing per cell; values
// and formats on other ranges are stored cell by cell, so such a range of
// more than kMaxRangeCells cells is ignored (clearing contents always works).
class Range {
 public:
  bool valid() const { return sheet_ != nullptr; }
  const CellRect& rect() const { return rect_; }

  // Value of the top-left cell (empty for an invalid range).
  const CellValue& Value() const;
  Range& SetValue(double number);
  // A text as if typed into the cell: plain decimal numbers ("1234.5000",
  // " -2.5e3 ") become numbers, percentages ("-2%") become fractions with the
  // percent format "0%" or "0.00%" when the cell's format is General; a
  // leading "'" or the cell format "@" keeps the text; anything else is text.
  Range& SetValue(std::string_view typed);
  Range& SetValue(const CellValue& value);
  Range& SetText(std::string_view text);  // always stored as text
  Range& ClearContents();

  Range& Merge();                          // merged ranges it overlaps are unmerged first
  Range& SetBordersLineStyle(int style);   // kXlContinuous: all edges thin; kXlLineStyleNone
  Range& SetFontSize(double points);
  Range& SetFontBold(bool bold);
  Range& SetFontColor(long bgr);           // Font.Color
  Range& SetFontColorIndex(int index);     // Font.ColorIndex
  Range& SetColumnWidth(double width);     // every column the range spans; in characters
  Range& SetNumberFormatLocal(std::string_view format);
  Range& SetHorizontalAlignment(int xl);   // kXlCenter, kXlLeft, kXlRight, kXlGeneral
  Range& SetVerticalAlignment(int xl);     // kXlCenter, kXlTop, kXlBottom

 private:
  friend class Worksheet;
  Range(Worksheet* sheet, CellRect rect) : sheet_(sheet), rect_(rect) {}
  Worksheet* sheet_ = nullptr;
  CellRect rect_;
};

class Worksheet {
 public:
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  const std::string& Name() const { return name_; }
  // Renames the sheet. Refused (false) when the name is empty, longer than
  // 31 characters, holds one of []:*?/\, begins or ends with "'", or is the
  // name of another sheet of the workbook (compared without case).
  bool SetName(std::string_view name);

  rs::Range Cells(int row, int column);   // one cell
  rs::Range Cells();                      // the whole sheet
  rs::Range Range(std::string_view address);
  rs::Range Range(const CellRect& rect);
  rs::Range Columns(int column);
  rs::Range Columns(int first, int last);
  rs::Range Columns(std::string_view letters);  // "A", "B:E"

  // Reading.
  const CellValue& Value(int row, int column) const;
  CellFormat Format(int row, int column) const;           // effective format of the cell
  std::optional<double> ColumnWidth(int column) const;    // nullopt: default width
  const std::vector<CellRect>& Merges() const { return merges_; }
  int LastRow() const;     // last row holding a value, 0 when none
  int LastColumn() const;  // last column holding a value, 0 when none
  // Every cell holding a value, row by row.
  struct Entry {
    int row, column;
    const CellValue* value;
  };
  std::vector<Entry> ValueCells() const;

 private:
  friend class Workbook;
  friend class rs::Range;
  friend struct SheetAccess;  // the file readers and writer
  struct Cell {
    CellValue value;
    std::uint32_t format = 0;  // index into formats_
  };
  struct Column {
    std::optional<double> width;
    std::uint32_t format = 0;
  };
  explicit Worksheet(class Workbook* book, std::string name);
  static std::uint64_t Key(int row, int column) {
    return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(column);
  }
  std::uint32_t Intern(const CellFormat& format);
  std::uint32_t StartFormat(int column) const;
  Cell& Touch(int row, int column);
  void Tidy(std::uint64_t key);
  template <class Edit>
  void EditFormat(const CellRect& rect, Edit edit);
  void SetCellValue(const CellRect& rect, const CellValue& value);
  void AddMerge(const CellRect& rect);

  class Workbook* book_;
  std::string name_;
  std::map<std::uint64_t, Cell> cells_;
  std::map<int, Column> columns_;
  std::uint32_t sheetFormat_ = 0;
  std::vector<CellFormat> formats_{CellFormat{}};
  std::map<CellFormat, std::uint32_t> formatIndex_{{CellFormat{}, 0}};
  std::vector<CellRect> merges_;
};

// A workbook: an ordered list of sheets and the path it was opened from or
// last saved to. Move-only; Worksheet references stay valid while it lives.
class Workbook {
 public:
  Workbook() = default;
  Workbook(Workbook&& other) noexcept;
  Workbook& operator=(Workbook&& other) noexcept;

  // A new workbook with the sheets "Sheet1" … "Sheet<sheets>".
  static Workbook Add(int sheets = 3);
  // Reads a workbook file (XLSX or legacy XLS, told apart by content); on
  // failure nullopt and a Chinese message in *error. See workbook_file.h.
  static std::optional<Workbook> Open(const std::filesystem::path& path, std::string* error = nullptr);

  // The sheet of that name, compared without case ("sheet1" finds "Sheet1"); nullptr when none.
  Worksheet* Worksheets(std::string_view name);
  const Worksheet* Worksheets(std::string_view name) const;
  Worksheet* Worksheets(int index);  // 1-based position; nullptr when out of range
  const Worksheet* Worksheets(int index) const;
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  // Appends a sheet; nullptr when the name is refused (see Worksheet::SetName).
  Worksheet* AddSheet(std::string_view name);

  const std::filesystem::path& Path() const { return path_; }

  // Saves as XLSX under Path() (an ".xls" name is saved with ".xlsx" in its
  // place and Path() follows). False with *error when the workbook has no
  // path yet or the save fails; the old file then stays as it was.
  bool Save(std::string* error = nullptr);
  // Saves as XLSX under `path` (".xls" becomes ".xlsx"), replacing a file of
  // that name atomically, and makes it Path().
  bool SaveAs(const std::filesystem::path& path, std::string* error = nullptr);

 private:
  friend class Worksheet;
  friend struct SheetAccess;
  std::vector<std::unique_ptr<Worksheet>> sheets_;
  std::filesystem::path path_;
};

}  // namespace rs
