/*
 * Runs the program's main window. Every button and menu item is recorded as an Entry, and all
 * clicks go through Open. Open checks for a selected project when the entry is guarded, then opens
 * a screen by form name or a project folder. Project work goes through the workspace in app_: the
 * combo is filled from the saved list, choosing a name selects it and shows its station ranges,
 * and new and delete reload the list. A one-second timer keeps the clock current, and closing asks
 * for confirmation before closing every other screen.
 */
#include "screens/project/main_window.h"

#include <QSignalBlocker>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/selection.h"
#include "screens/app/app_context.h"
#include "screens/app/key_filter.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "version.h"

namespace rs {

namespace {

const char* const kNoProject = "请选择一个项目！";
const char* const kComboPrompt = "请选择项目！";

using ui::Q;

// The button is made without a parent; the layout that receives it gives it one.
QPushButton* MakeButton(const QString& name, const QString& caption) { return ui::MakeButton(nullptr, name, caption, 34); }

}  // namespace

MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName("线路放样");
  setWindowTitle(QStringLiteral("线路放样 ") + QStringLiteral(ROUTESTAKE_VERSION));
  BuildMenus();
  setCentralWidget(BuildCentral());

  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &MainWindow::Tick);
  timer_->start();
  // Ticking once here fills the clock at once instead of leaving it blank for the first second.
  Tick();

  // The workspace was prepared before the window opens: fill the list.
  ReloadList();
  // Setting the text already fires PrefixChanged, connected in BuildCentral, so the shown prefix
  // is also passed back to SetStationPrefix.
  prefix_->setText(Q(app_.ws.StationPrefix.empty() ? std::string("K") : app_.ws.StationPrefix));
  // The hint stays hidden until the pointer enters the prefix field; see eventFilter.
  prefixHint_->hide();
}

// ---------------------------------------------------------------------------
// Building the window

QPushButton* MainWindow::AddButton(const QString& name, const QString& caption, const QString& form, bool guarded,
                                   Folder folder) {
  QPushButton* b = MakeButton(name, caption);
  // The lambda captures an index, not a reference, because entries_ may reallocate as later
  // entries are pushed. The entry is looked up only when clicked, after all entries exist.
  const size_t index = entries_.size();
  entries_.push_back({b, form, guarded, folder});
  connect(b, &QPushButton::clicked, this, [this, index] { Open(entries_[index]); });
  return b;
}

QAction* MainWindow::AddAction(QMenu* menu, const QString& name, const QString& caption, const QString& form,
                               bool guarded, Folder folder) {
  // A null menu puts the action straight on the menu bar, as 关于 uses.
  QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
  a->setObjectName(name);
  const size_t index = entries_.size();
  entries_.push_back({a, form, guarded, folder});
  connect(a, &QAction::triggered, this, [this, index] { Open(entries_[index]); });
  return a;
}

void MainWindow::BuildMenus() {
  QMenu* menu = menuBar()->addMenu("菜单(&C)");
  menu->setObjectName("菜单");
  menu->setToolTipsVisible(true);
  AddAction(menu, "平曲线参数", "平曲线参数", "平曲线", true);
  AddAction(menu, "竖曲线参数", "竖曲线参数", "竖曲线", true);
  AddAction(menu, "横断线参数", "横断线参数", "路宽横坡", true);
  // An empty form with Folder::Params makes Open show the project's parameter folder instead of a
  // screen.
  AddAction(menu, "参数文件", "参数文件", QString(), true, Folder::Params);

  QMenu* tools = menuBar()->addMenu("工具(&G)");
  tools->setObjectName("工具");
  tools->setToolTipsVisible(true);
  AddAction(tools, "坐标正反", "坐标正反", "正反", false);
  AddAction(tools, "揪心曲线", "揪心曲线", "揪心", false);
  AddAction(tools, "曲线参数", "曲线参数", "曲参", false);
  AddAction(tools, "计算结构", "计算结构", "结构构", false);
  AddAction(tools, "计算线元", "计算线元", "单线元", false);
  AddAction(tools, "交点转线元", "交点转线元", "交点线元", false);
  AddAction(tools, "圆角弧弦高", "圆角弧弦高", "弧弦高", false);
  AddAction(tools, "圆弧坐标", "圆弧坐标", "圆弧", false);

  AddAction(nullptr, "关于", "关于(&B)", "关于", false);
}

