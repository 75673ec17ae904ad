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

  QLineEdit* lengthBox_;       // Text2: 线元长度, for 计算终点桩号
  QLineEdit* parameterBox_;    // Text3: 线元参数, for the radius and angle buttons
  QCheckBox* autoComplete_;    // Check1: 自动计算线元
  QCheckBox* exactInTurn_;     // Check2: 依次精确计算
};

}  // namespace rs
