// 结构: a structure with its four wing walls placed on the alignment.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "core/formats.h"
#include "core/station_equation.h"
#include "drawing/cad.h"
#include "screens/app/app_context.h"
#include "screens/app/key_filter.h"
#include "screens/app/point_format.h"
#include "screens/app/screen_registry.h"
#include "screens/app/widgets.h"
#include "screens/structures/structure_widgets.h"
#include "structures/records.h"
#include "structures/structure.h"

namespace rs {
namespace {

using ui::AddField;
using ui::MakeButton;
using ui::MakeLabel;
using ui::Q;
using ui::S;

// A top-level window: the input boxes are read by Fields() and written by SetFields(). Compute()
// fills the centre boxes and six pairs of point boxes, and keeps centre_, tangent_ and points_ so
// Plot() can draw the last complete result.
class StructureScreen : public QWidget {
 public:
  // Builds every widget first, then sets the load-time state, then connects the signals. Because
  // the connections come last, the defaults and the first record applied during construction do
  // not trigger OffsetKeys, ShowSkewSkew or SideCalculator through signals. Those calls are made
  // directly instead.
  StructureScreen(AppContext& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
    setObjectName("结构");
    setWindowTitle("线路放样--结构物计算");
    auto* top = new QVBoxLayout(this);
    top->addWidget(ui::MakeHeading(this, "线路放样--结构物及八字墙计算"));

    // Record list and alignment range.
    const auto records = structures_ui::AddRecordRow(this, top, "结构项目", 360);
    // The record row's combo and labels are kept for LoadList, ApplySelected and
    // ShowRecordPosition.
    combo_ = records.combo;
    position_ = records.position;
    range_ = records.range;

    // Inputs.
    auto* inputs = new QGroupBox("结构物参数", this);
    auto* g = new QGridLayout(inputs);
    station_ = AddField(g, 0, 0, "PK", "结构桩号", KeySigned);
    // Replaces the member built with nullptr. This must come after station_ exists, because
    // Resolve reads and writes this box.
    stationPass_ = structures_ui::DesignStationBox(station_);
    crossingAngle_ = AddField(g, 0, 2, "PJ", "斜交角α", KeyUnsigned);
    wingSplayAngle_ = AddField(g, 0, 4, "PJJJJ", "八字墙转角θ", KeyUnsigned);
    leftEndAngle_ = AddField(g, 1, 0, "PJJ", "斜做角β", KeyUnsigned);
    rightEndAngle_ = AddField(g, 1, 2, "PJJJ", "γ", KeyUnsigned);
    leftWingAngle_ = AddField(g, 2, 0, "PJ1", "八墙夹角δ", KeyUnsigned);
    rightWingAngle_ = AddField(g, 2, 2, "PJ2", "八墙夹角ε", KeyUnsigned);
    // Each of the four skew angle boxes is stored together with the widget one grid column to its
    // left in the same row. ShowSkewSkew then hides or shows both together. This relies on
    // AddField having put a widget at col - 1.
    for (QLineEdit* e : {leftEndAngle_, rightEndAngle_, leftWingAngle_, rightWingAngle_}) {
      skewSkew_.push_back(e);
      int row, col, rs, cs;
      g->getItemPosition(g->indexOf(e), &row, &col, &rs, &cs);
      skewSkew_.push_back(g->itemAtPosition(row, col - 1)->widget());
    }
    leftLength_ = AddField(g, 3, 0, "A1", "左距a");
    rightLength_ = AddField(g, 3, 2, "B1", "右距b");
    leftWingLength_ = AddField(g, 4, 0, "C1", "八字墙左距c", KeyUnsigned);
    rightWingLength_ = AddField(g, 4, 2, "D1", "八字墙右距d", KeyUnsigned);
    width_ = AddField(g, 3, 4, "E1", "涵宽e", KeyUnsigned);
    positiveOffsets_ = new QCheckBox("偏距正值", inputs);
    positiveOffsets_->setObjectName("Check1");
    g->addWidget(positiveOffsets_, 4, 4, 1, 2);
    auto* modes = new QGroupBox("斜交方式", inputs);
    auto* ml = new QHBoxLayout(modes);
    skewOption_ = new QRadioButton("斜交斜做", modes);
    squareOption_ = new QRadioButton("斜交正做", modes);
    skewSkewOption_ = new QRadioButton("斜交斜斜做", modes);
    skewOption_->setObjectName("XZ");
    squareOption_->setObjectName("ZZ");
    skewSkewOption_->setObjectName("XX");
    for (auto* r : {skewOption_, squareOption_, skewSkewOption_}) ml->addWidget(r);
    g->addWidget(modes, 1, 4, 2, 2);
    // Start-up defaults are a crossing angle of 90, a wing turn of 30, and end angles of 90. A
    // record applied by LoadList(0) below can overwrite them.
    crossingAngle_->setText("90");
    wingSplayAngle_->setText("30");
    leftEndAngle_->setText("90");
    rightEndAngle_->setText("90");
    top->addWidget(inputs);

    // Offset fields switch between signed and unsigned keys with 偏距正值.
    for (QLineEdit* e : {leftLength_, rightLength_}) {
      // Index 0 of each filter list belongs to leftLength_ and index 1 to rightLength_. OffsetKeys
      // pairs them by the same positions.
      signedFilters_.push_back(new KeyFilter(KeySigned, e));
      unsignedFilters_.push_back(new KeyFilter(KeyUnsigned, e));
    }

    auto* middle = new QHBoxLayout;
    // Side calculator.
    auto* side = new QGroupBox("八字墙斜坡平面长cd", this);
    auto* sg = new QGridLayout(side);
    slopeHeight_ = AddField(sg, 0, 0, "Text1", "高  差", KeyUnsigned);
    slopeRatio_ = AddField(sg, 1, 0, "Text2", "坡  比", KeyUnsigned);
    slopeAngle_ = AddField(sg, 2, 0, "Text3", "夹  角", KeyUnsigned);
    slopeLength_ = AddField(sg, 3, 0, "Text4", "平斜长", KeyUnsigned);
    // Defaults of 1.5 for the ratio and 120 for the angle. textChanged is not connected yet, so
    // SideCalculator does not run for them.
    slopeRatio_->setText("1.5");
    slopeAngle_->setText("120");
    middle->addWidget(side);

    // Results.
    auto* results = new QGroupBox("计算结果", this);
    auto* rg = new QGridLayout(results);
    centreX_ = AddField(rg, 0, 0, "X0", "设计中桩X");
    centreY_ = AddField(rg, 0, 2, "Y0", "设计中桩Y");
    centreZ_ = AddField(rg, 1, 0, "Z0", "设计中桩Z");
    centreAzimuth_ = AddField(rg, 1, 2, "TX", "设计中桩M");
    // names[i - 1] labels result row i. The arrays x_, y_, bx_ and by_ are indexed 1..6, and index
    // 0 stays null.
    const char* names[] = {"左前", "左后", "右前", "右后", "左中", "右中"};
    rg->addWidget(MakeLabel(results, "X坐标"), 2, 1);
    rg->addWidget(MakeLabel(results, "Y坐标"), 2, 2);
    rg->addWidget(MakeLabel(results, "X坐标"), 2, 4);
    rg->addWidget(MakeLabel(results, "Y坐标"), 2, 5);
    // Row 2 + i holds point i: X and Y in columns 1 and 2, its number in column 3, and BX and BY
    // in columns 4 and 5.
    for (int i = 1; i <= 6; ++i) {
      rg->addWidget(MakeLabel(results, names[i - 1]), 2 + i, 0);
      x_[i] = ui::MakeField(results, QString("X%1").arg(i));
      y_[i] = ui::MakeField(results, QString("Y%1").arg(i));
      rg->addWidget(x_[i], 2 + i, 1);
      rg->addWidget(y_[i], 2 + i, 2);
      rg->addWidget(MakeLabel(results, QString::number(i)), 2 + i, 3);
      bx_[i] = ui::MakeField(results, QString("BX%1").arg(i));
      by_[i] = ui::MakeField(results, QString("BY%1").arg(i));
      rg->addWidget(bx_[i], 2 + i, 4);
      rg->addWidget(by_[i], 2 + i, 5);
    }
    middle->addWidget(results, 1);
    top->addLayout(middle);

    top->addWidget(MakeLabel(this, "注:所有角度格式为D.MMSS;a.b为通道的左右轴线长度;c.d为通道轴线方向八字墙长度;e为通道垂直宽度"));
    auto* buttons = new QHBoxLayout;
    auto* compute = MakeButton(this, "计算", "计算(&A)");
    auto* save = MakeButton(this, "保存", "保存(&S)");
    auto* record = MakeButton(this, "记录", "记录");
    auto* data = MakeButton(this, "数据", "数据");
    auto* view = MakeButton(this, "查看", "查看(&E)");
    auto* plot = MakeButton(this, "平面展图", "平面展图");
    auto* quit = MakeButton(this, "退出", "退出(&Q)");
    pointFormat_ = MakePointFormatBox(this);
    for (QWidget* b : std::initializer_list<QWidget*>{compute, save, pointFormat_, record, data, view, plot, quit})
      buttons->addWidget(b);
    top->addLayout(buttons);

    // Screen load.
    positiveOffsets_->setChecked(true);
    OffsetKeys();
    // These boxes only show results.
    for (QLineEdit* e : {slopeLength_, centreX_, centreY_, centreZ_, centreAzimuth_}) ui::SetResultField(e);
    for (int i = 1; i <= 6; ++i)
      for (QLineEdit* e : {x_[i], y_[i], bx_[i], by_[i]}) ui::SetResultField(e);
    // The default mode is 斜交斜做, so the β, γ, δ and ε boxes start hidden.
    skewOption_->setChecked(true);
    ShowSkewSkew(false);
    range_->setText(Q(AlignmentRangeLabel(app_.mxk, app_.messages())));
    // Selects the first record, if there is one, and applies it to the fields.
    LoadList(0);

    // FillRecordList blocks signals while it refills the list, so only a user's change of
    // selection reaches ApplySelected here.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { ApplySelected(); });
    connect(positiveOffsets_, &QCheckBox::toggled, this, [this] { OffsetKeys(); });
    connect(skewOption_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(false); });
    connect(squareOption_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(false); });
    connect(skewSkewOption_, &QRadioButton::clicked, this, [this] { ShowSkewSkew(true); });
    for (QLineEdit* e : {slopeHeight_, slopeRatio_, slopeAngle_})
      connect(e, &QLineEdit::textChanged, this, [this] { SideCalculator(); });
    connect(compute, &QPushButton::clicked, this, [this] {
      Compute();
      app_.messages().Info(kStructureComputed, "提示");
    });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(record, &QPushButton::clicked, this, [this] { Record(); });
    // The record file is created first if needed, so there is always something to open.
    connect(data, &QPushButton::clicked, this, [this] {
      const auto file = app_.ws.ParamFile(kStructureRecordFile);
      EnsureFile(file);
      app_.desktop->OpenFile(file);
    });
    connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
    connect(plot, &QPushButton::clicked, this, [this] { Plot(); });
    connect(quit, &QPushButton::clicked, this, [this] {
      if (structures_ui::ConfirmQuit(app_.messages())) close();
    });
  }

