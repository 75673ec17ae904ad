/*
 * Builds the vertical-curve editor window on the shared table-editor frame, plus a separate
 * read-only result window, and registers both forms by name. The editor loads the profile
 * parameter file into its grid and saves the grid back. It also converts design stations in column
 * 1 to continuous stations, and hands its committed grid to the result window. The result window
 * derives its values from an editor table by the traditional or the exact formula, and recomputes
 * from its own grid when the user switches formula. Opening the result form by name fills it from
 * an open editor when there is one.
 */
#include "screens/editors/profile_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/chain_break_editor.h"
#include "editors/profile_editor.h"
#include "screens/app/app_context.h"
#include "screens/app/grid_cell_editor.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

namespace {
using ui::Q;

// Local heading helper for the result window, which is not a TableEditorScreen. The label starts
// without a parent until the layout takes it.
QLabel* Heading(const char* text) {
  auto* label = ui::MakeHeading(nullptr, Q(text));
  label->setObjectName("Label1");
  return label;
}
}  // namespace

ProfileEditorScreen::ProfileEditorScreen(AppContext& app, QWidget* parent)
    : TableEditorScreen(app, "竖曲线", "竖曲线参数编辑", "是否保存修改后的【竖曲线数据】？", parent) {
  // 200 twips at 15 twips a pixel; integer division gives 13 pixels in each direction.
  move(200 / 15, 200 / 15);

  // The bindings follow the order of the pair list, so reordering the list changes which handler
  // each button gets below.
  auto [command1, command2, command3, command4, command5, result] =
      Buttons({{"Command1", "保存"}, {"Command2", "清空选中"}, {"Command3", "删除一行"}, {"Command4", "插入一行"},
               {"Command5", "查看数据"}, {"成果", "参数成果表"}});
  auto [design] = Buttons({{"设计桩号换算", "设计桩号→连续桩号"}});
  design->setToolTip(Q("表中变坡点桩号按设计桩号（断链前后的桩号）录入时，换算为参数文件所用的连续桩号"));

  auto* note = new QLabel(Q("说明：起点和终点桩号必须在直线上并且变坡点半径输入0，折点的变坡点半径输入0，"
                            "竖曲线数据库至少需要2条数据。"));
  note->setObjectName("Label2");
  note->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  for (auto* b : {command1, command2, command3, command4, command5, result, design}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TableEditorScreen::Heading("竖曲线数据录入"));
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  layout->addWidget(note);

  // Loads the profile file, applies the twip column widths and makes row 1, column 1 current, row
  // 1 being the first row under the heading row 0.
  ShowTable(LoadProfileTable(app_.ws.ParamFile(kProfileFile)), ProfileColumnTwips(), 1);
  FitGridWidth(grid_);
  grid_->setMinimumHeight(300);
  // Runs after the grid width is fixed, so the wrapped note is no wider than the grid and does not
  // widen the window.
  note->setMaximumWidth(grid_->minimumWidth());

  // The double-click works on a copy of the table, and the grid is replaced only when
  // ProfileDoubleClick reports true.
  cells_->onDoubleClick = [this](int row, int) {
    TextTable t = cells_->Table();
    if (ProfileDoubleClick(t, row)) cells_->SetTable(t);
  };
  connect(command1, &QPushButton::clicked, this, [this] { Save(); });
  ConnectRowButtons(command2, command3, command4);
  connect(command5, &QPushButton::clicked, this, [this] { app_.desktop->OpenFile(app_.ws.ParamFile(kProfileFile)); });
  connect(design, &QPushButton::clicked, this, [this] { ConvertDesignStations(); });
  connect(result, &QPushButton::clicked, this, [this] {
    // Commits the cell box first, so a value still being typed reaches the result window.
    cells_->CommitEdit();
    // ShowScreen can return null or a different widget, so the cast guards the call to Fill.
    if (auto* screen = qobject_cast<ProfileResultScreen*>(ShowScreen(app_, Q("竖曲线成果表"))))
      screen->Fill(cells_->Table());
  });
}

bool ProfileEditorScreen::Save() {
  // Without the commit, a value still in the cell box would be left out of the saved file.
  cells_->CommitEdit();
  return SaveProfileTable(cells_->Table(), app_.ws.ParamFile(kProfileFile), app_.messages());
}

