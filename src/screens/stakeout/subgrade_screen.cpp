/*
 * Builds the 路基 window: a schematic cross-section of one station with its labels, a station
 * stepper, and batch runs over a station range with nine offsets and a layer thickness. Open fills
 * the range and the fields and shows the first section; Step resolves the pass of the typed
 * station and hands the continuous station to ShowSection. ShowSection builds a SectionView, and
 * SectionSketch::SetView writes that view into its labels, repositions them and repaints. Three
 * buttons start the batch work: RunBatch computes stakes or section change points, and
 * DrawSections draws cross-sections. All three turn design-station ends into text through
 * DesignEnds and report through ShowProgress.
 */
#include "screens/stakeout/subgrade_screen.h"

#include <QGroupBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "platform/text_file.h"
#include "screens/app/app_context.h"
#include "screens/app/point_format.h"
#include "screens/app/screen_registry.h"
#include "plan/section_drawing.h"
#include "screens/app/widgets.h"

namespace rs {

// A static sketch of a cross-section (three bands each side and the side
// slopes) with the labels of one station laid over it.
class SectionSketch : public QWidget {
 public:
  // The labels are children without a layout, so Place positions them by hand from the sketch
  // points.
  explicit SectionSketch(QWidget* parent) : QWidget(parent) {
    setMinimumSize(820, 250);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty name leaves the object name unset; the two slope labels use this.
    auto make = [this](const QString& name, const QString& text = {}) {
      auto* l = new QLabel(text, this);
      if (!name.isEmpty()) l->setObjectName(name);
      l->setAlignment(Qt::AlignCenter);
      return l;
    };
    pk = make("PK");
    QFont f = pk->font();
    f.setBold(true);
    pk->setFont(f);
    // Seven elevation labels, filled by SetView from the left edges, the centre and the right
    // edges, in that order.
    for (int i = 0; i < 7; ++i) bz[static_cast<size_t>(i)] = make("BZ" + QString::number(i + 1));
    bi[0] = make("BI1");
    bi[1] = make("BI2");
    for (int i = 0; i < 8; ++i) bl[static_cast<size_t>(i)] = make("BL" + QString::number(i + 1));
    // The slope labels keep this fixed text, because SetView never changes them.
    slope[0] = make({}, "1:1.5");
    slope[1] = make({}, "1:1.5");
  }

  void SetView(const SectionView& v) {
    pk->setText(QString::fromStdString(v.station));
    // Place puts bz[i] over sketch point i+1, so leftEdges[0] sits on the outermost left band edge
    // and rightEdges[2] on the outermost right.
    const std::string* z[7] = {&v.leftEdges[0], &v.leftEdges[1], &v.leftEdges[2], &v.centre,
                               &v.rightEdges[0], &v.rightEdges[1], &v.rightEdges[2]};
    for (int i = 0; i < 7; ++i) bz[static_cast<size_t>(i)]->setText(QString::fromStdString(*z[i]));
    bi[0]->setText(QString::fromStdString(v.leftSlope2));
    bi[1]->setText(QString::fromStdString(v.rightSlope2));
    // Widths go to bl[0..2] and bl[4..6] per band and to bl[3] and bl[7] as the side totals,
    // matching the positions Place gives them.
    const std::string* w[8] = {&v.leftWidths[0],  &v.leftWidths[1],  &v.leftWidths[2],  &v.leftTotal,
                               &v.rightWidths[0], &v.rightWidths[1], &v.rightWidths[2], &v.rightTotal};
    for (int i = 0; i < 8; ++i) bl[static_cast<size_t>(i)]->setText(QString::fromStdString(*w[i]));
    // Place has to run after the slopes are stored, because label heights follow the sketched
    // points.
    leftSlopes_ = v.leftSlopes;
    rightSlopes_ = v.rightSlopes;
    Place();
    update();
  }

