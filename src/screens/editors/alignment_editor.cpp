/*
 * Builds the 平曲线 screen: a grid of horizontal alignment elements loaded from the alignment
 * parameter file, plus a length box, a parameter box, two option checkboxes and eleven buttons.
 * Most buttons wrap a function from editors/alignment_editor.h in Edit. They pass it the table
 * together with the selected row, the text in a box, the checkbox states read at click time,
 * app_.mxk and the message sink. The calculations live in those functions, not here. Save and
 * 计算起点角 first commit any cell still being edited, so the table they read includes it.
 */
#include "screens/editors/alignment_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/alignment_editor.h"
#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "screens/app/key_filter.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

namespace {
using ui::Q;

// Shown beneath the controls, one label per entry, in this order.
const char* const kHelpLines[] = {
    "说明:1.方位角角度输入格式为D.MMSS；半径左负右正，直线为0",
    "2.√【自动计算线元】当本条线元7要素齐全可双击下一行自动计算其数据",
    "3.×【依次精确计算】当某条线元有手动输入已知数据，则不根据上条线元数据推算覆盖",
    "4.当本行有起点桩号或者已知上条终点桩号，输入长度点击【计算终点桩号】",
    "5.当已知本行起终点桩号和其中一个半径，输入线元参数A，点击【计算小/大半径】可得未知半经",
    "6.自动不勾，输入第一行全部要素和以下每条终点桩号、半径，可手动点【计算】计算其他数据",
    "7.【计算起点角】当输入第一行起点桩号、终点桩号、起点X、起点Y、起点半径、终点半径以及",
    "   第二行起点X、起点Y，点击按钮可跳转到揪心曲线，计算起点方位角",
    "8.【A】点击可跳转到→缓和曲线参数计算",
};
}  // namespace

