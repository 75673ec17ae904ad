/*
 * Builds the plan-drawing window: a road width field, three text-height lists, three mark options,
 * draw, view and folder buttons, and a progress area. Draw gathers the fields into a
 * PlanDrawingInput and runs DrawPlan against a Cad bound to the app's drawing. Progress steps pass
 * through a throttle to the bar and labels, while BatchWindow's Busy and CancelRequested let the
 * run be stopped. The range label is filled once, when the window is built. The form registers
 * under 平面图.
 */
#include "screens/plan/plan_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/formats.h"
#include "drawing/cad.h"
#include "plan/plan_drawing.h"
#include "screens/app/app_context.h"
#include "screens/app/batch_window.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {

using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;

namespace {

// An editable list of text heights from `first` to `last`, showing `current`.
QComboBox* HeightList(QWidget* parent, const char* name, int first, int last, int current) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // Items run from first to last inclusive; 1 to 6 gives six entries. Because the list is
  // editable, a typed value is read as well.
  for (int h = first; h <= last; ++h) box->addItem(QString::number(h));
  box->setCurrentText(QString::number(current));
  return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(name);
  // Every option starts checked.
  box->setChecked(true);
  return box;
}

}  // namespace

PlanScreen::PlanScreen(AppContext& app, QWidget* parent) : BatchWindow(parent), app_(app) {
  setObjectName("平面图");
  setWindowTitle("线路平面图");
  auto* root = new QVBoxLayout(this);
  root->addWidget(ui::MakeHeading(this, "线路平面图绘制"));
  rangeLabel_ = MakeLabel(this, "", "Label19");
  root->addWidget(rangeLabel_);

  auto* fields = new QFormLayout;
  roadWidth_ = ui::MakeField(this, "LK", KeyUnsigned);
  fields->addRow(MakeLabel(this, "单幅路宽:"), roadWidth_);
  root->addLayout(fields);

  auto* fonts = new QGroupBox("字体大小", this);
  auto* fg = new QFormLayout(fonts);
  // Default heights are 4, 5 and 3, each inside its list's range.
  textHeights_[0] = HeightList(fonts, "ZT1", 1, 6, 4);
  textHeights_[1] = HeightList(fonts, "ZT2", 3, 7, 5);
  textHeights_[2] = HeightList(fonts, "ZT3", 2, 5, 3);
  fg->addRow(MakeLabel(fonts, "特殊桩"), textHeights_[0]);
  fg->addRow(MakeLabel(fonts, "公里标"), textHeights_[1]);
  fg->addRow(MakeLabel(fonts, "百米桩"), textHeights_[2]);
  root->addWidget(fonts);

  auto* checks = new QHBoxLayout;
  options_[0] = Check(this, "Check1", "十米桩");
  options_[1] = Check(this, "Check2", "特殊桩");
  options_[2] = Check(this, "Check3", "线元表");
  for (auto* c : options_) checks->addWidget(c);
  checks->addStretch(1);
  root->addLayout(checks);

  auto* buttons = new QHBoxLayout;
  auto* draw = MakeButton(this, "平面图绘制", "平面图绘制");
  auto* view = MakeButton(this, "查看平面图", "查看平面图");
  auto* folder = MakeButton(this, "查看文件夹", "查看文件夹");
  for (auto* b : {draw, view, folder}) buttons->addWidget(b);
  root->addLayout(buttons);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  // A range of 0 to 1 at value 0 shows an empty bar until the first step sets the real total.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  root->addWidget(progress_);
  auto* labels = new QHBoxLayout;
  percentLabel_ = MakeLabel(this, "", "Label2");
  countLabel_ = MakeLabel(this, "", "Label3");
  labels->addWidget(percentLabel_);
  labels->addWidget(countLabel_);
  labels->addStretch(1);
  root->addLayout(labels);
  statusLabel_ = MakeLabel(this, "", "Label4");
  statusLabel_->setWordWrap(true);
  statusLabel_->setMinimumWidth(380);
  root->addWidget(statusLabel_);
  root->addStretch(1);

  connect(draw, &QPushButton::clicked, this, [this] { Draw(); });
  connect(view, &QPushButton::clicked, this, [this] { ViewPlan(); });
  connect(folder, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });

  rangeLabel_->setText(Q(PlanRangeLabel(app_.mxk, app_.messages())));
}

PlanDrawingInput PlanScreen::Input() const {
  PlanDrawingInput in;
  // Each value is read as text and converted with TextToNumber, so typed heights count the same as
  // picked ones.
  in.width = TextToNumber(roadWidth_->text().toStdString());
  in.specialHeight = TextToNumber(textHeights_[0]->currentText().toStdString());
  in.kmHeight = TextToNumber(textHeights_[1]->currentText().toStdString());
  in.hundredHeight = TextToNumber(textHeights_[2]->currentText().toStdString());
  in.tenMetre = options_[0]->isChecked();
  in.special = options_[1]->isChecked();
  in.table = options_[2]->isChecked();
  return in;
}

void PlanScreen::ShowProgress(const ProgressStep& step) {
  // A total of 0 or less would give an empty range; 0 maps to a range of 0 to 1 instead.
  progress_->setRange(0, step.total > 0 ? step.total : 1);
  progress_->setValue(step.done);
  percentLabel_->setText(Q(PercentText(step.done, step.total, 1)));
  countLabel_->setText(Q(CountText(step.done, step.total)));
  statusLabel_->setText(Q(step.detail));
}

void PlanScreen::Draw() {
  // Esc or closing the window stops the drawing.
  Busy busy(this);
  // The Cad works on the application's drawing and reports through the same message sink.
  Cad cad(&app_.drawing, app_.messages());
  // Shown a few times a second and at the end of each pass: a long route has
  // thousands of marks.
  ThrottledProgress progress([this](const ProgressStep& step) { ShowProgress(step); });
  // The progress handle is given CancelRequested(), which ties the run to the window's cancel
  // request.
  PlanDrawingResult r = DrawPlan(app_.mxk, cad, app_.messages(), Input(), progress.Handle(CancelRequested()));
  // Flush shows the last step, which the throttle may have held back.
  progress.Flush();
  // Both checks run, so if both flags are set, the time label written second is what stays shown.
  if (r.cancelled) statusLabel_->setText("绘图已取消");
  if (r.drawn) statusLabel_->setText(Q(r.timeLabel));
}

void PlanScreen::ViewPlan() {
  // Opens the plan drawing found in the workspace without drawing it again.
  Cad cad(&app_.drawing, app_.messages());
  OpenPlanDrawing(cad, app_.messages(), app_.ws);
}

namespace {
[[maybe_unused]] const bool registered = RegisterScreen("平面图", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new PlanScreen(app, parent);
});
}  // namespace

}  // namespace rs
