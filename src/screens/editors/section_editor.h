#pragma once
// Form 路宽横坡: the width and slope editor of the four cross-section tables.
#include <QWidget>

class QTableWidget;

namespace rs {

struct AppContext;
class GridCellEditor;

class SectionEditorScreen : public QWidget {
  Q_OBJECT
 public:
  SectionEditorScreen(AppContext& app, QWidget* parent = nullptr);
  GridCellEditor& cells() { return *cells_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Save();

  AppContext& app_;
  QTableWidget* grid_;
  GridCellEditor* cells_;
};

}  // namespace rs
