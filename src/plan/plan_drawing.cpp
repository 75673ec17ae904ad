#include "plan/plan_drawing.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>
#include <vector>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "plan/result_drawing.h"
#include "platform/messages.h"
#include "project/workspace.h"
#include "core/station_equation.h"
#include "core/station_run.h"

namespace rs {
namespace {

constexpr const char* kNoAlignment = "请检查项目的平曲线参数！";
constexpr DrawingSaveTexts kPlanSaveTexts{"平面图已经存在，是否覆盖保存？", "平面图已保存，请自己查看！"};

// One StakeCoordinates call at a right angle of 90: the centre point, the
// stake at `offset` and the tangent azimuth.
struct Stake {
  bool ok = false;
  double cx = 0, cy = 0;  // centre point X, Y
  double sx = 0, sy = 0;  // stake X, Y
  double th = 0;          // tangent azimuth, radians
};

// Turns a station text that would read upside down (rotation in (90°, 270°])
// half a turn about its middle: it covers the same place and reads upright.
void Upright(Entity* entity) {
  TextShape* t = entity ? entity->As<TextShape>() : nullptr;
  if (!t || !(t->rotationDeg > 90 + 1e-9 && t->rotationDeg <= 270 + 1e-9)) return;
  t->rotationDeg = std::fmod(t->rotationDeg + 180, 360);
  if (t->align.h == kHLeft) t->align.h = kHRight;
  else if (t->align.h == kHRight) t->align.h = kHLeft;
  if (t->align.v == kVBottom) t->align.v = kVTop;
  else if (t->align.v == kVTop) t->align.v = kVBottom;
}

Stake StakeAt(Mxk& m, double station, double offset) {
  m.StakeCoordinates(station, offset, 90);
  Stake s;
  if (m.AlignmentStatus == 1) return s;
  s.ok = true;
  s.cx = m.CentreRecord.x;
  s.cy = m.CentreRecord.y;
  s.sx = m.StakeRecord.x;
  s.sy = m.StakeRecord.y;
  s.th = m.StakeRecord.azimuthRad;
  return s;
}

class PlanPainter {
 public:
  PlanPainter(Mxk& m, Cad& cad, const PlanDrawingInput& in, const StationEquation& eq)
      : m_(m), cad_(cad), in_(in), eq_(eq), prefix_(m.workspace().StationPrefix), W_(in.width),
        g_(in.specialHeight), w_(in.specialHeight / 3) {}

  // Station texts are design stations (the same as continuous without breaks).
  std::string Label(double k) const { return eq_.Format(k, prefix_); }

  // Each station equation: a circle and cross line at its point and its note
  // ("断链 K3+456.789=K3+500.000 短链43.211m") on a line to the right.
  void ChainBreaks() {
    for (size_t i = 0; i < eq_.Breaks().size(); ++i) {
      const double k = eq_.BreakContinuous(i);
      const std::string text = eq_.Note(i, prefix_);
      const double d = W_ + CharCount(text) * g_;
      Stake s = StakeAt(m_, k, d);
      if (!s.ok) continue;
      cad_.CadUseLayer(3);
      cad_.CadCircle(s.cx, s.cy, 1);
      cad_.CadCrossLine(s.cx, s.cy, s.th + kHalfPi, W_, W_);
      cad_.CadLinePolar(s.cx, s.cy, s.th + kHalfPi, d);
      StationText(text, s);
    }
  }

  // A labelled special stake: a circle of radius 1 on the centre line, the
  // cross line from edge to edge, a line to the left and the station text.
  void SpecialLabel(double k) {
    const std::string text = Label(k);
    const double d = W_ + CharCount(text) * g_;
    Stake s = StakeAt(m_, k, -d);
    if (!s.ok) return;
    cad_.CadUseLayer(3);
    cad_.CadCircle(s.cx, s.cy, 1);
    cad_.CadCrossLine(s.cx, s.cy, s.th + kHalfPi, W_, W_);
    cad_.CadLinePolar(s.cx, s.cy, s.th + kHalfPi, -d);
    StationText(text, s);
  }

