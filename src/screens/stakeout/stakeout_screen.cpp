/*
 * Builds the 三维 window, which computes set-out points of the project in app_.mxk in four ways: a
 * single design station with step buttons, a batch run to a result file with an optional point
 * file, a batch drawing through Cad, and a stake list read from a workbook. Build creates and
 * wires the controls, and Open then fills the option, the range label and the batch ends from the
 * project's common station range. Each action rereads the station equation, so changes to the
 * project show up without reopening the window. ShowPoint records shown_ and shownText_, and Step
 * reads them back so that a station keeps its pass while its text is unchanged. Batch and Draw
 * both resolve their ends through RunEnds and report through ShowProgress and EndLabels.
 */
#include "screens/stakeout/stakeout_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/station_equation.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/point_format.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "stakeout/stake_drawing.h"
#include "stakeout/stake_list.h"

namespace rs {
namespace {

// Message shown by Single, Step and Batch when Option() returns 0.
constexpr const char* kNoOption = "坐标、高程、三维计算至少要选择一个！";

using ui::Q;
using ui::S;
// Every numeric field is read through this helper, which converts the field's text with
// TextToNumber.
double N(const QLineEdit* e) { return TextToNumber(S(e)); }

}  // namespace

// Build must run before Open, because Open writes into the widgets that Build creates.
StakeoutScreen::StakeoutScreen(AppContext& app, QWidget* parent) : BatchWindow(parent), app_(app) {
  setObjectName("三维");
  setWindowTitle("线路放样--三维计算");
  Build();
  Open();
}

void StakeoutScreen::Build() {
  using ui::AddField;
  using ui::MakeButton;
  using ui::MakeLabel;
  auto* top = new QVBoxLayout(this);

  rangeLabel_ = MakeLabel(this, "", "Label13");
  rangeLabel_->setAlignment(Qt::AlignCenter);
  QFont f = rangeLabel_->font();
  f.setBold(true);
  rangeLabel_->setFont(f);
  top->addWidget(rangeLabel_);

  auto* choices = new QGroupBox(this);
  auto* c = new QHBoxLayout(choices);
  coordOption_ = new QRadioButton("坐标计算", choices);
  elevationOption_ = new QRadioButton("高程计算", choices);
  threeDOption_ = new QRadioButton("三维计算", choices);
  coordOption_->setObjectName("Option1");
  elevationOption_->setObjectName("Option2");
  threeDOption_->setObjectName("Option3");
  auto* group = new QButtonGroup(this);
  // Ids start at 1, so a group id equals the value Option() returns and the StakeMode value it is
  // cast to: 1 coordinates, 2 elevation, 3 both.
  int id = 1;
  for (auto* o : {coordOption_, elevationOption_, threeDOption_}) {
    group->addButton(o, id++);
    c->addWidget(o);
  }
  c->addStretch();
  edgeElevation_ = new QCheckBox("边桩高程", choices);
  edgeElevation_->setObjectName("Check2");
  labelStations_ = new QCheckBox("标注桩号", choices);
  labelStations_->setObjectName("Check1");
  c->addWidget(edgeElevation_);
  c->addWidget(labelStations_);
  top->addWidget(choices);

  auto* single = new QGroupBox(this);
  auto* g = new QGridLayout(single);
  station_ = AddField(g, 0, 0, "PPP", "所求桩号", KeySigned);
  offset_ = AddField(g, 0, 2, "DDD", "边    距", KeySigned);
  angle_ = AddField(g, 1, 0, "ZJJ", "转    角", KeySigned);
  stationStep_ = AddField(g, 1, 2, "PP", "桩号间距", KeySigned);
  resultX_ = AddField(g, 2, 0, "XX", "X  坐  标", KeySigned);
  resultY_ = AddField(g, 2, 2, "YY", "Y  坐  标", KeySigned);
  resultZ_ = AddField(g, 3, 0, "ZZ", "Z  高  程", KeySigned);
  resultAzimuth_ = AddField(g, 3, 2, "MM", "切线方位角", KeySigned);
  angle_->setText("90");
  stationStep_->setText("10");
  auto* singleButtons = new QHBoxLayout;
  auto* one = MakeButton(single, "单点计算", "单点计算(&A)");
  auto* prev = MakeButton(single, "上一桩号", "上一桩号(&S)");
  auto* next = MakeButton(single, "下一桩号", "下一桩号(&Z)");
  for (auto* b : {one, prev, next}) singleButtons->addWidget(b);
  g->addLayout(singleButtons, 4, 0, 1, 4);
  top->addWidget(single);

  auto* batch = new QGroupBox(this);
  auto* b = new QGridLayout(batch);
  batchFrom_ = AddField(b, 0, 0, "Text1", "起点桩号", KeySigned);
  batchTo_ = AddField(b, 0, 2, "Text2", "终点桩号", KeySigned);
  batchOffset_ = AddField(b, 1, 0, "Text3", "边    距", KeySigned);
  batchStep_ = AddField(b, 1, 2, "Text4", "桩号间距", KeySigned);
  batchStep_->setText("10");
  auto* batchButtons = new QHBoxLayout;
  auto* run = MakeButton(batch, "批量计算", "批量计算(&D)");
  auto* draw = MakeButton(batch, "批量成图", "批量成图(&T)");
  auto* excel = MakeButton(batch, "表格批量", "Excel批量计算");
  for (auto* w : {run, draw, excel}) batchButtons->addWidget(w);
  pointFormat_ = MakePointFormatBox(batch);
  batchButtons->addWidget(pointFormat_);
  b->addLayout(batchButtons, 2, 0, 1, 4);
  progress_ = new QProgressBar(batch);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  // A maximum of 1 and a value of 0 show an empty bar until the first progress step sets the real
  // total.
  progress_->setMaximum(1);
  progress_->setValue(0);
  b->addWidget(progress_, 3, 0, 1, 4);
  percentLabel_ = MakeLabel(batch, "", "Label15");
  countLabel_ = MakeLabel(batch, "", "Label16");
  runLabel_ = MakeLabel(batch, "", "Label17");
  startLabel_ = MakeLabel(batch, "", "Label18");
  endLabel_ = MakeLabel(batch, "", "Label19");
  statusLabel_ = MakeLabel(batch, "", "Label20");
  b->addWidget(percentLabel_, 4, 0, 1, 2);
  b->addWidget(countLabel_, 4, 2, 1, 2);
  b->addWidget(runLabel_, 5, 0, 1, 4);
  b->addWidget(startLabel_, 6, 0, 1, 2);
  b->addWidget(endLabel_, 6, 2, 1, 2);
  b->addWidget(statusLabel_, 7, 0, 1, 4);
  // Where the stake list's workbook went.
  listFile_ = MakeLabel(batch, "", "表格文件");
  listFile_->setWordWrap(true);
  listFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  b->addWidget(listFile_, 8, 0, 1, 4);
  top->addWidget(batch);

  auto* bottom = new QHBoxLayout;
  auto* view = MakeButton(this, "查看文件", "查看文件(&E)");
  auto* quit = MakeButton(this, "退出", "退出(&Q)");
  bottom->addStretch();
  bottom->addWidget(view);
  bottom->addWidget(quit);
  top->addLayout(bottom);

  listDialog_ = new QFileDialog(this, "选择项目文件");
  listDialog_->setObjectName("BDP");
  listDialog_->setFileMode(QFileDialog::ExistingFile);
  listDialog_->setNameFilters({"批量正算文件Excel2003(*.xls)", "批量正算文件Exxel2007(*.xlsx)"});

  // An old result never stands beside new input.
  for (QLineEdit* input : {station_, offset_, angle_})
    connect(input, &QLineEdit::textEdited, this, [this] { ClearResults(); });
  // The edge-elevation choice changes the computed point, so it also clears the shown results.
  connect(edgeElevation_, &QCheckBox::toggled, this, [this] { ClearResults(); });
  // idToggled fires for the button turned off as well as the one turned on, so the `on` test makes
  // OnOption run once per change.
  connect(group, &QButtonGroup::idToggled, this, [this](int which, bool on) {
    if (on) OnOption(which);
  });
  connect(one, &QPushButton::clicked, this, [this] { Single(); });
  connect(prev, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Step(1); });
  connect(run, &QPushButton::clicked, this, [this] { Batch(); });
  connect(draw, &QPushButton::clicked, this, [this] { Draw(); });
  connect(excel, &QPushButton::clicked, this, [this] { ExcelList(); });
  connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
  connect(quit, &QPushButton::clicked, this, [this] {
    if (app_.messages().Confirm("你确定要退出本应用程序吗？如果退出，请保存好数据哦", "提示", MsgButtons::OkCancel))
      close();
  });
}

