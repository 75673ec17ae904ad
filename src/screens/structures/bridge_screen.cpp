// 桥梁: bridge cap beams, columns and pile caps pier by pier, and the batch
// run over every pier.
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
#include "screens/app/point_format.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/structures/structure_widgets.h"
#include "structures/bridge.h"
#include "structures/records.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;
using ui::S;
using structures_ui::SetLocked;

// A top-level window that computes one pier at a time along a bridge: cap-beam corners, column
// points and, when 承台 is checked, pile-cap corners. 上一桩号 and 下一桩号 step from the station in 桥梁桩号. A
// batch plots every pier and can also write a point file for field instruments.
class BridgeScreen : public QWidget {
 public:
  BridgeScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("桥梁");
    setWindowTitle("桥梁桩柱墩盖梁组计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--桥梁盖梁、墩柱及承台计算"));

    // The record row supplies the project list, its position label and the range label filled at
    // load.
    const auto records = structures_ui::AddRecordRow(this, top, "项 目", 420);
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* bridge = new QGroupBox("桥梁", this);
    auto* bg = new QGridLayout(bridge);
    bridgeName_ = AddField(bg, 0, 0, "KM", "项目名称");
    firstPier_ = AddField(bg, 1, 0, "KQ", "起点桩号", KeySigned);
    lastPier_ = AddField(bg, 2, 0, "KZ", "终点桩号", KeySigned);
    span_ = AddField(bg, 1, 2, "KJ", "桥梁跨径", KeyUnsigned);
    firstSerial_ = AddField(bg, 2, 2, "KX", "起始序号", KeySigned);
    // 承台 gates the pile-cap group: its boxes are editable only while this is on and 锁定 is off.
    pileCapsBox_ = new QCheckBox("承台", bridge);
    pileCapsBox_->setObjectName("Check1");
    lockBox_ = new QCheckBox("锁定", bridge);
    lockBox_->setObjectName("Check2");
    bg->addWidget(pileCapsBox_, 0, 2);
    bg->addWidget(lockBox_, 0, 3);
    left->addWidget(bridge);

    auto* caps = new QGroupBox("盖梁", this);
    auto* cg = new QGridLayout(caps);
    capAxisAngle_ = AddField(cg, 0, 0, "J1", "斜交α", KeyUnsigned);
    capLeftEndAngle_ = AddField(cg, 0, 2, "J2", "斜做β", KeyUnsigned);
    capRightEndAngle_ = AddField(cg, 0, 4, "J3", "斜做γ", KeyUnsigned);
    capInnerOffset_ = AddField(cg, 1, 0, "a1", "中距a", KeyUnsigned);
    capLength_ = AddField(cg, 1, 2, "b1", "盖长b", KeyUnsigned);
    capWidth_ = AddField(cg, 1, 4, "c1", "盖度c", KeyUnsigned);
    cg->addWidget(MakeLabel(caps, "注:a盖梁边偏距,b盖梁轴向长度;c盖梁垂直宽度"), 2, 0, 1, 6);
    // The three cap angles default to 90; the pile-cap angles J5 to J7 start empty.
    capAxisAngle_->setText("90");
    capLeftEndAngle_->setText("90");
    capRightEndAngle_->setText("90");
    left->addWidget(caps);

    auto* columns = new QGroupBox("墩柱", this);
    auto* colg = new QGridLayout(columns);
    columnAngle_ = AddField(colg, 0, 0, "J4", "斜  交α", KeyUnsigned);
    columnInnerOffset_ = AddField(colg, 0, 2, "a2", "偏中距a", KeyUnsigned);
    columnSpacing_ = AddField(colg, 1, 0, "b2", "柱间距b", KeyUnsigned);
    columnDiameter_ = AddField(colg, 1, 2, "c2", "柱直径d", KeyUnsigned);
    left->addWidget(columns);

    auto* pileCaps = new QGroupBox("承台", this);
    auto* pg = new QGridLayout(pileCaps);
    pileCapAxisAngle_ = AddField(pg, 0, 0, "J5", "斜交α", KeyUnsigned);
    pileCapLeftEndAngle_ = AddField(pg, 0, 2, "J6", "斜交β", KeyUnsigned);
    pileCapRightEndAngle_ = AddField(pg, 0, 4, "J7", "斜交γ", KeyUnsigned);
    pileCapInnerOffset_ = AddField(pg, 1, 0, "a3", "偏距a", KeyUnsigned);
    pileCapLength_ = AddField(pg, 1, 2, "b3", "台长b", KeyUnsigned);
    pileCapWidth_ = AddField(pg, 1, 4, "c3", "台宽c", KeyUnsigned);
    pg->addWidget(MakeLabel(pileCaps, "注:a承台边偏距,b承台轴向长度;c承台垂直宽度"), 2, 0, 1, 6);
    left->addWidget(pileCaps);

    auto* pier = new QGroupBox("当前桥墩", this);
    auto* pierg = new QGridLayout(pier);
    pierStation_ = AddField(pierg, 0, 0, "QZH", "桥梁桩号");
    pierSerial_ = AddField(pierg, 0, 2, "QXH", "桥梁序号");
    left->addWidget(pier);
    body->addLayout(left);

    // Results: centre, cap corners, columns, pile-cap corners.
    auto* results = new QGroupBox("计算结果", this);
    auto* rg = new QGridLayout(results);
    rg->setVerticalSpacing(2);
    // Puts the X坐标 and Y坐标 captions over the two grid columns to the right of col.
    auto heading = [&](int row, int col) {
      rg->addWidget(MakeLabel(results, "X坐标"), row, col + 1);
      rg->addWidget(MakeLabel(results, "Y坐标"), row, col + 2);
    };
    // Adds one labelled result row and stores its boxes under number box, named X<box> and Y<box>.
    // For example, the column point i = 2 gets grid row 15 and box 12, so X12 lands in x_[12].
    auto row = [&](int r, int col, const QString& label, int box) {
      rg->addWidget(MakeLabel(results, label), r, col);
      x_[box] = ui::MakeField(results, QString("X%1").arg(box));
      y_[box] = ui::MakeField(results, QString("Y%1").arg(box));
      rg->addWidget(x_[box], r, col + 1);
      rg->addWidget(y_[box], r, col + 2);
    };
    heading(0, 0);
    // Row 1 is the pier centre. Row 2 (M) puts the azimuth M0 in the X column and the elevation Z0
    // in the Y column.
    rg->addWidget(MakeLabel(results, "0"), 1, 0);
    centreX_ = ui::MakeField(results, "X0");
    centreY_ = ui::MakeField(results, "Y0");
    rg->addWidget(centreX_, 1, 1);
    rg->addWidget(centreY_, 1, 2);
    rg->addWidget(MakeLabel(results, "M"), 2, 0);
    azimuth_ = ui::MakeField(results, "M0");
    elevation_ = ui::MakeField(results, "Z0");
    rg->addWidget(azimuth_, 2, 1);
    rg->addWidget(elevation_, 2, 2);
    rg->addWidget(MakeLabel(results, "盖梁"), 3, 0, 1, 3);
    // Cap corners 1 to 8 take rows 4 to 11 on the left as boxes 1 to 8.
    for (int i = 1; i <= 8; ++i) row(3 + i, 0, QString::number(i), i);
    rg->addWidget(MakeLabel(results, "墩柱"), 12, 0, 1, 3);
    // Columns 0 to 3 become boxes 10 to 13, so slots 0 and 9 of x_ and y_ stay null.
    for (int i = 0; i <= 3; ++i) row(13 + i, 0, QString::number(i), 10 + i);
    heading(0, 3);
    rg->addWidget(MakeLabel(results, "承台"), 3, 3, 1, 3);
    // Pile-cap corners sit beside the cap corners in grid columns 3 to 5, rows 4 to 11, as boxes
    // 21 to 28; slots 14 to 20 stay null.
    for (int i = 1; i <= 8; ++i) row(3 + i, 3, QString::number(i), 20 + i);
    // Stretch factor 1 gives the results group the spare width.
    body->addWidget(results, 1);
    top->addLayout(body);

    auto* buttons = new QHBoxLayout;
    auto* record = MakeButton(this, "记录", "记录");
    auto* data = MakeButton(this, "数据", "数据");
    auto* previous = MakeButton(this, "上一桩号", "上一桩号");
    auto* next = MakeButton(this, "下一桩号", "下一桩号");
    auto* batch = MakeButton(this, "平面展图保存数据", "平面展图\\保存数据");
    auto* view = MakeButton(this, "查看", "查看(&E)");
    auto* bearings = MakeButton(this, "支座桩基1", " 支座垫石→ 群桩基础→");
    auto* quit = MakeButton(this, "退出", "退出(&Q)");
    pointFormat_ = MakePointFormatBox(this);
    // The explicit initializer_list is needed because the list mixes QPushButton and QComboBox
    // pointers, and a plain braced list in a range-for cannot deduce one type from them.
    for (QWidget* b : std::initializer_list<QWidget*>{record, data, previous, next, batch, pointFormat_, view, bearings, quit})
      buttons->addWidget(b);
    top->addLayout(buttons);

    // Editing KQ refreshes 桥梁桩号, which Step reads as the station to move from, so changing the
    // start also changes where stepping continues.
    connect(firstPier_, &QLineEdit::textChanged, this,
            [this] { pierStation_->setText(Q(FieldStationText(S(firstPier_), "K"))); });
    firstPass_ = structures_ui::DesignStationBox(firstPier_);
    lastPass_ = structures_ui::DesignStationBox(lastPier_);
    // Both check boxes feed the pile-cap group's lock state, so each toggle recomputes it.
    connect(pileCapsBox_, &QCheckBox::toggled, this, [this] { PileCapClick(); });
    connect(lockBox_, &QCheckBox::toggled, this, [this] { LockClick(); });

    // Screen load.
    for (QLineEdit* e : {centreX_, centreY_, elevation_, azimuth_, pierStation_, pierSerial_}) ui::SetResultField(e);
    // Only the numbered slots built above are set; the gaps in x_ and y_ are null.
    for (QLineEdit* e : x_)
      if (e) ui::SetResultField(e);
    for (QLineEdit* e : y_)
      if (e) ui::SetResultField(e);
    // Pile caps start off and every field starts locked. LockClick is also called directly, so the
    // lock state is set even if no toggled signal is emitted.
    pileCapsBox_->setChecked(false);
    lockBox_->setChecked(true);
    LockClick();
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    // Loaded before the currentIndexChanged connection, so the first fill applies a record only
    // through LoadRecordList's own callback.
    LoadList(0);

    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(record, &QPushButton::clicked, this, [this] { Record(); });
    connect(data, &QPushButton::clicked, this, [this] {
      const auto file = app_.ws.ParamFile(kBridgeRecordFile);
      EnsureFile(file);
      app_.desktop->OpenFile(file);
    });
    // Step(false) moves back and Step(true) moves forward.
    connect(previous, &QPushButton::clicked, this, [this] { Step(false); });
    connect(next, &QPushButton::clicked, this, [this] { Step(true); });
    connect(batch, &QPushButton::clicked, this, [this] { Batch(); });
    connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
    // Opens the screen registered as 支座桩基 in bearing_screen.cpp.
    connect(bearings, &QPushButton::clicked, this, [this] { ShowScreen(app_, "支座桩基"); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  std::vector<QLineEdit*> PileCapGroup() const {
    return {pileCapAxisAngle_,   pileCapLeftEndAngle_, pileCapRightEndAngle_,
            pileCapInnerOffset_, pileCapLength_,       pileCapWidth_};
  }
  std::vector<QLineEdit*> OtherGroup() const {
    return {capAxisAngle_, capLeftEndAngle_, capRightEndAngle_,  capInnerOffset_, capLength_,
            capWidth_,     columnAngle_,     columnInnerOffset_, columnSpacing_,  columnDiameter_};
  }

  // The pile-cap boxes are open only when 承台 is on and 锁定 is off. With 锁定 on, toggling 承台 leaves
  // them locked.
  void PileCapClick() {
    const bool open = pileCapsBox_->isChecked() && !lockBox_->isChecked();
    for (QLineEdit* e : PileCapGroup()) SetLocked(e, !open, true);
  }

  // The bridge group passes false as the third SetLocked argument, while the cap and column boxes
  // pass true. The pile-cap group is recomputed from both boxes, so unlocking leaves it locked
  // while 承台 is off.
  void LockClick() {
    const bool locked = lockBox_->isChecked();
    for (QLineEdit* e : {bridgeName_, firstPier_, lastPier_, span_, firstSerial_}) SetLocked(e, locked, false);
    for (QLineEdit* e : OtherGroup()) SetLocked(e, locked, true);
    const bool pileOpen = !locked && pileCapsBox_->isChecked();
    for (QLineEdit* e : PileCapGroup()) SetLocked(e, !pileOpen, true);
  }

  // Copies the 21 input boxes as raw text plus the 承台 state. Step, Batch and Record all take their
  // input from here, so nothing is parsed on screen.
  BridgeFields Fields() const {
    BridgeFields f;
    f.bridgeName = S(bridgeName_), f.firstPierStation = S(firstPier_), f.lastPierStation = S(lastPier_),
    f.span = S(span_), f.firstSerial = S(firstSerial_);
    f.capAxisAngle = S(capAxisAngle_), f.capLeftEndAngle = S(capLeftEndAngle_),
    f.capRightEndAngle = S(capRightEndAngle_), f.capInnerOffset = S(capInnerOffset_), f.capLength = S(capLength_),
    f.capWidth = S(capWidth_);
    f.columnAngle = S(columnAngle_), f.columnInnerOffset = S(columnInnerOffset_), f.columnSpacing = S(columnSpacing_),
    f.columnDiameter = S(columnDiameter_);
    f.pileCapAxisAngle = S(pileCapAxisAngle_), f.pileCapLeftEndAngle = S(pileCapLeftEndAngle_),
    f.pileCapRightEndAngle = S(pileCapRightEndAngle_), f.pileCapInnerOffset = S(pileCapInnerOffset_),
    f.pileCapLength = S(pileCapLength_), f.pileCapWidth = S(pileCapWidth_);
    f.pileCaps = pileCapsBox_->isChecked();
    return f;
  }

  // Writes a record's values into all 21 boxes and the 承台 box. setChecked emits toggled only when
  // the state changes, so PileCapClick is called directly to bring the pile-cap lock in line in
  // either case.
  void SetFields(const BridgeFields& f) {
    const std::pair<QLineEdit*, const std::string*> boxes[] = {{bridgeName_, &f.bridgeName},
                                                               {firstPier_, &f.firstPierStation},
                                                               {lastPier_, &f.lastPierStation},
                                                               {span_, &f.span},
                                                               {firstSerial_, &f.firstSerial},
                                                               {capAxisAngle_, &f.capAxisAngle},
                                                               {capLeftEndAngle_, &f.capLeftEndAngle},
                                                               {capRightEndAngle_, &f.capRightEndAngle},
                                                               {capInnerOffset_, &f.capInnerOffset},
                                                               {capLength_, &f.capLength},
                                                               {capWidth_, &f.capWidth},
                                                               {columnAngle_, &f.columnAngle},
                                                               {columnInnerOffset_, &f.columnInnerOffset},
                                                               {columnSpacing_, &f.columnSpacing},
                                                               {columnDiameter_, &f.columnDiameter},
                                                               {pileCapAxisAngle_, &f.pileCapAxisAngle},
                                                               {pileCapLeftEndAngle_, &f.pileCapLeftEndAngle},
                                                               {pileCapRightEndAngle_, &f.pileCapRightEndAngle},
                                                               {pileCapInnerOffset_, &f.pileCapInnerOffset},
                                                               {pileCapLength_, &f.pileCapLength},
                                                               {pileCapWidth_, &f.pileCapWidth}};
    for (auto [box, text] : boxes) box->setText(Q(*text));
    pileCapsBox_->setChecked(f.pileCaps);
    PileCapClick();
  }

  void LoadList(int index) {
    structures_ui::LoadRecordList(combo_, position_, ReadBridgeRecords(app_.ws), index, [this] { ApplySelected(); });
  }

  // Checks the selected line with BridgeRecordProblem and does nothing when there is none.
  // Otherwise it seeds the struct from the current fields, applies the record, writes it back and
  // shows the record's position.
  void ApplySelected() {
    const auto line =
        structures_ui::SelectedRecord(combo_, app_.messages(), app_.ws.ParamFile(kBridgeRecordFile), BridgeRecordProblem);
    if (!line) return;
    BridgeFields f = Fields();
    ApplyBridgeRecord(*line, f);
    SetFields(f);
    structures_ui::ShowRecordPosition(position_, combo_);
  }

  // A refused append leaves the list untouched; a stored record reloads the list with an index
  // past the previous last entry.
  void Record() {
    BridgeFields f = Fields();
    if (!AppendBridgeRecord(app_.ws, f, app_.messages())) return;
    LoadList(combo_->count() + 1);
  }

  // KQ and KZ as design stations: which pass a long chain's station means.
  bool ResolveEnds() {
    // The && short-circuits, so KZ is not resolved when KQ is refused; Step and Batch both stop on
    // false.
    return firstPass_.Resolve(app_.mxk, app_.messages()) && lastPass_.Resolve(app_.mxk, app_.messages());
  }

  // StepPier starts from the text in 桥梁桩号. When it cannot move it returns nothing and every box
  // stays as it was. Otherwise the result replaces the station and serial, the centre, azimuth and
  // elevation, and then each result box that exists.
  void Step(bool next) {
    if (!ResolveEnds()) return;
    auto step = StepPier(app_.mxk, app_.messages(), Fields(), S(pierStation_), next);
    if (!step) return;
    pierStation_->setText(Q(step->qzh));
    pierSerial_->setText(Q(step->qxh));
    const PierBoxes& b = step->boxes;
    centreX_->setText(Q(b.x0));
    centreY_->setText(Q(b.y0));
    azimuth_->setText(Q(b.m0));
    elevation_->setText(Q(b.z0));
    // 29 matches the size of x_ and y_; the null slots are numbers that have no box.
    for (int i = 0; i < 29; ++i) {
      if (!x_[i]) continue;
      x_[i]->setText(Q(b.x[i]));
      y_[i]->setText(Q(b.y[i]));
    }
  }

  // Resolves the ends, then runs the whole bridge into the drawing. Points are collected only when
  // a point format is chosen, because otherwise a null vector pointer is passed. They are written
  // beside the batch's result file only if that file was written.
  void Batch() {
    if (!ResolveEnds()) return;
    Cad cad(&app_.drawing, app_.messages());
    const auto format = ChosenPointFormat(pointFormat_);
    std::vector<FieldPoint> points;
    // Every pier is shown.
    ThrottledProgress progress(
        [this](const ProgressStep& step) {
          // While the batch runs, each pier's station and counter go into the current-pier boxes,
          // replacing what Step left there.
          pierStation_->setText(Q(step.detail));
          pierSerial_->setText(Q(step.counter));
        },
        0);
    auto r = RunBridgeBatch(app_.mxk, app_.messages(), Fields(), &cad, progress.Handle(), format ? &points : nullptr);
    progress.Flush();
    if (r.written && format) WritePointsBeside(r.file, points, *format, app_.messages());
  }

  AppContext& app_;
  QComboBox* combo_;
  QComboBox* pointFormat_;  // point file of the batch for field instruments
  QLabel *position_, *range_;
  QLineEdit *bridgeName_, *firstPier_, *lastPier_, *span_, *firstSerial_;           // KM, KQ, KZ, KJ, KX
  QLineEdit *capAxisAngle_, *capLeftEndAngle_, *capRightEndAngle_;                  // J1, J2, J3
  QLineEdit *capInnerOffset_, *capLength_, *capWidth_;                              // a1, b1, c1
  QLineEdit *columnAngle_, *columnInnerOffset_, *columnSpacing_, *columnDiameter_;  // J4, a2, b2, c2
  QLineEdit *pileCapAxisAngle_, *pileCapLeftEndAngle_, *pileCapRightEndAngle_;      // J5, J6, J7
  QLineEdit *pileCapInnerOffset_, *pileCapLength_, *pileCapWidth_;                  // a3, b3, c3
  QLineEdit *pierStation_, *pierSerial_;                                            // QZH, QXH
  QLineEdit *centreX_, *centreY_, *azimuth_, *elevation_;                           // X0, Y0, M0, Z0
  // Result boxes by their number: 1-8 cap corners, 10-13 columns, 21-28 pile-cap corners.
  QLineEdit *x_[29] = {}, *y_[29] = {};
  QCheckBox *pileCapsBox_, *lockBox_;                                       // Check1 承台, Check2 锁定
  // These stay empty until the constructor rebuilds them around KQ and KZ.
  structures_ui::DesignStationBox firstPass_{nullptr}, lastPass_{nullptr};  // KQ, KZ in a long chain
};

// Registers the screen under 桥梁 during static initialisation.
[[maybe_unused]] const bool registered = RegisterScreen("桥梁", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new BridgeScreen(app, parent);
});

}  // namespace
}  // namespace rs
