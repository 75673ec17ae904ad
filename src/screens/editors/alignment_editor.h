#pragma once
// Form 平曲线: the horizontal alignment editor.
#include "screens/editors/table_editor.h"

class QCheckBox;
class QLineEdit;

namespace rs {

class AlignmentEditorScreen : public TableEditorScreen {
  Q_OBJECT
 public:
  AlignmentEditorScreen(AppContext& app, QWidget* parent = nullptr);

 private:
  bool Save() override;

  QLineEdit* text2_;
  QLineEdit* text3_;
  QCheckBox* check1_;
  QCheckBox* check2_;
};

}  // namespace rs
