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

// Key mapper for the I-beam combo and its line edit: it returns 0 for every key code, where the
// entry fields use KeySigned instead.
int NoKey(int) { return 0; }

// Three unit-weight rows (round bar, pipe, I-beam) feed a per-metre weight, and that weight feeds
// a total. Every computation is driven by textChanged, so the screen has no calculate button.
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
    // Entry fields get the KeySigned filter. The result boxes B1, B2, B3 and B5 get no filter and
    // the trailing true flag.
    barDiameter_ = MakeField(unit, "A1", KeySigned);
    barWeight_ = MakeField(unit, "B1", nullptr, true);
    g->addWidget(barDiameter_, 1, 1);
    g->addWidget(barWeight_, 1, 3);
    g->addWidget(MakeLabel(unit, "圆  管"), 2, 0);
    pipeDiameter_ = MakeField(unit, "A2", KeySigned);
    pipeWall_ = MakeField(unit, "A3", KeySigned);
    pipeWeight_ = MakeField(unit, "B2", nullptr, true);
    g->addWidget(pipeDiameter_, 2, 1);
    g->addWidget(pipeWall_, 2, 2);
    g->addWidget(pipeWeight_, 2, 3);
    g->addWidget(MakeLabel(unit, "工字钢"), 3, 0);
    combo_ = new QComboBox(unit);
    combo_->setObjectName("Combo1");
    // The combo is editable only so that a prompt can be shown in its line edit. The line edit is
    // read-only and new text is never inserted as an item, so the list stays exactly
    // IBeamModels().
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->lineEdit()->setReadOnly(true);
    InstallKeyFilter(combo_, NoKey);
    InstallKeyFilter(combo_->lineEdit(), NoKey);
    for (const auto& m : IBeamModels()) combo_->addItem(Q(m));
    // With no current index, the prompt set on the next line is shown and B3 stays empty until the
    // user picks a model.
    combo_->setCurrentIndex(-1);
    combo_->setEditText("工字钢型号");
    beamWeight_ = MakeField(unit, "B3", nullptr, true);
    g->addWidget(combo_, 3, 1, 1, 2);
    g->addWidget(beamWeight_, 3, 3);
    top->addWidget(unit);

    auto* total = new QGroupBox(this);
    auto* t = new QGridLayout(total);
    const char* heads[] = {"捆数", "根数", "长度(m)", "延米重量(kg/m)", "总重量(T)"};
    for (int i = 0; i < 5; ++i) t->addWidget(MakeLabel(total, heads[i]), 0, i);
    bundles_ = MakeField(total, "A4", KeySigned);
    pieces_ = MakeField(total, "A5", KeySigned);
    length_ = MakeField(total, "A6", KeySigned);
    // B4 is created without the trailing flag, unlike the other results. It is filled from
    // whichever unit weight changed last, and each change of B4 recomputes the total.
    perMetre_ = MakeField(total, "B4");
    totalWeight_ = MakeField(total, "B5", nullptr, true);
    int col = 0;
    for (auto* e : {bundles_, pieces_, length_, perMetre_, totalWeight_}) t->addWidget(e, 1, col++);
    top->addWidget(total);

    // Writes only when the calculator returned a value. On nullopt the result box keeps its
    // previous text.
    auto set = [](QLineEdit* box, const std::optional<std::string>& text) {
      if (text) box->setText(Q(*text));
    };
    connect(barDiameter_, &QLineEdit::textChanged, this,
            [=, this] { set(barWeight_, RoundBarWeight(S(barDiameter_))); });
    for (auto* e : {pipeDiameter_, pipeWall_})
      connect(e, &QLineEdit::textChanged, this,
              [=, this] { set(pipeWeight_, PipeWeight(S(pipeDiameter_), S(pipeWall_))); });
    for (auto* e : {bundles_, pieces_, length_, perMetre_})
      connect(e, &QLineEdit::textChanged, this,
              [=, this] { set(totalWeight_, TotalWeight(S(bundles_), S(pieces_), S(length_), S(perMetre_))); });
    // A unit weight feeds the total; a refusal shown in its box clears the total instead.
    for (auto* e : {barWeight_, pipeWeight_, beamWeight_})
      connect(e, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Writing B4 fires its own textChanged and so recomputes B5. B5 is cleared explicitly
        // here, so it does not depend on what TotalWeight returns for an empty B4.
        if (ParseNumberStrict(text.toStdString())) {
          perMetre_->setText(text);
        } else {
          perMetre_->clear();
          totalWeight_->clear();
        }
      });
    // activated fires only on a user choice. The index counts items in the order they were added
    // from IBeamModels(), and IBeamWeight is looked up by that same index.
    connect(combo_, &QComboBox::activated, this, [this](int index) { beamWeight_->setText(Q(IBeamWeight(index))); });
  }

 private:
  QLineEdit* barDiameter_;   // A1: round bar diameter, mm
  QLineEdit* pipeDiameter_;  // A2: pipe outside diameter, mm
  QLineEdit* pipeWall_;      // A3: pipe wall thickness, mm
  QLineEdit* bundles_;       // A4: number of bundles
  QLineEdit* pieces_;        // A5: pieces per bundle
  QLineEdit* length_;        // A6: length of a piece, m
  QLineEdit* barWeight_;     // B1: round bar, kg/m
  QLineEdit* pipeWeight_;    // B2: pipe, kg/m
  QLineEdit* beamWeight_;    // B3: I-beam of the chosen model, kg/m
  QLineEdit* perMetre_;      // B4: kg/m used for the total
  QLineEdit* totalWeight_;   // B5: total weight, t
  QComboBox* combo_;
};

// Registers the factory under "五金" during static initialisation. This screen needs nothing from
// AppContext.
[[maybe_unused]] const bool registered = RegisterScreen("五金", [](AppContext&, QWidget* parent) -> QWidget* {
  return new SteelWeightScreen(parent);
});

}  // namespace
}  // namespace rs
