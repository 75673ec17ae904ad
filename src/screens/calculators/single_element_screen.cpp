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

// One element typed by hand. The 下一组 button chains elements by moving the computed point into the
// start fields.
class SingleElementScreen : public CalculatorScreen {
 public:
  SingleElementScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "单线元", "单条线元要素计算"), app_(app) {
    QVBoxLayout* top = Column("单线元数据计算");

    // The empty entry leaves the slot after the azimuth free, so the two radii share a row.
    AddFields(Group(), 0, 0, 2, KeySigned,
              {{&startStation_, "KK1", "起点桩号:"},
               {&endStation_, "KK2", "终点桩号:"},
               {&startX_, "XXX", "起 点  X:"},
               {&startY_, "YYY", "起 点  Y:"},
               {&startAzimuth_, "MMM", "起方位角:"},
               {},
               {&startRadius_, "BBB", "起点半径:"},
               {&endRadius_, "CCC", "终点半径:"}});
    AddFields(Group(), 0, 0, 2, KeySigned,
              {{&pointStation_, "PK", "桩    号:"}, {&offset_, "PD", "边    距："},
               {&x_, "Text2", "坐 标  X:", FieldSpec::Result}, {&y_, "Text3", "坐 标  Y:", FieldSpec::Result},
               {&az_, "Text4", "切方位角:", FieldSpec::Result}});

    auto* note1 = ui::MakeLabel(
        this, "1.不完整缓和曲线，接圆端的半径为圆半径，另一端的半径输入参数0A(参数前加数字0，如A=34.5则输入034.50)");
    note1->setWordWrap(true);
    top->addWidget(note1);
    top->addWidget(ui::MakeLabel(this, "2.半径左负右正，直线为0;方位角格式:D.MMSS"));

    auto [compute, next, clear, quit] =
        ButtonRow({{"计算", "计算(&A)"}, {"下一组", "←复制到左侧"}, {"清空", "清空"}, {"退出", "退出"}});

    // Every edit of the end station is copied into the point station. Later edits to PK stand
    // until KK2 changes again.
    connect(endStation_, &QLineEdit::textChanged, pointStation_, &QLineEdit::setText);
    connect(compute, &QPushButton::clicked, this, [this] { Compute(); });
    // The point's values are read before the fields are cleared. Clearing endStation_ emits
    // textChanged(""), which also empties pointStation_ through the mirror connection.
    connect(next, &QPushButton::clicked, this, [this] {
      auto n = NextElementFrom(S(pointStation_), S(x_), S(y_), S(az_));
      startStation_->setText(Q(n.station));
      startX_->setText(Q(n.x));
      startY_->setText(Q(n.y));
      startAzimuth_->setText(Q(n.azimuth));
      for (auto* e : {endStation_, startRadius_, endRadius_}) e->clear();
    });
    // Only the element inputs are cleared; the point station, offset and results stay.
    connect(clear, &QPushButton::clicked, this, [this] {
      for (auto* e : {startStation_, startX_, startY_, startAzimuth_, endStation_, startRadius_, endRadius_})
        e->clear();
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  // Radii returned by ComputeSingleElement are written back even when no point is computed, so the
  // normalised radius text shows up after a failed attempt too.
  void Compute() {
    auto r = ComputeSingleElement(
        {S(startStation_), S(endStation_), S(startX_), S(startY_), S(startAzimuth_), S(startRadius_), S(endRadius_),
         S(pointStation_), S(offset_)},
        app_.mxk, app_.messages());
    if (r.startRadius) startRadius_->setText(Q(*r.startRadius));
    if (r.endRadius) endRadius_->setText(Q(*r.endRadius));
    if (!r.computed) return;
    x_->setText(Q(r.x));
    y_->setText(Q(r.y));
    az_->setText(Q(r.azimuth));
    // The confirmation appears only after the three results have been written.
    app_.messages().Show({kSingleElementDone, "提示", MsgIcon::Information, MsgButtons::Ok});
  }

  AppContext& app_;
  QLineEdit* startStation_;  // KK1
  QLineEdit* endStation_;    // KK2: also fills the point's station
  QLineEdit* startX_;        // XXX
  QLineEdit* startY_;        // YYY
  QLineEdit* startAzimuth_;  // MMM: D.MMSS
  QLineEdit* startRadius_;   // BBB: left negative, 0 for a straight, or "0A" notation
  QLineEdit* endRadius_;     // CCC: as BBB
  QLineEdit* pointStation_;  // PK: station of the point
  QLineEdit* offset_;        // PD: offset, right positive
  QLineEdit* x_;             // Text2: X of the point
  QLineEdit* y_;             // Text3: Y of the point
  QLineEdit* az_;            // Text4: tangent azimuth at the point
};

[[maybe_unused]] const bool registered = RegisterScreen("单线元", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new SingleElementScreen(app, parent);
});

}  // namespace
}  // namespace rs
