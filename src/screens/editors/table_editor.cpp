/*
 * Implements the shared editor frame. The constructor names the window, creates the grid and its
 * cell box, and wraps them in a GridCellEditor that subclasses reach through cells_. Row
 * operations go through Edit: it commits pending input, changes a copy of the table and shows the
 * result. Closing commits the cell box, then asks the close question, which may call the
 * subclass's Save.
 */
#include "screens/editors/table_editor.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "screens/app/widgets.h"

namespace rs {

// Adds the widths of all columns, the vertical scroll bar and both frame borders. For example,
// columns of 80 and 120 pixels, a 17-pixel bar and a 1-pixel frame give 80+120+17+2 = 219.
void FitGridWidth(QTableWidget* grid) {
  int width = 0;
  for (int c = 0; c < grid->columnCount(); ++c) width += grid->columnWidth(c);
  grid->setMinimumWidth(width + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth());
}

TableEditorScreen::TableEditorScreen(AppContext& app, const char* form, const char* title,
                                     const char* closeQuestion, QWidget* parent)
    : QWidget(parent), app_(app), closeQuestion_(closeQuestion) {
  setObjectName(ui::Q(form));
  setWindowTitle(ui::Q(title));
  setWindowFlag(Qt::Window);
  grid_ = new QTableWidget;
  grid_->setObjectName("Grid1");
  auto* box = new QLineEdit;
  box->setObjectName("Text1");
  // cells_ is set before any subclass constructor body runs, so subclasses can use it straight
  // away.
  cells_ = new GridCellEditor(grid_, box);
}

QLabel* TableEditorScreen::Heading(const char* text) {
  QLabel* label = ui::MakeHeading(this, ui::Q(text));
  label->setObjectName("Label1");
  return label;
}

QPushButton* TableEditorScreen::Button(const char* name, const char* caption) {
  auto* b = new QPushButton(ui::Q(caption));
  b->setObjectName(name);
  return b;
}

void TableEditorScreen::ShowTable(const TextTable& table, const std::vector<int>& twips, int currentCol) {
  cells_->SetTable(table);
  cells_->SetColumnTwips(twips);
  cells_->SetCurrent(1, currentCol);
}

TextTable TableEditorScreen::CommittedTable() {
  // The commit makes sure a value still being typed is part of the returned table.
  cells_->CommitEdit();
  return cells_->Table();
}

void TableEditorScreen::ShowEdited(const TextTable& t) { cells_->SetTable(t); }

void TableEditorScreen::ConnectRowButtons(QPushButton* clear, QPushButton* remove, QPushButton* insert) {
  connect(clear, &QPushButton::clicked, this, [this] { cells_->ClearSelected(); });
  // Remove and insert are optional, and a null button is simply not connected.
  if (remove)
    connect(remove, &QPushButton::clicked, this,
            [this] { Edit([this](TextTable& t) { DeleteTableRow(t, cells_->SelectedRow()); }); });
  if (insert)
    connect(insert, &QPushButton::clicked, this,
            [this] { Edit([this](TextTable& t) { InsertTableRow(t, cells_->SelectedRow()); }); });
}

void TableEditorScreen::closeEvent(QCloseEvent* event) {
  // Commits first, so the save behind the question sees the last typed value. When
  // ConfirmCloseWithSave returns false, the close is ignored and the edits stay in the grid.
  cells_->CommitEdit();
  if (!ConfirmCloseWithSave(app_.messages(), closeQuestion_, [this] { return Save(); })) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace rs