QWidget* MainWindow::BuildCentral() {
  auto* central = new QWidget;
  auto* root = new QVBoxLayout(central);
  root->setContentsMargins(14, 12, 14, 10);
  root->setSpacing(10);

  // Project: list, new, delete, station ranges and prefix.
  auto* projectBox = new QGroupBox("项目");
  auto* pg = new QGridLayout(projectBox);
  pg->setHorizontalSpacing(8);
  auto* comboLabel = new QLabel("项目:");
  comboLabel->setObjectName("Label1");
  combo_ = new QComboBox;
  combo_->setObjectName("Combo1");
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);  // a typed name is listed only when created
  combo_->setCompleter(nullptr);                 // typed names are not completed to existing ones
  // The prompt is a hint, never a value: 新建 reads only what was typed.
  combo_->lineEdit()->setPlaceholderText(kComboPrompt);
  combo_->setMinimumContentsLength(18);
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  comboLabel->setBuddy(combo_);
  // Typed project names hold no spaces.
  InstallKeyFilter(combo_, KeyProjectName);
  if (combo_->lineEdit()) InstallKeyFilter(combo_->lineEdit(), KeyProjectName);
  connect(combo_, &QComboBox::textActivated, this, &MainWindow::SelectProject);
  pg->addWidget(comboLabel, 0, 0);
  pg->addWidget(combo_, 0, 1);
  QPushButton* newButton = MakeButton("新建项目", "新建");
  QPushButton* deleteButton = MakeButton("删除项目", "删除");
  connect(newButton, &QPushButton::clicked, this, &MainWindow::NewProject);
  connect(deleteButton, &QPushButton::clicked, this, &MainWindow::DeleteProject);
  pg->addWidget(newButton, 0, 2);
  pg->addWidget(deleteButton, 0, 3);

  auto* rangeRow = new QHBoxLayout;
  rangeRow->setSpacing(16);
  alignmentRange_ = new QLabel;
  alignmentRange_->setObjectName("PK");
  profileRange_ = new QLabel;
  profileRange_->setObjectName("SK");
  for (QLabel* l : {alignmentRange_, profileRange_}) {
    l->setMinimumWidth(190);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet("color: #1c4f8c;");
  }
  rangeRow->addWidget(alignmentRange_);
  rangeRow->addWidget(profileRange_);
  rangeRow->addStretch(1);
  prefix_ = new QLineEdit;
  prefix_->setObjectName("Text1");
  prefix_->setToolTip("桩号前缀");
  prefix_->setMaximumWidth(64);
  prefix_->setAlignment(Qt::AlignCenter);
  InstallKeyFilter(prefix_, KeyStationPrefix);
  prefix_->installEventFilter(this);  // shows Label3 while the pointer is over the field
  connect(prefix_, &QLineEdit::textChanged, this, &MainWindow::PrefixChanged);
  prefixHint_ = new QLabel("桩号前缀");
  prefixHint_->setObjectName("Label3");
  // The hint appears and disappears without moving the row.
  QSizePolicy keep = prefixHint_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  prefixHint_->setSizePolicy(keep);
  rangeRow->addWidget(prefixHint_);
  rangeRow->addWidget(prefix_);
  // The range row sits under the combo and spans columns 1 to 3, leaving column 0 for the label.
  pg->addLayout(rangeRow, 1, 1, 1, 3);
  pg->setColumnStretch(1, 1);
  root->addWidget(projectBox);

  // Screens of the selected project.
  auto* workBox = new QGroupBox("项目计算");
  auto* wg = new QGridLayout(workBox);
  const struct {
    const char* name;
    const char* form;
  } work[] = {{"线路参数", "参数"}, {"平面成图", "平面图"}, {"三维计算", "三维"}, {"结构计算", "结构"},
              {"桥梁计算", "桥梁"}, {"路基路面", "路基"},   {"反算桩号", "反算"}};
  // Buttons fill a four-column grid by row i / 4 and column i % 4. The seven work buttons take row
  // 0 and row 1, columns 0 to 2, so i is 7 when the loop ends.
  int i = 0;
  for (const auto& w : work) {
    wg->addWidget(AddButton(w.name, w.name, w.form, true), i / 4, i % 4);
    ++i;
  }
  // With i at 7, the results-folder button lands in row 1, column 3, completing the second row.
  wg->addWidget(AddButton("计算结果", "计算结果", QString(), true, Folder::Results), i / 4, i % 4);
  for (int c = 0; c < 4; ++c) wg->setColumnStretch(c, 1);
  root->addWidget(workBox);

  // The stand-alone calculators.
  auto* frame = new QGroupBox("常用计算工具");
  frame->setObjectName("Frame1");
  auto* fg = new QGridLayout(frame);
  const struct {
    const char* name;
    const char* caption;
    const char* form;
  } tools[] = {{"竖曲线1", "单条竖曲线", "单条竖曲线"}, {"平交口1", "平交路叉口", "平交口"},
               {"五金建材", "五金建材", "五金"},         {"圆弧坐标1", "圆弧坐标", "圆弧"},
               {"圆角弧弦高1", "圆角弧弦高", "弧弦高"},   {"交点转线元1", "交点转线元", "交点线元"},
               {"计算线元1", "计算线元", "单线元"},       {"计算结构1", "计算结构", "结构构"},
               {"曲线参数1", "缓和曲线A", "曲参"},         {"揪心曲线1", "揪心曲线", "揪心"},
               {"坐标正反1", "坐标正反", "正反"}};
  // The eleven calculators fill rows 0 and 1, then row 2, columns 0 to 2. They are unguarded, so
  // they open without a project.
  i = 0;
  for (const auto& t : tools) {
    fg->addWidget(AddButton(t.name, t.caption, t.form, false), i / 4, i % 4);
    ++i;
  }
  for (int c = 0; c < 4; ++c) fg->setColumnStretch(c, 1);
  root->addWidget(frame);

  auto* info = new QLabel("先在“项目”中选择或新建项目，再打开项目计算；参数表在“菜单”中录入。");
  info->setObjectName("Label2");
  info->setWordWrap(true);
  info->setStyleSheet("color: #555;");
  root->addWidget(info);

  // Clock and closing the other windows.
  auto* bottom = new QHBoxLayout;
  clock_ = new QLabel;
  clock_->setObjectName("Label4");
  bottom->addWidget(clock_);
  bottom->addStretch(1);
  QPushButton* closeAll = MakeButton("关闭窗", "关闭所有窗");
  connect(closeAll, &QPushButton::clicked, this, &MainWindow::CloseOthers);
  bottom->addWidget(closeAll);
  root->addLayout(bottom);
  root->addStretch(1);
  return central;
}

