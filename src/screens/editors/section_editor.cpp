#include "screens/editors/section_editor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/chain_break_editor.h"
#include "editors/section_editor.h"
#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

namespace {
using ui::Q;
}  // namespace

SectionEditorScreen::SectionEditorScreen(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(Q("路宽横坡"));
  setWindowTitle(Q("横断面宽度横坡参数编辑"));
  setWindowFlag(Qt::Window);

  auto* heading = ui::MakeHeading(this, Q("路面宽度和横坡数据录入"));
  heading->setObjectName("Label1");

  grid_ = new QTableWidget;
  grid_->setObjectName("Grid1");
  auto* box = new QLineEdit;
  box->setObjectName("Text1");
  cells_ = new GridCellEditor(grid_, box);
  cells_->pasteSkipColumns = SectionSpacerColumns();

  auto button = [](const char* name, const char* caption) {
    auto* b = new QPushButton(Q(caption));
    b->setObjectName(name);
    return b;
  };
  auto* command1 = button("Command1", "保存");
  auto* command2 = button("Command2", "清空选中");
  auto* command3 = button("Command3", "删除一行");
  auto* command4 = button("Command4", "插入一行");
  auto* command5 = button("Command5", "查看文件");
  auto* design = button("设计桩号换算", "设计桩号→连续桩号");
  design->setToolTip(Q("表中桩号按设计桩号（断链前后的桩号）录入时，换算为参数文件所用的连续桩号"));
  auto* label2 = new QLabel(Q("说明:横坡模块和宽度模块相对应,横坡值内高外低为负,即中桩向边桩为下坡方向。"));
  label2->setObjectName("Label2");
  auto* label3 = new QLabel(Q("例如:-2表示标准横坡2%,边桩比设计中桩低。内高外低5%横坡输入-5:内低外高4%输入4。"));
  label3->setObjectName("Label3");

  auto* buttons = new QHBoxLayout;
  for (auto* b : {command1, command2, command3, command4, command5, design}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  layout->addWidget(label2);
  layout->addWidget(label3);

  cells_->SetTable(LoadSectionTable(app_.ws.ParamFolder()));
  cells_->SetColumnTwips(SectionColumnTwips());
  cells_->SetCurrent(1, 2);
  int width = 0;
  for (int c = 0; c < grid_->columnCount(); ++c) width += grid_->columnWidth(c);
  grid_->setMinimumWidth(width + grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth());
  grid_->setMinimumHeight(380);

  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    if (SectionDoubleClick(t, row)) cells_->SetTable(t);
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
  connect(command4, &QPushButton::clicked, this, [this, edit] {
    const int row = cells_->CornerRow2() > 0 ? cells_->CornerRow2() : cells_->SelectedRow();
    const int col = cells_->CornerRow2() > 0 ? cells_->CornerCol2() : cells_->SelectedCol();
    edit([this](TextTable& t) { InsertTableRow(t, cells_->SelectedRow()); });
    cells_->SetCurrent(row, col);
  });
  connect(command5, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ParamFolder()); });
  // The four blocks' station columns typed in design stations, converted after a question.
  connect(design, &QPushButton::clicked, this, [this] {
    cells_->CommitEdit();
    TextTable t = cells_->Table();
    std::vector<int> stations;
    for (const SectionBlock& b : SectionBlocks()) stations.push_back(b.stationCol);
    if (ConvertTableDesignStations(t, stations, app_.mxk, app_.messages())) cells_->SetTable(t);
  });
}

bool SectionEditorScreen::Save() {
  cells_->CommitEdit();
  return SaveSectionTable(cells_->Table(), app_.ws.ParamFolder(), app_.messages());
}

void SectionEditorScreen::closeEvent(QCloseEvent* event) {
  cells_->CommitEdit();
  if (!ConfirmCloseWithSave(app_.messages(), "是否保存修改后的【路面宽度和横坡数据】？", [this] { return Save(); })) {
    event->ignore();
    return;
  }
  event->accept();
}

static const bool registered = RegisterScreen(QString::fromUtf8("路宽横坡"), [](AppContext& app, QWidget* parent) {
  return new SectionEditorScreen(app, parent);
});

}  // namespace rs