  void Element(const LineElement& e) {
    cad_.CadUseLayer(1);
    if (e.r1 == 0 && e.r2 == 0) {
      Stake end = StakeAt(m_, e.k1, 0);
      if (!end.ok) return;
      Entity* line = cad_.AddLine(Cad::SurveyToDrawing(e.x0, e.y0), Cad::SurveyToDrawing(end.cx, end.cy));
      Cad::SetColor(line, kColorByLayer);
      Edges(line);
    } else if (e.r1 == e.r2) {
      const double R = e.r1;
      const double th0 = DmsToRadians(e.azimuth);
      const double L = e.k1 - e.k0;
      const Vec3 centre{e.y0 + R * std::sin(th0 + kHalfPi), e.x0 + R * std::cos(th0 + kHalfPi), 0};
      const double a1 = R > 0 ? kPi - th0 - L / R : kTwoPi - th0;
      const double a2 = R > 0 ? kPi - th0 : kTwoPi - (th0 + L / R);
      Entity* arc = cad_.AddArc(centre, std::fabs(R), a1, a2);
      Cad::SetColor(arc, 1);
      Edges(arc);
      if (in_.special) MidpointLabel((e.k0 + e.k1) / 2);
    } else {
      Spiral(e, 0);
      if (W_ != 0) {
        Spiral(e, -W_);
        Spiral(e, W_);
      }
    }
  }

  // The ten-metre marks from the first to the last multiple of 10 in the range,
  // in design stations: on each side of a break, none in a short chain's gap,
  // and twice over a long chain's stretch.
  // Set when the user stopped the marks part way.
  bool stopped = false;

  int Marks(double start, double end, const Progress& progress) {
    const double l = in_.kmHeight;
    std::vector<DesignRunRow> marks;
    if (eq_.Empty()) {
      const double first = CeilTen(start), last = FloorTen(end);
      const int count = last >= first ? static_cast<int>(Int((last - first) / 10)) + 1 : 0;
      for (int i = 0; i < count; ++i) marks.push_back({first + 10.0 * i, {first + 10.0 * i, false}});
    } else {
      const DesignStation to = eq_.ToDesign(end);
      for (const auto& r : DesignRunRows(eq_, {CeilTen(start), to.station, 10}, {CeilTen(start), false}, to, prefix_,
                                         nullptr))
        if (std::fabs(r.design.station - 10 * std::round(r.design.station / 10)) < 1e-6) marks.push_back(r);
    }
    cad_.CadUseLayer(3);
    cad_.CadUseTextStyle(1);
    DefineKmPost(l);
    const int total = static_cast<int>(marks.size());
    for (int i = 0; i < total; ++i) {
      if (progress.StopBefore(i)) {
        stopped = true;
        return i;
      }
      const double k = marks[static_cast<size_t>(i)].continuous;
      const double kd = eq_.Empty() ? k : 10 * std::round(marks[static_cast<size_t>(i)].design.station / 10);
      if (std::fmod(kd, 1000) == 0) {
        const double km = Int(std::fabs(kd) / 1000);
        const std::string text = (kd < 0 ? "-" : "") + prefix_ + FormatGeneral(km);
        Stake s = StakeAt(m_, k, W_ + 4 + l);
        if (s.ok) {
          cad_.CadInsertBlock(s.cx, s.cy, s.th, kKmPostBlock);
          Upright(cad_.CadTextMiddleLeft(text, s.sx, s.sy, s.th, l));
        }
      } else if (std::fmod(kd, 100) == 0) {
        const double a = std::fabs(kd);
        const std::string text = FormatGeneral(Int((a - 1000 * Int(a / 1000)) / 100));
        Stake s = StakeAt(m_, k, 1);
        if (s.ok) {
          cad_.CadLinePolar(s.cx, s.cy, s.th + kHalfPi, 2);
          Upright(cad_.CadTextMiddleLeft(text, s.sx, s.sy, s.th, in_.hundredHeight));
        }
      } else if (in_.tenMetre) {
        Stake s = StakeAt(m_, k, 1);
        if (s.ok) cad_.CadLinePolar(s.cx, s.cy, s.th + kHalfPi, 1);
      }
      if (progress)
        progress.Report({2, i + 1, total, k, eq_.Text(marks[static_cast<size_t>(i)].design, prefix_)});
    }
    return total;
  }