void StakeoutScreen::Open() {
  // The option is checked after the result fields are set up, because checking it emits idToggled
  // and so runs OnOption(1), which disables resultZ_.
  edgeElevation_->setChecked(true);
  for (auto* e : {resultX_, resultY_, resultZ_, resultAzimuth_}) ui::SetResultField(e);
  coordOption_->setChecked(true);
  Mxk& m = app_.mxk;
  // The common start and end stations read below are only current after RefreshRanges.
  m.RefreshRanges();
  // No problem text is asked for here; an unsound break file is reported later, when an action
  // calls Stations.
  const StationEquation eq = ProjectStationEquation(m, nullptr);
  if (eq.Empty()) {
    rangeLabel_->setText(LabelText(RangeLabel(m, app_.ws.StationPrefix, true)));
    batchFrom_->setText(Q(FormatGeneral(CeilTen(m.CommonStartStation))));
    batchTo_->setText(Q(FormatGeneral(FloorTen(m.CommonEndStation))));
    return;
  }
  // With station equations the range and the batch ends are design stations.
  const std::string& prefix = app_.ws.StationPrefix;
  // The continuous ends are turned into design stations, so both the label and the batch fields
  // speak design stations.
  const DesignStation a = eq.ToDesign(m.CommonStartStation), b = eq.ToDesign(m.CommonEndStation);
  rangeLabel_->setText(LabelText("【平竖：" + eq.Text(a, prefix, true) + "～" + eq.Text(b, prefix, true) + "】"));
  batchFrom_->setText(Q(FormatGeneral(CeilTen(a.station))));
  batchTo_->setText(Q(FormatGeneral(FloorTen(b.station))));
}

