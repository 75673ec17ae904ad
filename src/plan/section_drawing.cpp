#include "plan/section_drawing.h"

#include "core/station_equation.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "plan/result_drawing.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {
namespace {

constexpr const char* kBadRange = "缺少起终点桩号和桩间距数据，请重新输入！";
constexpr DrawingSaveTexts kSectionSaveTexts{"横断面图已经存在，是否覆盖保存？", "横断图已保存，请自己查看！"};
constexpr double kSlopeTextRotation = 0.56409342;
constexpr double kTextHeight = 0.5;
constexpr int kTextColor = 3;
constexpr int kRowsPerColumn = 10;

double R3(double v) { return RoundHalfEven(v, 3); }

// Width of a label in units of its height, generous for the narrow CAD fonts,
// so that labels kept apart here stay apart in every reader.
constexpr double kLabelWidthPerChar = 0.75;
// A label is moved at most this many text heights before it is left where it is.
constexpr int kMaxLabelSteps = 40;

// Keeps the labels of one section apart: a label whose place would cover one
// placed before it moves along its leader (up the marker's stem, or down away
// from the section line for labels without one) by the text height until it
// is clear. Labels that are clear stay exactly where the drawing puts them.
class LabelPlacer {
 public:
  void Clear() { placed_.clear(); }

  // The offset in y (a multiple of the text height, with the sign of `dir`) to add to the label at (x, y).
  double Place(const std::string& text, double x, double y, int dir) {
    const double w = CharCount(text) * kLabelWidthPerChar * kTextHeight;
    double lift = 0;
    for (int step = 0; step < kMaxLabelSteps && Collides(x, y + lift, w); ++step) lift += dir * kTextHeight;
    if (Collides(x, y + lift, w)) lift = 0;
    placed_.push_back({x, y + lift, x + w, y + lift + kTextHeight});
    return lift;
  }

 private:
  struct Rect {
    double x0, y0, x1, y1;
  };
  bool Collides(double x, double y, double w) const {
    constexpr double eps = 1e-9;
    for (const Rect& r : placed_)
      if (x < r.x1 - eps && x + w > r.x0 + eps && y < r.y1 - eps && y + kTextHeight > r.y0 + eps) return true;
    return false;
  }
  std::vector<Rect> placed_;
};

class SectionPainter {
 public:
  explicit SectionPainter(Cad& cad) : cad_(cad) {}

  // A new section: its labels are kept apart from each other.
  void NewSection() { labels_.Clear(); }

  // An elevation label on a marker's leader: the marker at (px, py) with its
  // leader to the side d, and the text at (tx, py + 1.8), both raised together
  // when the text would cover an earlier label.
  void MarkedLabel(const std::string& text, double px, double py, double d, double tx) {
    const double lift = labels_.Place(text, tx, py + 1.8, +1);
    Marker(px, py, d, lift);
    Text(text, tx, py + 1.8 + lift);
  }

  // A label without a marker, below the section line; moved further down when it would cover another.
  void Label(const std::string& text, double x, double y) {
    Text(text, x, y + labels_.Place(text, x, y, -1));
  }

  // A text of the section, in drawing coordinates, height 0.5 and colour 3.
  void Text(const std::string& text, double x, double y, double rotation = 0) {
    Cad::SetColor(cad_.AddText(text, {x, y, 0}, kTextHeight, rotation), kTextColor);
  }

  // The elevation marker: a small downward triangle on the point, a stem and a
  // leader of length |d| to the side d.
  // `lift` raises the leader (and lengthens the stem) under a label that was moved up.
  void Marker(double px, double py, double d, double lift = 0) {
    cad_.CadPolyline({px, py + 0.7, px - 0.4, py + 0.7, px, py, px + 0.4, py + 0.7, px, py + 0.7, px,
                      py + 1.7 + lift, px + d, py + 1.7 + lift});
  }

  void Arrow(const SlopeArrow& a) {
    if (!a.drawn) return;
    cad_.CadPolyline({a.ax, a.ay, a.bx, a.by, a.cx, a.cy});
    Text(a.text, a.tx, a.ty + labels_.Place(a.text, a.tx, a.ty, +1));
  }

  void Frame(int g) {
    const double x0 = 100.0 * g - 30, x1 = 100.0 * g + 50;
    cad_.CadUseLayer(11);
    cad_.CadPolyline({x0, 0, x1, 0, x1, 110, x0, 110, x0, 0});
  }

 private:
  Cad& cad_;
  LabelPlacer labels_;
};

// Queries one side's section; false when the tables cannot give it (status 3,
// or a station outside the width or slope table, which leaves the record as
// an earlier station left it).
bool QuerySide(Mxk& m, double s, double offset) {
  m.EdgeElevation(s, offset);
  return m.SectionRecord.filled;
}

}  // namespace

