// 桥梁: bridge cap beams, columns and pile caps pier by pier, and the batch
// run over every pier.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "core/formats.h"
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

class BridgeScreen : public QWidget {
 public:
  BridgeScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("桥梁");
    setWindowTitle("桥梁桩柱墩盖梁组计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--桥梁盖梁、墩柱及承台计算"));

    const auto records = structures_ui::AddRecordRow(this, top, "项 目", 420);
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* bridge = new QGroupBox("桥梁", this);
    auto* bg = new QGridLayout(bridge);
    km_ = AddField(bg, 0, 0, "KM", "项目名称");
    kq_ = AddField(bg, 1, 0, "KQ", "起点桩号", KeySigned);
    kz_ = AddField(bg, 2, 0, "KZ", "终点桩号", KeySigned);
    kj_ = AddField(bg, 1, 2, "KJ", "桥梁跨径", KeyUnsigned);
    kx_ = AddField(bg, 2, 2, "KX", "起始序号", KeySigned);
    check1_ = new QCheckBox("承台", bridge);
    check1_->setObjectName("Check1");
    check2_ = new QCheckBox("锁定", bridge);
    check2_->setObjectName("Check2");
    bg->addWidget(check1_, 0, 2);
    bg->addWidget(check2_, 0, 3);
    left->addWidget(bridge);

    auto* caps = new QGroupBox("盖梁", this);
    auto* cg = new QGridLayout(caps);
    j1_ = AddField(cg, 0, 0, "J1", "斜交α", KeyUnsigned);
    j2_ = AddField(cg, 0, 2, "J2", "斜做β", KeyUnsigned);
    j3_ = AddField(cg, 0, 4, "J3", "斜做γ", KeyUnsigned);
    a1_ = AddField(cg, 1, 0, "a1", "中距a", KeyUnsigned);
    b1_ = AddField(cg, 1, 2, "b1", "盖长b", KeyUnsigned);
    c1_ = AddField(cg, 1, 4, "c1", "盖度c", KeyUnsigned);
    cg->addWidget(MakeLabel(caps, "注:a盖梁边偏距,b盖梁轴向长度;c盖梁垂直宽度"), 2, 0, 1, 6);
    j1_->setText("90");
    j2_->setText("90");
    j3_->setText("90");
    left->addWidget(caps);

    auto* columns = new QGroupBox("墩柱", this);
    auto* colg = new QGridLayout(columns);
    j4_ = AddField(colg, 0, 0, "J4", "斜  交α", KeyUnsigned);
    a2_ = AddField(colg, 0, 2, "a2", "偏中距a", KeyUnsigned);
    b2_ = AddField(colg, 1, 0, "b2", "柱间距b", KeyUnsigned);
    c2_ = AddField(colg, 1, 2, "c2", "柱直径d", KeyUnsigned);
    left->addWidget(columns);

    auto* pileCaps = new QGroupBox("承台", this);
    auto* pg = new QGridLayout(pileCaps);
    j5_ = AddField(pg, 0, 0, "J5", "斜交α", KeyUnsigned);
    j6_ = AddField(pg, 0, 2, "J6", "斜交β", KeyUnsigned);
    j7_ = AddField(pg, 0, 4, "J7", "斜交γ", KeyUnsigned);
    a3_ = AddField(pg, 1, 0, "a3", "偏距a", KeyUnsigned);
    b3_ = AddField(pg, 1, 2, "b3", "台长b", KeyUnsigned);
    c3_ = AddField(pg, 1, 4, "c3", "台宽c", KeyUnsigned);
    pg->addWidget(MakeLabel(pileCaps, "注:a承台边偏距,b承台轴向长度;c承台垂直宽度"), 2, 0, 1, 6);
    left->addWidget(pileCaps);

    auto* pier = new QGroupBox("当前桥墩", this);
    auto* pierg = new QGridLayout(pier);
    qzh_ = AddField(pierg, 0, 0, "QZH", "桥梁桩号");
    qxh_ = AddField(pierg, 0, 2, "QXH", "桥梁序号");
    left->addWidget(pier);
    body->addLayout(left);

    // Results: centre, cap corners, columns, pile-cap corners.
    auto* results = new QGroupBox("计算结果", this);
    auto* rg = new QGridLayout(results);
    rg->setVerticalSpacing(2);
    auto heading = [&](int row, int col) {
      rg->addWidget(MakeLabel(results, "X坐标"), row, col + 1);
      rg->addWidget(MakeLabel(results, "Y坐标"), row, col + 2);
    };
    auto row = [&](int r, int col, const QString& label, int box) {
      rg->addWidget(MakeLabel(results, label), r, col);
      x_[box] = ui::MakeField(results, QString("X%1").arg(box));
      y_[box] = ui::MakeField(results, QString("Y%1").arg(box));
      rg->addWidget(x_[box], r, col + 1);
      rg->addWidget(y_[box], r, col + 2);
    };
    heading(0, 0);
    rg->addWidget(MakeLabel(results, "0"), 1, 0);
    x0_ = ui::MakeField(results, "X0");
    y0_ = ui::MakeField(results, "Y0");
    rg->addWidget(x0_, 1, 1);
    rg->addWidget(y0_, 1, 2);
    rg->addWidget(MakeLabel(results, "M"), 2, 0);
    m0_ = ui::MakeField(results, "M0");
    z0_ = ui::MakeField(results, "Z0");
    rg->addWidget(m0_, 2, 1);
    rg->addWidget(z0_, 2, 2);
    rg->addWidget(MakeLabel(results, "盖梁"), 3, 0, 1, 3);
    for (int i = 1; i <= 8; ++i) row(3 + i, 0, QString::number(i), i);
    rg->addWidget(MakeLabel(results, "墩柱"), 12, 0, 1, 3);
    for (int i = 0; i <= 3; ++i) row(13 + i, 0, QString::number(i), 10 + i);
    heading(0, 3);
    rg->addWidget(MakeLabel(results, "承台"), 3, 3, 1, 3);
    for (int i = 1; i <= 8; ++i) row(3 + i, 3, QString::number(i), 20 + i);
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
    for (QWidget* b : std::initializer_list<QWidget*>{record, data, previous, next, batch, pointFormat_, view, bearings, quit})
      buttons->addWidget(b);
    top->addLayout(buttons);

    connect(kq_, &QLineEdit::textChanged, this, [this] { qzh_->setText(Q(FormatStation(S(kq_), "K"))); });
    connect(check1_, &QCheckBox::toggled, this, [this] { PileCapClick(); });
    connect(check2_, &QCheckBox::toggled, this, [this] { LockClick(); });

    // Screen load.
    for (QLineEdit* e : {x0_, y0_, z0_, m0_, qzh_, qxh_}) ui::SetResultField(e);
    for (QLineEdit* e : x_)
      if (e) ui::SetResultField(e);
    for (QLineEdit* e : y_)
      if (e) ui::SetResultField(e);
    check1_->setChecked(false);
    check2_->setChecked(true);
    LockClick();
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    LoadList(0);

    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(record, &QPushButton::clicked, this, [this] { Record(); });
    connect(data, &QPushButton::clicked, this, [this] {
      const auto file = app_.ws.ParamFile(kBridgeRecordFile);
      EnsureFile(file);
      app_.desktop->OpenFile(file);
    });
    connect(previous, &QPushButton::clicked, this, [this] { Step(false); });
    connect(next, &QPushButton::clicked, this, [this] { Step(true); });
    connect(batch, &QPushButton::clicked, this, [this] { Batch(); });
    connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
    connect(bearings, &QPushButton::clicked, this, [this] { ShowScreen(app_, "支座桩基"); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  std::vector<QLineEdit*> PileCapGroup() const { return {j5_, j6_, j7_, a3_, b3_, c3_}; }
  std::vector<QLineEdit*> OtherGroup() const { return {j1_, j2_, j3_, a1_, b1_, c1_, j4_, a2_, b2_, c2_}; }

  void PileCapClick() {
    const bool open = check1_->isChecked() && !check2_->isChecked();
    for (QLineEdit* e : PileCapGroup()) SetLocked(e, !open, true);
  }

  void LockClick() {
    const bool locked = check2_->isChecked();
    for (QLineEdit* e : {km_, kq_, kz_, kj_, kx_}) SetLocked(e, locked, false);
    for (QLineEdit* e : OtherGroup()) SetLocked(e, locked, true);
    const bool pileOpen = !locked && check1_->isChecked();
    for (QLineEdit* e : PileCapGroup()) SetLocked(e, !pileOpen, true);
  }

  BridgeFields Fields() const {
    BridgeFields f;
    f.km = S(km_), f.kq = S(kq_), f.kz = S(kz_), f.kj = S(kj_), f.kx = S(kx_);
    f.j1 = S(j1_), f.j2 = S(j2_), f.j3 = S(j3_), f.a1 = S(a1_), f.b1 = S(b1_), f.c1 = S(c1_);
    f.j4 = S(j4_), f.a2 = S(a2_), f.b2 = S(b2_), f.c2 = S(c2_);
    f.j5 = S(j5_), f.j6 = S(j6_), f.j7 = S(j7_), f.a3 = S(a3_), f.b3 = S(b3_), f.c3 = S(c3_);
    f.pileCaps = check1_->isChecked();
    return f;
  }

  void SetFields(const BridgeFields& f) {
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {km_, &f.km}, {kq_, &f.kq}, {kz_, &f.kz}, {kj_, &f.kj}, {kx_, &f.kx}, {j1_, &f.j1}, {j2_, &f.j2},
        {j3_, &f.j3}, {a1_, &f.a1}, {b1_, &f.b1}, {c1_, &f.c1}, {j4_, &f.j4}, {a2_, &f.a2}, {b2_, &f.b2},
        {c2_, &f.c2}, {j5_, &f.j5}, {j6_, &f.j6}, {j7_, &f.j7}, {a3_, &f.a3}, {b3_, &f.b3}, {c3_, &f.c3}};
    for (auto [box, text] : boxes) box->setText(Q(*text));
    check1_->setChecked(f.pileCaps);
    PileCapClick();
  }

  void LoadList(int index) {
    const int selected = structures_ui::FillRecordList(combo_, ReadBridgeRecords(app_.ws), index);
    if (selected >= 0) ApplySelected();
    position_->setText(Q(RecordPosition(selected, combo_->count())));
  }

  void ApplySelected() {
    if (combo_->currentIndex() < 0) return;
    const std::string line = combo_->currentText().toStdString();
    // A record with an unreadable field is refused; the fields stay as they are.
    if (const std::string problem = BridgeRecordProblem(app_.ws.ParamFile(kBridgeRecordFile), combo_->currentIndex() + 1, line);
        !problem.empty()) {
      app_.messages().Error(problem);
      return;
    }
    BridgeFields f = Fields();
    ApplyBridgeRecord(line, f);
    SetFields(f);
    position_->setText(Q(RecordPosition(combo_->currentIndex(), combo_->count())));
  }

  void Record() {
    BridgeFields f = Fields();
    if (!AppendBridgeRecord(app_.ws, f, app_.messages())) return;
    LoadList(combo_->count() + 1);
  }

  void Step(bool next) {
    auto step = StepPier(app_.mxk, app_.messages(), Fields(), S(qzh_), next);
    if (!step) return;
    qzh_->setText(Q(step->qzh));
    qxh_->setText(Q(step->qxh));
    const PierBoxes& b = step->boxes;
    x0_->setText(Q(b.x0));
    y0_->setText(Q(b.y0));
    m0_->setText(Q(b.m0));
    z0_->setText(Q(b.z0));
    for (int i = 0; i < 29; ++i) {
      if (!x_[i]) continue;
      x_[i]->setText(Q(b.x[i]));
      y_[i]->setText(Q(b.y[i]));
    }
  }

  void Batch() {
    Cad cad(&app_.drawing, app_.messages());
    const auto format = ChosenPointFormat(pointFormat_);
    std::vector<FieldPoint> points;
    // Every pier is shown.
    ThrottledProgress progress(
        [this](const ProgressStep& step) {
          qzh_->setText(Q(step.detail));
          qxh_->setText(Q(step.counter));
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
  QLineEdit *km_, *kq_, *kz_, *kj_, *kx_;
  QLineEdit *j1_, *j2_, *j3_, *a1_, *b1_, *c1_, *j4_, *a2_, *b2_, *c2_, *j5_, *j6_, *j7_, *a3_, *b3_, *c3_;
  QLineEdit *qzh_, *qxh_, *x0_, *y0_, *m0_, *z0_;
  // Result boxes by their number: 1-8 cap corners, 10-13 columns, 21-28 pile-cap corners.
  QLineEdit *x_[29] = {}, *y_[29] = {};
  QCheckBox *check1_, *check2_;
};

[[maybe_unused]] const bool registered = RegisterScreen("桥梁", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new BridgeScreen(app, parent);
});

}  // namespace
}  // namespace rs
