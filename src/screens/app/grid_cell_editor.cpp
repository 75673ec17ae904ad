/*
 * Turns a read-only QTableWidget into a spreadsheet-like editor. A QLineEdit laid over one cell
 * does the typing, while filters on the grid and its viewport handle keys, copy and paste, and
 * track a selection rectangle. Row numbers seen by callers count data rows from 1, mapped to table
 * row minus one, because row 0 of a TextTable holds the headers; columns are used unchanged. Cell
 * writes go through SetCellText and changes are announced by the edited signal. Whole-grid
 * operations convert to a TextTable, change that copy and write it back with SetTable.
 */
#include "screens/app/grid_cell_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include "core/formats.h"
#include "screens/app/key_filter.h"

namespace rs {

namespace {
// Accepts one ASCII digit, point or sign; the test below 128 refuses non-ASCII digits, such as
// full-width ones, that isDigit also accepts.
bool IsCellKey(const QString& text) {
  return text.size() == 1 && (text.at(0).isDigit() || text == "." || text == "+" || text == "-") &&
         text.at(0).unicode() < 128;
}
}  // namespace

GridCellEditor::GridCellEditor(QTableWidget* grid, QLineEdit* box) : QObject(grid), grid_(grid), box_(box) {
  // Built-in editing is off; cells change only through the box and the handlers here.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Row height follows the font, eight pixels taller than a line: a 16-pixel font gives 24-pixel
  // rows.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  grid_->setWordWrap(false);

  // The box lives in the viewport because visualRect returns viewport coordinates, which PlaceBox
  // uses as they are.
  box_->setParent(grid_->viewport());
  box_->setAlignment(Qt::AlignCenter);
  box_->setFrame(false);
  box_->hide();
  InstallKeyFilter(box_, KeySigned);
  box_->installEventFilter(this);  // installed last: sees Enter and focus first
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);

  connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // syncing_ marks setText calls made by this code; those, and changes while the box is hidden,
    // are not written to the cell.
    if (syncing_ || !box_->isVisible()) return;
    // Each keystroke is written straight into the cell, so the grid and the box agree while
    // typing.
    SetCellText(editRow_ - 1, editCol_, text);
    emit edited();
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int qrow, int col) {
    // An open edit is committed before the caller's handler sees the double click, which it gets
    // with a 1-based row.
    CommitEdit();
    if (onDoubleClick) onDoubleClick(qrow + 1, col);
    // The current cell is read again after the handler, which may have moved it or changed the
    // rows.
    const int row = SelectedRow(), c = SelectedCol();
    if (row < 1) return;
    auto* item = grid_->item(row - 1, c);
    OpenBox(row, c, item ? item->text() : QString());
  });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int qrow, int col, int, int) {
    // While hidden, the box mirrors the new current cell, so focus entering it starts from that
    // cell's text.
    if (!box_->isVisible() && qrow >= 0) {
      syncing_ = true;
      auto* item = grid_->item(qrow, col);
      box_->setText(item ? item->text() : QString());
      syncing_ = false;
    }
    // Mouse presses set the corners in the viewport filter instead.
    if (!mouseDown_ && qrow >= 0) {
      // Keyboard moves: Shift extends from the first corner, otherwise both corners follow.
      cornerRow2_ = qrow + 1;
      cornerCol2_ = col;
      if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier) || cornerRow1_ < 0) {
        cornerRow1_ = cornerRow2_;
        cornerCol1_ = cornerCol2_;
      }
    }
  });
  // The open box follows its cell whenever scrolling or a column resize moves it.
  auto replace = [this] {
    if (box_->isVisible()) PlaceBox();
  };
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, replace);
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, replace);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, replace);
}

TextTable GridTable(const QTableWidget* grid) {
  // The result has one row more than the grid for the headers; cells without an item are not set.
  TextTable t(grid->rowCount() + 1, grid->columnCount());
  for (int c = 0; c < grid->columnCount(); ++c)
    if (auto* h = grid->horizontalHeaderItem(c)) t.Set(0, c, h->text().toStdString());
  for (int r = 0; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c)
      if (auto* item = grid->item(r, c)) t.Set(r + 1, c, item->text().toStdString());
  return t;
}

TextTable GridCellEditor::Table() const { return GridTable(grid_); }

void GridCellEditor::SetTable(const TextTable& t) {
  const int curRow = grid_->currentRow(), curCol = grid_->currentColumn();
  grid_->setColumnCount(t.Cols());
  // The header row is not a grid row; a table with no rows still gives a count of zero rather than
  // -1.
  grid_->setRowCount(std::max(t.Rows() - 1, 0));
  for (int c = 0; c < t.Cols(); ++c) {
    auto* h = grid_->horizontalHeaderItem(c);
    if (!h) {
      h = new QTableWidgetItem;
      grid_->setHorizontalHeaderItem(c, h);
    }
    h->setText(QString::fromStdString(t.At(0, c)));
  }
  for (int r = 1; r < t.Rows(); ++r)
    for (int c = 0; c < t.Cols(); ++c) SetCellText(r - 1, c, QString::fromStdString(t.At(r, c)));
  // The old current cell is restored only if it still exists, and NoUpdate leaves the selection
  // alone.
  if (curRow >= 0 && curRow < grid_->rowCount() && curCol >= 0 && curCol < grid_->columnCount())
    grid_->setCurrentCell(curRow, curCol, QItemSelectionModel::NoUpdate);
}

