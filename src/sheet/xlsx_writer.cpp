// Writes the workbook model as XLSX bytes with libxlsxwriter.
//
// libxlsxwriter writes a file; it goes to a private temporary file whose
// bytes are then handed back, so that the caller saves them atomically.
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/text_file.h"
#include "sheet/sheet_internal.h"

namespace rs::sheet {

namespace {

// libxlsxwriter prints numbers with printf, which follows LC_NUMERIC: a
// program running under a locale with a decimal comma would write "1,5" and
// break the file. The C locale holds for this thread while writing.
class ScopedCLocale {
 public:
  ScopedCLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) old_ = uselocale(c_);
  }
  ~ScopedCLocale() {
    if (c_) {
      uselocale(old_);
      freelocale(c_);
    }
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t c_;
  locale_t old_ = nullptr;
};

class TempFile {
 public:
  TempFile() {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "rs-sheet-XXXXXX").string();
    if (ec) tmpl = "/tmp/rs-sheet-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) {
      ::close(fd);
      path_ = tmpl;
    }
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* Get(const CellFormat& f) {
    if (f == CellFormat{}) return nullptr;
    auto it = cache_.find(f);
    if (it != cache_.end()) return it->second;
    lxw_format* fmt = workbook_add_format(wb_);
    if (!f.numberFormat.empty()) format_set_num_format(fmt, f.numberFormat.c_str());
    if (f.fontSize != 11) format_set_font_size(fmt, f.fontSize);
    if (f.fontColor >= 0)  // 0 means "unset" to libxlsxwriter; black has its own value
      format_set_font_color(fmt, f.fontColor == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(f.fontColor));
    if (f.bold) format_set_bold(fmt);
    if (f.borders & kBorderLeft) format_set_left(fmt, LXW_BORDER_THIN);
    if (f.borders & kBorderRight) format_set_right(fmt, LXW_BORDER_THIN);
    if (f.borders & kBorderTop) format_set_top(fmt, LXW_BORDER_THIN);
    if (f.borders & kBorderBottom) format_set_bottom(fmt, LXW_BORDER_THIN);
    switch (f.horizontal) {
      case HAlign::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
      case HAlign::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
      case HAlign::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
      case HAlign::General: break;
    }
    switch (f.vertical) {
      case VAlign::Top: format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP); break;
      case VAlign::Center: format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER); break;
      case VAlign::Bottom: break;
    }
    cache_.emplace(f, fmt);
    return fmt;
  }

 private:
  lxw_workbook* wb_;
  std::map<CellFormat, lxw_format*> cache_;
};

// XML 1.0 cannot hold most control characters; the spreadsheet keeps them
// in its files as "_xHHHH_" (and a literal "_xHHHH_" with its "_" as
// "_x005F_"), which libxlsxwriter does not do, so it is done here.
bool IsHexEscapeAt(const std::string& s, std::size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  for (std::size_t k = i + 2; k < i + 6; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
  return true;
}

std::string EscapeControls(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
      out += "_x00";
      out += hex[u >> 4];
      out += hex[u & 15];
      out += '_';
    } else if (IsHexEscapeAt(s, i)) {
      out += "_x005F_";
    } else {
      out += ch;
    }
  }
  return out;
}

