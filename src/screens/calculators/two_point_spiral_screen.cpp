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
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// Seven element inputs are solved into A, O, Q1 and Q2, and a point at a distance, offset and
// angle along the element is located from the inputs plus Q1.
class TwoPointSpiralScreen : public CalculatorScreen {
 public:
  // Keeps a reference to the application context for workspace files, mxk and the message service,
  // so the context must outlive the screen.
  TwoPointSpiralScreen(AppContext& app, QWidget* parent) : CalculatorScreen(parent, "揪心", "揪心曲线计算"), app_(app) {
    Column("让人揪心的回旋曲线要素计算");

    QGridLayout* g = Group();
    // All seven element inputs take the KeySigned filter.
    AddFields(g, 0, 0, 3, KeySigned,
              {{&x1_, "X1", "起点X1："}, {&y1_, "Y1", "起点Y1："}, {&r1_, "R1", "起点R1："},
               {&x2_, "X2", "终点X2："}, {&y2_, "Y2", "终点Y2："}, {&r2_, "R2", "终点R2："},
               {&length_, "L", "曲线长:"}});
    g->addWidget(ui::MakeLabel(g->parentWidget(), "(直线和圆的曲线长可以不输入)"), 2, 2, 1, 4);
    // These four boxes are written by Solve yet remain editable. Point reads Q1 from its box, so a
    // typed azimuth is used as it stands.
    AddFields(g, 3, 0, 2, KeySigned,
              {{&spiralParameter_, "A", "曲线参数A："}, {&turningAngle_, "O", "曲线总转角"},
               {&startAzimuth_, "Q1", "起点方位角F1："}, {&endAzimuth_, "Q2", "终点方位角F2："}});

    QGridLayout* p = Group();
    AddFields(p, 0, 0, 3, KeySigned,
              {{&distance_, "Text1", "距起点长"},
               {&offset_, "Text2", "偏    距"},
               {&angle_, "Text3", "右 夹 角"},
               {&pointX_, "Text4", "所 求 点 X", FieldSpec::Result},
               {&pointY_, "Text5", "所 求 点 Y", FieldSpec::Result},
               {&pointAzimuth_, "Text6", "所求点方位", FieldSpec::Result}});
    // The angle box starts at 90, so the offset is taken at right angles to the tangent unless the
    // user changes it.
    angle_->setText("90");
    auto* pointButton = MakeButton(p->parentWidget(), "Command1", "计算点坐标");
    p->addWidget(pointButton, 2, 5);

    // ButtonRow returns the four buttons in the order of their specs, and the structured binding
    // relies on that order.
    auto [solve, example, load, save] = ButtonRow(
        {{"计算结果", "计算结果(&A)"}, {"数据举例", "数据举例(&Z)"}, {"导入数据", "导入数据(&D)"}, {"保存数据", "保存数据(&R)"}});
    auto [clear, report, help, quit] =
        ButtonRow({{"数据清除", "数据清除(&Q)"}, {"保存结果", "保存结果(&S)"}, {"帮助", "帮助(&H)"}, {"退出", "退出(&E)"}});

    connect(solve, &QPushButton::clicked, this, [this] { Solve(); });
    connect(pointButton, &QPushButton::clicked, this, [this] { Point(); });
    connect(example, &QPushButton::clicked, this, [this] {
      // Fills only the seven inputs, in Input() order (X1, Y1, R1, X2, Y2, R2, L). Results already
      // shown stay until Solve is run.
      Fill({"91412.164", "79684.008", "5400", "91492.161", "79683.834", "1800", "80"});
    });
    connect(load, &QPushButton::clicked, this, [this] {
      // The fields change only when the loader returns a value. Otherwise they keep their current
      // text.
      if (auto in = LoadTwoPointSpiralInput(app_.ws.RootFile(kTwoPointSpiralInputFile), app_.messages())) Fill(*in);
    });
    connect(save, &QPushButton::clicked, this, [this] {
      // Saves just the seven inputs together with the current time.
      SaveTwoPointSpiralInput(app_.ws.RootFile(kTwoPointSpiralInputFile), Input(), std::chrono::system_clock::now(),
                              app_.messages());
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      // Clears the element and its solved values only. Distance, offset, angle and the point
      // results keep their text.
      for (auto* e :
           {x1_, y1_, r1_, x2_, y2_, r2_, length_, startAzimuth_, endAzimuth_, spiralParameter_, turningAngle_})
        e->clear();
    });
    connect(report, &QPushButton::clicked, this, [this] {
      // Reports the values now in the boxes without solving again, so edits made after Solve
      // appear in the report. The fifth entry is passed as nullopt.
      SaveTwoPointSpiralReport(app_.ws.RootFile(kTwoPointSpiralReportFile), Input(),
                               {S(spiralParameter_), S(turningAngle_), S(startAzimuth_), S(endAzimuth_), std::nullopt},
                               std::chrono::system_clock::now(), app_.messages());
    });
    connect(help, &QPushButton::clicked, this, [this] {
      // The help text is built with the current time and shown as an information box with an OK
      // button.
      app_.messages().Show({TwoPointSpiralHelp(std::chrono::system_clock::now()), kDefaultTitle,
                            MsgIcon::Information, MsgButtons::Ok});
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  // Field order must match TwoPointSpiralInput's member order, which Fill and the example data
  // share.
  TwoPointSpiralInput Input() const { return {S(x1_), S(y1_), S(r1_), S(x2_), S(y2_), S(r2_), S(length_)}; }
  void Fill(const TwoPointSpiralInput& in) {
    x1_->setText(Q(in.x1));
    y1_->setText(Q(in.y1));
    r1_->setText(Q(in.r1));
    x2_->setText(Q(in.x2));
    y2_->setText(Q(in.y2));
    r2_->setText(Q(in.r2));
    length_->setText(Q(in.l));
  }
  // L is written only when the solver returns one, so a length typed by the user survives when
  // none comes back. A, O, Q1 and Q2 are always overwritten.
  void Solve() {
    auto r = SolveTwoPointSpiral(Input(), app_.mxk, app_.messages());
    if (r.l) length_->setText(Q(*r.l));
    spiralParameter_->setText(Q(r.a));
    turningAngle_->setText(Q(r.o));
    startAzimuth_->setText(Q(r.q1));
    endAzimuth_->setText(Q(r.q2));
  }
  void Point() {
    // Uses the element inputs together with the current Q1 box, so Solve, or a typed azimuth, must
    // come first for a meaningful point.
    auto r = TwoPointSpiralPoint({Input(), S(startAzimuth_), S(distance_), S(offset_), S(angle_)}, app_.mxk);
    pointX_->setText(Q(r.x));
    pointY_->setText(Q(r.y));
    pointAzimuth_->setText(Q(r.azimuth));
  }

  // Not owned; shared with the other screens built from the same context.
  AppContext& app_;
  // The element: start and end points with their radii (X1 Y1 R1, X2 Y2 R2), named as in the formulas.
  QLineEdit *x1_, *y1_, *r1_, *x2_, *y2_, *r2_;
  QLineEdit* length_;           // L: element length
  QLineEdit* spiralParameter_;  // A: clothoid parameter
  QLineEdit* turningAngle_;     // O: total turning angle
  QLineEdit* startAzimuth_;     // Q1: start tangent azimuth F1
  QLineEdit* endAzimuth_;       // Q2: end tangent azimuth F2
  // A point on the element.
  QLineEdit* distance_;         // Text1: distance from the start
  QLineEdit* offset_;           // Text2: offset
  QLineEdit* angle_;            // Text3: angle right of the tangent, D.MMSS
  QLineEdit* pointX_;           // Text4: X of the point
  QLineEdit* pointY_;           // Text5: Y of the point
  QLineEdit* pointAzimuth_;     // Text6: tangent azimuth at the point
};

[[maybe_unused]] const bool registered = RegisterScreen("揪心", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new TwoPointSpiralScreen(app, parent);
});

}  // namespace
}  // namespace rs
