/*
 * Builds the width-and-slope editor on the shared table frame. It loads the section tables from
 * the parameter folder into one grid and saves that grid back to the folder. One button converts
 * the station column of every block from design to continuous stations. Pasting skips the spacer
 * columns between blocks, and the insert button puts the cursor back where it was. The form
 * registers under 路宽横坡.
 */
#include "screens/editors/section_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

SectionEditorScreen::SectionEditorScreen(AppContext& app, QWidget* parent)
    : TableEditorScreen(app, "路宽横坡", "横断面宽度横坡参数编辑", "是否保存修改后的【路面宽度和横坡数据】？", parent) {
  auto* heading = Heading("路面宽度和横坡数据录入");
  // Pasted values step over the spacer columns, so a pasted block lands only in data columns.
  cells_->pasteSkipColumns = SectionSpacerColumns();

  auto [command1, command2, command3, command4, command5] =
      Buttons({{"Command1", "保存"}, {"Command2", "清空选中"}, {"Command3", "删除一行"}, {"Command4", "插入一行"},
               {"Command5", "查看文件"}});
  auto [design] = Buttons({{"设计桩号换算", "设计桩号→连续桩号"}});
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

  // Row 1, column 2 starts current.
  ShowTable(LoadSectionTable(app_.ws.ParamFolder()), SectionColumnTwips(), 2);
  FitGridWidth(grid_);
  grid_->setMinimumHeight(380);

  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    if (SectionDoubleClick(t, row)) cells_->SetTable(t);
  };
  connect(command1, &QPushButton::clicked, this, [this] { Save(); });
  // No insert button is passed here; command4 gets its own handler below so that it can restore
  // the cursor.
  ConnectRowButtons(command2, command3);
  // Inserting keeps the selected cell current.
  connect(command4, &QPushButton::clicked, this, [this] {
    // When a range corner is set (CornerRow2 above 0), the cursor goes back to that corner after
    // the insert; otherwise it goes back to the selected cell.
    const int row = cells_->CornerRow2() > 0 ? cells_->CornerRow2() : cells_->SelectedRow();
    const int col = cells_->CornerRow2() > 0 ? cells_->CornerCol2() : cells_->SelectedCol();
    Edit([this](TextTable& t) { InsertTableRow(t, cells_->SelectedRow()); });
    // Runs after Edit has replaced the table, and puts the cursor back on the cell captured before
    // the change.
    cells_->SetCurrent(row, col);
  });
  connect(command5, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ParamFolder()); });
  // The four blocks' station columns typed in design stations, converted after a question.
  connect(design, &QPushButton::clicked, this, [this] {
    cells_->CommitEdit();
    TextTable t = cells_->Table();
    std::vector<int> stations;
    // Gathers the station column of each block, so one conversion call covers all the blocks.
    for (const SectionBlock& b : SectionBlocks()) stations.push_back(b.stationCol);
    if (ConvertTableDesignStations(t, stations, app_.mxk, app_.messages())) cells_->SetTable(t);
  });
}

bool SectionEditorScreen::Save() {
  cells_->CommitEdit();
  return SaveSectionTable(cells_->Table(), app_.ws.ParamFolder(), app_.messages());
}

static const bool registered = RegisterScreen(QString::fromUtf8("路宽横坡"), [](AppContext& app, QWidget* parent) {
  return new SectionEditorScreen(app, parent);
});

}  // namespace rs
