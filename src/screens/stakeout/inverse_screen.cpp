/*
 * Computes the station and offset of measured points on the project alignment. A point can be
 * typed in, picked from a loaded point file, or the whole file can run as a batch or be plotted
 * into the drawing. Loading fills the combo with the file's raw lines and points_ with the parsed
 * points, and choosing a line copies its coordinates into the X and Y fields. The one-character
 * decimals field sets decimals_, which the single and batch computations both use. Batch and plot
 * run under a Busy guard with throttled progress.
 */
#include "screens/stakeout/inverse_screen.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/station_equation.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "stakeout/point_plot.h"

namespace rs {
namespace {

using ui::Q;
using ui::S;

const char* const kPointFileHint =
    "反算坐标txt文本、dat数据格式如下:     \r\n"
    "序号,(编码),Y,X,Z            \r\n"
    "序号,(编码),Y,X,Z            \r\n"
    "序号,(编码),Y,X,Z            \r\n"
    "   ";

}  // namespace

InverseScreen::InverseScreen(AppContext& app, QWidget* parent) : BatchWindow(parent), app_(app) {
  setObjectName("反算");
  setWindowTitle("反算桩号");
  Build();
  // The result fields exist only after Build has created them.
  ui::SetResultField(resultStation_);
  ui::SetResultField(resultOffset_);
  // Build sets "3" before connecting the field's handler, so decimals_ is read from the field
  // here.
  decimals_ = InverseDecimals(S(decimalsField_));
}

void InverseScreen::Build() {
  using ui::AddField;
  using ui::MakeButton;
  using ui::MakeLabel;
  auto* top = new QVBoxLayout(this);
  auto* title = ui::MakeHeading(this, "反算桩号");
  title->setObjectName("Label9");
  top->addWidget(title);

  auto* list = new QHBoxLayout;
  pointList_ = new QComboBox(this);
  pointList_->setObjectName("Combo1");
  pointList_->setMinimumWidth(360);
  pointList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  pointPosition_ = MakeLabel(this, "", "Label5");
  pointPosition_->setMinimumWidth(90);
  list->addWidget(pointList_, 1);
  list->addWidget(pointPosition_);
  top->addLayout(list);

  auto* fields = new QGroupBox(this);
  auto* g = new QGridLayout(fields);
  pointX_ = AddField(g, 0, 0, "UU", "坐标X", KeySigned);
  pointY_ = AddField(g, 0, 2, "VV", "坐标Y", KeySigned);
  resultStation_ = AddField(g, 1, 0, "KK", "桩号K");
  resultOffset_ = AddField(g, 1, 2, "DD", "边距D");
  decimalsField_ = AddField(g, 2, 0, "Text1", "反算保留小数位数", KeySigned);
  decimalsField_->setText("3");
  decimalsField_->setMaximumWidth(60);
  top->addWidget(fields);

  auto* buttons = new QHBoxLayout;
  auto* one = MakeButton(this, "单点反算", "单点反算");
  auto* open = MakeButton(this, "打开", "打开");
  auto* batch = MakeButton(this, "批量反算", "批量反算");
  auto* plot = MakeButton(this, "展点", "展点");
  auto* view = MakeButton(this, "查看", "查看");
  auto* quit = MakeButton(this, "退出", "退出(&Q)");
  for (auto* b : {one, open, batch, plot, view, quit}) buttons->addWidget(b);
  top->addLayout(buttons);

  auto* p = new QGridLayout;
  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  progress_->setMaximum(1);
  progress_->setValue(0);
  percentLabel_ = MakeLabel(this, "", "Label6");
  countLabel_ = MakeLabel(this, "", "Label7");
  statusLabel_ = MakeLabel(this, "", "Label8");
  p->addWidget(progress_, 0, 0, 1, 2);
  p->addWidget(percentLabel_, 1, 0);
  p->addWidget(countLabel_, 1, 1);
  p->addWidget(statusLabel_, 2, 0, 1, 2);
  top->addLayout(p);

  pointFileDialog_ = new QFileDialog(this, "选择项目文件");
  pointFileDialog_->setObjectName("DKBC");
  pointFileDialog_->setFileMode(QFileDialog::ExistingFile);
  pointFileDialog_->setNameFilters({"测量数据文件(*.dat)", "文本文件(*.txt)", "点文件(*.csv *.xml)"});

  // Load blocks this signal while refilling the list and calls Choose itself.
  connect(pointList_, &QComboBox::currentIndexChanged, this, [this](int i) { Choose(i); });
  connect(decimalsField_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Only the first character is kept; typing "12" leaves "1", and decimals_ is then taken from
    // "1".
    if (t.size() > 1) {
      decimalsField_->setText(t.left(1));  // runs this handler again with the one character
      return;
    }
    decimals_ = InverseDecimals(t.toStdString());
  });
  // An old result never stands beside new coordinates.
  for (QLineEdit* input : {pointX_, pointY_})
    connect(input, &QLineEdit::textEdited, this, [this] { ClearResults(); });
  connect(one, &QPushButton::clicked, this, [this] { Single(); });
  connect(open, &QPushButton::clicked, this, [this] { Load(); });
  connect(batch, &QPushButton::clicked, this, [this] { Batch(); });
  connect(plot, &QPushButton::clicked, this, [this] { Plot(); });
  connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void InverseScreen::ClearResults() {
  resultStation_->clear();
  resultOffset_->clear();
}

void InverseScreen::Choose(int index) {
  ClearResults();
  if (index < 0) return;
  // A line reads 序号,(编码),Y,X,Z, so field 3 is X and field 2 is Y. In "1,A,500.0,300.0,10", X is
  // 300.0 and Y is 500.0. A missing field gives an empty text.
  const QStringList f = pointList_->itemText(index).split(',');
  pointX_->setText(f.value(3));
  pointY_->setText(f.value(2));
  // The position is one-based; index 0 of 5 lines shows "1/5".
  pointPosition_->setText(QString::number(index + 1) + "/" + QString::number(pointList_->count()));
}

void InverseScreen::Single() {
  // Only empty fields are rejected here; any other text goes to TextToNumber.
  if (pointX_->text().isEmpty() || pointY_->text().isEmpty()) {
    app_.messages().Error("反算的坐标数据为空！", "错误提示");
    return;
  }
  // On a project with station equations the station shown is the design one.
  std::string problem;
  // A non-empty problem means the project's station equation could not be built, and nothing is
  // computed.
  const StationEquation eq = ProjectStationEquation(app_.mxk, &problem);
  if (!problem.empty()) {
    app_.messages().Error(problem);
    return;
  }
  auto r = InvertPoint(app_.mxk, TextToNumber(S(pointX_)), TextToNumber(S(pointY_)), decimals_, eq);
  if (!r.found) {
    // No station and offset rather than K0+000 / 0 for a point off the route.
    resultStation_->setText(Q(kAlignmentOutOfRange));
    resultOffset_->clear();
    app_.messages().Error("该坐标点在平曲线范围内找不到垂足，无法反算桩号，请检查坐标！", "错误提示");
    return;
  }
  resultStation_->setText(Q(r.station));
  resultOffset_->setText(Q(r.offset));
}

void InverseScreen::Load() {
  app_.messages().Info(kPointFileHint, "数据提示");
  // The dialog opens on the current project's folder. A cancelled dialog returns an empty name,
  // which goes through the same format check.
  const QString file = ChooseFile(pointFileDialog_, Q(PathToUtf8(app_.ws.ProjectFolder(app_.ws.CurrentProject))));
  if (!IsPointFileName(file.toStdString())) {
    app_.messages().Show({"不支持的文件格式，只支持txt、dat、csv、xml格式数据！", "警告", MsgIcon::Critical, MsgButtons::Ok});
    return;
  }
  PointFile pf = ReadPointFile(PathFromUtf8(file.toStdString()));
  if (!pf.ok) {
    // A reader that fails without its own message gets a generic one naming the file.
    app_.messages().Error(pf.error.empty() ? "无法读取文件：" + file.toStdString() : pf.error);
    return;
  }
  QStringList items;
  items.reserve(static_cast<qsizetype>(pf.lines.size()));
  for (const auto& line : pf.lines) items << Q(line);
  {
    // While signals are blocked, clearing and refilling do not call Choose once per change.
    QSignalBlocker block(pointList_);
    pointList_->clear();
    pointList_->addItems(items);
  }
  points_ = std::move(pf.points);
  pointPosition_->clear();
  ClearResults();
  // Adding items to the emptied combo already made index 0 current while signals were blocked.
  // setCurrentIndex(0) therefore emits nothing, so Choose is called directly. An empty file leaves
  // no line chosen.
  if (!items.isEmpty()) {
    pointList_->setCurrentIndex(0);
    Choose(0);
  }
}

void InverseScreen::ShowProgress(int done, int total) {
  // The status shows the latest finished point, points_[done - 1]; done = 1 shows the first point.
  progress_->setMaximum(total);
  progress_->setValue(done);
  percentLabel_->setText(Q(PercentText(done, total, 1)));
  countLabel_->setText(Q(CountText(done, total)));
  const MeasuredPoint& p = points_[static_cast<size_t>(done - 1)];
  statusLabel_->setText(QString::number(done) + ":" + Q(FormatGeneral(p.x)) + "," + Q(FormatGeneral(p.y)) + "," +
                   Q(FormatGeneral(p.z)));
}

void InverseScreen::Batch() {
  // The guard lasts for the whole batch, so the window refuses to close until the batch returns.
  Busy busy(this);
  QElapsedTimer timer;
  timer.start();
  ThrottledProgress progress([this](const ProgressStep& step) { ShowProgress(step.done, step.total); });
  // The batch polls CancelRequested through the handle to learn whether the user asked to stop.
  auto r = RunInverseBatch(app_.mxk, app_.messages(), points_, decimals_, progress.Handle(CancelRequested()));
  // Flushing shows the final row even when the throttle held it back.
  progress.Flush();
  if (r.cancelled) statusLabel_->setText("批量已取消");
  // When no table was written, the status keeps the cancel text or the last point.
  if (!r.written) return;
  statusLabel_->setText(ElapsedText(timer));
  app_.messages().Info(InverseBatchSummary(r), "提示");
}

void InverseScreen::Plot() {
  Busy busy(this);
  QElapsedTimer timer;
  timer.start();
  ThrottledProgress progress([this](const ProgressStep& step) { ShowProgress(step.done, step.total); });
  Cad cad(&app_.drawing, app_.messages());
  PointPlotHooks hooks;
  hooks.progress = progress.Handle();
  // The plotted hook runs when plotting ends: it shows the last progress row, then the elapsed
  // time.
  hooks.plotted = [&] {
    progress.Flush();
    statusLabel_->setText(ElapsedText(timer));
  };
  PlotPoints(app_.ws, cad, app_.messages(), points_, hooks);
}

namespace {
// Registers the factory under the form name 反算, which ShowScreen uses to open this screen.
[[maybe_unused]] const bool registered = RegisterScreen("反算", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new InverseScreen(app, parent);
});
}  // namespace

}  // namespace rs