  // The block "线元要素表": frame lines on layer 13, texts on layer 14 in style 2.
  void ElementTable(const std::vector<LineElement>& rows) {
    Block* block = cad_.DefineBlock(kElementTableBlock, {0, 0, 0});
    if (!block) return;
    Drawing& doc = *cad_.CadDocument;
    EntityList& ents = block->entities;
    const int r = static_cast<int>(rows.size());
    cad_.CadUseLayer(13);
    doc.AddLine(ents, {105, 6, 0}, {205, 6, 0});
    doc.AddLine(ents, {105, 5, 0}, {205, 5, 0});
    // Row borders: the top line and its copies 15 apart downward (a negative
    // offset of an eastward line goes south).
    if (Entity* top = doc.AddLine(ents, {0, 0, 0}, {310, 0, 0}))
      for (int k = 1; k <= r + 1; ++k) doc.AddOffsetCopy(ents, *top, -15.0 * k);
    // Column borders: the left line and its copies to the east (to the left of
    // a southward line).
    if (Entity* left = doc.AddLine(ents, {0, 0, 0}, {0, -15.0 * r - 15, 0}))
      for (double dx : {20, 60, 100, 140, 180, 230, 270, 310}) doc.AddOffsetCopy(ents, *left, dx);

    cad_.CadUseLayer(14);
    cad_.CadUseTextStyle(2);
    // Block point (x, y) is the survey point (X = y, Y = x) at azimuth 0.
    auto text = [&](const std::string& t, double x, double y, double h) { cad_.CadTableText(t, y, x, 0, h); };
    static constexpr double kColumns[8] = {10, 40, 80, 120, 160, 205, 250, 290};
    static constexpr const char* kHeaders[8] = {"序号",      "起点桩号",   "终点桩号", "起点X坐标",
                                                "起点Y坐标", "起点方位角", "起点半径", "终点半径"};
    text("线元要素一览表", 155, 15, 10);
    for (int c = 0; c < 8; ++c) text(kHeaders[c], kColumns[c], -7.5, 4);
    for (int k = 1; k <= r; ++k) {
      const LineElement& e = rows[k - 1];
      const std::string cells[8] = {std::to_string(k),
                                    Label(e.k0),
                                    Label(e.k1),
                                    FormatFixed(e.x0, 4),
                                    FormatFixed(e.y0, 4),
                                    ConvertAngle(e.azimuth, 0).text,
                                    FormatGeneral(e.r1),
                                    FormatGeneral(e.r2)};
      for (int c = 0; c < 8; ++c) text(cells[c], kColumns[c], -7.5 - 15.0 * k, 4);
    }
  }

 private:
  void StationText(const std::string& text, const Stake& s) {
    Upright(cad_.CadTextBottomCenter(text, s.sx + w_ * std::cos(s.th), s.sy + w_ * std::sin(s.th), s.th, g_));
  }

  // The arc's midpoint: a line from the centre line to the left and the station.
  void MidpointLabel(double k) {
    const std::string text = Label(k);
    const double d = W_ + CharCount(text) * g_;
    Stake s = StakeAt(m_, k, -d);
    if (!s.ok) return;
    cad_.CadUseLayer(3);
    cad_.CadLinePolar(s.cx, s.cy, s.th + kHalfPi, -d);
    StationText(text, s);
  }

  // Road edges: offset copies of a centre-line entity at -W and +W.
  void Edges(const Entity* centre) {
    if (!centre || W_ == 0) return;
    cad_.OffsetCopy(*centre, -W_);
    cad_.OffsetCopy(*centre, W_);
  }

