// 结构构: the four corners of a barrel from its centre and the road's tangent,
// without any alignment.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/structures/structure_widgets.h"
#include "structures/corners.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;
using ui::S;

// A window that turns a structure centre, the road's tangent azimuth, a crossing angle and four
// distances into four corner coordinates through ComputeCorners. It can save the shown results and
// open the result file, and it uses no alignment data.
class CornersScreen : public QWidget {
 public:
  CornersScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("结构构");
    setWindowTitle("计算结构坐标");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "计算结构"));

    auto* inputs = new QGroupBox("结构参数", this);
    auto* g = new QGridLayout(inputs);
    centreX_ = AddField(g, 0, 0, "X0", "结构中心X", KeySigned);
    centreY_ = AddField(g, 1, 0, "Y0", "结构中心Y", KeySigned);
    tangentAzimuth_ = AddField(g, 2, 0, "TX", "结构切线角", KeySigned);
    crossingAngle_ = AddField(g, 3, 0, "PJ", "右 夹 角α", KeySigned);
    leftLength_ = AddField(g, 0, 2, "a1", "左距a", KeySigned);
    rightLength_ = AddField(g, 1, 2, "b1", "右距b", KeySigned);
    frontWidth_ = AddField(g, 2, 2, "c1", "前距c", KeySigned);
    backWidth_ = AddField(g, 3, 2, "d1", "后距d", KeySigned);
    // The crossing angle defaults to 90; the note below gives angles in D.MS form.
    crossingAngle_->setText("90");
    auto* modes = new QHBoxLayout;
    // Both buttons share the inputs parent, so Qt's auto-exclusive radio behaviour lets only one
    // be checked. Only the 斜交正做 state reaches ComputeCorners.
    skewOption_ = new QRadioButton("斜交斜做", inputs);
    squareOption_ = new QRadioButton("斜交正做", inputs);
    skewOption_->setObjectName("XZ");
    squareOption_->setObjectName("ZZ");
    modes->addWidget(skewOption_);
    modes->addWidget(squareOption_);
    modes->addStretch();
    g->addLayout(modes, 4, 0, 1, 4);
    top->addWidget(inputs);

    auto* results = new QGroupBox("结构坐标", this);
    auto* rg = new QGridLayout(results);
    rg->addWidget(MakeLabel(results, "X坐标"), 0, 1);
    rg->addWidget(MakeLabel(results, "Y坐标"), 0, 2);
    // Row i shows names[i-1], so slot 0 of x_ and y_ is never used.
    const char* names[] = {"左前", "左后", "右前", "右后"};
    for (int i = 1; i <= 4; ++i) {
      rg->addWidget(MakeLabel(results, names[i - 1]), i, 0);
      x_[i] = ui::MakeField(results, QString("X%1").arg(i), nullptr, true);
      y_[i] = ui::MakeField(results, QString("Y%1").arg(i), nullptr, true);
      rg->addWidget(x_[i], i, 1);
      rg->addWidget(y_[i], i, 2);
    }
    top->addWidget(results);
    top->addWidget(MakeLabel(this, "注:a.b为通道的左右轴线长度;c.d为通道轴线与前后的垂直宽度;角度D.MS"));

    auto* buttons = new QHBoxLayout;
    auto* compute = MakeButton(this, "计算", "计算(&A)");
    auto* save = MakeButton(this, "保存", "保存(&S)");
    auto* view = MakeButton(this, "查看", "查看(&E)");
    auto* quit = MakeButton(this, "退出", "退出(&Q)");
    for (auto* b : {compute, save, view, quit}) buttons->addWidget(b);
    top->addLayout(buttons);
    skewOption_->setChecked(true);

    connect(compute, &QPushButton::clicked, this, [this] {
      // This is positional aggregate initialisation, so the texts must stay in CornerFields'
      // member order.
      CornerFields f{S(centreX_),     S(centreY_),    S(tangentAzimuth_), S(crossingAngle_),         S(leftLength_),
                     S(rightLength_), S(frontWidth_), S(backWidth_),      squareOption_->isChecked()};
      // When ComputeCorners returns an empty result, the old results stay in place.
      if (auto t = ComputeCorners(f, app_.messages())) {
        for (int i = 1; i <= 4; ++i) {
          x_[i]->setText(Q(t->x[i]));
          y_[i]->setText(Q(t->y[i]));
        }
      }
    });
    connect(save, &QPushButton::clicked, this, [this] {
      CornerTexts t;
      // Saves what the result boxes show rather than a fresh computation, so inputs changed since
      // the last 计算 are not reflected.
      for (int i = 1; i <= 4; ++i) t.x[i] = S(x_[i]), t.y[i] = S(y_[i]);
      WriteCornerResult(app_.ws, t, app_.messages());
    });
    // Opens the corner result file in the workspace root.
    connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFile(app_.ws.RootFile(kCornerFile)); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  AppContext& app_;
  QLineEdit *centreX_, *centreY_, *tangentAzimuth_, *crossingAngle_;  // X0, Y0, TX, PJ
  QLineEdit *leftLength_, *rightLength_, *frontWidth_, *backWidth_;   // a1, b1, c1, d1
  // The arrays have five slots so the corners can use numbers 1 to 4.
  QLineEdit *x_[5] = {}, *y_[5] = {};
  QRadioButton *skewOption_, *squareOption_;  // XZ 斜交斜做, ZZ 斜交正做
};

// Registers the screen under 结构构 during static initialisation.
[[maybe_unused]] const bool registered = RegisterScreen("结构构", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new CornersScreen(app, parent);
});

}  // namespace
}  // namespace rs