  // Sketch points: left toe, left edges of bands 3, 2, 1, centre, right edges
  // of bands 1, 2, 3, right toe. Each band rises or falls outward as its
  // cross-fall does (a superelevated side rises), to a schematic scale.
  std::array<QPointF, 9> Points() const {
    // Horizontal positions as fractions of the width, symmetric about the centre at 0.5.
    static constexpr double fx[9] = {0.03, 0.13, 0.23, 0.34, 0.5, 0.66, 0.77, 0.87, 0.97};
    const double w = width(), top = 0.40 * height(), toe = 0.80 * height();
    // Pixels per per cent, and the most one band moves, so steep slopes stay on the sketch.
    constexpr double kScale = 4, kMaxBand = 18;
    // Screen y grows downward, so the clamped value is negated. For example, -2 per cent gives -8,
    // clamped to -8, and moves the point 8 pixels down; 5 per cent gives 20, clamped to 18, and
    // moves it 18 up.
    auto drop = [&](double percent) { return -std::clamp(percent * kScale, -kMaxBand, kMaxBand); };
    std::array<QPointF, 9> out;
    for (size_t i = 0; i < 9; ++i) out[i] = {fx[i] * w, top};
    double yl = top, yr = top;
    // Heights accumulate from the centre outward, which keeps the centre point at `top`. With the
    // default -2 on every band, the left edges fall to top+8, top+16 and top+24.
    for (size_t band = 0; band < 3; ++band) {
      yl += drop(leftSlopes_[band]);
      yr += drop(rightSlopes_[band]);
      out[3 - band].setY(yl);
      out[5 + band].setY(yr);
    }
    // The toes are fixed at 80 per cent of the height whatever the slopes are.
    out[0].setY(toe);
    out[8].setY(toe);
    return out;
  }

  QLabel* pk;
  std::array<QLabel*, 7> bz{};
  std::array<QLabel*, 2> bi{};
  std::array<QLabel*, 8> bl{};
  std::array<QLabel*, 2> slope{};
  // Slopes in per cent, used until the first SetView.
  std::array<double, 3> leftSlopes_{-2, -2, -2}, rightSlopes_{-2, -2, -2};

 protected:
  // Label positions are fractions of the widget's size, so they are recomputed on every resize.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Place();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto pts = Points();
    // Road surface and side slopes.
    QPainterPath road(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) road.lineTo(pts[i]);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.drawPath(road);
    // Band edges and the centre line.
    p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
    // Dashed verticals run from points 1 to 7 down to just above the first dimension row.
    for (size_t i = 1; i + 1 < pts.size(); ++i) p.drawLine(pts[i], QPointF(pts[i].x(), DimY(0) - 8));
    // Dimension lines of the band widths and the totals.
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The top dimension row spans all three bands on both sides, and the lower row splits at the
    // centre into the two side totals.
    p.drawLine(QPointF(pts[1].x(), DimY(0)), QPointF(pts[7].x(), DimY(0)));
    p.drawLine(QPointF(pts[1].x(), DimY(1)), QPointF(pts[4].x(), DimY(1)));
    p.drawLine(QPointF(pts[4].x(), DimY(1)), QPointF(pts[7].x(), DimY(1)));
    for (size_t i = 1; i + 1 < pts.size(); ++i) p.drawLine(QPointF(pts[i].x(), DimY(0) - 4), QPointF(pts[i].x(), DimY(0) + 4));
    for (size_t i : {1u, 4u, 7u}) p.drawLine(QPointF(pts[i].x(), DimY(1) - 4), QPointF(pts[i].x(), DimY(1) + 4));
  }

 private:
  // The dimension rows sit at 70 and 88 per cent of the height.
  double DimY(int row) const { return height() * (row == 0 ? 0.70 : 0.88); }

  static void Centre(QLabel* l, QPointF at) {
    const QSize s = l->sizeHint();
    // The label is centred on `at` from its size hint, with the corner coordinates truncated to
    // whole pixels.
    l->setGeometry(static_cast<int>(at.x() - s.width() / 2.0), static_cast<int>(at.y() - s.height() / 2.0), s.width(),
                   s.height());
  }

  void Place() {
    const auto pts = Points();
    const double line = fontMetrics().height();
    Centre(pk, {width() / 2.0, line});
    // Elevation labels sit 1.1 line heights above their point.
    for (size_t i = 0; i < 7; ++i) Centre(bz[i], {pts[i + 1].x(), pts[i + 1].y() - line * 1.1});
    // Band 2 slopes under the surface of band 2.
    Centre(bi[0], {(pts[2].x() + pts[3].x()) / 2, pts[2].y() + line * 0.9});
    Centre(bi[1], {(pts[5].x() + pts[6].x()) / 2, pts[6].y() + line * 0.9});
    // Widths: left bands 3, 2, 1 and the total, right bands 1, 2, 3 and the total.
    const size_t left[3][2] = {{1, 2}, {2, 3}, {3, 4}}, right[3][2] = {{4, 5}, {5, 6}, {6, 7}};
    for (size_t i = 0; i < 3; ++i) {
      Centre(bl[i], {(pts[left[i][0]].x() + pts[left[i][1]].x()) / 2, DimY(0) - line * 0.6});
      Centre(bl[i + 4], {(pts[right[i][0]].x() + pts[right[i][1]].x()) / 2, DimY(0) - line * 0.6});
    }
    Centre(bl[3], {(pts[1].x() + pts[4].x()) / 2, DimY(1) - line * 0.6});
    Centre(bl[7], {(pts[4].x() + pts[7].x()) / 2, DimY(1) - line * 0.6});
    // The slope labels sit at the middle of each side slope, pushed one line height outward.
    Centre(slope[0], {(pts[0].x() + pts[1].x()) / 2 - line, (pts[0].y() + pts[1].y()) / 2});
    Centre(slope[1], {(pts[7].x() + pts[8].x()) / 2 + line, (pts[7].y() + pts[8].y()) / 2});
  }
};