  // A spiral (or an edge of it at `offset`) as a polyline of colour 5 through
  // its start, every whole-metre station inside it and its end.
  void Spiral(const LineElement& e, double offset) {
    std::vector<double> xy;
    xy.reserve(static_cast<size_t>(2 * (Int(e.k1) - Int(e.k0)) + 4));
    auto add = [&](double k) {
      Stake s = StakeAt(m_, k, offset);
      if (!s.ok) return;
      xy.push_back(offset == 0 ? s.cy : s.sy);
      xy.push_back(offset == 0 ? s.cx : s.sx);
    };
    if (offset == 0) {
      xy.push_back(e.y0);
      xy.push_back(e.x0);
    } else {
      add(e.k0);
    }
    const long n = static_cast<long>(Int(e.k1) - Int(e.k0));
    for (long i = 1; i <= n; ++i) add(Int(e.k0) + static_cast<double>(i));
    add(e.k1);
    Cad::SetColor(cad_.CadPolyline(xy), 5);
  }

  // "公里标": the post along block y with a circle at its head, half filled.
  void DefineKmPost(double l) {
    Block* post = cad_.DefineBlock(kKmPostBlock, {0, 0, 0});
    if (!post) return;
    Drawing& doc = *cad_.CadDocument;
    EntityList& ents = post->entities;
    const double foot = W_ + 5, head = W_ + 5 + l, mid = W_ + 5 + l / 2;
    doc.AddLine(ents, {0, 0, 0}, {0, head, 0});
    doc.AddCircle(ents, {0, mid, 0}, l / 2);
    const Entity* arc = doc.AddArc(ents, {0, mid, 0}, l / 2, kHalfPi, kThreeHalfPi);
    const Entity* chord = doc.AddLine(ents, {0, foot, 0}, {0, head, 0});
    if (arc && chord) doc.AddSolidHatch(ents, {arc, chord});
    cad_.Regen();
  }