void SetLeftHalf(SectionPoints& p, const SectionRecordT& r, int g, int f) {
  const double cx = 100.0 * g, cy = 10.0 * f, h = r.centre;
  p.x[1] = R3(cx - r.totalWidth);
  p.y[1] = R3(cy + r.edge3 - h);
  p.x[2] = R3(cx - r.width1 - r.width2);
  p.y[2] = R3(cy + r.edge2 - h);
  p.x[3] = R3(cx - r.width1);
  p.y[3] = R3(cy + r.edge1 - h);
  p.x[4] = R3(cx);
  p.y[4] = R3(cy);
  p.x[0] = R3(p.x[1] - 7.5);
  p.y[0] = R3(cy - 5);
}

void SetRightHalf(SectionPoints& p, const SectionRecordT& r, int g, int f) {
  const double cx = 100.0 * g, cy = 10.0 * f, h = r.centre;
  p.x[4] = R3(cx);
  p.y[4] = R3(cy);
  p.x[5] = R3(cx + r.width1);
  p.y[5] = R3(cy + r.edge1 - h);
  p.x[6] = R3(cx + r.width1 + r.width2);
  p.y[6] = R3(cy + r.edge2 - h);
  p.x[7] = R3(cx + r.totalWidth);
  p.y[7] = R3(cy + r.edge3 - h);
  p.x[8] = R3(p.x[7] + 7.5);
  p.y[8] = R3(cy - 5);
}

SlopeArrow BandTwoArrow(bool leftSide, double s2, double mx, double my) {
  SlopeArrow a;
  if (s2 == 0) return a;
  a.drawn = true;
  a.text = FormatFixed(s2, 2) + "%";
  // The arrow points outward for a slope falling from the centre, inward for a rising one.
  const bool fromLeft = leftSide == (s2 > 0);  // A on the left of B
  a.ax = fromLeft ? mx - 1.5 : mx + 1.5;
  a.ay = my + 0.2;
  a.bx = fromLeft ? mx + 1.5 : mx - 1.5;
  a.by = s2 < 0 ? my + 0.2 + 0.03 * s2 : my + 0.2 - 0.03 * s2;
  a.cx = fromLeft ? a.bx - 0.5 : a.bx + 0.5;
  a.cy = a.by + 0.3;
  if (leftSide && s2 < 0) {
    a.tx = a.cx;
  } else if (!leftSide && s2 > 0) {
    a.tx = a.cx + 0.5;
  } else {
    a.tx = a.cx - 2.5;
  }
  a.ty = a.cy;
  return a;
}

