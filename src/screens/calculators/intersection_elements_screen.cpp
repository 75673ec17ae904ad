// 交点线元: one curve from its intersection point (or start point) converted
// into the line elements of the alignment table.
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "calculators/intersection_elements.h"
#include "core/formats.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/calculators/calculator_screen.h"

namespace rs {
namespace {

using namespace ui;

// Converts one curve into ZH/HY/YH/HZ line elements. Convert reads the inputs and radio choices,
// ConvertIntersection computes the 4 × 7 grid, and save/append/view work on the grid as currently
// displayed.
class IntersectionScreen : public CalculatorScreen {
 public:
  IntersectionScreen(AppContext& app, QWidget* parent)
      : CalculatorScreen(parent, "交点线元", "交点要素转换成线元要素"), app_(app) {
    QVBoxLayout* top = Column();

    auto* upper = new QHBoxLayout;
    auto* inputs = new QGroupBox(this);
    auto* g = new QGridLayout(inputs);
    // Adds a label and an edit in columns col and col+1. It returns both because some captions
    // must be hidden together with their box.
    auto field = [&](int row, int col, const char* name, const char* label) {
      auto* l = MakeLabel(inputs, label);
      auto* e = MakeField(inputs, name, KeySigned);
      g->addWidget(l, row, col);
      g->addWidget(e, row, col + 1);
      return std::pair{l, e};
    };
    stationBox_ = field(0, 0, "Text1", "桩    号 K").second;
    xBox_ = field(1, 0, "Text2", "坐    标 X").second;
    yBox_ = field(2, 0, "Text3", "坐    标 Y").second;
    azimuthBox_ = field(3, 0, "Text4", "ZH(ZY)方位").second;
    // T1's label is kept because T1 is shown only when starting from the intersection point.
    std::tie(tangentLengthLabel_, tangentLengthBox_) = field(4, 0, "Text5", "切线长  T1");
    spiral1LengthBox_ = field(0, 2, "Text6", "第一缓 Ls1").second;
    curveLengthBox_ = field(1, 2, "Text7", "曲 线 长 L").second;
    spiral2LengthBox_ = field(2, 2, "Text8", "第二缓 Ls2").second;
    // Text10 (radius) sits above Text9 and Text11, so the object names do not follow grid order.
    radiusBox_ = field(3, 2, "Text10", "圆曲半径 R").second;
    std::tie(spiral1ParamLabel_, spiral1ParamBox_) = field(4, 2, "Text9", "曲线参数A1");
    std::tie(spiral2ParamLabel_, spiral2ParamBox_) = field(5, 2, "Text11", "曲线参数A2");
    upper->addWidget(inputs, 1);

    auto* optionsBox = new QVBoxLayout;
    // Each pair gets its own group box frame. Qt's automatic exclusivity works among siblings, so
    // the three choices do not interfere with each other.
    auto pair = [&](const char* n1, const char* c1, const char* n2, const char* c2) {
      auto* frame = new QGroupBox(this);
      auto* l = new QHBoxLayout(frame);
      auto* a = new QRadioButton(c1, frame);
      auto* b = new QRadioButton(c2, frame);
      a->setObjectName(n1);
      b->setObjectName(n2);
      l->addWidget(a);
      l->addWidget(b);
      optionsBox->addWidget(frame);
      return std::pair{a, b};
    };
    std::tie(fromIntersection_, fromStartPoint_) = pair("Option1", "交点坐标", "Option2", "ZH(ZY)坐标");
    std::tie(turnRight_, turnLeft_) = pair("Option3", "线路右转", "Option4", "线路左转");
    std::tie(completeCurve_, incompleteCurve_) = pair("Option5", "完整曲线", "Option6", "不完整曲线");
    optionsBox->addStretch();
    upper->addLayout(optionsBox);
    top->addLayout(upper);

    auto* outputs = new QGroupBox(this);
    auto* o = new QGridLayout(outputs);
    // Row captions shared by all four element columns.
    const char* rows[] = {"起点桩号", "终点桩号", "坐 标 X", "坐 标 Y", "起点方位", "起点半径", "终点半径"};
    const char* heads[] = {"ZH点线元要素", "HY点线元要素", "YH点线元要素", "HZ点线元要素"};
    for (int r = 0; r < 7; ++r) o->addWidget(MakeLabel(outputs, rows[r]), r + 1, 0);
    for (int c = 0; c < 4; ++c) {
      // Headings are named Label20–Label23. Convert may replace their text.
      heading_[c] = MakeLabel(outputs, heads[c], QString("Label%1").arg(20 + c));
      heading_[c]->setAlignment(Qt::AlignCenter);
      o->addWidget(heading_[c], 0, c + 1);
      for (int r = 0; r < 7; ++r) {
        // Names run column by column from Text12: column 1, row 0 is 12 + 7 + 0 = Text19; column
        // 3, row 6 is Text39. The boxes are read-only.
        out_[c][r] = MakeField(outputs, QString("Text%1").arg(12 + 7 * c + r), nullptr, true);
        o->addWidget(out_[c][r], r + 1, c + 1);
      }
    }
    top->addWidget(outputs);

    auto [convert, save, append, view, clear, quit] =
        ButtonRow({{"计算转换", "计算转换"}, {"保存", "保存"}, {"追加到项目", "追加到项目平曲线"},
                   {"查看", "查看"}, {"清空", "清空"}, {"退出", "退出"}});
    // Kept as a member so its visibility can follow whether a project is open.
    append_ = append;
    append_->setToolTip("把计算出的线元追加到当前项目的平曲线参数表");

    // T1 is needed only when the given point is the intersection point.
    connect(fromIntersection_, &QRadioButton::toggled, this, [this](bool on) {
      tangentLengthLabel_->setVisible(on);
      tangentLengthBox_->setVisible(on);
    });
    // A1 and A2 apply only to an incomplete curve, so they are hidden while 完整曲线 is on.
    connect(completeCurve_, &QRadioButton::toggled, this, [this](bool on) {
      for (QWidget* w : std::initializer_list<QWidget*>{spiral1ParamLabel_, spiral1ParamBox_, spiral2ParamLabel_,
                                                        spiral2ParamBox_})
        w->setVisible(!on);
    });
    connect(convert, &QPushButton::clicked, this, [this] { Convert(); });
    connect(save, &QPushButton::clicked, this, [this] {
      // Saves whatever the grid shows, including hand edits or a cleared grid.
      SaveIntersectionElements(app_.ws.RootFile(kIntersectionElementsFile), Grid(), app_.messages());
    });
    connect(append_, &QPushButton::clicked, this, [this] {
      AppendToProjectAlignment(app_.ws, Grid(), app_.messages());
      // Visibility is re-evaluated right after appending.
      UpdateAppend();
    });
    connect(view, &QPushButton::clicked, this, [this] {
      const auto file = app_.ws.RootFile(kIntersectionElementsFile);
      // OpenFile returns false when the file cannot be opened, for example when nothing has been
      // saved yet.
      if (!app_.desktop->OpenFile(file))
        app_.messages().Show({"无法打开文件：" + PathToUtf8(file), "错误提示", MsgIcon::Critical, MsgButtons::Ok});
    });
    // A value-initialised grid holds empty strings, so all 28 boxes are cleared; the headings keep
    // their text.
    connect(clear, &QPushButton::clicked, this, [this] { Fill({}); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    // The visibility set below matches what these toggles produce. It is set directly so the
    // starting layout does not depend on the order signals fire.
    fromIntersection_->setChecked(true);
    turnRight_->setChecked(true);
    completeCurve_->setChecked(true);
    tangentLengthLabel_->setVisible(true);
    tangentLengthBox_->setVisible(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{spiral1ParamLabel_, spiral1ParamBox_, spiral2ParamLabel_, spiral2ParamBox_})
      w->setVisible(false);
    UpdateAppend();
  }

 protected:
  // The append button is there only while a project is selected in the main window.
  bool event(QEvent* e) override {
    // The current project can change in the main window while this screen is hidden or in the
    // background, so the check repeats on every show and activation.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) UpdateAppend();
    return QWidget::event(e);
  }

 private:
  void UpdateAppend() { append_->setVisible(!app_.ws.CurrentProject.empty()); }
  // Reads out_[c][r] into g[c][r]; Fill is the reverse mapping.
  ElementGrid Grid() const {
    ElementGrid g;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 7; ++r) g[c][r] = S(out_[c][r]);
    return g;
  }
  void Fill(const ElementGrid& g) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 7; ++r) out_[c][r]->setText(Q(g[c][r]));
  }
  // NoParameters leaves every box untouched. Any other non-converted status still fills the grid
  // but keeps the old headings. Only Converted also replaces the four headings.
  void Convert() {
    IntersectionInput in{S(stationBox_), S(xBox_), S(yBox_), S(azimuthBox_), S(tangentLengthBox_),
                         S(spiral1LengthBox_), S(curveLengthBox_), S(spiral2LengthBox_), S(radiusBox_),
                         S(spiral1ParamBox_), S(spiral2ParamBox_), fromIntersection_->isChecked(),
                         turnRight_->isChecked(), completeCurve_->isChecked()};
    auto res = ConvertIntersection(in, app_.mxk, app_.messages());
    if (res.status == IntersectionStatus::NoParameters) return;
    Fill(res.columns);
    if (res.status != IntersectionStatus::Converted) return;
    for (int c = 0; c < 4; ++c) heading_[c]->setText(Q(res.headings[c]));
  }

