// 圆弧: a circular arc through two points with a radius: construction, one
// point, drawing, and a stake table along it.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/circular_arc.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// Screen for one circular arc. The last successful construction is kept in state_, together with
// the batch station range it produced. Drawing, point drawing and the batch table all work from
// state_.
class CircularArcScreen : public CalculatorScreen {
 public:
  CircularArcScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "圆弧", "圆弧上任意点坐标计算"), app_(app) {
    QVBoxLayout* top = Column("圆弧上任意点坐标计算");

    QGridLayout* g = Group();
    // With two fields per row, the empty entry leaves the slot beside R free. The sign hint label
    // added below fills that slot at row 2, columns 2–3.
    AddFields(g, 0, 0, 2, KeySigned,
              {{&x1_, "X1", "起点X1："}, {&y1_, "Y1", "起点Y1："}, {&x2_, "X2", "终点X2："}, {&y2_, "Y2", "终点Y2："},
               {&r_, "R", "半径R："}, {}, {&l_, "L", "长度L："}, {&d_, "D", "偏距D:"}});
    // The grid sits in a group box, and the hint and the two radio buttons are made as its
    // children so they belong to the same box.
    QWidget* known = g->parentWidget();
    g->addWidget(ui::MakeLabel(known, "(R左负右正,L为距起点弧长度)"), 2, 2, 1, 2);
    auto* options = new QHBoxLayout;
    shorter_ = new QRadioButton("少半圆", known);
    shorter_->setObjectName("Option1");
    longer_ = new QRadioButton("多半圆", known);
    longer_->setObjectName("Option2");
    options->addWidget(shorter_);
    options->addWidget(longer_);
    options->addStretch();
    // Row 4 is below the L/D row (row 3), so the arc choice spans the whole group under the
    // inputs.
    g->addLayout(options, 4, 0, 1, 4);

    AddFields(Group(), 0, 0, 2, nullptr,
              {{&a_[0], "A1", "弧总长：", FieldSpec::Result}, {},
               {&a_[1], "A2", "圆心X：", FieldSpec::Result}, {&a_[2], "A3", "圆心Y：", FieldSpec::Result},
               {&a_[3], "A4", "坐标X：", FieldSpec::Result}, {&a_[4], "A5", "坐标Y：", FieldSpec::Result},
               {&a_[5], "A6", "方位角", FieldSpec::Result}});

    check_ = new QCheckBox("批量", this);
    check_->setObjectName("Check1");
    top->addWidget(check_);
    QGridLayout* bg = Group();
    // The cast assumes Group() installs its grid on a QGroupBox. That box is what the 批量 check
    // shows and hides.
    batchBox_ = static_cast<QGroupBox*>(bg->parentWidget());
    AddFields(bg, 0, 0, 2, KeySigned,
              {{&k_[0], "K1", "起点桩号"}, {&k_[1], "K2", "终点桩号"}, {&k_[2], "K3", "左右边距"}, {&k_[3], "K4", "桩 间 距"}});

    auto [compute, draw, point, batch, quit] = ButtonRow(
        {{"计算", "计算(&S)"}, {"绘图", "绘制圆弧"}, {"绘点", "单点绘制"}, {"批量", "批量计算"}, {"退出", "退出(&E)"}});

    // adjustSize is deferred to the next event loop turn so it runs after the layout has taken the
    // box's new visibility into account; run at once, it would size the window to the old
    // contents.
    connect(check_, &QCheckBox::toggled, this, [this](bool on) {
      batchBox_->setVisible(on);
      QTimer::singleShot(0, this, [this] { adjustSize(); });
    });
    // Computing also rewrites the batch start and end stations with the range of the arc just
    // built.
    connect(compute, &QPushButton::clicked, this, [this] { ConstructAndRange(); });
    connect(draw, &QPushButton::clicked, this, [this] {
      ConstructAndRange();
      // Construct has just written the centre X box; drawing goes ahead only when that box holds
      // text.
      if (a_[1]->text().isEmpty()) return;
      Cad cad(&app_.drawing, app_.messages());
      DrawArc(state_, cad);
    });
    connect(point, &QPushButton::clicked, this, [this] {
      ConstructAndRange();
      // A single point needs the point's Y result, not only the arc, so this checks the coordinate
      // box instead of the centre.
      if (a_[4]->text().isEmpty()) return;
      Cad cad(&app_.drawing, app_.messages());
      DrawArcPoint(state_, cad);
    });
    connect(batch, &QPushButton::clicked, this, [this] {
      // Only Construct is called here, not ConstructAndRange, so the start and end stations the
      // user typed for the batch are not overwritten by the arc's own range.
      Construct();
      if (a_[1]->text().isEmpty()) return;
      auto path = ArcBatch(state_, {S(k_[0]), S(k_[1]), S(k_[2]), S(k_[3])}, app_.mxk, app_.ws.ProjectRoot,
                           app_.messages());
      // Without a returned path there is no table to announce or open.
      if (!path) return;
      app_.messages().Show(
          {"圆弧批量计算坐标表已保存到：" + PathToUtf8(*path), "提示", MsgIcon::Information, MsgButtons::Ok});
      app_.desktop->OpenFile(*path);
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    // The check box starts unchecked, so setChecked(false) emits no toggled signal; the batch box
    // therefore has to be hidden explicitly.
    shorter_->setChecked(true);
    check_->setChecked(false);
    batchBox_->setVisible(false);
  }

 private:
  // Sends the seven input texts and the 多半圆 choice to ConstructArc. The six result boxes are
  // written whether or not it succeeds. state_ and the range texts change only on success, so a
  // failed attempt leaves the last good arc for drawing and batch.
  bool Construct() {
    auto r = ConstructArc({S(x1_), S(y1_), S(x2_), S(y2_), S(r_), S(l_), S(d_), longer_->isChecked()}, app_.mxk,
                          app_.messages());
    // The order here must match a_: arc length, centre X, centre Y, point X, point Y, azimuth.
    const std::string texts[] = {r.arcLength, r.centreX, r.centreY, r.pointX, r.pointY, r.pointAzimuth};
    for (int i = 0; i < 6; ++i) a_[i]->setText(Q(texts[i]));
    if (r.ok) {
      state_ = r.state;
      k1Text_ = r.batchFrom;
      k2Text_ = r.batchTo;
    }
    return r.ok;
  }
  // The batch range fields are filled only when construction succeeded, using the texts Construct
  // saved.
  void ConstructAndRange() {
    if (!Construct()) return;
    k_[0]->setText(Q(k1Text_));
    k_[1]->setText(Q(k2Text_));
  }

  AppContext& app_;
  QLineEdit *x1_, *y1_, *x2_, *y2_, *r_, *l_, *d_;
  QRadioButton *shorter_, *longer_;
  // Result boxes A1–A6, in the same order as the texts written by Construct.
  QLineEdit* a_[6];
  QCheckBox* check_;
  QGroupBox* batchBox_;
  // Batch inputs K1–K4: start station, end station, left/right offset and stake spacing.
  QLineEdit* k_[4];
  ArcState state_;
  std::string k1Text_, k2Text_;
};

// Runs during static initialisation, so the screen is known under 圆弧 before any screen is opened.
[[maybe_unused]] const bool registered = RegisterScreen("圆弧", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new CircularArcScreen(app, parent);
});

}  // namespace
}  // namespace rs