  Mxk& m_;
  Cad& cad_;
  const PlanDrawingInput& in_;
  const StationEquation& eq_;
  const std::string prefix_;
  const double W_, g_, w_;
};

std::string ElementValues(const LineElement& e) {
  return FormatGeneral(e.k0) + "," + FormatGeneral(e.k1) + "," + FormatGeneral(e.x0) + "," +
         FormatGeneral(e.y0) + "," + FormatGeneral(e.azimuth) + "," + FormatGeneral(e.r1) + "," +
         FormatGeneral(e.r2);
}

}  // namespace

std::string PlanRangeLabel(Mxk& m, Messages& msgs) {
  m.RefreshAlignmentRange();
  if (m.AlignmentStartStation == 0 && m.AlignmentEndStation == 0) {
    msgs.Error(kNoAlignment);
    return {};
  }
  const std::string& prefix = m.workspace().StationPrefix;
  const StationEquation eq = ProjectStationEquation(m, nullptr);
  return "【平:" + eq.Text(eq.ToDesign(m.AlignmentStartStation), prefix, true) + "～" +
         eq.Text(eq.ToDesign(m.AlignmentEndStation), prefix, true) + "】";
}

PlanDrawingResult DrawPlan(Mxk& m, Cad& cad, Messages& msgs, const PlanDrawingInput& in,
                           const Progress& progress) {
  PlanDrawingResult res;
  Mxk::BatchScope scope(m);
  const std::vector<LineElement> rows = m.AlignmentTable();
  if (rows.empty()) {
    msgs.Error(kNoAlignment);
    return res;
  }
  m.AlignmentStartStation = rows.front().k0;
  m.AlignmentEndStation = rows.back().k1;
  const double start = m.AlignmentStartStation, end = m.AlignmentEndStation;
  std::string problem;
  const StationEquation eq = ProjectStationEquation(m, &problem);
  if (!problem.empty()) {
    msgs.Error(problem);
    return res;
  }

  cad.CadOpen();
  if (cad.CadFailed) return res;
  // The plan file holds the plan alone: it starts in a new document.
  cad.CadApplication->SetActiveDocument(std::make_shared<Drawing>());
  cad.CadOpen();
  const auto started = std::chrono::steady_clock::now();
  const int n = static_cast<int>(rows.size());

  PlanPainter paint(m, cad, in, eq);
  cad.CadUseLayer(3);
  cad.CadUseTextStyle(1);
  if (in.special) paint.SpecialLabel(start);
  // Stopped by the user: what is drawn stays in the session and no file is written.
  for (int j = 0; j < n; ++j) {
    if (progress.StopBefore(j)) {
      res.cancelled = true;
      return res;
    }
    paint.Element(rows[j]);
    if (in.special) paint.SpecialLabel(rows[j].k1);
    cad.Update();
    if (progress) progress.Report({1, j + 1, n, 0, ElementValues(rows[j])});
    cad.ZoomExtents();
  }
  res.elements = n;

  cad.ZoomExtents();
  res.marks = paint.Marks(start, end, progress);
  if (paint.stopped) {
    res.cancelled = true;
    return res;
  }
  paint.ChainBreaks();

  paint.ElementTable(rows);
  cad.ZoomExtents();
  if (in.table) {
    Stake s = StakeAt(m, (start + end) / 2, 500);
    if (s.ok) cad.CadInsertBlock(s.sx, s.sy, -kHalfPi, kElementTableBlock);
    cad.ZoomExtents();
  }
  res.drawn = true;
  res.timeLabel = "平面绘图用时:" + std::to_string(ElapsedSeconds(started)) + "秒";

  res.file = PlanDrawingPath(m.workspace());
  std::error_code ec;
  if (std::filesystem::exists(res.file, ec)) {
    // The previous plan may hold bridges, structures and points plotted into
    // it and what was added in a CAD program: only its plan is replaced.
    if (std::optional<Drawing> previous = LoadDxf(res.file)) {
      ReplacePlan(*previous, *cad.CadDocument);
      previous->path = res.file;
      cad.CadApplication->SetActiveDocument(std::make_shared<Drawing>(std::move(*previous)));
      cad.CadOpen();
    }
  }
  res.saved = SaveResultDrawing(cad, msgs, res.file, kPlanSaveTexts);
  return res;
}

void ReplacePlan(Drawing& previous, const Drawing& plan) {
  const std::string centre = kCadLayers[0].name, stations = kCadLayers[2].name;
  auto planBlock = [](std::string_view name) { return name == kKmPostBlock || name == kElementTableBlock; };
  std::erase_if(previous.modelSpace, [&](const Entity& e) {
    if (const auto* ins = e.As<InsertShape>()) return planBlock(ins->block);
    const bool drawnByPlan = e.As<LineShape>() || e.As<ArcShape>() || e.As<CircleShape>() ||
                             e.As<PolylineShape>() || e.As<TextShape>();
    return drawnByPlan && (e.layer == centre || e.layer == stations);
  });
  for (const Layer& l : plan.layers) {
    Layer& to = previous.EnsureLayer(l.name);
    to.color = l.color;
    to.lineweight = l.lineweight;
  }
  for (const TextStyle& s : plan.textStyles) {
    TextStyle& to = previous.EnsureTextStyle(s.name);
    std::string name = to.name;
    to = s;
    to.name = name;
  }
  for (const Block& b : plan.blocks) {
    Block& to = previous.DefineBlock(b.name, b.base);
    to.entities = b.entities;
  }
  for (const Entity& e : plan.modelSpace) previous.modelSpace.push_back(e);
  previous.currentLayer = plan.currentLayer;
  previous.currentTextStyle = plan.currentTextStyle;
  previous.lwdisplay = plan.lwdisplay;
  previous.view = plan.view;
}

bool OpenPlanDrawing(Cad& cad, Messages& msgs, const Workspace& ws) {
  cad.CadOpen();
  if (cad.CadFailed) return false;
  const std::filesystem::path file = PlanDrawingPath(ws);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    msgs.Show({"平面图不存在，请点击<平面图绘制>！", "提示", MsgIcon::Question, MsgButtons::OkCancel, true});
    return false;
  }
  return cad.OpenDrawing(file);
}

}  // namespace rs
