// 正反: coordinate forward and inverse computation side by side.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QWidget>

#include "calculators/forward_inverse.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// Two independent panels: forward computation (point A, distance and azimuth to B) and inverse
// computation (A and B to distance and azimuth). They share no state.
class ForwardInverseScreen : public CalculatorScreen {
 public:
  ForwardInverseScreen(AppContext& app, QWidget* parent) : CalculatorScreen(parent, "正反", "坐标正反算"), app_(app) {
    // A horizontal top layout puts the two groups side by side.
    auto* top = new QHBoxLayout(this);

    QGridLayout* f = Group("坐标正算", top);
    AddFields(f, 0, 0, 1, KeySigned,
              {{&t_[1], "Text1", "A点坐标X1："}, {&t_[2], "Text2", "A点坐标Y1："}, {&t_[3], "Text3", "B点距离I："},
               {&t_[4], "Text4", "B点方位角"}});
    t_[4]->setPlaceholderText("格式:D.MMSS");  // a hint, never part of the value
    // Results start at row 4, under the four input rows.
    AddFields(f, 4, 0, 1, nullptr,
              {{&t_[5], "Text5", "B点坐标X2：", FieldSpec::Result}, {&t_[6], "Text6", "B点坐标Y2：", FieldSpec::Result}});
    auto [c1, c2] = GroupButtons(f, "Command1", "Command2");

    QGridLayout* g = Group("坐标反算", top);
    AddFields(g, 0, 0, 1, KeySigned,
              {{&t_[7], "Text7", "A点坐标X1："}, {&t_[8], "Text8", "A点坐标Y1："}, {&t_[9], "Text9", "B点坐标X2："},
               {&t_[10], "Text10", "B点坐标Y2："}});
    AddFields(g, 4, 0, 1, nullptr,
              {{&t_[11], "Text11", "两点距离I：", FieldSpec::Result}, {&t_[12], "Text12", "A点方位角J", FieldSpec::Result}});
    auto [c3, c4] = GroupButtons(g, "Command3", "Command4");

    connect(c1, &QPushButton::clicked, this, [this] {
      // Unlike the inverse call, the forward computation takes no app_.mxk and no message sink;
      // whatever it returns is written as is.
      auto r = ForwardCoordinates({S(t_[1]), S(t_[2]), S(t_[3]), S(t_[4])});
      t_[5]->setText(Q(r.x2));
      t_[6]->setText(Q(r.y2));
    });
    connect(c3, &QPushButton::clicked, this, [this] {
      auto r = InverseCoordinates({S(t_[7]), S(t_[8]), S(t_[9]), S(t_[10])}, app_.mxk);
      t_[11]->setText(Q(r.distance));
      t_[12]->setText(Q(r.azimuth));
    });
    // Both quit buttons close the same window.
    connect(c2, &QPushButton::clicked, this, &QWidget::close);
    connect(c4, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  // The two buttons under a group's fields: compute and quit.
  static std::pair<QPushButton*, QPushButton*> GroupButtons(QGridLayout* g, const char* compute, const char* quit) {
    // The buttons are children of the group box so they sit inside its frame.
    QWidget* box = g->parentWidget();
    auto* row = new QHBoxLayout;
    auto* c = MakeButton(box, compute, "计算&A)");
    auto* q = MakeButton(box, quit, "退出&Q)");
    row->addWidget(c);
    row->addWidget(q);
    // Row 6 is below the two result rows (4 and 5), spanning both label and field columns.
    g->addLayout(row, 6, 0, 1, 2);
    return {c, q};
  }

  AppContext& app_;
  // Indexed like the Text object names; slot 0 stays null.
  QLineEdit* t_[13] = {};
};

[[maybe_unused]] const bool registered = RegisterScreen("正反", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new ForwardInverseScreen(app, parent);
});

}  // namespace
}  // namespace rs