void GridCellEditor::SetColumnTwips(const std::vector<int>& twips) {
  const QFontMetrics fm(grid_->horizontalHeader()->font());
  // A minimum of 1 pixel lets narrow twip widths stand instead of being raised to the style's
  // minimum.
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  for (int c = 0; c < grid_->columnCount() && c < static_cast<int>(twips.size()); ++c) {
    // 15 twips make a pixel: 1500 twips give 100 pixels, widened when needed to the header text
    // plus 14 pixels.
    int px = twips[c] / 15;
    auto* h = grid_->horizontalHeaderItem(c);
    if (h && !h->text().isEmpty()) px = std::max(px, fm.horizontalAdvance(h->text()) + 14);
    // Columns past the end of the twips list keep their widths; a zero width becomes 1 pixel.
    grid_->setColumnWidth(c, std::max(px, 1));
  }
}

// 0 means no current cell; otherwise the table row plus one.
int GridCellEditor::SelectedRow() const { return grid_->currentRow() >= 0 ? grid_->currentRow() + 1 : 0; }
int GridCellEditor::SelectedCol() const { return grid_->currentColumn(); }

void GridCellEditor::SetCurrent(int row, int col) {
  // Out-of-range positions are ignored, so the current cell stays where it was.
  if (row < 1 || row > grid_->rowCount() || col < 0 || col >= grid_->columnCount()) return;
  grid_->setCurrentCell(row - 1, col);
}

void GridCellEditor::ClearSelected() {
  CommitEdit();
  // The corner rectangle from the mouse or keyboard is cleared; before any corner is set, only the
  // current cell is.
  int r1 = cornerRow1_, c1 = cornerCol1_, r2 = cornerRow2_, c2 = cornerCol2_;
  if (r1 < 0 || r2 < 0) {
    if (SelectedRow() < 1) return;
    r1 = r2 = SelectedRow();
    c1 = c2 = SelectedCol();
  }
  TextTable t = Table();
  ClearCells(t, r1, c1, r2, c2);
  SetTable(t);
  emit edited();
}

void GridCellEditor::SetCellText(int qrow, int col, const QString& text) {
  // Out-of-range cells are ignored, which lets CloseBox pass over a removed row.
  if (qrow < 0 || qrow >= grid_->rowCount() || col < 0 || col >= grid_->columnCount()) return;
  auto* item = grid_->item(qrow, col);
  // An item is created, centered, on the first write to a cell; an unchanged text is not set
  // again.
  if (!item) {
    item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(qrow, col, item);
  } else if (item->text() != text) {
    item->setText(text);
  }
}

void GridCellEditor::PlaceBox() {
  // The box is not moved when its row is gone.
  if (editRow_ < 1 || editRow_ > grid_->rowCount()) return;
  QRect rect = grid_->visualRect(grid_->model()->index(editRow_ - 1, editCol_));
  box_->setGeometry(rect);
}

bool GridCellEditor::BoxOpen() const { return box_->isVisible(); }

void GridCellEditor::OpenBox(int row, int col, const QString& text) {
  if (row < 1 || row > grid_->rowCount() || col < 0 || col >= grid_->columnCount()) return;
  editRow_ = row;
  editCol_ = col;
  // The cell takes the opening text at once: typing a digit over a cell replaces its value with
  // that digit.
  SetCellText(row - 1, col, text);
  // Keeps this setText from being written back through the textChanged handler.
  syncing_ = true;
  box_->setText(text);
  syncing_ = false;
  grid_->scrollToItem(grid_->item(row - 1, col));
  PlaceBox();
  box_->show();
  box_->raise();
  box_->setFocus(Qt::OtherFocusReason);
  // The cursor goes to the end so typing continues after the opening character.
  box_->setCursorPosition(box_->text().size());
}

void GridCellEditor::CloseBox() {
  // closing_ stops reentry: hiding the box moves focus, and the FocusOut that this sends would
  // call CloseBox again.
  if (!box_->isVisible() || closing_) return;
  closing_ = true;
  // A cell that no longer exists (its row was removed) is passed over.
  SetCellText(editRow_ - 1, editCol_, box_->text());
  box_->setCursorPosition(0);
  box_->hide();
  closing_ = false;
  emit edited();
}

void GridCellEditor::CommitEdit() {
  // Focus is read before closing, since hiding the box moves it; only a box that had focus hands
  // it back to the grid.
  const bool hadFocus = box_->hasFocus();
  CloseBox();
  if (hadFocus) grid_->setFocus(Qt::OtherFocusReason);
}