 private:
  // Both filters are removed before one is installed, so exactly one key filter is active per
  // offset box. When checked, only unsigned keys are accepted. Removing a filter that is not
  // installed does nothing in Qt.
  void OffsetKeys() {
    const bool positive = positiveOffsets_->isChecked();
    QLineEdit* boxes[] = {leftLength_, rightLength_};
    for (int i = 0; i < 2; ++i) {
      boxes[i]->removeEventFilter(signedFilters_[i]);
      boxes[i]->removeEventFilter(unsignedFilters_[i]);
      boxes[i]->installEventFilter(positive ? unsignedFilters_[i] : signedFilters_[i]);
    }
  }

  void ShowSkewSkew(bool visible) {
    for (QWidget* w : skewSkew_) w->setVisible(visible);
  }

  // Relies on the three radio buttons sharing one group box, so at most one is checked. If neither
  // of the first two is checked, the mode is SkewSkew.
  SkewMode Mode() const {
    return skewOption_->isChecked()     ? SkewMode::Skew
           : squareOption_->isChecked() ? SkewMode::Square
                                        : SkewMode::SkewSkew;
  }

  StructureFields Fields() const {
    StructureFields f;
    f.station = S(station_), f.crossingAngle = S(crossingAngle_), f.leftEndAngle = S(leftEndAngle_),
    f.rightEndAngle = S(rightEndAngle_), f.wingSplayAngle = S(wingSplayAngle_);
    f.leftWingAngle = S(leftWingAngle_), f.rightWingAngle = S(rightWingAngle_);
    f.leftLength = S(leftLength_), f.rightLength = S(rightLength_), f.leftWingLength = S(leftWingLength_),
    f.rightWingLength = S(rightWingLength_), f.width = S(width_);
    f.mode = Mode();
    return f;
  }

