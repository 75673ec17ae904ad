#pragma once
// In-place cell editing of the table editors over a QTableWidget: a floating
// edit box laid over the cell being edited (keys filtered by KeySigned), typing
// on the grid that opens it, the two remembered selection corners and
// "清空选中", and copying and pasting blocks of cells to and from a
// spreadsheet (tab-separated rows, CR LF or LF).
//
// Rows are counted as the editors' TextTable counts them: row 0 is the header
// row, data rows start at 1 (grid row r is QTableWidget row r - 1).
#include <QObject>
#include <functional>
#include <vector>

#include "editors/text_table.h"

class QKeyEvent;
class QLineEdit;
class QTableWidget;

namespace rs {

// The texts of a grid as a table: header texts in row 0, grid row r - 1 in row r.
TextTable GridTable(const QTableWidget* grid);

class GridCellEditor : public QObject {
  Q_OBJECT
 public:
  // `box` becomes a child of the grid's viewport and is hidden until used.
  GridCellEditor(QTableWidget* grid, QLineEdit* box);

  QTableWidget* grid() const { return grid_; }
  QLineEdit* box() const { return box_; }

  // The grid as a table (header texts in row 0) and back. SetTable keeps the
  // current cell where it still exists.
  TextTable Table() const;
  void SetTable(const TextTable& t);
  // Column widths in twips (15 to a pixel); a column is never narrower than
  // its header text.
  void SetColumnTwips(const std::vector<int>& twips);

  // Runs on a double click, before the edit box opens over the cell (table row
  // and column): the editor's completion rule.
  std::function<void(int row, int col)> onDoubleClick;
  // Columns that a pasted block steps over (spacers).
  std::vector<int> pasteSkipColumns;

  // The table row of the current cell (the selection end); 0 when none.
  int SelectedRow() const;
  int SelectedCol() const;
  // Makes a cell current (table row and column); passed over outside the grid.
  void SetCurrent(int row, int col);

  // The two selection corners (table rows): where the mouse went down and
  // where it came up. -1 before any selection.
  int CornerRow1() const { return cornerRow1_; }
  int CornerCol1() const { return cornerCol1_; }
  int CornerRow2() const { return cornerRow2_; }
  int CornerCol2() const { return cornerCol2_; }
  // Empties the cells between the corners (the header row stays).
  void ClearSelected();

  // Writes the open edit box back into its cell and hides it.
  void CommitEdit();
  // Opens the edit box over a cell with a text (the cell takes that text).
  void OpenBox(int row, int col, const QString& text);
  bool BoxOpen() const;

  // Pastes a block at the current cell, growing the grid as needed.
  bool Paste(const QString& text);
  // The selected cells as a block for a spreadsheet.
  QString SelectionText() const;

 signals:
  // The grid's content changed through this editor.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetCellText(int qrow, int col, const QString& text);
  void PlaceBox();
  bool GridKey(QKeyEvent* key);
  void CloseBox();
  // False once the table or the box has begun to be destroyed.
  bool Alive() const;

  QTableWidget* grid_;
  QLineEdit* box_;
  int editRow_ = -1, editCol_ = -1;  // table row/column the box edits
  int cornerRow1_ = -1, cornerCol1_ = -1, cornerRow2_ = -1, cornerCol2_ = -1;
  bool mouseDown_ = false;
  bool syncing_ = false;
  bool closing_ = false;
};

}  // namespace rs
