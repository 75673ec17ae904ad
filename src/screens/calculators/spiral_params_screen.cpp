// 曲参: clothoid parameters of complete, incomplete and egg-shaped spirals,
// recomputed on every change of an input box.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/spiral_params.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// Three independent calculators. Every input change recomputes its result box at once, and the
// default button fills inputs only, letting those handlers fill the results.
class SpiralParamScreen : public CalculatorScreen {
 public:
  // Needs no AppContext; the computations take only texts and report nothing.
  explicit SpiralParamScreen(QWidget* parent) : CalculatorScreen(parent, "曲参", "线路放样-缓和曲线参数计算") {
    Column();
    constexpr auto kPlain = FieldSpec::Plain;  // the computed fields take any key
    // Three fields per row: two inputs and their result. For example R and Lo give A.
    AddFields(Group("完整缓和曲线参数计算"), 0, 0, 3, KeyUnsigned,
              {{&t_[1], "Text1", "曲线半径R："}, {&t_[2], "Text2", "完整曲线长Lo："}, {&t_[3], "Text3", "曲线参数A：", kPlain},
               {&t_[4], "Text4", "曲线参数A："}, {&t_[5], "Text5", "完整曲线长Lo："}, {&t_[6], "Text6", "曲线半径R：", kPlain},
               {&t_[7], "Text7", "曲线参数A："}, {&t_[8], "Text8", "曲 线 半径R ："}, {&t_[9], "Text9", "完整曲线长：", kPlain}});
    AddFields(Group("不完整缓和曲线参数计算"), 0, 0, 3, KeyUnsigned,
              {{&t_[10], "Text10", "半径R1(小)："}, {&t_[11], "Text11", "半径R2(大)："}, {&t_[12], "Text12", "曲线长度Ls："},
               {&t_[13], "Text13", "曲线参数A：", kPlain}, {&t_[14], "Text14", "完整曲线长Lo：", kPlain}});
    QGridLayout* g3 = Group("不完整缓和曲线(卵形)反算");
    AddFields(g3, 0, 0, 2, KeyUnsigned,
              {{&t_[15], "Text15", "圆 曲 线  半  径 R："}, {}, {&t_[16], "Text16", "第一缓和曲线参数A1："},
               {&t_[17], "Text17", "第一缓和曲线长度L1："}, {&t_[18], "Text18", "第一缓和起点半径R1：", kPlain},
               {&t_[19], "Text19", "第一缓和起点半径R2：", kPlain}, {&t_[20], "Text20", "第二缓和曲线参数A2："},
               {&t_[21], "Text21", "第二缓和曲线长度L2："}, {&t_[22], "Text22", "第二缓和终点半径R1：", kPlain}});
    // Text23 is added on its own at row 4, column 2, and unlike the other computed boxes it uses
    // KeySigned.
    t_[23] = ui::AddField(g3, 4, 2, "Text23", "第二缓和终点半径R2：", KeySigned);

    auto [defaults, quit] = ButtonRow({{"Command7", "默认数据(&S)"}, {"Command6", "退出(&Q)"}}, true);

    // Connects one box's textChanged to a handler; fn may capture this.
    auto on = [this](int box, auto fn) { connect(t_[box], &QLineEdit::textChanged, this, fn); };
    // A change in either input recomputes the result, even while the other input is still empty.
    for (int b : {1, 2}) on(b, [this] { t_[3]->setText(Q(CompleteSpiralParameter(S(t_[1]), S(t_[2])))); });
    for (int b : {4, 5}) on(b, [this] { t_[6]->setText(Q(CompleteSpiralRadius(S(t_[4]), S(t_[5])))); });
    for (int b : {7, 8}) on(b, [this] { t_[9]->setText(Q(CompleteSpiralLength(S(t_[7]), S(t_[8])))); });
    for (int b : {10, 11, 12}) on(b, [this] { Incomplete(); });
    for (int b : {16, 17}) on(b, [this] { FirstSpiral(); });
    for (int b : {20, 21}) on(b, [this] { SecondSpiral(); });
    // R is shared by both egg-shaped spirals, so a change recomputes both.
    on(15, [this] {
      FirstSpiral();
      SecondSpiral();
    });
    connect(defaults, &QPushButton::clicked, this, [this] { DefaultData(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  void Incomplete() {
    auto r = IncompleteSpiral({S(t_[10]), S(t_[11]), S(t_[12])});
    t_[13]->setText(Q(r.a));
    t_[14]->setText(Q(r.lo));
  }
  void FirstSpiral() {
    auto r = EggSpiralRadii({S(t_[15]), S(t_[16]), S(t_[17])});
    t_[18]->setText(Q(r.smaller));
    t_[19]->setText(Q(r.larger));
  }
  void SecondSpiral() {
    auto r = EggSpiralRadii({S(t_[15]), S(t_[20]), S(t_[21])});
    t_[22]->setText(Q(r.smaller));
    t_[23]->setText(Q(r.larger));
  }
  // Only inputs are set. Each setText fires textChanged, so a result may be computed from a
  // half-updated pair first; it is final once the pair's last box is set.
  void DefaultData() {
    const std::pair<int, const char*> values[] = {
        {1, "9000"},  {2, "160"},   {4, "1200"}, {5, "160"},  {7, "1200"},     {8, "9000"},      {10, "1800"},
        {11, "5400"}, {12, "80"}, {15, "1800"}, {16, "464.758"}, {17, "80"}, {20, "481.9316"}, {21, "100"},
    };
    for (const auto& [box, text] : values) t_[box]->setText(text);
  }

  // Indexed like the Text object names; slot 0 stays null.
  QLineEdit* t_[24] = {};
};

[[maybe_unused]] const bool registered = RegisterScreen("曲参", [](AppContext&, QWidget* parent) -> QWidget* {
  return new SpiralParamScreen(parent);
});

}  // namespace
}  // namespace rs
