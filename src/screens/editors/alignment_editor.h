#pragma once
// Form 平曲线: the horizontal alignment editor.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace rs {

struct AppContext;
class GridCellEditor;

class AlignmentEditorScreen : public QWidget {
  Q_OBJECT
 public:
  AlignmentEditorScreen(AppContext& app, QWidget* parent = nullptr);
  GridCellEditor& cells() { return *cells_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Save();
  // Runs an operation on the grid's table and shows the result.
  template <typename Fn>
  void Edit(Fn fn);

  AppContext& app_;
  QTableWidget* grid_;
  QLineEdit* text2_;
  QLineEdit* text3_;
  QCheckBox* check1_;
  QCheckBox* check2_;
  GridCellEditor* cells_;
};

}  // namespace rs
