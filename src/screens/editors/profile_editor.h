#pragma once
// Form 竖曲线: the vertical-curve editor, and form 竖曲线成果表: its result table.
#include <QWidget>

#include "editors/text_table.h"
#include "screens/editors/table_editor.h"

class QRadioButton;
class QTableWidget;

namespace rs {

class ProfileEditorScreen : public TableEditorScreen {
  Q_OBJECT
 public:
  ProfileEditorScreen(AppContext& app, QWidget* parent = nullptr);

 private:
  bool Save() override;
  // The station column typed in design stations (a design document's
  // profile), converted to continuous stations in the grid after a question.
  void ConvertDesignStations();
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
  QRadioButton* traditionalFormula_;  // Option1: 传统计算, parabolic curves
  QRadioButton* exactFormula_;        // Option2: 精确计算, circular curves
};

}  // namespace rs