// Fills eq from the project. When ProjectStationEquation reports a problem, the problem is shown
// as an error and the caller must stop.
bool StakeoutScreen::Stations(StationEquation& eq) {
  std::string problem;
  eq = ProjectStationEquation(app_.mxk, &problem);
  if (!problem.empty()) app_.messages().Error(problem);
  return problem.empty();
}

void StakeoutScreen::ClearResults() {
  for (auto* e : {resultX_, resultY_, resultZ_, resultAzimuth_}) e->clear();
}

void StakeoutScreen::OnOption(int option) {
  ClearResults();
  // Option 1 gives plan only, option 2 elevation only, option 3 both; for example, option 2
  // disables the angle, X, Y and azimuth fields and leaves Z enabled.
  const bool plan = option != 2, elevation = option != 1;
  for (auto* e : {angle_, resultX_, resultY_, resultAzimuth_}) e->setEnabled(plan);
  resultZ_->setEnabled(elevation);
}

int StakeoutScreen::Option() const {
  if (coordOption_->isChecked()) return 1;
  if (elevationOption_->isChecked()) return 2;
  if (threeDOption_->isChecked()) return 3;
  return 0;
}

void StakeoutScreen::Single() {
  const int option = Option();
  if (option == 0) {
    app_.messages().Info(kNoOption, "提示");
    return;
  }
  // The station typed is a design station; a long chain's stretch asks which
  // pass, and the second is written into the field ("690#2").
  StationEquation eq;
  if (!Stations(eq)) return;
  const std::string typed = S(station_);
  const auto d = ChooseFieldStation(eq, typed, app_.messages(), app_.ws.StationPrefix);
  if (!d) return;
  // The mark is only appended when the chosen pass is the second one and the typed text did not
  // already say so, which keeps the mark from being written twice.
  if (d->second && !DesignStationOrNumber(typed).second)
    station_->setText(Q(FormatGeneral(d->station)) + kSecondOccurrenceMark);
  ShowPoint(eq, *d);
}