namespace {

using ui::Q;
using ui::S;
// Every numeric field is read through this helper, which converts the field's text with
// TextToNumber.
double N(const QLineEdit* e) { return TextToNumber(S(e)); }

}  // namespace

// Build must run before Open, because Open fills the fields and the sketch that Build creates.
SubgradeScreen::SubgradeScreen(AppContext& app, QWidget* parent) : BatchWindow(parent), app_(app) {
  setObjectName("路基");
  setWindowTitle("路基路面计算");
  Build();
  Open();
}

void SubgradeScreen::Build() {
  using ui::AddField;
  using ui::MakeButton;
  using ui::MakeLabel;
  auto* top = new QVBoxLayout(this);
  sketch_ = new SectionSketch(this);
  top->addWidget(sketch_);

  auto* step = new QHBoxLayout;
  auto* stepGrid = new QGridLayout;
  sectionStation_ = AddField(stepGrid, 0, 0, "PD", "断面桩号:", KeySigned);
  sectionStep_ = AddField(stepGrid, 0, 2, "PDJ", "桩间距:", KeyUnsigned);
  sectionStep_->setText("10");
  step->addLayout(stepGrid);
  auto* prev = MakeButton(this, "上一桩号", "上一桩号(&S)");
  auto* next = MakeButton(this, "下一桩号", "下一桩号(&Z)");
  step->addWidget(prev);
  step->addWidget(next);
  step->addStretch();
  top->addLayout(step);

  auto* batch = new QGroupBox(this);
  auto* b = new QVBoxLayout(batch);
  auto* runGrid = new QGridLayout;
  // This label is the buddy of batchFrom_, but Open overwrites its text with the station range.
  rangeLabel_ = MakeLabel(batch, "起点桩号:", "Label11");
  batchFrom_ = ui::MakeField(batch, "PQ", KeySigned);
  rangeLabel_->setBuddy(batchFrom_);
  runGrid->addWidget(rangeLabel_, 0, 0);
  runGrid->addWidget(batchFrom_, 0, 1);
  batchTo_ = AddField(runGrid, 0, 2, "PZ", "终点桩号:", KeySigned);
  batchStep_ = AddField(runGrid, 1, 0, "PJJ", "桩号间距:", KeySigned);
  thickness_ = AddField(runGrid, 1, 2, "PH", "结构层厚:", KeySigned);
  batchStep_->setText("10");
  b->addLayout(runGrid);

  auto* offsetGrid = new QGridLayout;
  // The nine offsets run from the outermost left through the centre stake to the outermost right,
  // and offsets_ keeps the same order for in.offsets.
  const char* names[9] = {"LZ4", "LZ3", "LZ2", "LZ1", "LZY", "LY1", "LY2", "LY3", "LY4"};
  const char* labels[9] = {"左宽4", "左宽3", "左宽2", "左宽1", "中桩", "右宽1", "右宽2", "右宽3", "右宽4"};
  const auto defaults = DefaultSubgradeOffsets();
  for (int i = 0; i < 9; ++i) {
    auto* l = MakeLabel(batch, labels[i]);
    l->setAlignment(Qt::AlignCenter);
    auto* e = ui::MakeField(batch, names[i], KeySigned);
    e->setMinimumWidth(70);
    // Fields without a default stay empty, and Input later reads an empty field as no value.
    if (const auto& d = defaults[static_cast<size_t>(i)]) e->setText(Q(FormatGeneral(*d)));
    l->setBuddy(e);
    offsetGrid->addWidget(l, 0, i);
    offsetGrid->addWidget(e, 1, i);
    offsets_[static_cast<size_t>(i)] = e;
  }
  b->addLayout(offsetGrid);

  auto* buttons = new QHBoxLayout;
  auto* stakes = MakeButton(batch, "批量计算", "批量计算中边桩");
  auto* points = MakeButton(batch, "断面变化点计算", "断面变化点计算");
  auto* sections = MakeButton(batch, "绘横断面图", "绘横断面图");
  auto* view = MakeButton(batch, "查看", "查看");
  auto* quit = MakeButton(batch, "退出", "退出(&Q)");
  pointFormat_ = MakePointFormatBox(batch);
  // The list is typed explicitly because it mixes buttons with the format combo box.
  for (QWidget* w : std::initializer_list<QWidget*>{stakes, points, pointFormat_, sections, view, quit})
    buttons->addWidget(w);
  b->addLayout(buttons);

  progress_ = new QProgressBar(batch);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  progress_->setMaximum(1);
  progress_->setValue(0);
  b->addWidget(progress_);
  auto* labels2 = new QHBoxLayout;
  percentLabel_ = MakeLabel(batch, "", "Label20");
  countLabel_ = MakeLabel(batch, "", "Label21");
  statusLabel_ = MakeLabel(batch, "", "Label22");
  for (auto* l : {percentLabel_, countLabel_, statusLabel_}) labels2->addWidget(l, 1);
  b->addLayout(labels2);
  top->addWidget(batch);

  connect(prev, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Step(1); });
  connect(stakes, &QPushButton::clicked, this, [this] { RunBatch(false); });
  connect(points, &QPushButton::clicked, this, [this] { RunBatch(true); });
  connect(sections, &QPushButton::clicked, this, [this] { DrawSections(); });
  connect(view, &QPushButton::clicked, this, [this] { app_.desktop->OpenFolder(app_.ws.ResultFolder()); });
  connect(quit, &QPushButton::clicked, this, [this] {
    if (app_.messages().Confirm("你确定要退出本应用程序吗？请保存好数据哦！", "提示", MsgButtons::OkCancel)) close();
  });
}

