// 揪心: a line element known by its two end points, end radii and length.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>

#include "calculators/two_point_spiral.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::Q;
using ui::S;

class TwoPointSpiralScreen : public QWidget {
 public:
  TwoPointSpiralScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("揪心");
    setWindowTitle("揪心曲线计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "让人揪心的回旋曲线要素计算"));

    auto* known = new QGroupBox(this);
    auto* g = new QGridLayout(known);
    x1_ = AddField(g, 0, 0, "X1", "起点X1：", KeySigned);
    y1_ = AddField(g, 0, 2, "Y1", "起点Y1：", KeySigned);
    r1_ = AddField(g, 0, 4, "R1", "起点R1：", KeySigned);
    x2_ = AddField(g, 1, 0, "X2", "终点X2：", KeySigned);
    y2_ = AddField(g, 1, 2, "Y2", "终点Y2：", KeySigned);
    r2_ = AddField(g, 1, 4, "R2", "终点R2：", KeySigned);
    l_ = AddField(g, 2, 0, "L", "曲线长:", KeySigned);
    g->addWidget(ui::MakeLabel(known, "(直线和圆的曲线长可以不输入)"), 2, 2, 1, 4);
    a_ = AddField(g, 3, 0, "A", "曲线参数A：", KeySigned);
    o_ = AddField(g, 3, 2, "O", "曲线总转角", KeySigned);
    q1_ = AddField(g, 4, 0, "Q1", "起点方位角F1：", KeySigned);
    q2_ = AddField(g, 4, 2, "Q2", "终点方位角F2：", KeySigned);
    top->addWidget(known);

    auto* point = new QGroupBox(this);
    auto* p = new QGridLayout(point);
    t1_ = AddField(p, 0, 0, "Text1", "距起点长", KeySigned);
    t2_ = AddField(p, 0, 2, "Text2", "偏    距", KeySigned);
    t3_ = AddField(p, 0, 4, "Text3", "右 夹 角", KeySigned);
    t3_->setText("90");
    t4_ = AddField(p, 1, 0, "Text4", "所 求 点 X", KeySigned, true);
    t5_ = AddField(p, 1, 2, "Text5", "所 求 点 Y", KeySigned, true);
    t6_ = AddField(p, 1, 4, "Text6", "所求点方位", KeySigned, true);
    auto* pointButton = MakeButton(point, "Command1", "计算点坐标");
    p->addWidget(pointButton, 2, 5);
    top->addWidget(point);

    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    auto* solve = MakeButton(this, "计算结果", "计算结果(&A)");
    auto* example = MakeButton(this, "数据举例", "数据举例(&Z)");
    auto* load = MakeButton(this, "导入数据", "导入数据(&D)");
    auto* save = MakeButton(this, "保存数据", "保存数据(&R)");
    auto* clear = MakeButton(this, "数据清除", "数据清除(&Q)");
    auto* report = MakeButton(this, "保存结果", "保存结果(&S)");
    auto* help = MakeButton(this, "帮助", "帮助(&H)");
    auto* quit = MakeButton(this, "退出", "退出(&E)");
    for (auto* b : {solve, example, load, save}) row1->addWidget(b);
    for (auto* b : {clear, report, help, quit}) row2->addWidget(b);
    top->addLayout(row1);
    top->addLayout(row2);

    connect(solve, &QPushButton::clicked, this, [this] { Solve(); });
    connect(pointButton, &QPushButton::clicked, this, [this] { Point(); });
    connect(example, &QPushButton::clicked, this, [this] {
      Fill({"91412.164", "79684.008", "5400", "91492.161", "79683.834", "1800", "80"});
    });
    connect(load, &QPushButton::clicked, this, [this] {
      if (auto in = LoadTwoPointSpiralInput(app_.ws.RootFile(kTwoPointSpiralInputFile), app_.messages())) Fill(*in);
    });
    connect(save, &QPushButton::clicked, this, [this] {
      SaveTwoPointSpiralInput(app_.ws.RootFile(kTwoPointSpiralInputFile), Input(), std::chrono::system_clock::now(),
                              app_.messages());
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      for (auto* e : {x1_, y1_, r1_, x2_, y2_, r2_, l_, q1_, q2_, a_, o_}) e->clear();
    });
    connect(report, &QPushButton::clicked, this, [this] {
      SaveTwoPointSpiralReport(app_.ws.RootFile(kTwoPointSpiralReportFile), Input(),
                               {S(a_), S(o_), S(q1_), S(q2_), std::nullopt}, std::chrono::system_clock::now(),
                               app_.messages());
    });
    connect(help, &QPushButton::clicked, this, [this] {
      app_.messages().Show({TwoPointSpiralHelp(std::chrono::system_clock::now()), kDefaultTitle,
                            MsgIcon::Information, MsgButtons::Ok});
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  TwoPointSpiralInput Input() const { return {S(x1_), S(y1_), S(r1_), S(x2_), S(y2_), S(r2_), S(l_)}; }
  void Fill(const TwoPointSpiralInput& in) {
    x1_->setText(Q(in.x1));
    y1_->setText(Q(in.y1));
    r1_->setText(Q(in.r1));
    x2_->setText(Q(in.x2));
    y2_->setText(Q(in.y2));
    r2_->setText(Q(in.r2));
    l_->setText(Q(in.l));
  }
  void Solve() {
    auto r = SolveTwoPointSpiral(Input(), app_.mxk, app_.messages());
    if (r.l) l_->setText(Q(*r.l));
    a_->setText(Q(r.a));
    o_->setText(Q(r.o));
    q1_->setText(Q(r.q1));
    q2_->setText(Q(r.q2));
  }
  void Point() {
    auto r = TwoPointSpiralPoint({Input(), S(q1_), S(t1_), S(t2_), S(t3_)}, app_.mxk);
    t4_->setText(Q(r.x));
    t5_->setText(Q(r.y));
    t6_->setText(Q(r.azimuth));
  }

  AppContext& app_;
  QLineEdit *x1_, *y1_, *r1_, *x2_, *y2_, *r2_, *l_, *a_, *o_, *q1_, *q2_;
  QLineEdit *t1_, *t2_, *t3_, *t4_, *t5_, *t6_;
};

[[maybe_unused]] const bool registered = RegisterScreen("揪心", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new TwoPointSpiralScreen(app, parent);
});

}  // namespace
}  // namespace rs
