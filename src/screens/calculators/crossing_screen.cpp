// 平交口: an at-grade crossing with four corner curves: drawing and staking workbook.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "calculators/crossing.h"
#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"
#include "sheet/workbook_file.h"

namespace rs {
namespace {

using namespace ui;

// The sketch: the main road running up the screen, the side road crossing it
// to the right, the corners A (front left), B (front right), C (rear right),
// D (rear left) and the crossing angle a.
class CrossingSketch : public QWidget {
 public:
  // 170 × 170 px keeps the sketch legible beside the input groups when the window is shrunk.
  explicit CrossingSketch(QWidget* parent) : QWidget(parent) { setMinimumSize(170, 170); }

 protected:
  // The picture is fixed: it shows what the corner letters and the angle a mean and never reflects
  // the typed values.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // Road half-length is half the shorter side less an 8 px margin, so both roads fit whatever
    // the widget's shape.
    const double len = std::min(width(), height()) / 2.0 - 8;
    const double side = 100.0 * kPi / 180.0;  // the side road's angle from north, clockwise
    // Maps an azimuth, clockwise from up, and a distance to widget coordinates. Y is subtracted
    // because screen y grows downward: az 0, d 10 gives (c.x, c.y − 10), straight up.
    auto at = [&](double az, double d) { return QPointF(c.x() + d * std::sin(az), c.y() - d * std::cos(az)); };
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(at(0, len), at(kPi, len));
    p.drawLine(at(side, len), at(side + kPi, len));
    p.setPen(QPen(Qt::black, 1));
    // Two 14 px strokes at ±0.35 rad from the top end form the arrowhead of the main road.
    p.drawLine(at(0, len), at(-0.35, len - 14));  // the main road's direction
    p.drawLine(at(0, len), at(0.35, len - 14));
    const char* letters[] = {"A", "B", "C", "D"};
    // Each letter sits on the bisector of one quadrant. With side = 100°, these are −40° (A, upper
    // left), 50° (B, upper right), 140° (C, lower right) and 230° (D, lower left).
    const double bis[] = {side / 2 - kHalfPi, side / 2, side / 2 + kHalfPi, side / 2 + kPi};
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 4; ++i) {
      const QPointF q = at(bis[i], len * 0.6);
      p.drawText(QRectF(q.x() - 10, q.y() - 10, 20, 20), Qt::AlignCenter, letters[i]);
    }
    // Qt angles are in 1/16 degree, counter-clockwise from three o'clock. Starting at 90×16
    // (straight up) with span −100×16 = −1600 sweeps clockwise from the main road to the side
    // road.
    p.drawArc(QRectF(c.x() - 18, c.y() - 18, 36, 36), 90 * 16, static_cast<int>(-side * 180 / kPi * 16));
    // At 28 px along the bisector, the letter a sits just outside the 18 px radius angle arc.
    const QPointF a = at(side / 2, 28);
    p.drawText(QRectF(a.x() - 8, a.y() - 8, 16, 16), Qt::AlignCenter, "a");
  }
};

// Crossing input form. A single button hands every text and the per-stake option to RunCrossing,
// which draws through the Cad wrapper and writes the workbook that the view button later opens.
class CrossingScreen : public CalculatorScreen {
 public:
  CrossingScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "平交口", "线路放样-平交口计算绘图"), app_(app) {
    QVBoxLayout* top = Column("平交十字路口计算绘图");

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    QGridLayout* pg = Group("交点数据", left);
    // t_ is indexed like the Text object names, so slot 0 is never used.
    AddFields(pg, 0, 0, 1, KeySigned, {{&t_[1], "Text1", "交 叉 点 X"}, {&t_[2], "Text2", "交 叉 点 Y"}});
    AddFields(pg, 2, 0, 1, KeyUnsigned, {{&t_[3], "Text3", "主线方位角"}, {&t_[4], "Text4", "副线右夹角"}});
    t_[3]->setPlaceholderText("格式:D.MMSS");  // hints, never part of the values
    t_[4]->setPlaceholderText("格式:D.MMSS");
    QGridLayout* rg = Group("路口半径", left);
    // Made in the order of the corners (R1 … R4), which is the order of the focus.
    AddFields(rg, 0, 0, 2, KeyUnsigned, {{&t_[5], "Text5", "左前R1"}, {&t_[6], "Text6", "右前R2"}});
    // R3 goes at column 2 and R4 at column 0, so R4 sits under R1 on the left and R3 under R2 on
    // the right, matching the corners in the sketch.
    t_[7] = ui::AddField(rg, 1, 2, "Text7", "右后R3", KeyUnsigned);
    t_[8] = ui::AddField(rg, 1, 0, "Text8", "左后R4", KeyUnsigned);
    QGridLayout* wg = Group("坐标路宽", left);
    check_ = new QCheckBox("计算逐桩坐标", wg->parentWidget());
    check_->setObjectName("Check1");
    wg->addWidget(check_, 0, 0, 1, 2);
    AddFields(wg, 1, 0, 1, KeyUnsigned,
              {{&t_[9], "Text9", "逐 桩 间 距"}, {&t_[10], "Text10", "主线全宽 L1"}, {&t_[11], "Text11", "副线全宽 L2"}});
    body->addLayout(left, 1);
    body->addWidget(new CrossingSketch(this));
    top->addLayout(body);

    auto [run, view, example, quit] =
        ButtonRow({{"计算绘图", "计算绘图"}, {"查看数据", "查看数据"}, {"举例", "举例"}, {"退出", "退出"}});

    // Per-stake coordinates are on by default. The spacing box is read regardless of this check.
    check_->setChecked(true);
    connect(run, &QPushButton::clicked, this, [this] {
      Cad cad(&app_.drawing, app_.messages());
      RunCrossing({S(t_[1]), S(t_[2]), S(t_[3]), S(t_[4]), S(t_[5]), S(t_[6]), S(t_[7]), S(t_[8]), S(t_[9]),
                   S(t_[10]), S(t_[11]), check_->isChecked()},
                  app_.mxk, cad, app_.ws.RootFile(kCrossingWorkbook), app_.messages());
    });
    connect(view, &QPushButton::clicked, this, [this] {
      // The file checked is the on-disk form of the workbook path. A missing file means nothing
      // has been computed yet, so an error is shown instead of opening.
      const auto file = WorkbookPathOnDisk(app_.ws.RootFile(kCrossingWorkbook));
      if (!std::filesystem::exists(file)) {
        app_.messages().Show({"无法找到在线路放样目录下的<平交口逐桩坐标>表格，请计算后再打开！", "错误提示",
                              MsgIcon::Critical, MsgButtons::Ok});
        return;
      }
      app_.desktop->OpenFile(file);
    });
    // Only the geometry boxes are filled; stake spacing (Text9) keeps whatever it holds.
    connect(example, &QPushButton::clicked, this, [this] {
      const std::pair<int, const char*> values[] = {{1, "2596.1252"}, {2, "4578.2539"}, {3, "349.581266"},
                                                    {4, "99.5350545"}, {5, "20"},       {6, "30"},
                                                    {7, "40"},         {8, "50"},        {10, "40"},
                                                    {11, "30"}};
      for (const auto& [box, text] : values) t_[box]->setText(text);
    });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
  }

 private:
  AppContext& app_;
  // Zero-initialised so the unused slot 0 is a null pointer rather than garbage.
  QLineEdit* t_[12] = {};
  QCheckBox* check_;
};

[[maybe_unused]] const bool registered = RegisterScreen("平交口", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new CrossingScreen(app, parent);
});

}  // namespace
}  // namespace rs
