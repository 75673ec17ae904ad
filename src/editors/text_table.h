#pragma once
// A grid editor's content as plain texts: rows x columns of strings, row 0
// the header row and column 0 the row number, as the grids show them. The
// operations shared by every grid editor (clearing a rectangle, deleting and
// inserting rows, pasting a block from a spreadsheet) work on it.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class TextTable {
 public:
  TextTable() = default;
  TextTable(int rows, int cols);

  int Rows() const { return static_cast<int>(cells_.size()); }
  int Cols() const { return cols_; }
  bool Inside(int r, int c) const { return r >= 0 && r < Rows() && c >= 0 && c < cols_; }

  // The text of a cell; an empty text outside the table.
  const std::string& At(int r, int c) const;
  // Sets a cell; a cell outside the table is passed over (false).
  bool Set(int r, int c, std::string text);
  bool Empty(int r, int c) const { return At(r, c).empty(); }
  // The cell read as a number (TextToNumber: empty or non-numeric text is 0).
  double Number(int r, int c) const;
  // True when cells c0..c1 of row r are all non-empty (false for a row outside).
  bool Complete(int r, int c0, int c1) const;

  // Adds empty rows at the end or removes rows from the end.
  void SetRows(int n);
  void AppendRow() { SetRows(Rows() + 1); }
  // Column 0 of row r = r.
  void NumberRow(int r) { Set(r, 0, std::to_string(r)); }
  // Row 0 from the given texts.
  void SetHeader(const std::vector<std::string>& texts);

  bool operator==(const TextTable&) const = default;

 private:
  int cols_ = 0;
  std::vector<std::vector<std::string>> cells_;
};

// Empties every cell between two corners (either order, both ends included).
// The header row is never emptied.
void ClearCells(TextTable& t, int r0, int c0, int r1, int c1);

// Moves columns 1.. of every row below r up by one row and removes the last
// row; column 0 keeps its numbers. Nothing for the header row or a row
// outside. The only data row is emptied instead of removed, so the grid keeps
// a row to type into. Returns whether anything changed.
bool DeleteTableRow(TextTable& t, int r);

// Appends a row, moves columns 1.. of rows r.. down by one row (bottom up),
// numbers the last two rows and empties columns 1.. of row r. Nothing for the
// header row or a row outside. Returns whether anything changed.
bool InsertTableRow(TextTable& t, int r);

// The double-click rule of the grids: when row r is the last row and cells
// c0..c1 of the row above are all filled (the header row counts as filled),
// one row is appended and numbered. c0 > c1 appends without checking.
bool AppendRowOnDoubleClick(TextTable& t, int r, int c0, int c1);

// A block copied from a spreadsheet: rows split at CR LF or LF (a final line
// end adds no row), cells at tabs; a lone CR also ends a row.
std::vector<std::vector<std::string>> ParseCellBlock(std::string_view text);
// The cells of a rectangle as a spreadsheet takes them: tabs and CR LF.
std::string CellBlockText(const TextTable& t, int r0, int c0, int r1, int c1);

struct PasteResult {
  bool pasted = false;
  int lastRow = 0;  // bottom-right cell written
  int lastCol = 0;
  int rowsAdded = 0;
};
// Writes a block into the table with its top-left cell at (r, c); a block
// aimed at the header row or the row-number column starts at row 1 / column 1. Rows are appended and numbered as the block needs, and
// when the block reaches the last row one more empty numbered row follows it.
// Columns in `skipCols` (spacers) are stepped over; cells beyond the last
// column are dropped. Blanks around each cell are removed.
PasteResult PasteCellBlock(TextTable& t, int r, int c, std::string_view text, const std::vector<int>& skipCols = {});

// A table of `cols` columns with its header row and one numbered empty row.
TextTable NewNumberedTable(int cols, const std::vector<std::string>& headers);
// Loads a parameter file into a new numbered table, one line per row from row
// 1 (blank lines skipped), with the numbered empty row below; a missing file
// is created empty. `fill` writes the fields of one line into its row.
TextTable LoadNumberedTable(const std::filesystem::path& file, int cols, const std::vector<std::string>& headers,
                            const std::function<void(TextTable&, int row, const std::vector<std::string>&)>& fill);

}  // namespace rs
