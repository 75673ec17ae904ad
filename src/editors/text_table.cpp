/*
 * Implements the text grid and the editing operations every grid editor shares. TextTable keeps
 * each row as a vector of cols_ strings, so At and Set bounds-check through Inside, and a read
 * outside the table returns a shared empty string. The free functions treat row 0 as the header
 * and column 0 as the row number: they move or clear only columns 1 and up, and they number every
 * row they append. LoadNumberedTable starts from NewNumberedTable, adds one row for each non-blank
 * line of the file, and leaves one numbered empty row at the bottom.
 */
#include "editors/text_table.h"

#include <algorithm>

#include "core/formats.h"
#include "core/tables.h"
#include "platform/text_file.h"

namespace rs {

namespace {
// At returns this by reference for cells outside the table, so it must outlive every caller; a
// namespace-scope constant does.
const std::string kEmpty;

std::string_view TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

// A negative column count becomes 0, and SetRows clamps rows the same way, so TextTable(-1, -1) is
// an empty table.
TextTable::TextTable(int rows, int cols) : cols_(std::max(cols, 0)) { SetRows(rows); }

const std::string& TextTable::At(int r, int c) const { return Inside(r, c) ? cells_[r][c] : kEmpty; }

bool TextTable::Set(int r, int c, std::string text) {
  if (!Inside(r, c)) return false;
  cells_[r][c] = std::move(text);
  return true;
}

double TextTable::Number(int r, int c) const { return TextToNumber(At(r, c)); }

bool TextTable::Complete(int r, int c0, int c1) const {
  if (r < 0 || r >= Rows()) return false;
  for (int c = c0; c <= c1; ++c)
    if (Empty(r, c)) return false;
  return true;
}

// New rows get cols_ empty strings and shrinking drops rows from the end; existing rows are never
// resized, so every row keeps exactly cols_ cells.
void TextTable::SetRows(int n) { cells_.resize(static_cast<size_t>(std::max(n, 0)), std::vector<std::string>(cols_)); }

void TextTable::SetHeader(const std::vector<std::string>& texts) {
  if (Rows() == 0) SetRows(1);
  for (int c = 0; c < cols_ && c < static_cast<int>(texts.size()); ++c) cells_[0][c] = texts[c];
}

void ClearCells(TextTable& t, int r0, int c0, int r1, int c1) {
  if (r0 > r1) std::swap(r0, r1);
  if (c0 > c1) std::swap(c0, c1);
  // Starting at max(r0, 1) spares the header. Column 0 is not spared: corners (0,2) and (3,0)
  // clear rows 1..3, columns 0..2, row numbers included.
  for (int r = std::max(r0, 1); r <= r1 && r < t.Rows(); ++r)
    for (int c = std::max(c0, 0); c <= c1 && c < t.Cols(); ++c) t.Set(r, c, {});
}

bool DeleteTableRow(TextTable& t, int r) {
  if (r < 1 || r >= t.Rows()) return false;
  for (int i = r; i + 1 < t.Rows(); ++i)
    for (int c = 1; c < t.Cols(); ++c) t.Set(i, c, t.At(i + 1, c));
  // With two or more data rows the bottom row is removed. With only the header and row 1, row 1 is
  // emptied instead, so the grid still has a row to type into.
  if (t.Rows() > 2) {
    t.SetRows(t.Rows() - 1);
  } else {
    for (int c = 1; c < t.Cols(); ++c) t.Set(1, c, {});
    t.NumberRow(1);
  }
  return true;
}

bool InsertTableRow(TextTable& t, int r) {
  if (r < 1 || r >= t.Rows()) return false;
  t.AppendRow();
  const int last = t.Rows() - 1;
  for (int i = last; i > r; --i)
    for (int c = 1; c < t.Cols(); ++c) t.Set(i, c, t.At(i - 1, c));
  // After AppendRow the new bottom row has an empty column 0, and the shift moved only columns 1
  // and up, so both bottom rows are renumbered to match their index.
  t.NumberRow(last);
  t.NumberRow(last - 1);
  for (int c = 1; c < t.Cols(); ++c) t.Set(r, c, {});
  return true;
}

bool AppendRowOnDoubleClick(TextTable& t, int r, int c0, int c1) {
  // Only the bottom data row reacts. For r = 1 the row above is the header, which passes the check
  // when its captions are set.
  if (r < 1 || r != t.Rows() - 1) return false;
  if (c0 <= c1 && !t.Complete(r - 1, c0, c1)) return false;
  t.AppendRow();
  t.NumberRow(t.Rows() - 1);
  return true;
}

std::vector<std::vector<std::string>> ParseCellBlock(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    std::string_view line = end == std::string_view::npos ? text.substr(i) : text.substr(i, end - i);
    std::vector<std::string> cells;
    size_t j = 0;
    while (true) {
      size_t tab = line.find('\t', j);
      cells.emplace_back(TrimBlanks(tab == std::string_view::npos ? line.substr(j) : line.substr(j, tab - j)));
      if (tab == std::string_view::npos) break;
      j = tab + 1;
    }
    rows.push_back(std::move(cells));
    if (end == std::string_view::npos) break;
    i = end + 1;
    // A CR LF pair counts as one line end, and the loop stops before an empty trailing line, so
    // "a\tb\r\n" yields one row of two cells.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return rows;
}

std::string CellBlockText(const TextTable& t, int r0, int c0, int r1, int c1) {
  if (r0 > r1) std::swap(r0, r1);
  if (c0 > c1) std::swap(c0, c1);
  std::string out;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (c > c0) out += '\t';
      out += t.At(r, c);
    }
    out += "\r\n";
  }
  return out;
}