void SubgradeScreen::Open() {
  Mxk& m = app_.mxk;
  m.RefreshRanges();
  // With station equations the range and the fields are design stations.
  const StationEquation eq = ProjectStationEquation(m, nullptr);
  const std::string& prefix = app_.ws.StationPrefix;
  // Both fields are filled from a and b whether or not an equation exists, so they always come
  // through ToDesign.
  const DesignStation a = eq.ToDesign(m.CommonStartStation), b = eq.ToDesign(m.CommonEndStation);
  rangeLabel_->setText(LabelText(eq.Empty() ? RangeLabel(m, prefix, false)
                                         : "【平竖：" + eq.Text(a, prefix) + "～" + eq.Text(b, prefix) + "】"));
  const QString start = Q(FormatGeneral(CeilTen(a.station)));
  sectionStation_->setText(start);
  batchFrom_->setText(start);
  batchTo_->setText(Q(FormatGeneral(FloorTen(b.station))));
  // The sketch is computed at the continuous start, while the field shows that start rounded by
  // CeilTen.
  ShowSection(m.CommonStartStation);
}

void SubgradeScreen::ShowSection(double station) {
  sketch_->SetView(ComputeSectionView(app_.mxk, station, ProjectStationEquation(app_.mxk, nullptr)));
}

void SubgradeScreen::Step(int direction) {
  std::string problem;
  const StationEquation eq = ProjectStationEquation(app_.mxk, &problem);
  if (!problem.empty()) {
    app_.messages().Error(problem);
    return;
  }
  // As on the stake-out screen: the station stepped from keeps the pass it
  // was shown with while its text is unchanged (a typed one of a long
  // chain's stretch asks once); the step stops at each break and walks the
  // stretch on both passes, writing "#2" for the second.
  std::optional<DesignStation> from;
  // Open does not set shown_, so the first step always resolves the typed field.
  if (shown_ && sectionStation_->text() == shownText_)
    from = shown_;
  else
    from = ChooseFieldStation(eq, S(sectionStation_), app_.messages(), app_.ws.StationPrefix);
  if (!from) return;
  const auto to =
      StepDesignStation(eq, *from, direction * N(sectionStep_), app_.mxk.CommonStartStation, app_.mxk.CommonEndStation);
  if (!to) return;
  sectionStation_->setText(Q(FormatGeneral(to->station)) + (to->second ? kSecondOccurrenceMark : ""));
  // Unlike the stake-out screen, the shown station is recorded here rather than where the section
  // is drawn.
  shown_ = *to;
  shownText_ = sectionStation_->text();
  // The sketch is computed at the continuous station that eq maps the design station to.
  ShowSection(eq.ToContinuous(*to).station);
}

