#pragma once
// Shared by the model, the XLSX writer and the two readers; not installed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/workbook.h"

namespace rs {

namespace sheet {

// Valid UTF-8: every byte that does not start a well-formed sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes);
// Number in general form: at most 15 significant digits, "1E-07" for tiny values.
std::string GeneralNumberText(double v);
// A whole string read as a finite decimal number, independent of the locale:
// optional sign, digits with at most one point, optional exponent.
std::optional<double> ParseDecimal(std::string_view s);
bool IsValidSheetName(std::string_view name);
bool SameSheetName(std::string_view a, std::string_view b);

struct TypedValue {
  CellValue value;
  std::string percentFormat;  // "0%" or "0.00%" when a percentage was typed
};
TypedValue ParseTyped(std::string_view typed, bool keepText);

// Limits for files from outside: what a reader is willing to hold in memory.
inline constexpr std::uint64_t kMaxFileBytes = 256ull << 20;   // the file itself
inline constexpr std::uint64_t kMaxPartBytes = 128ull << 20;   // one unpacked XML part
inline constexpr std::uint64_t kMaxTotalBytes = 384ull << 20;  // all unpacked parts
inline constexpr std::size_t kMaxCells = 4'000'000;            // stored cells of a workbook
inline constexpr std::size_t kMaxMerges = 65535;               // merged ranges of a sheet (XLSX writer's limit)

// Why a reader gave up; the public functions turn it into the message.
struct ReadError {
  std::string reason;  // Chinese, e.g. "文件已损坏"
};

std::optional<Workbook> ReadXlsx(std::string_view bytes, ReadError* error);
// `path`, when given, is a file holding exactly `bytes`.
std::optional<Workbook> ReadXls(std::string_view bytes, const std::filesystem::path* path, ReadError* error);
// Writes the workbook as XLSX bytes; false with a Chinese *error.
bool WriteXlsxBytes(const Workbook& book, std::string* out, std::string* error);

}  // namespace sheet

// Raw access for the file readers and the writer.
struct SheetAccess {
  static Worksheet* AddUnchecked(Workbook& book, std::string name) {
    book.sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(&book, std::move(name))));
    return book.sheets_.back().get();
  }
  static void SetCell(Worksheet& ws, int row, int column, const CellValue& value, const CellFormat& format) {
    auto& cell = ws.cells_[Worksheet::Key(row, column)];
    cell.value = value;
    cell.format = ws.Intern(format);
  }
  static std::size_t CellCount(const Worksheet& ws) { return ws.cells_.size(); }
  static void SetColumn(Worksheet& ws, int column, std::optional<double> width, const CellFormat& format) {
    auto& col = ws.columns_[column];
    col.width = width;
    col.format = ws.Intern(format);
  }
  // A merged range known to overlap none of the sheet's others.
  static void AppendMerge(Worksheet& ws, const CellRect& rect) { ws.merges_.push_back(rect); }
  static const std::vector<std::unique_ptr<Worksheet>>& Sheets(const Workbook& book) { return book.sheets_; }
  static void SetPath(Workbook& book, std::filesystem::path path) { book.path_ = std::move(path); }

  // For the writer.
  static const CellFormat& SheetFormat(const Worksheet& ws) { return ws.formats_[ws.sheetFormat_]; }
  static void ForEachColumn(const Worksheet& ws,
                            const std::function<void(int, std::optional<double>, const CellFormat&)>& f) {
    for (const auto& [c, col] : ws.columns_) f(c, col.width, ws.formats_[col.format]);
  }
  static void ForEachCell(const Worksheet& ws,
                          const std::function<void(int, int, const CellValue&, const CellFormat&)>& f) {
    for (const auto& [key, cell] : ws.cells_)
      f(static_cast<int>(key >> 16), static_cast<int>(key & 0xFFFF), cell.value, ws.formats_[cell.format]);
  }
};

}  // namespace rs