SectionDrawingResult DrawCrossSections(Mxk& m, Cad& cad, Messages& msgs, const SectionDrawingInput& in,
                                       const Progress& progress) {
  SectionDrawingResult res;
  const StationRun run{TextToNumber(in.from), TextToNumber(in.to), TextToNumber(in.step)};
  // A step that is not positive would never reach the end.
  if (in.from.empty() || in.to.empty() || !(run.step > 0) || !(run.to > run.from)) {
    msgs.Error(kBadRange);
    res.error = kBadRange;
    return res;
  }
  // A run over too many stations is refused before anything is drawn.
  std::string problem = RunProblem(run);
  // With station equations the range is in design stations ("#2" marks a long
  // chain's second pass) and each title is the design station.
  const StationEquation eq = problem.empty() ? ProjectStationEquation(m, &problem) : StationEquation{};
  const bool breaks = !eq.Empty();
  std::vector<DesignRunRow> rows;
  if (breaks && problem.empty()) {
    auto end = [](const std::string& text) {
      return ParseDesignStation(text).value_or(DesignStation{TextToNumber(text), false});
    };
    rows = DesignRunRows(eq, run, end(in.from), end(in.to), m.workspace().StationPrefix, &problem);
  }
  if (!problem.empty()) {
    msgs.Error(problem);
    res.error = problem;
    return res;
  }
  cad.CadOpen();
  if (cad.CadFailed) return res;
  // The section file holds the sections alone: they start in a new document.
  cad.CadApplication->SetActiveDocument(std::make_shared<Drawing>());
  cad.CadOpen();
  const auto started = std::chrono::steady_clock::now();
  const int n = breaks ? static_cast<int>(rows.size()) : RunCount(run);
  res.total = n;
  res.drawn = true;
  Mxk::BatchScope scope(m);
  const std::string& prefix = m.workspace().StationPrefix;
  SectionPainter paint(cad);
  const std::filesystem::path file = SectionDrawingPath(m.workspace());
  std::optional<DxfStream> stream;
  if (in.fileOnly) stream.emplace(file.parent_path());

  int f = 1, g = 1;
  for (int c = 1; c <= n; ++c) {
    const double s = breaks ? rows[static_cast<size_t>(c - 1)].continuous : RunStation(run, c - 1);
    // Stopped by the user: what is drawn stays in the session, as when the
    // range runs out, and no file is written.
    if (progress.StopBefore(c - 1)) {
      res.cancelled = true;
      res.stoppedAt = s;
      return res;
    }
    const std::string title =
        breaks ? eq.Text(rows[static_cast<size_t>(c - 1)].design, prefix, true) : FormatStationSigned(s, prefix);
    SectionPoints p;
    auto stop = [&] {
      res.stoppedAt = s;
      if (m.SectionStatus == 3) {
        res.error = "路幅宽度或横坡参数不可用，绘图停止于" + title;
      } else {
        res.error = title + "超出路幅宽度或横坡参数的桩号范围，横断面绘图停止！";
        msgs.Error(res.error);
      }
    };
    if (!QuerySide(m, s, -SideQueryOffset)) {
      stop();
      return res;
    }
    const SectionRecordT left = m.SectionRecord;
    SetLeftHalf(p, left, g, f);
    cad.CadUseLayer(3);
    cad.CadUseTextStyle(1);
    paint.NewSection();
    paint.Text(title, 100.0 * g - 2.3, 10.0 * f - 6.5);
    paint.MarkedLabel(FormatFixed(left.edge3, 3), p.x[1], p.y[1], 3, p.x[1]);
    paint.Label(FormatFixed(left.edge2, 3), p.x[2], p.y[2] - 0.6);
    paint.MarkedLabel(FormatFixed(left.edge1, 3), p.x[3], p.y[3], -3, p.x[3] - 3);
    paint.Arrow(BandTwoArrow(true, left.slope2, (p.x[2] + p.x[3]) / 2, (p.y[2] + p.y[3]) / 2));
    paint.Text("1:1.5", p.x[1] - 3.95, p.y[1] - 2.37, kSlopeTextRotation);

    if (!QuerySide(m, s, SideQueryOffset)) {
      stop();
      return res;
    }
    const SectionRecordT& right = m.SectionRecord;
    SetRightHalf(p, right, g, f);
    paint.MarkedLabel(FormatFixed(right.edge1, 3), p.x[5], p.y[5], 3, p.x[5]);
    paint.Label(FormatFixed(right.edge2, 3), p.x[6] - 3, p.y[6] - 0.6);
    paint.MarkedLabel(FormatFixed(right.edge3, 3), p.x[7], p.y[7], -3, p.x[7] - 3);
    paint.Arrow(BandTwoArrow(false, right.slope2, (p.x[5] + p.x[6]) / 2, (p.y[5] + p.y[6]) / 2));
    paint.Text("1:1.5", p.x[7] + 2.7, p.y[7] - 1.57, -kSlopeTextRotation);

    cad.CadUseLayer(10);
    std::vector<double> line;
    for (int i = 0; i < 9; ++i) {
      line.push_back(p.x[i]);
      line.push_back(p.y[i]);
    }
    cad.CadPolyline(line);
    cad.CadUseLayer(2);
    cad.CadPolyline({p.x[0] - 2, 10.0 * f - 5, p.x[8] + 2, 10.0 * f - 5});
    cad.CadUseLayer(6);
    cad.CadPolyline({100.0 * g, 10.0 * f, 100.0 * g, 10.0 * f - 5});
    cad.ZoomExtents();
    res.sections = c;
    if (progress) progress.Report({1, c, n, s});
    if (stream && !stream->Take(*cad.CadDocument)) {
      // Nothing usable was drawn: the file cannot be written, and the session holds no sections.
      res.drawn = false;
      res.stoppedAt = s;
      res.error = "横断面图无法写入：" + stream->Error();
      msgs.Error(res.error);
      return res;
    }

    if (f == kRowsPerColumn) {
      paint.Frame(g);
      res.columns = g;
      ++g;
      f = 1;
    } else {
      ++f;
    }
  }
  if (f != 1) {
    paint.Frame(g);
    res.columns = g;
  }
  cad.ZoomExtents();
  res.completed = true;
  res.timeLabel = "横断面批量绘图用时:" + std::to_string(ElapsedSeconds(started)) + "秒";
  res.file = file;
  res.saved = SaveResultDrawing(cad, msgs, res.file, kSectionSaveTexts, stream ? &*stream : nullptr);
  return res;
}

SectionDrawingResult DrawCrossSections(Mxk& mxk, DrawingSession& session, Messages& msgs,
                                       const SectionDrawingInput& in, const Progress& progress) {
  Cad cad(&session, msgs);
  return DrawCrossSections(mxk, cad, msgs, in, progress);
}

}  // namespace rs
