#pragma once
// Form 断链: the station-equation editor, one break a row.
#include <QWidget>

class QTableWidget;

namespace rs {

struct AppContext;
class GridCellEditor;

class ChainBreakEditorScreen : public QWidget {
  Q_OBJECT
 public:
  ChainBreakEditorScreen(AppContext& app, QWidget* parent = nullptr);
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
