#pragma once
// A project in a temporary root with a recording app context, and helpers to
// drive the table editors' grids.
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/messages.h"
#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "test_util.h"

namespace rs::test {

struct EditorFixture {
  TempDir dir;
  AppContext app{std::make_unique<RecordingMessages>(), std::make_unique<RecordingDesktop>()};
  EditorFixture() {
    app.ws.PrepareRoot(dir.path() / "root");
    app.ws.CreateProject("测试", app.messages());
    msgs().Clear();
  }
  RecordingMessages& msgs() { return static_cast<RecordingMessages&>(app.messages()); }
  RecordingDesktop& desktop() { return static_cast<RecordingDesktop&>(*app.desktop); }
};

// Cell text by table row (row 1 = first grid row).
inline QString Cell(QTableWidget* grid, int row, int col) {
  auto* item = grid->item(row - 1, col);
  return item ? item->text() : QString();
}

inline QStringList RowTexts(QTableWidget* grid, int row) {
  QStringList out;
  for (int c = 0; c < grid->columnCount(); ++c) out << Cell(grid, row, c);
  return out;
}

// Fills rows from `firstRow` on with texts of columns 1.. (the grid grows as needed).
inline void FillRows(GridCellEditor& cells, int firstRow, const std::vector<std::vector<std::string>>& rows) {
  TextTable t = cells.Table();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = firstRow + static_cast<int>(i);
    while (t.Rows() <= r + 1) {
      t.AppendRow();
      t.NumberRow(t.Rows() - 1);
    }
    for (size_t c = 0; c < rows[i].size(); ++c) t.Set(r, static_cast<int>(c) + 1, rows[i][c]);
  }
  cells.SetTable(t);
}

inline QPoint CellCentre(QTableWidget* grid, int row, int col) {
  return grid->visualRect(grid->model()->index(row - 1, col)).center();
}

inline void ClickCell(QTableWidget* grid, int row, int col) {
  grid->scrollTo(grid->model()->index(row - 1, col));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, col));
}

inline void DoubleClickCell(QTableWidget* grid, int row, int col) {
  grid->scrollTo(grid->model()->index(row - 1, col));
  const QPoint p = CellCentre(grid, row, col);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
}

// Types a number into a cell the way a user does: select it, type on the grid
// (the edit box opens with the first character), finish with Enter.
inline void TypeIntoCell(QTableWidget* grid, QLineEdit* box, int row, int col, const QString& text) {
  ClickCell(grid, row, col);
  QTest::keyClick(grid, text.at(0).toLatin1());
  if (text.size() > 1) QTest::keyClicks(box, text.mid(1));
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace rs::test
