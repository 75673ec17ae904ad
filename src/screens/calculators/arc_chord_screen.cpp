// 弧弦高: circular segment relations and arched steel frame data, recomputed
// on every change of an input and whenever an option is chosen.
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "calculators/arc_chord.h"
#include "core/formats.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// The sketch of a circular segment with its radius R, angle α, chord L, height h and arc l.
class SegmentSketch : public QWidget {
 public:
  explicit SegmentSketch(QWidget* parent) : QWidget(parent) { setMinimumSize(220, 150); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    // The radius is the smaller of w/1.6 and h/1.05; the drawn 100° arc has a chord of 2r·sin50° ≈
    // 1.53r, so w/1.6 keeps it within the width.
    const double r = std::min(w / 1.6, h / 1.05);
    // The centre sits 8 pixels above the bottom edge, with the arc opening upward above it.
    const QPointF c(w / 2, h - 8);
    const double half = 50.0 * kPi / 180.0;  // half of the drawn central angle
    // a and b are the chord ends, 50° either side of the vertical through the centre, so they
    // share one y.
    const QPointF a(c.x() - r * std::sin(half), c.y() - r * std::cos(half));
    const QPointF b(c.x() + r * std::sin(half), a.y());
    const QPointF top(c.x(), c.y() - r);
    p.setPen(QPen(Qt::blue, 1.5));
    // Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock: the
    // arc starts at 40°, spans 100° and ends at 140°, exactly between b and a.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), (90 - 50) * 16, 100 * 16);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(c, a);
    p.drawLine(c, b);
    p.drawLine(a, b);
    p.setPen(QPen(Qt::darkRed, 1, Qt::DashLine));
    // The dashed line runs from the chord's midpoint to the apex, marking the height h.
    p.drawLine(QPointF(c.x(), a.y()), top);
    p.setPen(Qt::black);
    p.drawText(QPointF((c.x() + a.x()) / 2 - 14, (c.y() + a.y()) / 2), "R");
    p.drawText(QPointF(c.x() - 4, c.y() - 18), "α");
    p.drawText(QPointF(c.x() + r * 0.25, a.y() + 14), "L");
    p.drawText(QPointF(c.x() + 4, (a.y() + top.y()) / 2 + 4), "h");
    p.drawText(QPointF(b.x() + 2, (b.y() + top.y()) / 2), "l");
  }
};

class ArcChordScreen : public CalculatorScreen {
 public:
  // The form name 弧弦高 becomes the object name that the registry and screenshots use.
  explicit ArcChordScreen(QWidget* parent) : CalculatorScreen(parent, "弧弦高", "拱架圆心角对应的弧长弦长弦高计算") {
    QVBoxLayout* top = Column("圆心角对应的弧长弦长弦高计算");

    auto* upper = new QHBoxLayout;
    auto* frame1 = new QGroupBox("计算选项", this);
    frame1->setObjectName("Frame1");
    auto* g1 = new QGridLayout(frame1);
    const char* captions[] = {"Rα→Lhl", "Rl→Lhα", "RL→lhα", "Lh→Rlα", "lL→Rhα"};
    auto* options = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
      opt_[i] = new QRadioButton(captions[i], frame1);
      opt_[i]->setObjectName(QString("Option%1").arg(i + 1));
      options->addWidget(opt_[i]);
    }
    g1->addLayout(options, 0, 0, 1, 2);
    for (int i = 0; i < 7; ++i) {
      a_[i] = MakeLabel(frame1, "", QString("A%1").arg(i + 1));
      // Only B1 and B2 take input (KeySigned); B3 to B7 are read-only results of Segment.
      b_[i] = MakeField(frame1, QString("B%1").arg(i + 1), i < 2 ? KeySigned : nullptr, i >= 2);
      g1->addWidget(a_[i], i + 1, 0);
      g1->addWidget(b_[i], i + 1, 1);
    }
    // A6 and A7 keep fixed captions; A1 to A5 are rewritten from SegmentLabels whenever an option
    // is chosen.
    a_[5]->setText("弓型面积");
    a_[6]->setText("扇形面积");
    upper->addWidget(frame1);
    upper->addWidget(new SegmentSketch(this));
    top->addLayout(upper);

