// 单线元: one stake point on one line element typed by hand.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/single_element.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

class SingleElementScreen : public CalculatorScreen {
 public:
  SingleElementScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "单线元", "单条线元要素计算"), app_(app) {
    QVBoxLayout* top = Column("单线元数据计算");

    AddFields(Group(), 0, 0, 2, KeySigned,
              {{&kk1_, "KK1", "起点桩号:"}, {&kk2_, "KK2", "终点桩号:"}, {&xxx_, "XXX", "起 点  X:"},
               {&yyy_, "YYY", "起 点  Y:"}, {&mmm_, "MMM", "起方位角:"}, {}, {&bbb_, "BBB", "起点半径:"},
               {&ccc_, "CCC", "终点半径:"}});
    AddFields(Group(), 0, 0, 2, KeySigned,
              {{&pk_, "PK", "桩    号:"}, {&pd_, "PD", "边    距："}, {&x_, "Text2", "坐 标  X:", FieldSpec::Result},
               {&y_, "Text3", "坐 标  Y:", FieldSpec::Result}, {&az_, "Text4", "切方位角:", FieldSpec::Result}});

    auto* note1 = ui::MakeLabel(
        this, "1.不完整缓和曲线，接圆端的半径为圆半径，另一端的半径输入参数0A(参数前加数字0，如A=34.5则输入034.50)");
    note1->setWordWrap(true);
    top->addWidget(note1);
    top->addWidget(ui::MakeLabel(this, "2.半径左负右正，直线为0;方位角格式:D.MMSS"));

    auto [compute, next, clear, quit] =
        ButtonRow({{"计算", "计算(&A)"}, {"下一组", "←复制到左侧"}, {"清空", "清空"}, {"退出", "退出"}});

    connect(kk2_, &QLineEdit::textChanged, pk_, &QLineEdit::setText);
    connect(compute, &QPushButton::clicked, this, [this] { Compute(); });
    connect(next, &QPushButton::clicked, this, [this] {
      auto n = NextElementFrom(S(pk_), S(x_), S(y_), S(az_));
      kk1_->setText(Q(n.kk1));
      xxx_->setText(Q(n.xxx));
      yyy_->setText(Q(n.yyy));
      mmm_->setText(Q(n.mmm));
      for (auto* e : {kk2_, bbb_, ccc_}) e->clear();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
      for (auto* e : {kk1_, xxx_, yyy_, mmm_, kk2_, bbb_, ccc_}) e->clear();
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  void Compute() {
    auto r = ComputeSingleElement(
        {S(kk1_), S(kk2_), S(xxx_), S(yyy_), S(mmm_), S(bbb_), S(ccc_), S(pk_), S(pd_)}, app_.mxk, app_.messages());
    if (r.bbb) bbb_->setText(Q(*r.bbb));
    if (r.ccc) ccc_->setText(Q(*r.ccc));
    if (!r.computed) return;
    x_->setText(Q(r.x));
    y_->setText(Q(r.y));
    az_->setText(Q(r.azimuth));
    app_.messages().Show({kSingleElementDone, "提示", MsgIcon::Information, MsgButtons::Ok});
  }

  AppContext& app_;
  QLineEdit *kk1_, *kk2_, *xxx_, *yyy_, *mmm_, *bbb_, *ccc_, *pk_, *pd_, *x_, *y_, *az_;
};

[[maybe_unused]] const bool registered = RegisterScreen("单线元", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new SingleElementScreen(app, parent);
});

}  // namespace
}  // namespace rs