constexpr std::size_t kMaxTextLength = 32767;  // characters a cell can hold

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool WriteXlsxBytes(const Workbook& book, std::string* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  TempFile tmp;
  if (tmp.path().empty()) return fail("无法创建临时文件");
  ScopedCLocale cLocale;

  // What libxlsxwriter would refuse (with a warning on standard error) is
  // refused here first, with a message for the user.
  const auto& sheets = SheetAccess::Sheets(book);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string& name = sheets[i]->Name();
    if (!IsValidSheetName(name)) return fail("工作表名称无效：“" + name + "”");
    for (std::size_t j = 0; j < i; ++j)
      if (SameSheetName(sheets[j]->Name(), name)) return fail("工作表名称重复：“" + name + "”");
    std::string tooLong;
    SheetAccess::ForEachCell(*sheets[i], [&](int r, int c, const CellValue& v, const CellFormat&) {
      if (tooLong.empty() && v.IsText() && Utf8Length(v.text()) > kMaxTextLength) tooLong = CellAddress(r, c);
    });
    if (!tooLong.empty()) return fail("工作表“" + name + "”单元格" + tooLong + "的文字超过32767个字符");
  }

  lxw_workbook_options options{};
  lxw_workbook* wb = workbook_new_opt(tmp.path().c_str(), &options);
  if (!wb) return fail("无法创建工作簿");
  FormatCache formats(wb);
  std::string firstError;
  auto check = [&](lxw_error e, const std::string& sheet, int row, int column) {
    if (e != LXW_NO_ERROR && firstError.empty())
      firstError = "工作表“" + sheet + "”" + (row > 0 ? "单元格" + CellAddress(row, column) : std::string()) +
                   "：" + lxw_strerror(e);
  };

  for (const auto& sheetPtr : SheetAccess::Sheets(book)) {
    const Worksheet& sheet = *sheetPtr;
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name().c_str());
    if (!ws) {
      workbook_close(wb);
      return fail("工作表名称无效：“" + sheet.Name() + "”");
    }
    // Columns: each column with its own width or format, the sheet's format
    // on the columns in between.
    const CellFormat& sheetFormat = SheetAccess::SheetFormat(sheet);
    lxw_format* sheetFmt = formats.Get(sheetFormat);
    int next = 1;
    SheetAccess::ForEachColumn(sheet, [&](int c, std::optional<double> width, const CellFormat& f) {
      if (sheetFmt && c > next)
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(next - 1), static_cast<lxw_col_t>(c - 2),
                                   LXW_DEF_COL_WIDTH, sheetFmt),
              sheet.Name(), 0, 0);
      check(worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                                 width.value_or(LXW_DEF_COL_WIDTH), formats.Get(f)),
            sheet.Name(), 0, 0);
      next = c + 1;
    });
    if (sheetFmt && next <= kMaxColumns)
      check(worksheet_set_column(ws, static_cast<lxw_col_t>(next - 1), kMaxColumns - 1, LXW_DEF_COL_WIDTH,
                                 sheetFmt),
            sheet.Name(), 0, 0);

    // Merged ranges. libxlsxwriter's merge call also fills the range with
    // blank cells, one by one; cells are written below with their own
    // formats, so that fill carries no format, and ranges too large for it
    // (possible in files from outside) go into its list of ranges directly.
    if (sheet.Merges().size() > kMaxMerges) {
      workbook_close(wb);
      return fail("工作表“" + sheet.Name() + "”的合并区域过多");
    }
    for (const CellRect& m : sheet.Merges()) {
      const double area = double(m.lastRow - m.firstRow + 1) * double(m.lastColumn - m.firstColumn + 1);
      if (area <= 1e6) {
        check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1),
                                    static_cast<lxw_col_t>(m.firstColumn - 1), static_cast<lxw_row_t>(m.lastRow - 1),
                                    static_cast<lxw_col_t>(m.lastColumn - 1), "", nullptr),
              sheet.Name(), m.firstRow, m.firstColumn);
        continue;
      }
      auto* range = static_cast<lxw_merged_range*>(std::calloc(1, sizeof(lxw_merged_range)));
      if (!range) {
        workbook_close(wb);
        return fail("内存不足");
      }
      range->first_row = static_cast<lxw_row_t>(m.firstRow - 1);
      range->last_row = static_cast<lxw_row_t>(m.lastRow - 1);
      range->first_col = static_cast<lxw_col_t>(m.firstColumn - 1);
      range->last_col = static_cast<lxw_col_t>(m.lastColumn - 1);
      STAILQ_INSERT_TAIL(ws->merged_ranges, range, list_pointers);
      ++ws->merged_range_count;
    }

    SheetAccess::ForEachCell(sheet, [&](int r, int c, const CellValue& v, const CellFormat& f) {
      const auto row = static_cast<lxw_row_t>(r - 1);
      const auto col = static_cast<lxw_col_t>(c - 1);
      lxw_format* fmt = formats.Get(f);
      lxw_error e = LXW_NO_ERROR;
      if (v.IsNumber() && std::isfinite(v.number()))
        e = worksheet_write_number(ws, row, col, v.number(), fmt);
      else if (v.IsNumber())  // a file cannot hold NaN or infinity; show the spreadsheet's error text
        e = worksheet_write_string(ws, row, col, "#NUM!", fmt);
      else if (v.IsText())
        e = worksheet_write_string(ws, row, col, EscapeControls(v.text()).c_str(), fmt);
      else if (fmt)
        e = worksheet_write_blank(ws, row, col, fmt);
      check(e, sheet.Name(), r, c);
    });
  }

  if (!firstError.empty()) {
    workbook_close(wb);
    return fail(firstError);
  }
  lxw_error closed = workbook_close(wb);
  if (closed != LXW_NO_ERROR) return fail(std::string("无法生成工作簿：") + lxw_strerror(closed));
  auto bytes = ReadFileBytes(tmp.path());
  if (!bytes) return fail("无法读取临时文件");
  *out = std::move(*bytes);
  return true;
}

}  // namespace rs::sheet