void StakeoutScreen::ShowPoint(const StationEquation& eq, DesignStation d) {
  const int option = Option();
  // shownText_ is read after Single may have rewritten the field, so Step compares against the
  // text that is actually displayed.
  shown_ = d;
  shownText_ = station_->text();
  // The mode is the option cast to StakeMode, and the point is computed at the continuous station
  // that eq maps the design station to.
  auto r = ComputeStakePoint(app_.mxk, static_cast<StakeMode>(option), eq.ToContinuous(d).station, N(offset_),
                             N(angle_), edgeElevation_->isChecked());
  // Fields that the mode does not compute keep their cleared text, because OnOption emptied them
  // when the option changed.
  if (option != 2) {
    resultX_->setText(Q(r.x));
    resultY_->setText(Q(r.y));
    resultAzimuth_->setText(Q(r.azimuth));
  }
  if (option != 1) resultZ_->setText(Q(r.z));
}

void StakeoutScreen::Step(int direction) {
  StationEquation eq;
  if (!Stations(eq)) return;
  // The station the step starts from keeps the pass it was last computed in
  // while its text is unchanged; a station typed in a long chain's stretch
  // asks once. The step stops at each break and walks a long chain's stretch
  // on both passes, so the station it lands on knows its pass.
  std::optional<DesignStation> from;
  // Any edit to the field breaks the match with shownText_, so an edited station is resolved
  // afresh and may ask which pass is meant.
  if (shown_ && station_->text() == shownText_)
    from = shown_;
  else
    from = ChooseFieldStation(eq, S(station_), app_.messages(), app_.ws.StationPrefix);
  if (!from) return;
  // The signed step is the direction times the step field; for example, step 10 and direction -1
  // move 10 back. The step is bounded by the project's common range.
  const auto to =
      StepDesignStation(eq, *from, direction * N(stationStep_), app_.mxk.CommonStartStation, app_.mxk.CommonEndStation);
  if (!to) return;
  // The field moves even when no option is chosen. Because shown_ is then not updated, the next
  // step resolves the new text again.
  station_->setText(Q(FormatGeneral(to->station)) + (to->second ? kSecondOccurrenceMark : ""));
  if (Option() == 0) {
    app_.messages().Info(kNoOption, "提示");
    return;
  }
  ShowPoint(eq, *to);
}

void StakeoutScreen::ShowProgress(int done, int total, const QString& percent) {
  // The maximum is set before the value, so the value always lies within the bar's range.
  progress_->setMaximum(total);
  progress_->setValue(done);
  percentLabel_->setText(percent);
  countLabel_->setText(Q(CountText(done, total)));
}

bool StakeoutScreen::RunEnds(StationRun& run) {
  // The numbers are taken as typed. Without a station equation they are used as they stand.
  run = {N(batchFrom_), N(batchTo_), N(batchStep_)};
  StationEquation eq;
  if (!Stations(eq)) return false;
  if (eq.Empty()) return true;
  // Each end may ask which pass is meant; a refused choice for either end cancels the whole run.
  const auto from = ChooseDesignStation(eq, run.from, app_.messages(), app_.ws.StationPrefix);
  if (!from) return false;
  const auto to = ChooseDesignStation(eq, run.to, app_.messages(), app_.ws.StationPrefix);
  if (!to) return false;
  run.fromSecond = from->second;
  run.toSecond = to->second;
  return true;
}

void StakeoutScreen::EndLabels(const StationRun& run, double last, const QDateTime& start,
                               const QElapsedTimer& timer) {
  const std::string& prefix = app_.ws.StationPrefix;
  // The equation is reread without problem text, because RunEnds has already checked it.
  const StationEquation eq = ProjectStationEquation(app_.mxk, nullptr);
  // The first station is written from its own number and pass, and the last from the station
  // number the run returned, formatted by eq.Format.
  runLabel_->setText(Q("[" + eq.Text({run.from, run.fromSecond}, prefix) + "--" + eq.Format(last, prefix) + "]"));
  startLabel_->setText("开始时间:" + DateTimeText(start));
  endLabel_->setText("结束时间:" + DateTimeText(QDateTime::currentDateTime()));
  statusLabel_->setText(ElapsedText(timer));
}