// ---------------------------------------------------------------------------
// Navigation

bool MainWindow::HasProject() {
  // A project counts as chosen only by a non-empty current project name in the workspace;
  // otherwise the prompt is shown and the caller stops.
  if (!app_.ws.CurrentProject.empty()) return true;
  app_.messages().Info(kNoProject);
  return false;
}

void MainWindow::Open(const Entry& e) {
  // The guard runs before the folder switch, so the folder entries also require a selected
  // project.
  if (e.guarded && !HasProject()) return;
  switch (e.folder) {
    case Folder::Params: app_.desktop->OpenFolder(app_.ws.ParamFolder()); return;
    case Folder::Results: app_.desktop->OpenFolder(app_.ws.ResultFolder()); return;
    case Folder::None: ShowScreen(app_, e.form); return;
  }
}

// ---------------------------------------------------------------------------
// Projects

void MainWindow::ReloadList() {
  combo_->clear();
  for (const auto& name : app_.ws.ReadProjectList()) combo_->addItem(Q(name));
  // Filling an empty list makes its first item current; nothing is chosen yet.
  combo_->setCurrentIndex(-1);
  combo_->setEditText(QString());
}

void MainWindow::SelectProject(const QString& name) {
  // SelectProjectWithRanges decides whether the name becomes the project. On failure the combo is
  // emptied, so an unselected name never stays shown.
  ProjectSelection s = SelectProjectWithRanges(app_.mxk, name.toStdString());
  if (!s.selected) {
    combo_->setCurrentIndex(-1);
    combo_->setEditText(QString());
    return;
  }
  alignmentRange_->setText(Q(s.alignmentRange));
  profileRange_->setText(Q(s.profileRange));
  // A selection made from outside the combo (start-up option) shows there too.
  if (combo_->currentText() != name) {
    // The combo's signals are blocked while it is set to match. When findText finds no such item,
    // the index becomes -1 and setEditText still shows the name.
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(combo_->findText(name));
    combo_->setEditText(name);
  }
}

