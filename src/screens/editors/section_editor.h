#pragma once
// Form 路宽横坡: the width and slope editor of the four cross-section tables.
#include "screens/editors/table_editor.h"

namespace rs {

class SectionEditorScreen : public TableEditorScreen {
  Q_OBJECT
 public:
  SectionEditorScreen(AppContext& app, QWidget* parent = nullptr);

 private:
  bool Save() override;
};

}  // namespace rs