void StakeoutScreen::Batch() {
  const int option = Option();
  if (option == 0) {
    app_.messages().Info(kNoOption, "提示");
    return;
  }
  // Busy stays in scope for the whole method, early returns included.
  Busy busy(this);
  // The clock starts before RunEnds, so the elapsed time also covers any pass dialogs that RunEnds
  // opens.
  const QDateTime start = QDateTime::currentDateTime();
  QElapsedTimer timer;
  timer.start();
  StakeBatchInput in;
  if (!RunEnds(in.run)) return;
  in.offset = N(batchOffset_);
  in.mode = static_cast<StakeMode>(option);
  in.edgeElevation = edgeElevation_->isChecked();
  // Coordinates show one decimal, padded; elevations two and 3D three.
  ThrottledProgress progress([&](const ProgressStep& step) {
    ShowProgress(step.done, step.total,
                 Q(option == 1 ? PercentText(step.done, step.total, 1)
                               : PercentText(step.done, step.total, option == 2 ? 2 : 3, PercentForm::Plain)));
  });
  // Coordinates also go to a point file when a format is chosen (the
  // elevation mode has none).
  const auto format = ChosenPointFormat(pointFormat_);
  std::vector<FieldPoint> points;
  // The points vector is only attached when a format is chosen and the mode is not elevation;
  // RunStakeBatch fills it through in.points.
  if (format && in.mode != StakeMode::Elevation) in.points = &points;
  // CancelRequested lets the run stop early; r.cancelled and r.completed then tell the two
  // outcomes apart.
  auto r = RunStakeBatch(app_.mxk, app_.messages(), in, progress.Handle(CancelRequested()));
  // Flush runs before the result labels are set, so a step still held by the throttle is handled
  // first.
  progress.Flush();
  if (r.cancelled) statusLabel_->setText("批量已取消");
  // The file written, also when the run stopped early with the rows before.
  if (r.written) listFile_->setText("批量计算结果：" + Q(PathToUtf8(r.file)));
  // The run range and the times are only shown when the run finished; a cancelled run keeps its
  // cancel text.
  if (r.written && r.completed) EndLabels(in.run, r.lastStation, start, timer);
  if (r.written && in.points) {
    // When the point file is written, its path replaces the batch file's path in listFile_.
    if (auto file = WritePointsBeside(r.file, points, *format, app_.messages()))
      listFile_->setText("点文件：" + Q(PathToUtf8(*file)));
  }
}

void StakeoutScreen::Draw() {
  Busy busy(this);
  const QDateTime start = QDateTime::currentDateTime();
  QElapsedTimer timer;
  timer.start();
  StakeDrawingInput in;
  // Draw has no option check; it reads only the run, the offset and the label choice.
  if (!RunEnds(in.run)) return;
  in.offset = N(batchOffset_);
  in.labels = labelStations_->isChecked();
  Cad cad(&app_.drawing, app_.messages());
  const StationEquation drawEq = ProjectStationEquation(app_.mxk, nullptr);
  // Pass 1 computes ("算"), pass 2 labels ("图"); the labelling pass shows its first station at once.
  ThrottledProgress progress([&](const ProgressStep& step) {
    ShowProgress(step.done, step.total, Q(PercentText(step.done, step.total, 2)));
    // The prefix character tells the pass: 算 while computing, 图 while labelling.
    statusLabel_->setText((step.pass == 1 ? "算" : "图") + Q(drawEq.Format(step.station, app_.ws.StationPrefix)));
  });
  auto r = RunStakeDrawing(app_.mxk, cad, app_.messages(), in, progress.Handle());
  progress.Flush();
  // When nothing was drawn, the labels are left alone and no message is shown.
  if (!r.drawn) return;
  EndLabels(in.run, r.lastStation, start, timer);
  app_.messages().Info("批量展图已经完毕，请自行查看！", "提示");
}

void StakeoutScreen::ExcelList() {
  app_.messages().Info(kStakeListHint, "数据提示");
  // The dialog opens in the current project's folder.
  const QString file = ChooseFile(listDialog_, Q(PathToUtf8(app_.ws.ProjectFolder(app_.ws.CurrentProject))));
  // Only a name that IsStakeListFileName accepts goes on; any other result returns silently.
  if (!IsStakeListFileName(file.toStdString())) return;
  Busy busy(this);
  auto r = RunStakeList(app_.mxk, app_.messages(), PathFromUtf8(file.toStdString()));
  if (!r.saved) return;
  listFile_->setText("Excel计算结果：" + Q(PathToUtf8(*r.saved)));
  app_.desktop->OpenFile(*r.saved);
}

namespace {
// Registers the screen at static initialisation under the same key that the constructor sets as
// the object name.
[[maybe_unused]] const bool registered = RegisterScreen("三维", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new StakeoutScreen(app, parent);
});
}  // namespace

}  // namespace rs