    auto* frame2 = new QGroupBox("拱架加工选项", this);
    frame2->setObjectName("Frame2");
    auto* g2 = new QGridLayout(frame2);
    byAngle_ = new QRadioButton("Rαnh→弧弦高", frame2);
    byAngle_->setObjectName("Option6");
    byChord_ = new QRadioButton("RHnh→弧弦高", frame2);
    byChord_->setObjectName("Option7");
    auto* frameOptions = new QHBoxLayout;
    frameOptions->addWidget(byAngle_);
    frameOptions->addWidget(byChord_);
    frameOptions->addStretch();
    g2->addLayout(frameOptions, 0, 0, 1, 4);
    // Each call places the label in `col` and the field in col + 1, so the inputs fill columns 0–1
    // and the results fill columns 2–3.
    auto field = [&](int row, int col, const char* name, QLabel* label, KeyFilterFn fn, bool ro) {
      QLineEdit* e = MakeField(frame2, name, fn, ro);
      g2->addWidget(label, row, col);
      g2->addWidget(e, row, col + 1);
      return e;
    };
    angleOrChordLabel_ = MakeLabel(frame2, "圆心角α", "Label8");
    wheelHeightLabel_ = MakeLabel(frame2, "2m内弦高", "Label18");
    // t_ is indexed by the Text number of each field's object name, so t_[0] stays null.
    t_[1] = field(1, 0, "Text1", MakeLabel(frame2, "内弧半径R"), KeySigned, false);
    t_[2] = field(2, 0, "Text2", angleOrChordLabel_, KeySigned, false);
    t_[3] = field(3, 0, "Text3", MakeLabel(frame2, "分段数n"), KeyDigits, false);
    t_[4] = field(4, 0, "Text4", MakeLabel(frame2, "钢板厚度h(mm)"), KeyDigits, false);
    t_[13] = field(5, 0, "Text13", MakeLabel(frame2, "弯弧机轮距(m)"), KeySigned, false);
    t_[14] = field(6, 0, "Text14", MakeLabel(frame2, "工字钢高度(mm)"), KeyDigits, false);
    t_[5] = field(1, 2, "Text5", MakeLabel(frame2, "每段外弧长"), nullptr, true);
    t_[6] = field(2, 2, "Text6", MakeLabel(frame2, "外 弦 长"), nullptr, true);
    t_[7] = field(3, 2, "Text7", MakeLabel(frame2, "外弦高"), nullptr, true);
    t_[8] = field(4, 2, "Text8", MakeLabel(frame2, "每段内弧长"), nullptr, true);
    t_[9] = field(5, 2, "Text9", MakeLabel(frame2, "内 弦 长"), nullptr, true);
    t_[10] = field(6, 2, "Text10", MakeLabel(frame2, "内弦高"), nullptr, true);
    t_[11] = field(7, 2, "Text11", MakeLabel(frame2, "1m内 弦 高"), nullptr, true);
    t_[12] = field(8, 2, "Text12", wheelHeightLabel_, nullptr, true);
    auto* note = MakeLabel(frame2, "注：轮距内弦高为弦长等于弯弧机轮距w时的弦高，R−√(R²−(w/2)²)；1m内弦高同理取w=1m。");
    note->setWordWrap(true);
    g2->addWidget(note, 9, 0, 1, 4);
    top->addWidget(frame2);

    for (int i = 0; i < 5; ++i)
      connect(opt_[i], &QRadioButton::toggled, this, [this, i](bool on) {
        // toggled fires for the button being unchecked as well; only the newly checked option
        // relabels the fields and recomputes.
        if (!on) return;
        const auto labels = SegmentLabels(i + 1);
        for (int k = 0; k < 5; ++k) a_[k]->setText(labels[static_cast<size_t>(k)]);
        Segment();
      });
    for (int i = 0; i < 2; ++i) connect(b_[i], &QLineEdit::textChanged, this, [this] { Segment(); });
    connect(byAngle_, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      angleOrChordLabel_->setText("圆心角α");
      Frame();
    });
    connect(byChord_, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      angleOrChordLabel_->setText("圆心弦高");
      Frame();
    });
    // Text13 drives two slots: this one rewrites Label18 through WheelHeightLabel, and the loop
    // below also connects it to Frame.
    connect(t_[13], &QLineEdit::textChanged, this,
            [this] { wheelHeightLabel_->setText(Q(WheelHeightLabel(S(t_[13])))); });
    for (int i : {1, 2, 3, 4, 13, 14}) connect(t_[i], &QLineEdit::textChanged, this, [this] { Frame(); });

    // Checking the defaults after all connections are made fires the toggled slots, so labels are
    // filled and both calculations run once on opening.
    opt_[0]->setChecked(true);
    byAngle_->setChecked(true);
  }

 private:
  static void Put(QLineEdit* box, const std::optional<std::string>& text) {
    // A nullopt result leaves the field's previous text unchanged.
    if (text) box->setText(Q(*text));
  }
  void Segment() {
    // When no option is checked, option 1 is used.
    int option = 1;
    for (int i = 0; i < 5; ++i)
      if (opt_[i]->isChecked()) option = i + 1;
    // The raw texts of B1 and B2 go to ComputeSegment, which does the parsing; the option number
    // is 1 to 5, in the order of the captions.
    auto r = ComputeSegment({option, S(b_[0]), S(b_[1])});
    Put(b_[2], r.b3);
    Put(b_[3], r.b4);
    Put(b_[4], r.b5);
    Put(b_[5], r.b6);
    Put(b_[6], r.b7);
  }
  void Frame() {
    // byChord_ chooses RHnh mode; otherwise Text2 is read as the central angle.
    auto r = ComputeArchFrame({byChord_->isChecked(), S(t_[1]), S(t_[2]), S(t_[3]), S(t_[4]), S(t_[13]), S(t_[14])});
    Put(t_[5], r.outerArc);
    Put(t_[6], r.outerChord);
    Put(t_[7], r.outerHeight);
    Put(t_[8], r.innerArc);
    Put(t_[9], r.innerChord);
    Put(t_[10], r.innerHeight);
    Put(t_[11], r.height1m);
    Put(t_[12], r.heightWheel);
  }

  // Option1 to Option5, matching the option numbers passed to ComputeSegment.
  QRadioButton* opt_[5];
  QRadioButton* byAngle_;  // Option6: the frame given by its central angle (Rαnh)
  QRadioButton* byChord_;  // Option7: the frame given by the chord it spans (RHnh)
  // A1 to A7, the captions beside B1 to B7.
  QLabel* a_[7];
  QLineEdit* b_[7];
  QLabel* angleOrChordLabel_;  // Label8: caption of Text2, 圆心角α or 圆心弦高 by the option
  QLabel* wheelHeightLabel_;   // Label18: caption of Text12, follows the wheel spacing
  QLineEdit* t_[15] = {};
};

// Only the side effect of registering the factory matters; the flag itself is never read.
[[maybe_unused]] const bool registered = RegisterScreen("弧弦高", [](AppContext&, QWidget* parent) -> QWidget* {
  return new ArcChordScreen(parent);
});

}  // namespace
}  // namespace rs
