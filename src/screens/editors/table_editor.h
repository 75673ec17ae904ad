#pragma once
// The frame every parameter-table editor shares: a window named after its
// form, the heading Label1, the grid Grid1 edited through the cell box Text1,
// named buttons, table operations shown as they complete, and the closing
// question that saves.
#include <QWidget>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "editors/text_table.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rs {

struct AppContext;
class GridCellEditor;

// Makes a grid at least as wide as all its columns, so every column shows
// without scrolling sideways.
void FitGridWidth(QTableWidget* grid);

class TableEditorScreen : public QWidget {
  Q_OBJECT
 public:
  GridCellEditor& cells() { return *cells_; }

 protected:
  // `form` is the object name; `closeQuestion` is asked on closing: Yes
  // saves, No closes, Esc keeps the editor open with its edits.
  TableEditorScreen(AppContext& app, const char* form, const char* title, const char* closeQuestion,
                    QWidget* parent);

  // The bold heading line "Label1".
  QLabel* Heading(const char* text);
  // Buttons (object name, caption), in order.
  template <std::size_t N>
  std::array<QPushButton*, N> Buttons(const std::pair<const char*, const char*> (&buttons)[N]) {
    std::array<QPushButton*, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = Button(buttons[i].first, buttons[i].second);
    return out;
  }
  // Shows the table with its column widths and makes (1, currentCol) current.
  void ShowTable(const TextTable& table, const std::vector<int>& twips, int currentCol);
  // Runs an operation on the grid's table and shows the result.
  template <typename Fn>
  void Edit(Fn fn) {
    TextTable t = CommittedTable();
    fn(t);
    ShowEdited(t);
  }
  // The buttons every editor has: "清空选中", and (when given) "删除一行" and
  // "插入一行" as plain row operations at the selected row.
  void ConnectRowButtons(QPushButton* clear, QPushButton* remove = nullptr, QPushButton* insert = nullptr);

  // Writes the grid to its file; false (with its message shown) when refused.
  virtual bool Save() = 0;
  void closeEvent(QCloseEvent* event) override;

  AppContext& app_;
  QTableWidget* grid_;
  GridCellEditor* cells_;

 private:
  QPushButton* Button(const char* name, const char* caption);
  TextTable CommittedTable();
  void ShowEdited(const TextTable& t);
  const char* closeQuestion_;
};

}  // namespace rs
