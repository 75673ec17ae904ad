/*
 * Builds the 断链 screen: a grid of chain breaks, one per row, loaded from the chain-break parameter
 * file, with four buttons and two help labels. Clearing, deleting and inserting rows go through
 * ConnectRowButtons. A double-click may add a row. Save commits the open cell edit and hands the
 * table, with app_.mxk, to SaveChainBreakTable.
 */
#include "screens/editors/chain_break_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/chain_break_editor.h"
#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

namespace {
using ui::Q;
}  // namespace

ChainBreakEditorScreen::ChainBreakEditorScreen(AppContext& app, QWidget* parent)
    : TableEditorScreen(app, "断链", "断链参数编辑", "是否保存修改后的【断链数据】？", parent) {
  auto* heading = Heading("断链数据录入");

  auto [command1, command2, command3, command4] =
      Buttons({{"Command1", "保存"}, {"Command2", "清空选中"}, {"Command3", "删除一行"}, {"Command4", "插入一行"}});
  auto* label2 = new QLabel(Q("说明:每行一处断链，按线路顺序输入断前桩号和断后桩号（设计桩号，单位米）。"));
  label2->setObjectName("Label2");
  auto* label3 = new QLabel(
      Q("断后桩号大于断前桩号为短链，小于为长链；长链重复段第二次出现的桩号写作 K5+060#2。"));
  label3->setObjectName("Label3");

  auto* buttons = new QHBoxLayout;
  for (auto* b : {command1, command2, command3, command4}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  layout->addWidget(label2);
  layout->addWidget(label3);

  ShowTable(LoadChainBreakTable(app_.ws.ParamFile(kChainBreakFile)), ChainBreakColumnTwips(), 1);
  grid_->setMinimumHeight(240);

  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    // The grid is rewritten only when AppendRowOnDoubleClick reports a change, so a double-click
    // that changes nothing leaves the grid as it was.
    if (AppendRowOnDoubleClick(t, row, 1, 2)) cells_->SetTable(t);
  };
  connect(command1, &QPushButton::clicked, this, [this] { Save(); });
  ConnectRowButtons(command2, command3, command4);
}

bool ChainBreakEditorScreen::Save() {
  // Unlike the alignment screen, no file path is passed here; SaveChainBreakTable receives the
  // table and app_.mxk.
  cells_->CommitEdit();
  return SaveChainBreakTable(cells_->Table(), app_.mxk, app_.messages());
}

[[maybe_unused]] static const bool registered = RegisterScreen(
    QString::fromUtf8("断链"),
    [](AppContext& app, QWidget* parent) -> QWidget* { return new ChainBreakEditorScreen(app, parent); });

}  // namespace rs