bool SubgradeScreen::DesignEnds(std::string& from, std::string& to) {
  std::string problem;
  const StationEquation eq = ProjectStationEquation(app_.mxk, &problem);
  if (!problem.empty()) {
    app_.messages().Error(problem);
    return false;
  }
  // Empty fields keep their own message in the batch.
  if (eq.Empty() || from.empty() || to.empty()) return true;
  // Each end is replaced by DesignNumberText with 6 decimals, which carries its pass; a refused
  // choice for either end stops the run.
  for (std::string* text : {&from, &to}) {
    const auto d = ChooseDesignStation(eq, TextToNumber(*text), app_.messages(), app_.ws.StationPrefix);
    if (!d) return false;
    *text = DesignNumberText(*d, 6);
  }
  return true;
}

SubgradeBatchInput SubgradeScreen::Input() const {
  SubgradeBatchInput in;
  in.from = S(batchFrom_);
  in.to = S(batchTo_);
  in.step = S(batchStep_);
  in.thickness = N(thickness_);
  for (size_t i = 0; i < 9; ++i) {
    const QLineEdit* e = offsets_[i];
    // An empty field becomes nullopt, which is kept apart from a typed 0.
    in.offsets[i] = e->text().isEmpty() ? std::nullopt : std::optional<double>(N(e));
  }
  return in;
}

void SubgradeScreen::ShowProgress(const ProgressStep& step) {
  progress_->setMaximum(step.total);
  progress_->setValue(step.done);
  percentLabel_->setText(Q(PercentText(step.done, step.total, 1)));
  countLabel_->setText(Q(CountText(step.done, step.total)));
}

void SubgradeScreen::RunBatch(bool sectionPoints) {
  Busy busy(this);
  const StationEquation eq = ProjectStationEquation(app_.mxk, nullptr);
  QElapsedTimer timer;
  timer.start();
  const std::string& prefix = app_.ws.StationPrefix;
  // The lambda uses eq and prefix by reference; both outlive the run, because the run finishes
  // inside this method.
  ThrottledProgress progress([&](const ProgressStep& step) {
    ShowProgress(step);
    statusLabel_->setText(Q(eq.Format(step.station, prefix)));
  });
  SubgradeBatchInput in = Input();
  // Ends are resolved after Input, so the rewritten design texts are the ones the run receives.
  if (!DesignEnds(in.from, in.to)) return;
  const auto format = ChosenPointFormat(pointFormat_);
  std::vector<FieldPoint> fieldPoints;
  // Unlike the stake-out batch, every mode here fills the points when a format is chosen.
  if (format) in.points = &fieldPoints;
  const Progress handle = progress.Handle(CancelRequested());
  auto r = sectionPoints ? RunSectionPointsBatch(app_.mxk, app_.messages(), in, handle)
                         : RunSubgradeBatch(app_.mxk, app_.messages(), in, handle);
  progress.Flush();
  if (r.cancelled) statusLabel_->setText("批量已取消");
  // The point file of the stakes written, even when the run stopped early.
  if (r.written && format) WritePointsBeside(r.file, fieldPoints, *format, app_.messages());
  // The elapsed time and the message only follow a run that both wrote its file and completed.
  if (!r.written || !r.completed) return;
  statusLabel_->setText(ElapsedText(timer));
  // The message names the file it wrote.
  app_.messages().Info(std::string(sectionPoints ? "断面变化点批量计算完毕，请自行查看表格！"
                                                 : "路基批量计算完毕，请自行查看表格！") +
                           "\n" + PathToUtf8(r.file),
                       "提示");
}

void SubgradeScreen::DrawSections() {
  Busy busy(this);
  const StationEquation eq = ProjectStationEquation(app_.mxk, nullptr);
  const std::string& prefix = app_.ws.StationPrefix;
  ThrottledProgress progress([&](const ProgressStep& step) {
    ShowProgress(step);
    const double s = step.station;
    // Without an equation the raw station is shown with its sign; with one, the station is mapped
    // to its design form.
    statusLabel_->setText(Q(eq.Empty() ? FormatStationSigned(s, prefix) : eq.Text(eq.ToDesign(s), prefix, true)));
  });
  SectionDrawingInput in{S(batchFrom_), S(batchTo_), S(batchStep_)};
  if (!DesignEnds(in.from, in.to)) return;
  auto r = DrawCrossSections(app_.mxk, app_.drawing, app_.messages(), in, progress.Handle(CancelRequested()));
  progress.Flush();
  if (r.cancelled) statusLabel_->setText("绘图已取消");
  // When both are set, a non-empty time label replaces the cancel text.
  if (!r.timeLabel.empty()) statusLabel_->setText(Q(r.timeLabel));
}

namespace {
// Registers the screen at static initialisation under the same key that the constructor sets as
// the object name.
[[maybe_unused]] const bool registered = RegisterScreen("路基", [](AppContext& app, QWidget* parent) -> QWidget* {
  return new SubgradeScreen(app, parent);
});
}  // namespace

}  // namespace rs
