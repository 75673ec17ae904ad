#pragma once
// Form 竖曲线: the vertical-curve editor, and form 竖曲线成果表: its result table.
#include <QWidget>

#include "editors/text_table.h"

class QRadioButton;
class QTableWidget;

namespace rs {

struct AppContext;
class GridCellEditor;

class ProfileEditorScreen : public QWidget {
  Q_OBJECT
 public:
  ProfileEditorScreen(AppContext& app, QWidget* parent = nullptr);
  GridCellEditor& cells() { return *cells_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Save();
  template <typename Fn>
  void Edit(Fn fn);
  // The station column typed in design stations (a design document's
  // profile), converted to continuous stations in the grid after a question.
  void ConvertDesignStations();

  AppContext& app_;
  QTableWidget* grid_;
  GridCellEditor* cells_;
};

class ProfileResultScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileResultScreen(QWidget* parent = nullptr);
  // Fills the table from the editor's grid as it stands, by the traditional formula.
  void Fill(const TextTable& editor);

 private:
  void Show(const TextTable& t);
  void Recompute();

  QTableWidget* grid_;
  QRadioButton* option1_;
  QRadioButton* option2_;
};

}  // namespace rs
