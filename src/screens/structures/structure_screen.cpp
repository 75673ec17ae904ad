// 结构: a structure with its four wing walls placed on the alignment.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "core/formats.h"
#include "drawing/cad.h"
#include "screens/app/app_context.h"
#include "screens/app/key_filter.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/structures/structure_widgets.h"
#include "structures/records.h"
#include "structures/structure.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;
using ui::S;

class StructureScreen : public QWidget {
 public:
  StructureScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("结构");
    setWindowTitle("线路放样--结构物计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--结构物及八字墙计算"));

    // Record list and alignment range.
    const auto records = structures_ui::AddRecordRow(this, top, "结构项目", 360);
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    // Inputs.
    auto* inputs = new QGroupBox("结构物参数", this);
    auto* g = new QGridLayout(inputs);
    pk_ = AddField(g, 0, 0, "PK", "结构桩号", KeySigned);
    pj_ = AddField(g, 0, 2, "PJ", "斜交角α", KeyUnsigned);
    pjjjj_ = AddField(g, 0, 4, "PJJJJ", "八字墙转角θ", KeyUnsigned);
    pjj_ = AddField(g, 1, 0, "PJJ", "斜做角β", KeyUnsigned);
    pjjj_ = AddField(g, 1, 2, "PJJJ", "γ", KeyUnsigned);
    pj1_ = AddField(g, 2, 0, "PJ1", "八墙夹角δ", KeyUnsigned);
    pj2_ = AddField(g, 2, 2, "PJ2", "八墙夹角ε", KeyUnsigned);
    for (QLineEdit* e : {pjj_, pjjj_, pj1_, pj2_}) {
      skewSkew_.push_back(e);
      int row, col, rs, cs;
      g->getItemPosition(g->indexOf(e), &row, &col, &rs, &cs);
      skewSkew_.push_back(g->itemAtPosition(row, col - 1)->widget());
    }
    a1_ = AddField(g, 3, 0, "A1", "左距a");
    b1_ = AddField(g, 3, 2, "B1", "右距b");
    c1_ = AddField(g, 4, 0, "C1", "八字墙左距c", KeyUnsigned);
    d1_ = AddField(g, 4, 2, "D1", "八字墙右距d", KeyUnsigned);
    e1_ = AddField(g, 3, 4, "E1", "涵宽e", KeyUnsigned);
    check1_ = new QCheckBox("偏距正值", inputs);
    check1_->setObjectName("Check1");
    g->addWidget(check1_, 4, 4, 1, 2);
    auto* modes = new QGroupBox("斜交方式", inputs);
    auto* ml = new QHBoxLayout(modes);
    xz_ = new QRadioButton("斜交斜做", modes);
    zz_ = new QRadioButton("斜交正做", modes);
    xx_ = new QRadioButton("斜交斜斜做", modes);
    xz_->setObjectName("XZ");
    zz_->setObjectName("ZZ");
    xx_->setObjectName("XX");
    for (auto* r : {xz_, zz_, xx_}) ml->addWidget(r);
    g->addWidget(modes, 1, 4, 2, 2);
    pj_->setText("90");
    pjjjj_->setText("30");
    pjj_->setText("90");
    pjjj_->setText("90");
    top->addWidget(inputs);

    // Offset fields switch between signed and unsigned keys with 偏距正值.
    for (QLineEdit* e : {a1_, b1_}) {
      signedFilters_.push_back(new KeyFilter(KeySigned, e));
      unsignedFilters_.push_back(new KeyFilter(KeyUnsigned, e));
    }

    auto* middle = new QHBoxLayout;
    // Side calculator.
    auto* side = new QGroupBox("八字墙斜坡平面长cd", this);
    auto* sg = new QGridLayout(side);
    text1_ = AddField(sg, 0, 0, "Text1", "高  差", KeyUnsigned);
    text2_ = AddField(sg, 1, 0, "Text2", "坡  比", KeyUnsigned);
    text3_ = AddField(sg, 2, 0, "Text3", "夹  角", KeyUnsigned);
    text4_ = AddField(sg, 3, 0, "Text4", "平斜长", KeyUnsigned);
    text2_->setText("1.5");
    text3_->setText("120");
    middle->addWidget(side);

    // Results.
    auto* results = new QGroupBox("计算结果", this);
    auto* rg = new QGridLayout(results);
    x0_ = AddField(rg, 0, 0, "X0", "设计中桩X");
    y0_ = AddField(rg, 0, 2, "Y0", "设计中桩Y");
    z0_ = AddField(rg, 1, 0, "Z0", "设计中桩Z");
    tx_ = AddField(rg, 1, 2, "TX", "设计中桩M");
    const char* names[] = {"左前", "左后", "右前", "右后", "左中", "右中"};
    rg->addWidget(MakeLabel(results, "X坐标"), 2, 1);
    rg->addWidget(MakeLabel(results, "Y坐标"), 2, 2);
    rg->addWidget(MakeLabel(results, "X坐标"), 2, 4);
    rg->addWidget(MakeLabel(results, "Y坐标"), 2, 5);
    for (int i = 1; i <= 6; ++i) {
      rg->addWidget(MakeLabel(results, names[i - 1]), 2 + i, 0);
      x_[i] = ui::MakeField(results, QString("X%1").arg(i));
      y_[i] = ui::MakeField(results, QString("Y%1").arg(i));
      rg->addWidget(x_[i], 2 + i, 1);
      rg->addWidget(y_[i], 2 + i, 2);
      rg->addWidget(MakeLabel(results, QString::number(i)), 2 + i, 3);
      bx_[i] = ui::MakeField(results, QString("BX%1").arg(i));
      by_[i] = ui::MakeField(results, QString("BY%1").arg(i));
      rg->addWidget(bx_[i], 2 + i, 4);
      rg->addWidget(by_[i], 2 + i, 5);
    }
    middle->addWidget(results, 1);
    top->addLayout(middle);

    top->addWidget(MakeLabel(this, "注:所有角度格式为D.MMSS;a.b为通道的左右轴线长度;c.d为通道轴线方向八字墙长度;e为通道垂直宽度"));
    auto* buttons = new QHBoxLayout;
    auto* compute = MakeButton(this, "计算", "计算(&A)");
    auto* save = MakeButton(this, "保存", "保存(&S)");
    auto* record = MakeButton(this, "记录", "记录");
    auto* data = MakeButton(this, "数据", "数据");
    auto* view = MakeButton(this, "查看", "查看(&E)");
    auto* plot = MakeButton(this, "平面展图", "平面展图");
    auto* quit = MakeButton(this, "退出", "退出(&Q)");
    for (auto* b : {compute, save, record, data, view, plot, quit}) buttons->addWidget(b);
    top->addLayout(buttons);

    // Screen load.
    check1_->setChecked(true);
    OffsetKeys();
    for (QLineEdit* e : {text4_, x0_, y0_, z0_, tx_}) e->setReadOnly(true);
    for (int i = 1; i <= 6; ++i)
      for (QLineEdit* e : {x_[i], y_[i], bx_[i], by_[i]}) e->setReadOnly(true);
    xz_->setChecked(true);
    ShowSkewSkew(false);
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    LoadList(0);

    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(check1_, &QCheckBox::toggled, this, [this] { OffsetKeys(); });
    connect(xz_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(false); });
    connect(zz_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(false); });
    connect(xx_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(true); });
    for (QLineEdit* e : {text1_, text2_, text3_}) connect(e, &QLineEdit::textChanged, this, [this] { SideCalculator(); });
    connect(compute, &QPushButton::clicked, this, [this] {
      Compute();
      app_.messages().Info(kStructureComputed, "提示");
    });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(record, &QPushButton::clicked, this, [this] { Record(); });
    connect(data, &QPushButton::clicked, this, [this] {
      const auto file = app_.ws.ParamFile(kStructureRecordFile);
      EnsureFile(file);
      app_.desktop->OpenFile(file);
    });
    connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
    connect(plot, &QPushButton::clicked, this, [this] { Plot(); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  void OffsetKeys() {
    const bool positive = check1_->isChecked();
    QLineEdit* boxes[] = {a1_, b1_};
    for (int i = 0; i < 2; ++i) {
      boxes[i]->removeEventFilter(signedFilters_[i]);
      boxes[i]->removeEventFilter(unsignedFilters_[i]);
      boxes[i]->installEventFilter(positive ? unsignedFilters_[i] : signedFilters_[i]);
    }
  }

  void ShowSkewSkew(bool visible) {
    for (QWidget* w : skewSkew_) w->setVisible(visible);
  }

  SkewMode Mode() const { return xz_->isChecked() ? SkewMode::Skew : zz_->isChecked() ? SkewMode::Square : SkewMode::SkewSkew; }

  StructureFields Fields() const {
    StructureFields f;
    f.pk = S(pk_), f.pj = S(pj_), f.pjj = S(pjj_), f.pjjj = S(pjjj_), f.pjjjj = S(pjjjj_);
    f.pj1 = S(pj1_), f.pj2 = S(pj2_);
    f.a1 = S(a1_), f.b1 = S(b1_), f.c1 = S(c1_), f.d1 = S(d1_), f.e1 = S(e1_);
    f.mode = Mode();
    return f;
  }

  void SetFields(const StructureFields& f) {
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {pk_, &f.pk}, {pj_, &f.pj}, {pjj_, &f.pjj}, {pjjj_, &f.pjjj}, {pjjjj_, &f.pjjjj}, {pj1_, &f.pj1},
        {pj2_, &f.pj2}, {a1_, &f.a1}, {b1_, &f.b1}, {c1_, &f.c1}, {d1_, &f.d1}, {e1_, &f.e1}};
    for (auto [box, text] : boxes) box->setText(Q(*text));
    QRadioButton* option = f.mode == SkewMode::Skew ? xz_ : f.mode == SkewMode::Square ? zz_ : xx_;
    option->setChecked(true);
    ShowSkewSkew(f.mode == SkewMode::SkewSkew);
  }

  void LoadList(int index) {
    const int selected = structures_ui::FillRecordList(combo_, ReadStructureRecords(app_.ws), index);
    if (selected >= 0) ApplySelected();
    position_->setText(Q(RecordPosition(selected, combo_->count())));
  }

  void ApplySelected() {
    if (combo_->currentIndex() < 0) return;
    StructureFields f = Fields();
    ApplyStructureRecord(combo_->currentText().toStdString(), f);
    SetFields(f);
    position_->setText(Q(RecordPosition(combo_->currentIndex(), combo_->count())));
  }

  // 结构坐标计算.
  void Compute() {
    const StructureComputation r = ComputeStructure(app_.mxk, app_.messages(), Fields());
    if (r.centreShown) {
      x0_->setText(Q(r.x0));
      y0_->setText(Q(r.y0));
      z0_->setText(Q(r.z0));
      tx_->setText(Q(r.tx));
      centre_ = r.centre;
      tangent_ = r.tangent;
    }
    if (r.points) {
      points_ = r.points;
      ShowBoxes(BoxesOf(*r.points));
    } else if (r.clearPoints) {
      ShowBoxes(StructureBoxes{});
    }
  }

  void ShowBoxes(const StructureBoxes& b) {
    for (int i = 1; i <= 6; ++i) {
      x_[i]->setText(Q(b.x[i]));
      y_[i]->setText(Q(b.y[i]));
      bx_[i]->setText(Q(b.bx[i]));
      by_[i]->setText(Q(b.by[i]));
    }
  }

  StructureBoxes Boxes() const {
    StructureBoxes b;
    for (int i = 1; i <= 6; ++i) {
      b.x[i] = S(x_[i]), b.y[i] = S(y_[i]), b.bx[i] = S(bx_[i]), b.by[i] = S(by_[i]);
    }
    return b;
  }

  void Save() {
    if (WriteStructureResult(app_.ws, S(pk_), Boxes(), app_.messages()))
      app_.messages().Info(kStructureSaved, "提示");
  }

  void Record() {
    StructureFields f = Fields();
    const RecordOutcome outcome = AppendStructureRecord(app_.ws, f, app_.messages());
    if (outcome == RecordOutcome::MissingSkewAngles || outcome == RecordOutcome::Failed) return;
    if (outcome == RecordOutcome::Added)
      for (QLineEdit* e : {pjj_, pjjj_, pj1_, pj2_})
        if (f.mode != SkewMode::SkewSkew) e->clear();
    LoadList(combo_->count() + 1);  // the last entry
  }

  void SideCalculator() {
    auto length = WingSlopeLength(S(text1_), S(text2_), S(text3_), app_.messages());
    if (!length) {
      text3_->setText("90");  // recomputes
      return;
    }
    text4_->setText(Q(*length));
  }

  void Plot() {
    Compute();
    if (x_[1]->text().isEmpty() || bx_[6]->text().isEmpty() || !points_) {
      app_.messages().Info("请先点【计算】，再点【平面展图】！", "提示");
      return;
    }
    Cad cad(&app_.drawing, app_.messages());
    DrawStructure(cad, app_.ws, app_.messages(),
                  {centre_, tangent_, *points_, FormatStation(S(pk_), app_.ws.StationPrefix), TextToNumber(S(pj_))});
  }

  AppContext& app_;
  QComboBox* combo_;
  QLabel *position_, *range_;
  QLineEdit *pk_, *pj_, *pjj_, *pjjj_, *pjjjj_, *pj1_, *pj2_, *a1_, *b1_, *c1_, *d1_, *e1_;
  QLineEdit *text1_, *text2_, *text3_, *text4_;
  QLineEdit *x0_, *y0_, *z0_, *tx_;
  QLineEdit *x_[7] = {}, *y_[7] = {}, *bx_[7] = {}, *by_[7] = {};
  QCheckBox* check1_;
  QRadioButton *xz_, *zz_, *xx_;
  std::vector<QWidget*> skewSkew_;  // β, γ, δ, ε boxes and their labels
  std::vector<KeyFilter*> signedFilters_, unsignedFilters_;
  // StructureCentre and the points of the last complete computation.
  Pt centre_;
  double tangent_ = 0;
  std::optional<StructurePoints> points_;
};

[[maybe_unused]] const bool registered = RegisterScreen("结构", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new StructureScreen(app, parent);
});

}  // namespace
}  // namespace rs