  // setChecked does not emit clicked, so the visibility of the skew boxes has to be set here
  // explicitly.
  void SetFields(const StructureFields& f) {
    const std::pair<QLineEdit*, const std::string*> boxes[] = {{station_, &f.station},
                                                               {crossingAngle_, &f.crossingAngle},
                                                               {leftEndAngle_, &f.leftEndAngle},
                                                               {rightEndAngle_, &f.rightEndAngle},
                                                               {wingSplayAngle_, &f.wingSplayAngle},
                                                               {leftWingAngle_, &f.leftWingAngle},
                                                               {rightWingAngle_, &f.rightWingAngle},
                                                               {leftLength_, &f.leftLength},
                                                               {rightLength_, &f.rightLength},
                                                               {leftWingLength_, &f.leftWingLength},
                                                               {rightWingLength_, &f.rightWingLength},
                                                               {width_, &f.width}};
    for (auto [box, text] : boxes) box->setText(Q(*text));
    QRadioButton* option = f.mode == SkewMode::Skew     ? skewOption_
                           : f.mode == SkewMode::Square ? squareOption_
                                                        : skewSkewOption_;
    option->setChecked(true);
    ShowSkewSkew(f.mode == SkewMode::SkewSkew);
  }

  // Re-reads the records from the workspace each time. FillRecordList clamps the index, and
  // ApplySelected runs only when a line is selected.
  void LoadList(int index) {
    structures_ui::LoadRecordList(combo_, position_, ReadStructureRecords(app_.ws), index, [this] { ApplySelected(); });
  }

