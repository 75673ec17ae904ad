#include "screens/editors/chain_break_editor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

ChainBreakEditorScreen::ChainBreakEditorScreen(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(Q("断链"));
  setWindowTitle(Q("断链参数编辑"));
  setWindowFlag(Qt::Window);

  auto* heading = ui::MakeHeading(this, Q("断链数据录入"));
  heading->setObjectName("Label1");

  grid_ = new QTableWidget;
  grid_->setObjectName("Grid1");
  auto* box = new QLineEdit;
  box->setObjectName("Text1");
  cells_ = new GridCellEditor(grid_, box);

  auto button = [](const char* name, const char* caption) {
    auto* b = new QPushButton(Q(caption));
    b->setObjectName(name);
    return b;
  };
  auto* command1 = button("Command1", "保存");
  auto* command2 = button("Command2", "清空选中");
  auto* command3 = button("Command3", "删除一行");
  auto* command4 = button("Command4", "插入一行");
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

  cells_->SetTable(LoadChainBreakTable(app_.ws.ParamFile(kChainBreakFile)));
  cells_->SetColumnTwips(ChainBreakColumnTwips());
  cells_->SetCurrent(1, 1);
  grid_->setMinimumHeight(240);

  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    if (AppendRowOnDoubleClick(t, row, 1, 2)) cells_->SetTable(t);
  };
  auto edit = [this](auto fn) {
    cells_->CommitEdit();
    TextTable t = cells_->Table();
    fn(t);
    cells_->SetTable(t);
  };
  connect(command1, &QPushButton::clicked, this, [this] { Save(); });
  connect(command2, &QPushButton::clicked, this, [this] { cells_->ClearSelected(); });
  connect(command3, &QPushButton::clicked, this,
          [this, edit] { edit([this](TextTable& t) { DeleteTableRow(t, cells_->SelectedRow()); }); });
  connect(command4, &QPushButton::clicked, this,
          [this, edit] { edit([this](TextTable& t) { InsertTableRow(t, cells_->SelectedRow()); }); });
}

bool ChainBreakEditorScreen::Save() {
  cells_->CommitEdit();
  return SaveChainBreakTable(cells_->Table(), app_.mxk, app_.messages());
}

void ChainBreakEditorScreen::closeEvent(QCloseEvent* event) {
  cells_->CommitEdit();
  if (app_.messages().Confirm("是否保存修改后的【断链数据】？", "保存修改提示", MsgButtons::YesNo) && !Save()) {
    event->ignore();  // the data stays on screen when it could not be saved
    return;
  }
  event->accept();
}

[[maybe_unused]] static const bool registered = RegisterScreen(
    QString::fromUtf8("断链"),
    [](AppContext& app, QWidget* parent) -> QWidget* { return new ChainBreakEditorScreen(app, parent); });

}  // namespace rs
