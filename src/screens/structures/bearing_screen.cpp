// 支座桩基: bearing pads and pile groups of every pier drawn into the plan drawing.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "core/formats.h"
#include "core/station_equation.h"
#include "drawing/cad.h"
#include "screens/app/app_context.h"
#include "screens/app/batch_window.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/structures/structure_widgets.h"
#include "structures/bearing.h"
#include "structures/records.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;
using ui::S;
using structures_ui::SetLocked;

// A top-level window (Qt::Window) that gathers one bridge's pier range and the pad and pile-group
// parameters, keeps them in a record file and hands them to DrawBearings. The bridge screen's
// 支座垫石→ 群桩基础→ button opens it by the name it registers under at the end of this file.
class BearingScreen : public QWidget {
 public:
  BearingScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("支座桩基");
    setWindowTitle("桥梁支座垫石和群桩基础计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--桥梁支座垫石和群桩基础计算"));

    // The record row gives the project list, the label showing the selected entry's position, and
    // the label later filled with the alignment's station ranges.
    const auto records = structures_ui::AddRecordRow(this, top, "项 目", 420);
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    auto* bridge = new QGroupBox("桥梁", this);
    auto* bg = new QGridLayout(bridge);
    bridgeName_ = AddField(bg, 0, 0, "KM", "项目名称");
    firstPier_ = AddField(bg, 0, 2, "KQ", "起点桩号", KeySigned);
    lastPier_ = AddField(bg, 0, 4, "KZ", "终点桩号", KeySigned);
    pierSpacing_ = AddField(bg, 1, 2, "KJ", "墩 间 距", KeyUnsigned);
    firstSerial_ = AddField(bg, 1, 4, "KX", "起始序号", KeyUnsigned);
    lockBox_ = new QCheckBox("锁定数据", bridge);
    lockBox_->setObjectName("Check1");
    bg->addWidget(lockBox_, 1, 0, 1, 2);
    top->addWidget(bridge);

    auto* body = new QHBoxLayout;
    auto* pads = new QGroupBox("支座垫石", this);
    auto* pg = new QGridLayout(pads);
    padsBox_ = new QCheckBox("支座垫石", pads);
    padsBox_->setObjectName("Check2");
    pg->addWidget(padsBox_, 0, 0, 1, 2);
    padAngle_ = AddField(pg, 1, 0, "J1", "斜交α", KeyUnsigned);
    // Per the note below, a and b may hold several values separated by ';' with equal counts, the
    // i-th a pairing with the i-th b; this screen passes them on as raw text and does no pairing
    // check of its own.
    padOffsets_ = AddField(pg, 2, 0, "a1", "偏距a", SrFh);
    padAxisOffsets_ = AddField(pg, 3, 0, "b1", "心轴b", SrFh);
    padWidth_ = AddField(pg, 4, 0, "c1", "石宽c", KeyUnsigned);
    padLength_ = AddField(pg, 5, 0, "d1", "石长d", KeyUnsigned);
    body->addWidget(pads);

    auto* piles = new QGroupBox("群桩基础", this);
    auto* lg = new QGridLayout(piles);
    pilesBox_ = new QCheckBox("群桩基础", piles);
    pilesBox_->setObjectName("Check3");
    lg->addWidget(pilesBox_, 0, 0, 1, 2);
    pileAngle_ = AddField(lg, 1, 0, "J2", "斜交α", KeyUnsigned);
    pileOffsets_ = AddField(lg, 2, 0, "a2", "偏距a", SrFh);
    pileAxisOffsets_ = AddField(lg, 3, 0, "b2", "心轴b", SrFh);
    pileDiameter_ = AddField(lg, 4, 0, "d2", "桩径d", KeyUnsigned);
    lg->addWidget(MakeLabel(piles, "(桩直径m)"), 4, 2);
    body->addWidget(piles);

    auto* run = new QGroupBox("展图进度", this);
    auto* rg = new QGridLayout(run);
    pierStation_ = AddField(rg, 0, 0, "QZH", "桥梁桩号");
    pierCounter_ = AddField(rg, 1, 0, "QXH", "桥梁序号");
    entryCaption_ = MakeLabel(run, "垫石群基", "DZ");
    entryCounter_ = ui::MakeField(run, "DZH");
    rg->addWidget(entryCaption_, 2, 0);
    rg->addWidget(entryCounter_, 2, 1);
    body->addWidget(run);
    top->addLayout(body);
    // Both angles default to 90; a loaded record overwrites them through ApplySelected.
    padAngle_->setText("90");
    pileAngle_->setText("90");

    auto* note = MakeLabel(this,
                           "注:所有长度单位均为m；偏距a和心轴b可输入多个数值，用“;”隔开；a与b的个数必须相同，"
                           "a的第i个数与b的第i个数配对。");
    note->setWordWrap(true);
    top->addWidget(note);

    auto* buttons = new QHBoxLayout;
    auto* record = MakeButton(this, "记录数据", "记录数据");
    auto* data = MakeButton(this, "查看数据", "查看数据");
    auto* plot = MakeButton(this, "平面展图", "平面展图");
    auto* quit = MakeButton(this, "退出", "退出");
    for (auto* b : {record, data, plot, quit}) buttons->addWidget(b);
    top->addLayout(buttons);

    // Each edit of KQ rewrites the 桥梁桩号 progress box from it, so the box shows the start station
    // text before any run. Because this is connected before the record load, a record that fills
    // KQ updates it too.
    connect(firstPier_, &QLineEdit::textChanged, this,
            [this] { pierStation_->setText(Q(FieldStationText(S(firstPier_), "K"))); });
    // The member boxes were built with nullptr because the line edits did not exist yet; they are
    // rebuilt here around KQ and KZ.
    firstPass_ = structures_ui::DesignStationBox(firstPier_);
    lastPass_ = structures_ui::DesignStationBox(lastPier_);
    connect(lockBox_, &QCheckBox::toggled, this, [this] { LockClick(); });

    // Screen load.
    for (QLineEdit* e : {pierStation_, pierCounter_, entryCounter_}) ui::SetResultField(e);
    // The screen opens locked with both parts drawn. LockClick is also called directly, so every
    // field's lock state is set whether or not toggled fired.
    lockBox_->setChecked(true);
    LockClick();
    padsBox_->setChecked(true);
    pilesBox_->setChecked(true);
    // The caption lists the station ranges of the loaded alignment in app_.mxk.
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    // The list is filled before the currentIndexChanged connection below, so this first load
    // reaches ApplySelected only through the callback given to LoadRecordList.
    LoadList(0);

    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(record, &QPushButton::clicked, this, [this] {
      // Only a successful append reloads the list, with an index past the old last entry; on
      // failure the list and fields stay as they were.
      if (AppendBearingRecord(app_.ws, Fields(), app_.messages())) LoadList(combo_->count() + 1);
    });
    connect(data, &QPushButton::clicked, this, [this] {
      // EnsureFile runs first so there is a file to open even before the first record is written.
      const auto file = app_.ws.ParamFile(kBearingRecordFile);
      EnsureFile(file);
      app_.desktop->OpenFile(file);
    });
    connect(plot, &QPushButton::clicked, this, [this] { Plot(); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  // Locks or frees every input box from the 锁定数据 box. The bridge group passes !locked as the third
  // SetLocked argument, while the pad and pile boxes always pass true, so the two groups differ
  // only in that flag.
  void LockClick() {
    const bool locked = lockBox_->isChecked();
    for (QLineEdit* e : {bridgeName_, firstPier_, lastPier_, pierSpacing_, firstSerial_}) SetLocked(e, locked, !locked);
    for (QLineEdit* e : {padAngle_, padOffsets_, padAxisOffsets_, padWidth_, padLength_, pileAngle_, pileOffsets_,
                         pileAxisOffsets_, pileDiameter_})
      SetLocked(e, locked, true);
  }

  // Copies the fourteen input boxes as raw, unparsed text. The two part check boxes are not part
  // of the struct; Plot passes them to DrawBearings separately.
  BearingFields Fields() const {
    BearingFields f;
    f.bridgeName = S(bridgeName_), f.firstPierStation = S(firstPier_), f.lastPierStation = S(lastPier_),
    f.pierSpacing = S(pierSpacing_), f.firstSerial = S(firstSerial_);
    f.padAngle = S(padAngle_), f.padOffsets = S(padOffsets_), f.padAxisOffsets = S(padAxisOffsets_),
    f.padWidth = S(padWidth_), f.padLength = S(padLength_);
    f.pileAngle = S(pileAngle_), f.pileOffsets = S(pileOffsets_), f.pileAxisOffsets = S(pileAxisOffsets_),
    f.pileDiameter = S(pileDiameter_);
    return f;
  }

  void LoadList(int index) {
    structures_ui::LoadRecordList(combo_, position_, ReadBearingRecords(app_.ws), index, [this] { ApplySelected(); });
  }

  // Reads the chosen record line, checked by BearingRecordProblem; when there is no line nothing
  // changes. The struct is seeded from the current boxes before ApplyBearingRecord fills it, and
  // every box is then rewritten from it.
  void ApplySelected() {
    const auto line =
        structures_ui::SelectedRecord(combo_, app_.messages(), app_.ws.ParamFile(kBearingRecordFile), BearingRecordProblem);
    if (!line) return;
    BearingFields f = Fields();
    ApplyBearingRecord(*line, f);
    const std::pair<QLineEdit*, const std::string*> boxes[] = {{bridgeName_, &f.bridgeName},
                                                               {firstPier_, &f.firstPierStation},
                                                               {lastPier_, &f.lastPierStation},
                                                               {pierSpacing_, &f.pierSpacing},
                                                               {firstSerial_, &f.firstSerial},
                                                               {padAngle_, &f.padAngle},
                                                               {padOffsets_, &f.padOffsets},
                                                               {padAxisOffsets_, &f.padAxisOffsets},
                                                               {padWidth_, &f.padWidth},
                                                               {padLength_, &f.padLength},
                                                               {pileAngle_, &f.pileAngle},
                                                               {pileOffsets_, &f.pileOffsets},
                                                               {pileAxisOffsets_, &f.pileAxisOffsets},
                                                               {pileDiameter_, &f.pileDiameter}};
    // Writes all fourteen boxes; writing KQ also refreshes 桥梁桩号 through its textChanged
    // connection.
    for (auto [box, text] : boxes) box->setText(Q(*text));
    structures_ui::ShowRecordPosition(position_, combo_);
  }

  // Both ends are resolved first and the plot stops if either is refused. The || short-circuits,
  // so KZ is not asked about when KQ fails.
  void Plot() {
    // KQ and KZ as design stations: which pass a long chain's station means.
    if (!firstPass_.Resolve(app_.mxk, app_.messages()) || !lastPass_.Resolve(app_.mxk, app_.messages())) return;
    // Drawing goes into the shared drawing session held in app_.
    Cad cad(&app_.drawing, app_.messages());
    // Every entry is shown.
    ThrottledProgress progress(
        [this](const ProgressStep& step) {
          // Each step shows its station, the done/total count, the caption for the step's pass and
          // its counter, reusing the 垫石群基 label and box.
          pierStation_->setText(Q(step.detail));
          pierCounter_->setText(Q(CountText(step.done, step.total)));
          entryCaption_->setText(QString::fromUtf8(BearingPassCaption(step.pass)));
          entryCounter_->setText(Q(step.counter));
        },
        0);
    // The pad and pile check boxes choose which parts are drawn. The last callback raises and
    // activates this window, bringing it back in front.
    DrawBearings(app_.mxk, cad, app_.messages(), Fields(), padsBox_->isChecked(), pilesBox_->isChecked(),
                 progress.Handle(), [this] {
                   raise();
                   activateWindow();
                 });
    // Flushed after the run returns, so the boxes end on the last step reported.
    progress.Flush();
  }

  AppContext& app_;
  QComboBox* combo_;
  QLabel *position_, *range_;
  QLabel* entryCaption_;                                                          // DZ
  QLineEdit *bridgeName_, *firstPier_, *lastPier_;                                // KM, KQ, KZ
  QLineEdit *pierSpacing_, *firstSerial_;                                         // KJ, KX
  QLineEdit *padAngle_, *padOffsets_, *padAxisOffsets_, *padWidth_, *padLength_;  // J1, a1, b1, c1, d1
  QLineEdit *pileAngle_, *pileOffsets_, *pileAxisOffsets_, *pileDiameter_;        // J2, a2, b2, d2
  QLineEdit *pierStation_, *pierCounter_, *entryCounter_;                         // QZH, QXH, DZH
  QCheckBox *lockBox_, *padsBox_, *pilesBox_;  // Check1 锁定数据, Check2 支座垫石, Check3 群桩基础
  // Built empty because the line edits do not exist at member initialisation; the constructor
  // replaces them.
  structures_ui::DesignStationBox firstPass_{nullptr}, lastPass_{nullptr};  // KQ, KZ in a long chain
};

// Registration runs during this file's static initialisation; the name is the one the bridge
// screen passes to ShowScreen.
[[maybe_unused]] const bool registered = RegisterScreen("支座桩基", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new BearingScreen(app, parent);
});

}  // namespace
}  // namespace rs