  AppContext& app_;
  QLineEdit* stationBox_;           // Text1: 桩号 K of the given point
  QLineEdit* xBox_;                 // Text2: X of the given point
  QLineEdit* yBox_;                 // Text3: Y of the given point
  QLineEdit* azimuthBox_;           // Text4: incoming azimuth at ZH (ZY), D.MMSS
  QLineEdit* tangentLengthBox_;     // Text5: first tangent length T1
  QLineEdit* spiral1LengthBox_;     // Text6: first spiral length Ls1
  QLineEdit* curveLengthBox_;       // Text7: total curve length L
  QLineEdit* spiral2LengthBox_;     // Text8: second spiral length Ls2
  QLineEdit* spiral1ParamBox_;      // Text9: parameter A1 of an incomplete first spiral
  QLineEdit* radiusBox_;            // Text10: arc radius R
  QLineEdit* spiral2ParamBox_;      // Text11: parameter A2 of an incomplete second spiral
  QLabel* tangentLengthLabel_;      // Label5: caption of Text5
  QLabel* spiral1ParamLabel_;       // Label9: caption of Text9
  QLabel* spiral2ParamLabel_;       // Label11: caption of Text11
  QRadioButton* fromIntersection_;  // Option1: 交点坐标
  QRadioButton* fromStartPoint_;    // Option2: ZH(ZY)坐标
  QRadioButton* turnRight_;         // Option3: 线路右转
  QRadioButton* turnLeft_;          // Option4: 线路左转
  QRadioButton* completeCurve_;     // Option5: 完整曲线
  QRadioButton* incompleteCurve_;   // Option6: 不完整曲线
  // Column headings, replaced on a successful conversion.
  QLabel* heading_[4];
  // Indexed [column][row]: four elements, seven values each.
  QLineEdit* out_[4][7];
  QPushButton* append_;
};

[[maybe_unused]] const bool registered = RegisterScreen("交点线元", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new IntersectionScreen(app, parent);
});

}  // namespace
}  // namespace rs