PasteResult PasteCellBlock(TextTable& t, int r, int c, std::string_view text, const std::vector<int>& skipCols) {
  PasteResult res;
  auto block = ParseCellBlock(text);
  // A table with fewer than two columns has no data column to write into.
  if (block.empty() || t.Cols() < 2) return res;
  r = std::max(r, 1);
  c = std::max(c, 1);
  auto skipped = [&](int col) { return std::find(skipCols.begin(), skipCols.end(), col) != skipCols.end(); };
  const int rowsBefore = t.Rows();
  for (size_t i = 0; i < block.size(); ++i) {
    const int row = r + static_cast<int>(i);
    while (t.Rows() <= row) {
      t.AppendRow();
      t.NumberRow(t.Rows() - 1);
    }
    int col = c;
    for (const auto& cell : block[i]) {
      while (col < t.Cols() && skipped(col)) ++col;
      if (col >= t.Cols()) break;
      t.Set(row, col, cell);
      res.lastCol = std::max(res.lastCol, col);
      ++col;
    }
    res.lastRow = row;
  }
  // Keep an empty numbered row under the data for the next entry.
  if (res.lastRow == t.Rows() - 1) {
    t.AppendRow();
    t.NumberRow(t.Rows() - 1);
  }
  res.pasted = true;
  res.rowsAdded = t.Rows() - rowsBefore;
  return res;
}

TextTable NewNumberedTable(int cols, const std::vector<std::string>& headers) {
  TextTable t(2, cols);
  t.SetHeader(headers);
  t.NumberRow(1);
  return t;
}

TextTable LoadNumberedTable(const std::filesystem::path& file, int cols, const std::vector<std::string>& headers,
                            const std::function<void(TextTable&, int, const std::vector<std::string>&)>& fill) {
  TextTable t = NewNumberedTable(cols, headers);
  std::error_code ec;
  // A failed exists call counts as a missing file: the file is created empty and the header plus
  // one numbered empty row is returned.
  if (!std::filesystem::exists(file, ec)) {
    EnsureFile(file);
    return t;
  }
  int n = 0;
  for (const auto& line : ReadTextLines(file)) {
    auto fields = SplitFields(line);
    if (fields.empty()) continue;
    ++n;
    // Growing to n + 2 keeps one spare row below line n. That spare row is numbered only after the
    // loop, so it is correct for an empty file too.
    t.SetRows(n + 2);
    t.NumberRow(n);
    fill(t, n, fields);
  }
  t.SetRows(n + 2);
  t.NumberRow(n + 1);
  return t;
}

}  // namespace rs
