// 支座桩基: bearing pads and pile groups of every pier drawn into the plan drawing.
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

class BearingScreen : public QWidget {
 public:
  BearingScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("支座桩基");
    setWindowTitle("桥梁支座垫石和群桩基础计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--桥梁支座垫石和群桩基础计算"));

    const auto records = structures_ui::AddRecordRow(this, top, "项 目", 420);
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    auto* bridge = new QGroupBox("桥梁", this);
    auto* bg = new QGridLayout(bridge);
    km_ = AddField(bg, 0, 0, "KM", "项目名称");
    kq_ = AddField(bg, 0, 2, "KQ", "起点桩号", KeySigned);
    kz_ = AddField(bg, 0, 4, "KZ", "终点桩号", KeySigned);
    kj_ = AddField(bg, 1, 2, "KJ", "墩 间 距", KeyUnsigned);
    kx_ = AddField(bg, 1, 4, "KX", "起始序号", KeyUnsigned);
    check1_ = new QCheckBox("锁定数据", bridge);
    check1_->setObjectName("Check1");
    bg->addWidget(check1_, 1, 0, 1, 2);
    top->addWidget(bridge);

    auto* body = new QHBoxLayout;
    auto* pads = new QGroupBox("支座垫石", this);
    auto* pg = new QGridLayout(pads);
    check2_ = new QCheckBox("支座垫石", pads);
    check2_->setObjectName("Check2");
    pg->addWidget(check2_, 0, 0, 1, 2);
    j1_ = AddField(pg, 1, 0, "J1", "斜交α", KeyUnsigned);
    a1_ = AddField(pg, 2, 0, "a1", "偏距a", SrFh);
    b1_ = AddField(pg, 3, 0, "b1", "心轴b", SrFh);
    c1_ = AddField(pg, 4, 0, "c1", "石宽c", KeyUnsigned);
    d1_ = AddField(pg, 5, 0, "d1", "石长d", KeyUnsigned);
    body->addWidget(pads);

    auto* piles = new QGroupBox("群桩基础", this);
    auto* lg = new QGridLayout(piles);
    check3_ = new QCheckBox("群桩基础", piles);
    check3_->setObjectName("Check3");
    lg->addWidget(check3_, 0, 0, 1, 2);
    j2_ = AddField(lg, 1, 0, "J2", "斜交α", KeyUnsigned);
    a2_ = AddField(lg, 2, 0, "a2", "偏距a", SrFh);
    b2_ = AddField(lg, 3, 0, "b2", "心轴b", SrFh);
    d2_ = AddField(lg, 4, 0, "d2", "桩径d", KeyUnsigned);
    lg->addWidget(MakeLabel(piles, "(桩直径m)"), 4, 2);
    body->addWidget(piles);

    auto* run = new QGroupBox("展图进度", this);
    auto* rg = new QGridLayout(run);
    qzh_ = AddField(rg, 0, 0, "QZH", "桥梁桩号");
    qxh_ = AddField(rg, 1, 0, "QXH", "桥梁序号");
    dz_ = MakeLabel(run, "垫石群基", "DZ");
    dzh_ = ui::MakeField(run, "DZH");
    rg->addWidget(dz_, 2, 0);
    rg->addWidget(dzh_, 2, 1);
    body->addWidget(run);
    top->addLayout(body);
    j1_->setText("90");
    j2_->setText("90");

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

    connect(kq_, &QLineEdit::textChanged, this, [this] { qzh_->setText(Q(FormatStation(S(kq_), "K"))); });
    connect(check1_, &QCheckBox::toggled, this, [this] { LockClick(); });

    // Screen load.
    for (QLineEdit* e : {qzh_, qxh_, dzh_}) ui::SetResultField(e);
    check1_->setChecked(true);
    LockClick();
    check2_->setChecked(true);
    check3_->setChecked(true);
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    LoadList(0);

    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(record, &QPushButton::clicked, this, [this] {
      if (AppendBearingRecord(app_.ws, Fields(), app_.messages())) LoadList(combo_->count() + 1);
    });
    connect(data, &QPushButton::clicked, this, [this] {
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
  void LockClick() {
    const bool locked = check1_->isChecked();
    for (QLineEdit* e : {km_, kq_, kz_, kj_, kx_}) SetLocked(e, locked, !locked);
    for (QLineEdit* e : {j1_, a1_, b1_, c1_, d1_, j2_, a2_, b2_, d2_}) SetLocked(e, locked, true);
  }

  BearingFields Fields() const {
    BearingFields f;
    f.km = S(km_), f.kq = S(kq_), f.kz = S(kz_), f.kj = S(kj_), f.kx = S(kx_);
    f.j1 = S(j1_), f.a1 = S(a1_), f.b1 = S(b1_), f.c1 = S(c1_), f.d1 = S(d1_);
    f.j2 = S(j2_), f.a2 = S(a2_), f.b2 = S(b2_), f.d2 = S(d2_);
    return f;
  }

  void LoadList(int index) {
    const int selected = structures_ui::FillRecordList(combo_, ReadBearingRecords(app_.ws), index);
    if (selected >= 0) ApplySelected();
    position_->setText(Q(RecordPosition(selected, combo_->count())));
  }

  void ApplySelected() {
    if (combo_->currentIndex() < 0) return;
    const std::string line = combo_->currentText().toStdString();
    // A record with an unreadable field is refused; the fields stay as they are.
    if (const std::string problem = BearingRecordProblem(app_.ws.ParamFile(kBearingRecordFile), combo_->currentIndex() + 1, line);
        !problem.empty()) {
      app_.messages().Error(problem);
      return;
    }
    BearingFields f = Fields();
    ApplyBearingRecord(line, f);
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {km_, &f.km}, {kq_, &f.kq}, {kz_, &f.kz}, {kj_, &f.kj}, {kx_, &f.kx}, {j1_, &f.j1}, {a1_, &f.a1},
        {b1_, &f.b1}, {c1_, &f.c1}, {d1_, &f.d1}, {j2_, &f.j2}, {a2_, &f.a2}, {b2_, &f.b2}, {d2_, &f.d2}};
    for (auto [box, text] : boxes) box->setText(Q(*text));
    position_->setText(Q(RecordPosition(combo_->currentIndex(), combo_->count())));
  }

  void Plot() {
    Cad cad(&app_.drawing, app_.messages());
    // Every entry is shown.
    ThrottledProgress progress(
        [this](const ProgressStep& step) {
          qzh_->setText(Q(step.detail));
          qxh_->setText(Q(CountText(step.done, step.total)));
          dz_->setText(QString::fromUtf8(BearingPassCaption(step.pass)));
          dzh_->setText(Q(step.counter));
        },
        0);
    DrawBearings(app_.mxk, cad, app_.messages(), Fields(), check2_->isChecked(), check3_->isChecked(),
                 progress.Handle(), [this] {
                   raise();
                   activateWindow();
                 });
    progress.Flush();
  }

  AppContext& app_;
  QComboBox* combo_;
  QLabel *position_, *range_, *dz_;
  QLineEdit *km_, *kq_, *kz_, *kj_, *kx_, *j1_, *a1_, *b1_, *c1_, *d1_, *j2_, *a2_, *b2_, *d2_;
  QLineEdit *qzh_, *qxh_, *dzh_;
  QCheckBox *check1_, *check2_, *check3_;
};

[[maybe_unused]] const bool registered = RegisterScreen("支座桩基", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new BearingScreen(app, parent);
});

}  // namespace
}  // namespace rs
