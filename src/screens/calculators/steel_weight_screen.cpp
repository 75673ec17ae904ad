// 五金: weights of steel sections, recomputed on every change.
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/steel_weight.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

int NoKey(int) { return 0; }

class SteelWeightScreen : public CalculatorScreen {
 public:
  explicit SteelWeightScreen(QWidget* parent) : CalculatorScreen(parent, "五金", "线路放样-五金建材查询") {
    QVBoxLayout* top = Column("五金建材查询与计算");

    auto* unit = new QGroupBox(this);
    auto* g = new QGridLayout(unit);
    g->addWidget(MakeLabel(unit, "直径(mm)"), 0, 1);
    g->addWidget(MakeLabel(unit, "壁厚(mm)"), 0, 2);
    g->addWidget(MakeLabel(unit, "延米重量(kg/m)"), 0, 3);
    g->addWidget(MakeLabel(unit, "圆  钢"), 1, 0);
    a1_ = MakeField(unit, "A1", KeySigned);
    b1_ = MakeField(unit, "B1", nullptr, true);
    g->addWidget(a1_, 1, 1);
    g->addWidget(b1_, 1, 3);
    g->addWidget(MakeLabel(unit, "圆  管"), 2, 0);
    a2_ = MakeField(unit, "A2", KeySigned);
    a3_ = MakeField(unit, "A3", KeySigned);
    b2_ = MakeField(unit, "B2", nullptr, true);
    g->addWidget(a2_, 2, 1);
    g->addWidget(a3_, 2, 2);
    g->addWidget(b2_, 2, 3);
    g->addWidget(MakeLabel(unit, "工字钢"), 3, 0);
    combo_ = new QComboBox(unit);
    combo_->setObjectName("Combo1");
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->lineEdit()->setReadOnly(true);
    InstallKeyFilter(combo_, NoKey);
    InstallKeyFilter(combo_->lineEdit(), NoKey);
    for (const auto& m : IBeamModels()) combo_->addItem(Q(m));
    combo_->setCurrentIndex(-1);
    combo_->setEditText("工字钢型号");
    b3_ = MakeField(unit, "B3", nullptr, true);
    g->addWidget(combo_, 3, 1, 1, 2);
    g->addWidget(b3_, 3, 3);
    top->addWidget(unit);

    auto* total = new QGroupBox(this);
    auto* t = new QGridLayout(total);
    const char* heads[] = {"捆数", "根数", "长度(m)", "延米重量(kg/m)", "总重量(T)"};
    for (int i = 0; i < 5; ++i) t->addWidget(MakeLabel(total, heads[i]), 0, i);
    a4_ = MakeField(total, "A4", KeySigned);
    a5_ = MakeField(total, "A5", KeySigned);
    a6_ = MakeField(total, "A6", KeySigned);
    b4_ = MakeField(total, "B4");
    b5_ = MakeField(total, "B5", nullptr, true);
    int col = 0;
    for (auto* e : {a4_, a5_, a6_, b4_, b5_}) t->addWidget(e, 1, col++);
    top->addWidget(total);

    auto set = [](QLineEdit* box, const std::optional<std::string>& text) {
      if (text) box->setText(Q(*text));
    };
    connect(a1_, &QLineEdit::textChanged, this, [=, this] { set(b1_, RoundBarWeight(S(a1_))); });
    for (auto* e : {a2_, a3_})
      connect(e, &QLineEdit::textChanged, this, [=, this] { set(b2_, PipeWeight(S(a2_), S(a3_))); });
    for (auto* e : {a4_, a5_, a6_, b4_})
      connect(e, &QLineEdit::textChanged, this,
              [=, this] { set(b5_, TotalWeight(S(a4_), S(a5_), S(a6_), S(b4_))); });
    // A unit weight feeds the total; a refusal shown in its box clears the total instead.
    for (auto* e : {b1_, b2_, b3_})
      connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ParseNumberStrict(text.toStdString())) {
          b4_->setText(text);
        } else {
          b4_->clear();
          b5_->clear();
        }
      });
    connect(combo_, &QComboBox::activated, this, [this](int index) { b3_->setText(Q(IBeamWeight(index))); });
  }

 private:
  QLineEdit *a1_, *a2_, *a3_, *a4_, *a5_, *a6_, *b1_, *b2_, *b3_, *b4_, *b5_;
  QComboBox* combo_;
};

[[maybe_unused]] const bool registered = RegisterScreen("五金", [](AppContext&, QWidget* parent) -> QWidget* {
  return new SteelWeightScreen(parent);
});

}  // namespace
}  // namespace rs