  // Starts from the current fields, so any field that ApplyStructureRecord does not set keeps its
  // value. With no selection, or a line that fails StructureRecordProblem, nothing changes.
  void ApplySelected() {
    const auto line =
        structures_ui::SelectedRecord(combo_, app_.messages(), app_.ws.ParamFile(kStructureRecordFile), StructureRecordProblem);
    if (!line) return;
    StructureFields f = Fields();
    ApplyStructureRecord(*line, f);
    SetFields(f);
    structures_ui::ShowRecordPosition(position_, combo_);
  }

  // 结构坐标计算.
  void Compute() {
    // A station that cannot be resolved stops the computation before any box is touched.
    if (!stationPass_.Resolve(app_.mxk, app_.messages())) return;
    const StructureComputation r = ComputeStructure(app_.mxk, app_.messages(), Fields());
    // The centre, and centre_ and tangent_, change only when the result marks them shown.
    // Otherwise they keep the earlier values.
    if (r.centreShown) {
      centreX_->setText(Q(r.x0));
      centreY_->setText(Q(r.y0));
      centreZ_->setText(Q(r.z0));
      centreAzimuth_->setText(Q(r.tx));
      centre_ = r.centre;
      tangent_ = r.tangent;
    }
    // With neither points nor clearPoints, the point boxes and points_ keep their previous
    // contents.
    if (r.points) {
      points_ = r.points;
      ShowBoxes(BoxesOf(*r.points));
    } else if (r.clearPoints) {
      ShowBoxes(StructureBoxes{});
    }
  }

  // Writes result rows 1..6. An empty StructureBoxes gives empty text in all 24 boxes.
  void ShowBoxes(const StructureBoxes& b) {
    for (int i = 1; i <= 6; ++i) {
      x_[i]->setText(Q(b.x[i]));
      y_[i]->setText(Q(b.y[i]));
      bx_[i]->setText(Q(b.bx[i]));
      by_[i]->setText(Q(b.by[i]));
    }
  }

  // Reads back the texts on screen, so Save writes exactly what is displayed.
  StructureBoxes Boxes() const {
    StructureBoxes b;
    for (int i = 1; i <= 6; ++i) {
      b.x[i] = S(x_[i]), b.y[i] = S(y_[i]), b.bx[i] = S(bx_[i]), b.by[i] = S(by_[i]);
    }
    return b;
  }