void ProfileEditorScreen::ConvertDesignStations() {
  cells_->CommitEdit();
  TextTable t = cells_->Table();
  // Only column 1 holds stations here, and the grid is replaced only when the conversion returns
  // true.
  if (ConvertTableDesignStations(t, {1}, app_.mxk, app_.messages())) cells_->SetTable(t);
}

ProfileResultScreen::ProfileResultScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(Q("竖曲线成果表"));
  setWindowTitle(Q("竖曲线成果表"));
  setWindowFlag(Qt::Window);

  grid_ = new QTableWidget;
  grid_->setObjectName("Grid1");
  // The result grid is display-only, and edits are refused.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Row height is the font height plus 8 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  traditionalFormula_ = new QRadioButton(Q("传统计算"));
  traditionalFormula_->setObjectName("Option1");
  exactFormula_ = new QRadioButton(Q("精确计算"));
  exactFormula_->setObjectName("Option2");
  traditionalFormula_->setChecked(true);

  auto* options = new QHBoxLayout;
  options->addStretch(1);
  options->addWidget(traditionalFormula_);
  options->addWidget(exactFormula_);
  options->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading("竖曲线成果一览表"));
  layout->addLayout(options);
  layout->addWidget(grid_, 1);

  // Starts from the result of an empty profile table, so headers and column widths exist before
  // any Fill.
  Show(ProfileResultTable(NewProfileTable(), VcFormula::Traditional));
  FitGridWidth(grid_);
  grid_->setMinimumHeight(300);

  // toggled fires for the button turning off as well as the one turning on; the on check keeps a
  // switch to one Recompute.
  connect(traditionalFormula_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Recompute();
  });
  connect(exactFormula_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Recompute();
  });
}

void ProfileResultScreen::Fill(const TextTable& editor) {
  {
    // Both buttons stay blocked while traditional is forced, so no recompute runs on the old grid;
    // the blockers end at the closing brace.
    const QSignalBlocker block1(traditionalFormula_), block2(exactFormula_);
    traditionalFormula_->setChecked(true);
  }
  Show(ProfileResultTable(editor, VcFormula::Traditional));
}

void ProfileResultScreen::Show(const TextTable& t) {
  grid_->setColumnCount(t.Cols());
  // Row 0 of t holds the headers, so a one-row table gives zero grid rows; max keeps an empty
  // table from asking for -1.
  grid_->setRowCount(std::max(t.Rows() - 1, 0));
  QStringList headers;
  for (int c = 0; c < t.Cols(); ++c) headers << QString::fromStdString(t.At(0, c));
  grid_->setHorizontalHeaderLabels(headers);
  for (int r = 1; r < t.Rows(); ++r)
    for (int c = 0; c < t.Cols(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(t.At(r, c)));
      item->setTextAlignment(Qt::AlignCenter);
      grid_->setItem(r - 1, c, item);
    }
  // Each column gets its twip width at 15 per pixel, widened to fit its header plus 14 pixels. For
  // example, 1200 twips gives 80 pixels unless the header needs more. The twips list must have at
  // least t.Cols() entries.
  const QFontMetrics fm(grid_->horizontalHeader()->font());
  const auto& twips = ProfileResultColumnTwips();
  for (int c = 0; c < t.Cols(); ++c)
    grid_->setColumnWidth(c, std::max(twips[c] / 15, fm.horizontalAdvance(headers[c]) + 14));
}

void ProfileResultScreen::Recompute() {
  // Recomputes from what the grid shows now, not from the editor, so a formula switch still works
  // after the editor has closed.
  TextTable t = GridTable(grid_);
  ComputeProfileDerived(t, exactFormula_->isChecked() ? VcFormula::Exact : VcFormula::Traditional);
  Show(t);
}

static const bool registeredEditor = RegisterScreen(
    QString::fromUtf8("竖曲线"), [](AppContext& app, QWidget* parent) { return new ProfileEditorScreen(app, parent); });

// The result table reads the open editor's grid.
static const bool registeredResult =
    RegisterScreen(QString::fromUtf8("竖曲线成果表"), [](AppContext&, QWidget* parent) {
      // The window fills from the editor only if OpenScreen yields an open ProfileEditorScreen.
      // Otherwise it keeps the empty-table result from its constructor.
      auto* screen = new ProfileResultScreen(parent);
      if (auto* editor = qobject_cast<ProfileEditorScreen*>(OpenScreen(QString::fromUtf8("竖曲线"))))
        screen->Fill(editor->cells().Table());
      return screen;
    });

}  // namespace rs