void MainWindow::NewProject() {
  // The placeholder is not part of currentText, so an empty field passes an empty name to
  // CreateProject, which reports problems itself. ReloadList empties the edit text, which is why
  // the new name is put back afterwards.
  const QString name = combo_->currentText();
  if (!app_.ws.CreateProject(name.toStdString(), app_.messages())) return;
  ReloadList();
  combo_->setEditText(name);
}

void MainWindow::DeleteProject() {
  // No name is read from the combo; the workspace decides what is deleted and reports through
  // messages().
  if (!app_.ws.DeleteProject(app_.messages())) return;
  ReloadList();
}

void MainWindow::PrefixChanged(const QString& text) {
  // Setting "K" re-enters this handler with non-empty text, and that call stores "K" through
  // SetStationPrefix.
  if (text.isEmpty()) {
    prefix_->setText("K");  // comes back here with "K"
    return;
  }
  // A pasted text the prefix cannot hold is taken back.
  if (!app_.ws.SetStationPrefix(text.toStdString())) prefix_->setText(Q(app_.ws.StationPrefix));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == prefix_) {
    // Enter and Leave on the prefix field only toggle the hint. Because the hint keeps its size
    // when hidden, the row does not shift.
    if (event->type() == QEvent::Enter) prefixHint_->show();
    if (event->type() == QEvent::Leave) prefixHint_->hide();
  }
  // Events are always passed on, so the field still gets its normal handling.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Tick() {
  const QDateTime now = QDateTime::currentDateTime();
  // The locale is built once. Its dayName takes the same Monday = 1 through Sunday = 7 numbering
  // that dayOfWeek returns.
  static const QLocale chinese(QLocale::Chinese, QLocale::China);
  clock_->setText(now.toString("yyyy-MM-dd HH:mm:ss") + "  " +
                  chinese.dayName(now.date().dayOfWeek(), QLocale::LongFormat));
}

// ---------------------------------------------------------------------------
// Closing

void MainWindow::CloseOthers() {
  // Confirm returns false unless the user answers yes, and then nothing closes.
  if (!app_.messages().Confirm("是否关闭线路放样打开的所有窗体和子窗体？", "所以窗体关闭提示", MsgButtons::YesNo))
    return;
  CloseAllScreens(this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window is hidden while the farewell prompt is shown. If the answer is no, it is shown
  // again and the ignored event keeps the program running.
  hide();
  if (!app_.messages().Confirm("感谢使用线路放样，祝您工作顺利！\n确定要退出线路放样吗？", "退出提示", MsgButtons::YesNo,
                               MsgIcon::Information)) {
    show();
    event->ignore();
    return;
  }
  // The other screens are closed before the close is accepted.
  CloseAllScreens(this);
  event->accept();
}

namespace {
const bool registered =
    RegisterScreen("线路放样", [](AppContext& app, QWidget* parent) -> QWidget* { return new MainWindow(app, parent); });
}  // namespace

}  // namespace rs