AlignmentEditorScreen::AlignmentEditorScreen(AppContext& app, QWidget* parent)
    : TableEditorScreen(app, "平曲线", "平曲线参数编辑", "是否保存修改后的【平曲线数据】？", parent) {
  auto* title = Heading("平曲线线元法数据录入");

  lengthBox_ = new QLineEdit;
  lengthBox_->setObjectName("Text2");
  InstallKeyFilter(lengthBox_, KeyUnsigned);
  parameterBox_ = new QLineEdit;
  parameterBox_->setObjectName("Text3");
  InstallKeyFilter(parameterBox_, KeyUnsigned);
  autoComplete_ = new QCheckBox(Q("自动计算线元"));
  autoComplete_->setObjectName("Check1");
  // Both boxes are read on every click rather than cached, so toggling them takes effect at the
  // next calculation.
  autoComplete_->setChecked(true);
  exactInTurn_ = new QCheckBox(Q("依次精确计算"));
  exactInTurn_->setObjectName("Check2");
  exactInTurn_->setChecked(false);

  // The structured binding takes the buttons by position, so the names on the left must stay in
  // the same order as the list passed to Buttons.
  auto [command1, command2, command3, command4, command5, command6, command7, command8, command9, command10,
        command11] = Buttons({{"Command1", "保存"}, {"Command2", "计算"}, {"Command3", "删除一行"},
                              {"Command4", "插入一行"}, {"Command5", "查看数据"}, {"Command6", "计算终点桩号"},
                              {"Command7", "计算小半径"}, {"Command8", "计算大半径"}, {"Command9", "计算起点角"},
                              {"Command10", "A"}, {"Command11", "清空选中"}});

  auto* fields = new QHBoxLayout;
  auto* label2 = new QLabel(Q("线元长度"));
  label2->setBuddy(lengthBox_);
  auto* label3 = new QLabel(Q("线元参数"));
  label3->setBuddy(parameterBox_);
  fields->addWidget(label2);
  fields->addWidget(lengthBox_);
  fields->addWidget(command6);
  fields->addSpacing(16);
  fields->addWidget(label3);
  fields->addWidget(parameterBox_);
  fields->addWidget(command7);
  fields->addWidget(command8);
  fields->addWidget(command10);
  fields->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(autoComplete_);
  buttons->addWidget(exactInTurn_);
  buttons->addSpacing(16);
  // 清空选中 (Command11) sits between 插入一行 and 查看数据 in the bar, so the bar's order is not the numeric
  // order of the object names.
  for (auto* b : {command1, command2, command3, command4, command11, command5, command9}) buttons->addWidget(b);
  buttons->addStretch(1);

  auto* help = new QVBoxLayout;
  help->setSpacing(2);
  for (const char* line : kHelpLines) help->addWidget(new QLabel(Q(line)));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(grid_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->addLayout(help);

  // Loading: the file's rows, or a new empty file.
  ShowTable(LoadAlignmentTable(app_.ws.ParamFile(kAlignmentFile)), AlignmentColumnTwips(), 1);
  FitGridWidth(grid_);
  grid_->setMinimumHeight(380);

  // The column is ignored. AlignmentDoubleClick edits a copy of the table, and the whole copy is
  // then written back to the grid.
  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    AlignmentDoubleClick(t, row, autoComplete_->isChecked(), app_.mxk, app_.messages());
    cells_->SetTable(t);
  };

  connect(command1, &QPushButton::clicked, this, [this] { Save(); });
  connect(command2, &QPushButton::clicked, this, [this] {
    Edit([this](TextTable& t) {
      CompleteAlignmentTable(t, autoComplete_->isChecked(), exactInTurn_->isChecked(), app_.mxk, app_.messages());
    });
  });
  connect(command3, &QPushButton::clicked, this,
          [this] { Edit([this](TextTable& t) { AlignmentDeleteRow(t, cells_->SelectedRow()); }); });
  connect(command4, &QPushButton::clicked, this, [this] {
    Edit([this](TextTable& t) { AlignmentInsertRow(t, cells_->SelectedRow(), autoComplete_->isChecked()); });
  });
  // This opens the file on disk, so grid edits not yet saved do not appear in it.
  connect(command5, &QPushButton::clicked, this,
          [this] { app_.desktop->OpenFile(app_.ws.ParamFile(kAlignmentFile)); });
  connect(command6, &QPushButton::clicked, this, [this] {
    Edit([this](TextTable& t) {
      AlignmentEndStationFromLength(t, cells_->SelectedRow(), lengthBox_->text().toStdString(), app_.messages());
    });
  });
  // The selector tells AlignmentSpiralRadius which radius to find: 1 for 计算小半径 and 2 for 计算大半径.
  // The selected row and the parameter text are read when the button is clicked.
  auto radius = [this](int selector) {
    Edit([this, selector](TextTable& t) {
      AlignmentSpiralRadius(t, cells_->SelectedRow(), parameterBox_->text().toStdString(), selector, app_.mxk,
                            app_.messages());
    });
  };
  connect(command7, &QPushButton::clicked, this, [radius] { radius(1); });
  connect(command8, &QPushButton::clicked, this, [radius] { radius(2); });
  connect(command9, &QPushButton::clicked, this, [this] {
    // Commits the cell being typed into, so AlignmentTwoPointSpiral sees its text.
    cells_->CommitEdit();
    const TwoPointSpiralTexts s = AlignmentTwoPointSpiral(cells_->Table());
    // Nothing is copied if the 揪心 screen cannot be shown. Each value is matched to a child widget
    // by object name, and names with no matching widget are skipped.
    QWidget* screen = ShowScreen(app_, Q("揪心"));
    if (!screen) return;
    const std::pair<const char*, const std::string*> fields[] = {{"X1", &s.x1}, {"Y1", &s.y1}, {"R1", &s.r1},
                                                                 {"X2", &s.x2}, {"Y2", &s.y2}, {"R2", &s.r2},
                                                                 {"L", &s.l}};
    for (const auto& [name, text] : fields)
      if (auto* w = screen->findChild<QWidget*>(name)) w->setProperty("text", Q(*text));
  });
  // This only opens the 曲参 screen and passes it no values.
  connect(command10, &QPushButton::clicked, this, [this] { ShowScreen(app_, Q("曲参")); });
  // Only the clear button goes through ConnectRowButtons. Deleting and inserting rows use the
  // alignment-specific functions wired above.
  ConnectRowButtons(command11);
}

bool AlignmentEditorScreen::Save() {
  // Commits the open cell edit first; without it, text still being typed would be left out of the
  // saved table.
  cells_->CommitEdit();
  return SaveAlignmentTable(cells_->Table(), app_.ws.ParamFile(kAlignmentFile), app_.messages());
}

// Registers the factory under "平曲线" during static initialisation, before any screen is requested
// by that name.
static const bool registered = RegisterScreen(QString::fromUtf8("平曲线"), [](AppContext& app, QWidget* parent) {
  return new AlignmentEditorScreen(app, parent);
});

}  // namespace rs
