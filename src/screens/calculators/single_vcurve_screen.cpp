// 单条竖曲线: one vertical curve typed by hand, singly and as a batch table.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/single_vcurve.h"
#include "core/formats.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// One vertical curve. The single and batch buttons both send the same input snapshot from Input();
// only the single result fills the boxes on the right.
class SingleVcScreen : public CalculatorScreen {
 public:
  SingleVcScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "单条竖曲线", "单条竖曲线高程计算"), app_(app) {
    Column("单条竖曲线高程计算");

    QGridLayout* g = Group();
    // Slot 13 (end station) is created last in column 0 under the batch spacing; slot 0 is unused.
    AddFields(g, 0, 0, 1, KeySigned,
              {{&a_[1], "A1", "变坡点桩号："}, {&a_[2], "A2", "变坡点高程："}, {&a_[3], "A3", "变坡点半径："},
               {&a_[4], "A4", "前坡坡度(%):"}, {&a_[5], "A5", "后坡坡度(%):"}, {&a_[6], "A6", "所求点桩号："},
               {&a_[7], "A7", "批量桩间距："}, {&a_[13], "A13", "终 点 桩号："}});
    // Results fill column 2, rows 0–4, beside the inputs.
    AddFields(g, 0, 2, 1, nullptr,
              {{&a_[8], "A8", "所求点高程：", FieldSpec::Result}, {&a_[9], "A9", "凹凸：", FieldSpec::Result},
               {&a_[10], "A10", "外距E：", FieldSpec::Result}, {&a_[11], "A11", "T1：", FieldSpec::Result},
               {&a_[12], "A12", "T2：", FieldSpec::Result}});
    QWidget* box = g->parentWidget();
    auto* way = new QGroupBox("计算方式", box);
    auto* wl = new QHBoxLayout(way);
    parabolaFormula_ = new QRadioButton("传统公式", way);
    parabolaFormula_->setObjectName("Option1");
    circleFormula_ = new QRadioButton("精确公式", way);
    circleFormula_->setObjectName("Option2");
    wl->addWidget(parabolaFormula_);
    wl->addWidget(circleFormula_);
    // The method group sits at column 2, rows 5–6, under the five result rows.
    g->addWidget(way, 5, 2, 2, 2);

    auto [single, batch] = ButtonRow({{"Command1", "单点计算"}, {"Command2", "批量计算"}}, true);

    parabolaFormula_->setChecked(true);
    // Results are cleared first, so a failed computation leaves them blank instead of showing the
    // previous point.
    connect(single, &QPushButton::clicked, this, [this] {
      auto p = SingleVcCompute(Input(), app_.mxk, app_.messages());
      for (int i = 8; i <= 12; ++i) a_[i]->clear();
      if (!p) return;
      a_[8]->setText(Q(p->elevation));
      a_[9]->setText(Q(p->shape));
      a_[10]->setText(Q(p->external));
      a_[11]->setText(Q(p->t1));
      a_[12]->setText(Q(p->t2));
    });
    connect(batch, &QPushButton::clicked, this, [this] {
      // The batch does not depend on the single-point results; it recomputes from the inputs.
      auto path = SingleVcBatch(Input(), app_.mxk, app_.ws.ProjectRoot, app_.messages());
      if (!path) return;
      app_.messages().Show({"批量计算成果表已保存到：" + PathToUtf8(*path), "提示", MsgIcon::Information, MsgButtons::Ok});
      app_.desktop->OpenFile(*path);
    });
  }

 private:
  // Only the exact-formula flag is passed; the parabola formula is whatever applies when it is
  // false.
  SingleVcInput Input() const {
    return {S(a_[1]), S(a_[2]), S(a_[3]), S(a_[4]), S(a_[5]), S(a_[6]), S(a_[7]), S(a_[13]),
            circleFormula_->isChecked()};
  }

  AppContext& app_;
  QLineEdit* a_[14] = {};
  QRadioButton* parabolaFormula_;  // Option1: 传统公式, the curve as a parabola
  QRadioButton* circleFormula_;    // Option2: 精确公式, the curve as a circular arc
};

[[maybe_unused]] const bool registered = RegisterScreen("单条竖曲线", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new SingleVcScreen(app, parent);
});

}  // namespace
}  // namespace rs
