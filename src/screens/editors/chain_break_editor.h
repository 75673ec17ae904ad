#pragma once
// Form 断链: the station-equation editor, one break a row.
#include "screens/editors/table_editor.h"

namespace rs {

class ChainBreakEditorScreen : public TableEditorScreen {
  Q_OBJECT
 public:
  ChainBreakEditorScreen(AppContext& app, QWidget* parent = nullptr);

 private:
  bool Save() override;
};

}  // namespace rs
