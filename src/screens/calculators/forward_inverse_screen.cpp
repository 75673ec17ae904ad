// 正反: coordinate forward and inverse computation side by side.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QWidget>

#include "calculators/forward_inverse.h"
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

class ForwardInverseScreen : public QWidget {
 public:
  ForwardInverseScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("正反");
    setWindowTitle("坐标正反算");
    auto* top = new QHBoxLayout(this);

    auto* fwd = new QGroupBox("坐标正算", this);
    auto* f = new QGridLayout(fwd);
    t_[1] = AddField(f, 0, 0, "Text1", "A点坐标X1：", KeySigned);
    t_[2] = AddField(f, 1, 0, "Text2", "A点坐标Y1：", KeySigned);
    t_[3] = AddField(f, 2, 0, "Text3", "B点距离I：", KeySigned);
    t_[4] = AddField(f, 3, 0, "Text4", "B点方位角", KeySigned);
    t_[4]->setText("格式:D.MMSS");
    t_[5] = AddField(f, 4, 0, "Text5", "B点坐标X2：", nullptr, true);
    t_[6] = AddField(f, 5, 0, "Text6", "B点坐标Y2：", nullptr, true);
    auto* fb = new QHBoxLayout;
    auto* c1 = MakeButton(fwd, "Command1", "计算&A)");
    auto* c2 = MakeButton(fwd, "Command2", "退出&Q)");
    fb->addWidget(c1);
    fb->addWidget(c2);
    f->addLayout(fb, 6, 0, 1, 2);
    top->addWidget(fwd);

    auto* inv = new QGroupBox("坐标反算", this);
    auto* g = new QGridLayout(inv);
    t_[7] = AddField(g, 0, 0, "Text7", "A点坐标X1：", KeySigned);
    t_[8] = AddField(g, 1, 0, "Text8", "A点坐标Y1：", KeySigned);
    t_[9] = AddField(g, 2, 0, "Text9", "B点坐标X2：", KeySigned);
    t_[10] = AddField(g, 3, 0, "Text10", "B点坐标Y2：", KeySigned);
    t_[11] = AddField(g, 4, 0, "Text11", "两点距离I：", nullptr, true);
    t_[12] = AddField(g, 5, 0, "Text12", "A点方位角J", nullptr, true);
    auto* ib = new QHBoxLayout;
    auto* c3 = MakeButton(inv, "Command3", "计算&A)");
    auto* c4 = MakeButton(inv, "Command4", "退出&Q)");
    ib->addWidget(c3);
    ib->addWidget(c4);
    g->addLayout(ib, 6, 0, 1, 2);
    top->addWidget(inv);

    connect(c1, &QPushButton::clicked, this, [this] {
      auto r = ForwardCoordinates({S(t_[1]), S(t_[2]), S(t_[3]), S(t_[4])});
      t_[5]->setText(Q(r.x2));
      t_[6]->setText(Q(r.y2));
    });
    connect(c3, &QPushButton::clicked, this, [this] {
      auto r = InverseCoordinates({S(t_[7]), S(t_[8]), S(t_[9]), S(t_[10])}, app_.mxk);
      t_[11]->setText(Q(r.distance));
      t_[12]->setText(Q(r.azimuth));
    });
    connect(c2, &QPushButton::clicked, this, &QWidget::close);
    connect(c4, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  AppContext& app_;
  QLineEdit* t_[13] = {};
};

[[maybe_unused]] const bool registered = RegisterScreen("正反", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new ForwardInverseScreen(app, parent);
});

}  // namespace
}  // namespace rs