  // The point file is written beside the result file only when a point format is chosen. The saved
  // message appears only if every write succeeded.
  void Save() {
    std::filesystem::path file;
    if (!WriteStructureResult(app_.ws, S(station_), Boxes(), app_.messages(), &file)) return;
    if (auto format = ChosenPointFormat(pointFormat_)) {
      const auto points = StructureFieldPoints(DesignStationOrNumber(S(station_)), app_.ws.StationPrefix, Boxes());
      if (!WritePointsBeside(file, points, *format, app_.messages())) return;
    }
    app_.messages().Info(kStructureSaved, "提示");
  }

  void Record() {
    StructureFields f = Fields();
    const RecordOutcome outcome = AppendStructureRecord(app_.ws, f, app_.messages());
    if (outcome == RecordOutcome::MissingSkewAngles || outcome == RecordOutcome::Failed) return;
    // After a new record is added, the four skew angle boxes are cleared unless the mode is
    // SkewSkew.
    if (outcome == RecordOutcome::Added)
      for (QLineEdit* e : {leftEndAngle_, rightEndAngle_, leftWingAngle_, rightWingAngle_})
        if (f.mode != SkewMode::SkewSkew) e->clear();
    // count() is taken before the reload. For example, with 4 entries plus the new one, index 5 is
    // clamped to 4, the appended line. That line is then selected and applied.
    LoadList(combo_->count() + 1);  // the last entry
  }

  void SideCalculator() {
    // Any of the three inputs changing recomputes the flat slope length.
    auto length = WingSlopeLength(S(slopeHeight_), S(slopeRatio_), S(slopeAngle_), app_.messages());
    if (!length) {
      // setText emits textChanged, so SideCalculator runs again with an angle of 90.
      slopeAngle_->setText("90");  // recomputes
      return;
    }
    slopeLength_->setText(Q(*length));
  }

  void Plot() {
    // Plot always recomputes first. It then needs X1 and BX6 filled and stored points before it
    // draws.
    Compute();
    if (x_[1]->text().isEmpty() || bx_[6]->text().isEmpty() || !points_) {
      app_.messages().Info("请先点【计算】，再点【平面展图】！", "提示");
      return;
    }
    // Drawing goes to app_.drawing, with errors reported through the app's messages.
    Cad cad(&app_.drawing, app_.messages());
    DrawStructure(cad, app_.ws, app_.messages(),
                  {centre_, tangent_, *points_, FieldStationText(S(station_), app_.ws.StationPrefix),
                   TextToNumber(S(crossingAngle_))});
  }

  AppContext& app_;
  QComboBox* combo_;
  QComboBox* pointFormat_;  // point file of the result for field instruments
  QLabel *position_, *range_;
  QLineEdit *station_, *crossingAngle_, *wingSplayAngle_;                               // PK, PJ, PJJJJ
  QLineEdit *leftEndAngle_, *rightEndAngle_, *leftWingAngle_, *rightWingAngle_;         // PJJ, PJJJ, PJ1, PJ2
  QLineEdit *leftLength_, *rightLength_, *leftWingLength_, *rightWingLength_, *width_;  // A1, B1, C1, D1, E1
  QLineEdit *slopeHeight_, *slopeRatio_, *slopeAngle_, *slopeLength_;                   // Text1..Text4
  QLineEdit *centreX_, *centreY_, *centreZ_, *centreAzimuth_;                           // X0, Y0, Z0, TX
  // Indexed 1..6. Element 0 is never assigned.
  QLineEdit *x_[7] = {}, *y_[7] = {}, *bx_[7] = {}, *by_[7] = {};
  QCheckBox* positiveOffsets_;                                  // Check1 偏距正值
  structures_ui::DesignStationBox stationPass_{nullptr};        // which pass PK means in a long chain
  QRadioButton *skewOption_, *squareOption_, *skewSkewOption_;  // XZ, ZZ, XX
  std::vector<QWidget*> skewSkew_;  // β, γ, δ, ε boxes and their labels
  std::vector<KeyFilter*> signedFilters_, unsignedFilters_;
  // StructureCentre and the points of the last complete computation.
  Pt centre_;
  // Set only together with centre_ in Compute.
  double tangent_ = 0;
  std::optional<StructurePoints> points_;
};

// Registers the screen under 结构 during static initialisation. The factory creates a new window for
// each call.
[[maybe_unused]] const bool registered = RegisterScreen("结构", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new StructureScreen(app, parent);
});

}  // namespace
}  // namespace rs