bool GridCellEditor::Paste(const QString& text) {
  CommitEdit();
  TextTable t = Table();
  // The paste starts at the current cell, with row and column raised to at least 1, so column 0 is
  // never a target and no current cell means row 1.
  int row = std::max(SelectedRow(), 1), col = std::max(SelectedCol(), 1);
  PasteResult res = PasteCellBlock(t, row, col, text.toStdString(), pasteSkipColumns);
  if (!res.pasted) return false;
  SetTable(t);
  grid_->clearSelection();
  // The pasted block is selected and its corners are recorded, so a following clear or copy acts
  // on it.
  grid_->setRangeSelected(QTableWidgetSelectionRange(row - 1, col, res.lastRow - 1, res.lastCol), true);
  cornerRow1_ = row;
  cornerCol1_ = col;
  cornerRow2_ = res.lastRow;
  cornerCol2_ = res.lastCol;
  emit edited();
  return true;
}

QString GridCellEditor::SelectionText() const {
  const auto ranges = grid_->selectedRanges();
  TextTable t = Table();
  // Without a selection range, the current cell alone is copied; with ranges, only the first one
  // counts.
  if (ranges.isEmpty()) {
    if (SelectedRow() < 1) return {};
    return QString::fromStdString(CellBlockText(t, SelectedRow(), SelectedCol(), SelectedRow(), SelectedCol()));
  }
  const auto& r = ranges.first();
  return QString::fromStdString(
      CellBlockText(t, r.topRow() + 1, r.leftColumn(), r.bottomRow() + 1, r.rightColumn()));
}

bool GridCellEditor::GridKey(QKeyEvent* key) {
  if (key->matches(QKeySequence::Paste)) {
    Paste(QApplication::clipboard()->text());
    return true;
  }
  if (key->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(SelectionText());
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Return:
    // Enter on the grid is consumed and does nothing; in the box it ends the edit instead.
    case Qt::Key_Enter: return true;
    case Qt::Key_Backspace:
      // Backspace empties the current cell directly, without opening the box.
      if (SelectedRow() >= 1) {
        SetCellText(SelectedRow() - 1, SelectedCol(), QString());
        emit edited();
      }
      return true;
    default: break;
  }
  const QString text = key->text();
  // A digit, point or sign typed without Ctrl or Alt opens the box with that character as the new
  // text.
  if (IsCellKey(text) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    if (SelectedRow() >= 1) OpenBox(SelectedRow(), SelectedCol(), text);
    return true;
  }
  // Navigation keys move the current cell; other characters are ignored.
  if (!text.isEmpty() && text.at(0).isPrint()) return true;
  // Keys without printable text, such as arrows and Tab, go on to the table's own handling.
  return false;
}

bool GridCellEditor::Alive() const {
  // While the table is destroyed its viewport and the box go last, still
  // sending events (focus out, child removed) to this filter; by then the
  // table is no longer a QTableWidget and must not be touched. The virtual
  // call through QObject is valid at every stage of the destruction.
  const QObject* grid = grid_;
  const QObject* box = box_;
  return grid->metaObject()->inherits(&QTableWidget::staticMetaObject) &&
         box->metaObject()->inherits(&QLineEdit::staticMetaObject);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  // Once the table is being destroyed, every event is passed on untouched.
  if (!Alive()) return false;
  if (watched == box_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves focus to the grid, and the FocusOut that follows commits the edit.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          grid_->setFocus(Qt::OtherFocusReason);
          return true;
        }
        if (key->matches(QKeySequence::Paste)) {
          const QString clip = QApplication::clipboard()->text();
          // Only clipboard text that spans cells (a tab, or a line break inside the trimmed text)
          // is pasted as a block; a single value goes into the box as plain text.
          if (clip.contains('\t') || clip.trimmed().contains('\n')) {
            Paste(clip);
            return true;
          }
        }
        break;
      }
      case QEvent::FocusIn:
        // The box shows again whenever it takes focus, keeping its text.
        box_->show();
        box_->setCursorPosition(box_->text().size());
        break;
      case QEvent::FocusOut:
        // A popup, such as the box's own context menu, takes focus without ending the edit.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) CloseBox();
        break;
      default: break;
    }
    return false;
  }
  if (watched == grid_ && event->type() == QEvent::KeyPress) return GridKey(static_cast<QKeyEvent*>(event));
  if (watched == grid_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      const QModelIndex idx = grid_->indexAt(m->position().toPoint());
      mouseDown_ = true;
      if (idx.isValid()) {
        // Shift-click keeps the first corner and moves only the second; a plain click sets both
        // corners.
        if (!(m->modifiers() & Qt::ShiftModifier) || cornerRow1_ < 0) {
          cornerRow1_ = idx.row() + 1;
          cornerCol1_ = idx.column();
        }
        cornerRow2_ = idx.row() + 1;
        cornerCol2_ = idx.column();
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(event);
      mouseDown_ = false;
      QModelIndex idx = grid_->indexAt(m->position().toPoint());
      // A release outside the cells uses the current cell as the end of the drag.
      if (!idx.isValid()) idx = grid_->currentIndex();
      if (idx.isValid() && cornerRow1_ >= 0) {
        cornerRow2_ = idx.row() + 1;
        cornerCol2_ = idx.column();
      }
    }
  }
  return false;
}

}  // namespace rs
