// The drawing window's scene: the document flattened into primitives by
// colour, and their painting for a viewport.
#include "screens/drawing/drawing_scene.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/formats.h"
#include "drawing/flatten.h"
#include "drawing/geometry.h"

namespace rs {
namespace {

// Full precision; the core's kPi is the rounded value the drawing service uses.
constexpr double kFullPi = std::numbers::pi;
constexpr double kRadPerDeg = kFullPi / 180;
// Texts are laid out in a font of this pixel size and scaled.
constexpr int kRefPixels = 64;
// Texts lower than this many pixels are drawn as a stroke.
constexpr double kLegiblePixels = 3;
// Texts higher than this many pixels fill far more than the window: skipped.
constexpr double kHugeTextPixels = 1e5;
// Largest deviation of a divided arc from the true arc, in pixels.
constexpr double kArcTolerancePixels = 0.25;
constexpr int kMaxArcPieces = 4096;

// A CJK font for drawing texts.
QString DrawingFontFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* f : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Zen Hei"})
      if (families.contains(f)) return QString(f);
    return QFont().family();
  }();
  return family;
}

// The special codes of single-line texts: %%d degree, %%c diameter, %%p plus-minus,
// %%% percent; %%o and %%u (over- and underline switches) are dropped.
QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  if (!s.contains(QLatin1String("%%"))) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      QChar c = s[i + 2].toLower();
      if (c == 'd') { out += QChar(0x00B0); i += 2; continue; }
      if (c == 'c') { out += QChar(0x2300); i += 2; continue; }
      if (c == 'p') { out += QChar(0x00B1); i += 2; continue; }
      if (c == '%') { out += '%'; i += 2; continue; }
      if (c == 'o' || c == 'u') { i += 2; continue; }
    }
    out += s[i];
  }
  return out;
}

bool Intersects(const Box& a, double x0, double y0, double x1, double y1) {
  return !(a.max.x < x0 || a.min.x > x1 || a.max.y < y0 || a.min.y > y1);
}

// Clips a segment to a rectangle (Liang-Barsky); false when nothing is left.
bool ClipSegment(QPointF& p, QPointF& q, const QRectF& r) {
  double t0 = 0, t1 = 1;
  double dx = q.x() - p.x(), dy = q.y() - p.y();
  const double pk[4] = {-dx, dx, -dy, dy};
  const double qk[4] = {p.x() - r.left(), r.right() - p.x(), p.y() - r.top(), r.bottom() - p.y()};
  for (int i = 0; i < 4; ++i) {
    if (pk[i] == 0) {
      if (qk[i] < 0) return false;
      continue;
    }
    double t = qk[i] / pk[i];
    if (pk[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  QPointF a = p;
  p = QPointF(a.x() + t0 * dx, a.y() + t0 * dy);
  q = QPointF(a.x() + t1 * dx, a.y() + t1 * dy);
  return true;
}

// Clips a polygon to a rectangle (Sutherland-Hodgman).
QPolygonF ClipPolygon(const QPolygonF& poly, const QRectF& r) {
  QPolygonF out = poly;
  for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
    auto inside = [&](const QPointF& p) {
      switch (edge) {
        case 0: return p.x() >= r.left();
        case 1: return p.x() <= r.right();
        case 2: return p.y() >= r.top();
        default: return p.y() <= r.bottom();
      }
    };
    auto cross = [&](const QPointF& a, const QPointF& b) {
      double t;
      switch (edge) {
        case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
        case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
        case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
        default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
      }
      return a + (b - a) * t;
    };
    QPolygonF in = out;
    out.clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
      const QPointF& cur = in[i];
      const QPointF& prev = in[(i + in.size() - 1) % in.size()];
      if (inside(cur)) {
        if (!inside(prev)) out << cross(prev, cur);
        out << cur;
      } else if (inside(prev)) {
        out << cross(prev, cur);
      }
    }
  }
  return out;
}

}  // namespace

QColor AciColor(int index, bool lightBackground) {
  if (index < 1 || index > 255) index = 7;
  if (index == 7) return lightBackground ? QColor(0, 0, 0) : QColor(255, 255, 255);
  return QColor::fromRgb(0xFF000000u | AciRgb(index));
}

QColor CanvasBackground(bool lightBackground) {
  return lightBackground ? QColor(255, 255, 255) : QColor(33, 40, 48);
}

// ---------------------------------------------------------------------------
// Viewport

Viewport Viewport::Fit(const Box& box, int width, int height) {
  Viewport vp;
  vp.width = std::max(width, 1);
  vp.height = std::max(height, 1);
  if (box.Empty()) {
    vp.scale = vp.height / 100.0;
    return vp;
  }
  double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  vp.centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
  double span = std::max(h, w * vp.height / vp.width) * 1.05;
  if (!(span > 0) || !std::isfinite(span)) span = 10;
  vp.scale = vp.height / span;
  return vp;
}

Viewport Viewport::FromView(const View& view, int width, int height) {
  Viewport vp;
  vp.width = std::max(width, 1);
  vp.height = std::max(height, 1);
  vp.centre = view.centre;
  vp.scale = view.height > 0 && std::isfinite(view.height) ? vp.height / view.height : vp.height / 100.0;
  return vp;
}

// ---------------------------------------------------------------------------
// Scene building

// x' = a x + c y + e, y' = b x + d y + f
struct DrawingScene::Builder {
  DrawingScene& s;
  const Drawing& d;
  QFontMetricsF fm;
  double capRef;
  size_t count = 0;
  Builder(DrawingScene& scene, const Drawing& drawing)
      : s(scene), d(drawing), fm(scene.font_), capRef(fm.capHeight() > 0 ? fm.capHeight() : kRefPixels * 0.7) {}

  // Width of a text in reference pixels: the sum of its characters' advances
  // (measured once each; plan drawings repeat few characters many times).
  QHash<char32_t, qreal> advances;
  double Advance(const QString& text) {
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      char32_t cp = text[i].unicode();
      qsizetype len = 1;
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
        len = 2;
      }
      auto it = advances.constFind(cp);
      if (it == advances.constEnd()) it = advances.insert(cp, fm.horizontalAdvance(text.mid(i, len)));
      w += *it;
      i += len - 1;
    }
    return w;
  }

  bool Full() {
    if (count < kMaxPrimitives) return false;
    s.truncated_ = true;
    return true;
  }

  void Seg(int color, Vec2 p, Vec2 q) {
    s.byColor_[color].segs.push_back({p.x, p.y, q.x, q.y});
    s.bounds_.Add(p.x, p.y);
    s.bounds_.Add(q.x, q.y);
    ++count;
  }

  // Arc in block coordinates (radians, signed sweep).
  void ArcPrim(int color, const Affine& T, Vec2 c, double r, double start, double sweep) {
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(start) || !std::isfinite(sweep)) return;
    if (T.Conformal()) {
      Vec2 cc = T.Map(c.x, c.y);
      Vec2 p0 = T.Map(c.x + r * std::cos(start), c.y + r * std::sin(start));
      double rr = r * std::sqrt(std::abs(T.Det()));
      double a0 = std::atan2(p0.y - cc.y, p0.x - cc.x);
      double sw = T.Det() < 0 ? -sweep : sweep;
      s.byColor_[color].arcs.push_back({cc.x, cc.y, rr, a0, sw});
      AddArcToBox(s.bounds_, cc, rr, a0, sw);
      ++count;
      return;
    }
    // Stretched by the block reference: an ellipse, divided here.
    int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / (2 * kFullPi / 128))), 2, 128);
    Vec2 prev = T.Map(c.x + r * std::cos(start), c.y + r * std::sin(start));
    for (int i = 1; i <= n; ++i) {
      double a = start + sweep * i / n;
      Vec2 p = T.Map(c.x + r * std::cos(a), c.y + r * std::sin(a));
      Seg(color, prev, p);
      prev = p;
    }
  }

  void Point(int color, const Affine& T, Vec3 p) {
    Vec2 q = T.Map(p.x, p.y);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    s.byColor_[color].points.push_back(q);
    s.bounds_.Add(q.x, q.y);
    ++count;
  }

  void Polyline(int color, const Affine& T, const PolylineShape& pl) {
    size_t n = pl.vertices.size();
    if (n == 0) return;
    if (n == 1) {
      Point(color, T, {pl.vertices[0].x, pl.vertices[0].y, 0});
      return;
    }
    size_t segs = pl.closed ? n : n - 1;
    for (size_t k = 0; k < segs; ++k) {
      const PolyVertex& v = pl.vertices[k];
      const PolyVertex& w = pl.vertices[(k + 1) % n];
      if (v.bulge == 0 || (v.x == w.x && v.y == w.y)) {
        Seg(color, T.Map(v.x, v.y), T.Map(w.x, w.y));
      } else {
        BulgeArc arc = ArcFromBulge({v.x, v.y}, {w.x, w.y}, v.bulge);
        double start = std::atan2(v.y - arc.centre.y, v.x - arc.centre.x);
        ArcPrim(color, T, arc.centre, arc.radius, start, 4 * std::atan(v.bulge));
      }
    }
  }

  void Text(int color, const Affine& T, const TextShape& t) {
    if (t.text.empty() || !(t.height > 0) || !std::isfinite(t.height) || !std::isfinite(t.rotationDeg)) return;
    QString text = DisplayText(t.text);
    double h = t.height;
    double k = h / capRef;
    double wf = t.widthFactor > 0 && std::isfinite(t.widthFactor) ? t.widthFactor : 1;
    double sx = k * wf, sy = k;
    double adv = Advance(text) * sx;
    double rot = t.rotationDeg * kRadPerDeg;
    bool leftBaseline = t.align == kAlignLeftBaseline;
    Vec3 ref = leftBaseline ? t.position : t.alignPoint;
    double offX = 0, offY = 0;
    switch (t.align.h) {
      case kHCenter:
      case kHMiddle: offX = -adv / 2; break;
      case kHRight: offX = -adv; break;
      case kHAligned:
      case kHFit: {
        ref = t.position;
        double dx = t.alignPoint.x - t.position.x, dy = t.alignPoint.y - t.position.y;
        double dist = std::hypot(dx, dy);
        if (dist > 0 && adv > 0 && std::isfinite(dist)) {
          rot = std::atan2(dy, dx);
          double f = dist / adv;
          sx *= f;
          if (t.align.h == kHAligned) {
            sy *= f;
            h *= f;
          }
          adv = dist;
        }
        break;
      }
      default: break;
    }
    if (t.align.h != kHAligned && t.align.h != kHFit) {
      if (t.align.v == kVBottom) offY = fm.descent() * sy;
      else if (t.align.v == kVMiddle || (t.align.h == kHMiddle && t.align.v == kVBaseline)) offY = -h / 2;
      else if (t.align.v == kVTop) offY = -h;
    }
    double cs = std::cos(rot), sn = std::sin(rot);
    Affine local{cs, sn, -sn, cs, ref.x, ref.y};
    Affine toDrawing = local.Then(T);
    DrawingScene::Text out;
    out.text = text;
    out.toDrawing = QTransform(sx, 0, 0, -sy, offX, offY) *
                    QTransform(toDrawing.a, toDrawing.b, toDrawing.c, toDrawing.d, toDrawing.e, toDrawing.f);
    out.heightUnits = h * std::sqrt(std::abs(T.Det()));
    out.strokeA = toDrawing.Map(offX, offY + h / 2);
    out.strokeB = toDrawing.Map(offX + adv, offY + h / 2);
    double top = offY + fm.ascent() * sy, bottom = offY - fm.descent() * sy;
    for (auto [u, v] : {std::pair{offX, bottom}, {offX + adv, bottom}, {offX, top}, {offX + adv, top}}) {
      Vec2 p = toDrawing.Map(u, v);
      out.box.Add(p.x, p.y);
    }
    if (out.box.Empty()) return;
    out.color = color;
    s.bounds_.Add(out.box);
    s.texts_.push_back(std::move(out));
    ++count;
  }

  void Hatch(int color, const Affine& T, const HatchShape& hatch) {
    DrawingScene::Fill fill;
    fill.color = color;
    for (const HatchLoop& loop : hatch.loops) {
      std::vector<Vec2> pts;
      for (const HatchEdge& e : loop.edges) {
        if (!e.isArc) {
          pts.push_back(T.Map(e.start.x, e.start.y));
          pts.push_back(T.Map(e.end.x, e.end.y));
          continue;
        }
        auto [s0, s1] = HatchArcCcwAngles(e);
        double sweep = NormalizeDegrees(s1 - s0) * kRadPerDeg;
        if (sweep == 0) sweep = 2 * kFullPi;
        double start = s0 * kRadPerDeg;
        if (!e.ccw) {  // runs clockwise from its counter-clockwise end
          start += sweep;
          sweep = -sweep;
        }
        int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / (2 * kFullPi / 180))), 2, 180);
        for (int i = 0; i <= n; ++i) {
          double a = start + sweep * i / n;
          pts.push_back(T.Map(e.centre.x + e.radius * std::cos(a), e.centre.y + e.radius * std::sin(a)));
        }
      }
      std::erase_if(pts, [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
      if (pts.size() < 3) continue;
      for (Vec2 p : pts) fill.box.Add(p.x, p.y);
      fill.loops.push_back(std::move(pts));
    }
    if (fill.loops.empty()) return;
    s.bounds_.Add(fill.box);
    s.fills_.push_back(std::move(fill));
    ++count;
  }

  // One entity of the flattened document, in drawing coordinates through T.
  bool Add(const FlatEntity& f) {
    if (Full()) return false;
    const Affine& T = f.toDrawing;
    const int color = f.color;
    const Shape& shape = f.entity.shape;
    if (const auto* l = std::get_if<LineShape>(&shape)) {
      Vec2 p = T.Map(l->a.x, l->a.y), q = T.Map(l->b.x, l->b.y);
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y)) Seg(color, p, q);
    } else if (const auto* a = std::get_if<ArcShape>(&shape)) {
      double sweep = NormalizeDegrees(a->endDeg - a->startDeg) * kRadPerDeg;
      if (sweep == 0) sweep = 2 * kFullPi;
      ArcPrim(color, T, {a->centre.x, a->centre.y}, a->radius, a->startDeg * kRadPerDeg, sweep);
    } else if (const auto* c = std::get_if<CircleShape>(&shape)) {
      ArcPrim(color, T, {c->centre.x, c->centre.y}, c->radius, 0, 2 * kFullPi);
    } else if (const auto* pl = std::get_if<PolylineShape>(&shape)) {
      Polyline(color, T, *pl);
    } else if (const auto* p = std::get_if<PointShape>(&shape)) {
      Point(color, T, p->p);
    } else if (const auto* t = std::get_if<TextShape>(&shape)) {
      Text(color, T, *t);
    } else if (const auto* h = std::get_if<HatchShape>(&shape)) {
      Hatch(color, T, *h);
    }
    return true;
  }
};

DrawingScene::DrawingScene() : font_(DrawingFontFamily()) {
  font_.setPixelSize(kRefPixels);
  font_.setHintingPreference(QFont::PreferNoHinting);
}

void DrawingScene::Build(const Drawing* drawing) {
  for (auto& l : byColor_) {
    l.segs.clear();
    l.arcs.clear();
    l.points.clear();
  }
  texts_.clear();
  fills_.clear();
  bounds_ = Box{};
  truncated_ = false;
  pdmode_ = 0;
  pdsize_ = 0;
  if (!drawing) return;
  pdmode_ = drawing->pdmode;
  pdsize_ = drawing->pdsize;
  Builder b(*this, *drawing);
  FlattenModelSpace(*drawing, [&b](const FlatEntity& f) { return b.Add(f); });
}

size_t DrawingScene::PrimitiveCount() const {
  size_t n = texts_.size() + fills_.size();
  for (const auto& l : byColor_) n += l.segs.size() + l.arcs.size() + l.points.size();
  return n;
}

// ---------------------------------------------------------------------------
// Painting

namespace {

// Pieces [t0, t1] of the parameter range [0, sweep] (angle start + t) that lie
// within the angular window [w0, w0 + width] (width < 2π).
int ArcWindow(double start, double sweep, double w0, double width, double (&pieces)[2][2]) {
  double d = std::fmod(w0 - start, 2 * kFullPi);
  if (d < 0) d += 2 * kFullPi;
  int n = 0;
  for (double off : {d, d - 2 * kFullPi}) {
    double a = std::max(0.0, off), b = std::min(sweep, off + width);
    if (a < b) {
      pieces[n][0] = a;
      pieces[n][1] = b;
      ++n;
    }
  }
  return n;
}

// Appends the arc, divided to the screen's resolution, as screen segments.
void ArcLines(std::vector<QLineF>& out, const DrawingScene::Arc& arc, const Viewport& vp, const QRectF& clip,
              double pixel) {
  double rpx = arc.r * vp.scale;
  QPointF c = vp.ToScreen(arc.cx, arc.cy);
  // Misses the window when the window lies wholly outside or wholly inside the circle.
  double r2 = rpx * rpx;
  double nx = std::clamp(c.x(), clip.left(), clip.right()) - c.x();
  double ny = std::clamp(c.y(), clip.top(), clip.bottom()) - c.y();
  if (nx * nx + ny * ny > r2) return;
  double fx = std::max(std::abs(clip.left() - c.x()), std::abs(clip.right() - c.x()));
  double fy = std::max(std::abs(clip.top() - c.y()), std::abs(clip.bottom() - c.y()));
  if (fx * fx + fy * fy < r2) return;
  if (rpx < 0.5 * pixel) {
    out.emplace_back(c, c + QPointF(pixel * 0.5, 0));
    return;
  }
  double start = arc.start, sweep = arc.sweep;
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  double pieces[2][2] = {{0, sweep}, {0, 0}};
  int count = 1;
  if (!clip.contains(c)) {
    // Only the angles under which the window is seen from the centre.
    double mid = std::atan2(-(clip.center().y() - c.y()), clip.center().x() - c.x());
    double lo = 0, hi = 0;
    for (QPointF corner : {clip.topLeft(), clip.topRight(), clip.bottomLeft(), clip.bottomRight()}) {
      double a = std::atan2(-(corner.y() - c.y()), corner.x() - c.x()) - mid;
      a = std::remainder(a, 2 * kFullPi);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    count = ArcWindow(start, sweep, mid + lo, hi - lo, pieces);
  }
  // Angle step whose chord stays within the tolerance: acos(1 - x) >= sqrt(2x).
  double x = kArcTolerancePixels * pixel / rpx;
  double step = x < 0.5 ? 2 * std::sqrt(2 * x) : kFullPi / 2;
  for (int k = 0; k < count; ++k) {
    double t0 = pieces[k][0], len = pieces[k][1] - pieces[k][0];
    int n = std::clamp(static_cast<int>(std::ceil(len / step)), 1, kMaxArcPieces);
    // Points by turning the radius vector (screen y points down).
    double dc = std::cos(len / n), ds = std::sin(len / n);
    double ux = rpx * std::cos(start + t0), uy = rpx * std::sin(start + t0);
    QPointF prev(c.x() + ux, c.y() - uy);
    for (int i = 1; i <= n; ++i) {
      double vx = ux * dc - uy * ds;
      uy = ux * ds + uy * dc;
      ux = vx;
      QPointF p(c.x() + ux, c.y() - uy);
      out.emplace_back(prev, p);
      prev = p;
    }
  }
}

// Keeps a screen segment that may touch the window, clipped when far out.
void PushLine(std::vector<QLineF>& out, QPointF p, QPointF q, const QRectF& clip, const QRectF& safe) {
  if ((p.x() < clip.left() && q.x() < clip.left()) || (p.x() > clip.right() && q.x() > clip.right()) ||
      (p.y() < clip.top() && q.y() < clip.top()) || (p.y() > clip.bottom() && q.y() > clip.bottom()))
    return;
  if (!safe.contains(p) || !safe.contains(q)) {
    if (!ClipSegment(p, q, clip)) return;
  }
  out.emplace_back(p, q);
}

}  // namespace

void DrawingScene::Paint(QPainter& painter, const Viewport& vp, bool lightBackground, double pixel) const {
  painter.save();
  painter.resetTransform();
  painter.fillRect(QRectF(0, 0, vp.width, vp.height), CanvasBackground(lightBackground));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Pixel centres: a one-pixel line on a whole coordinate covers one row, not two half rows.
  const QTransform shift = QTransform::fromTranslate(0.5, 0.5);
  painter.setTransform(shift);

  const double s = vp.scale;
  const double margin = 2 * pixel;
  const QRectF clip(-margin, -margin, vp.width + 2 * margin, vp.height + 2 * margin);
  const QRectF safe = clip.adjusted(-1e4, -1e4, 1e4, 1e4);
  // The window in drawing coordinates.
  const double x0 = vp.centre.x - (vp.width / 2.0 + margin) / s, x1 = vp.centre.x + (vp.width / 2.0 + margin) / s;
  const double y0 = vp.centre.y - (vp.height / 2.0 + margin) / s, y1 = vp.centre.y + (vp.height / 2.0 + margin) / s;
  auto pen = [&](int color) {
    QPen p(AciColor(color, lightBackground), pixel);
    p.setCosmetic(true);
    p.setCapStyle(Qt::FlatCap);
    return p;
  };

  // Fills first, so lines and texts stay visible over them.
  for (const Fill& f : fills_) {
    if (!Intersects(f.box, x0, y0, x1, y1)) continue;
    bool far = !safe.contains(vp.ToScreen(f.box.min.x, f.box.min.y)) ||
               !safe.contains(vp.ToScreen(f.box.max.x, f.box.max.y));
    QColor colour = AciColor(f.color, lightBackground);
    painter.setPen(pen(f.color));
    painter.setBrush(colour);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& loop : f.loops) {
      QPolygonF poly;
      poly.reserve(static_cast<qsizetype>(loop.size()));
      for (Vec2 p : loop) poly << vp.ToScreen(p.x, p.y);
      if (far) poly = ClipPolygon(poly, clip);
      if (poly.size() < 3) continue;
      if (f.loops.size() == 1) {
        painter.drawPolygon(poly);
      } else {
        path.addPolygon(poly);
        path.closeSubpath();
      }
    }
    if (!path.isEmpty()) painter.drawPath(path);
  }
  painter.setBrush(Qt::NoBrush);

  // Texts: legible ones later, small ones as strokes with the lines.
  std::array<std::vector<QLineF>, 256> strokes;
  std::vector<const Text*> legible;
  for (const Text& t : texts_) {
    if (!Intersects(t.box, x0, y0, x1, y1)) continue;
    double hpx = t.heightUnits * s;
    if (hpx > kHugeTextPixels) continue;
    if (hpx >= kLegiblePixels * pixel) {
      legible.push_back(&t);
    } else {
      QPointF a = vp.ToScreen(t.strokeA.x, t.strokeA.y), b = vp.ToScreen(t.strokeB.x, t.strokeB.y);
      if (QLineF(a, b).length() < 0.5 * pixel) b = a + QPointF(0.5 * pixel, 0);
      PushLine(strokes[t.color], a, b, clip, safe);
    }
  }

  std::vector<QLineF> lines;
  for (int c = 1; c < 256; ++c) {
    const ColorSet& l = byColor_[c];
    if (l.segs.empty() && l.arcs.empty() && strokes[c].empty()) continue;
    lines.clear();
    for (const Seg& g : l.segs) {
      if ((g.x1 < x0 && g.x2 < x0) || (g.x1 > x1 && g.x2 > x1) || (g.y1 < y0 && g.y2 < y0) ||
          (g.y1 > y1 && g.y2 > y1))
        continue;
      PushLine(lines, vp.ToScreen(g.x1, g.y1), vp.ToScreen(g.x2, g.y2), clip, safe);
    }
    for (const Arc& a : l.arcs) {
      if (a.cx + a.r < x0 || a.cx - a.r > x1 || a.cy + a.r < y0 || a.cy - a.r > y1) continue;
      ArcLines(lines, a, vp, clip, pixel);
    }
    lines.insert(lines.end(), strokes[c].begin(), strokes[c].end());
    if (lines.empty()) continue;
    painter.setPen(pen(c));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  }

  // Points as the point display mode says: 0 a dot, 1 nothing, 2 a cross,
  // 3 an x, 4 a tick upward; +32 a circle, +64 a square around it.
  double size = pdsize_ > 0 ? pdsize_ * s : pdsize_ < 0 ? -pdsize_ / 100 * vp.height : 0.05 * vp.height;
  size = std::clamp(size, pixel, 4.0 * vp.height);
  double half = size / 2;
  int shape = pdmode_ & 31;
  for (int c = 1; c < 256; ++c) {
    const std::vector<Vec2>& pts = byColor_[c].points;
    if (pts.empty()) continue;
    QPen dotPen = pen(c);
    if (shape == 0) {
      dotPen.setWidthF(2 * pixel);
      dotPen.setCapStyle(Qt::SquareCap);
    }
    painter.setPen(dotPen);
    lines.clear();
    std::vector<QPointF> dots;
    for (Vec2 v : pts) {
      if (v.x < x0 - half / s || v.x > x1 + half / s || v.y < y0 - half / s || v.y > y1 + half / s) continue;
      QPointF p = vp.ToScreen(v.x, v.y);
      switch (shape) {
        case 0: dots.push_back(p); break;
        case 2:
          lines.emplace_back(p - QPointF(half, 0), p + QPointF(half, 0));
          lines.emplace_back(p - QPointF(0, half), p + QPointF(0, half));
          break;
        case 3:
          lines.emplace_back(p - QPointF(half, half), p + QPointF(half, half));
          lines.emplace_back(p - QPointF(half, -half), p + QPointF(half, -half));
          break;
        case 4: lines.emplace_back(p, p - QPointF(0, half)); break;
        default: break;
      }
      if (pdmode_ & 32) {
        QPointF q(p.x() + half, p.y());
        for (int i = 1; i <= 32; ++i) {
          double a = 2 * kFullPi * i / 32;
          QPointF r(p.x() + half * std::cos(a), p.y() + half * std::sin(a));
          lines.emplace_back(q, r);
          q = r;
        }
      }
      if (pdmode_ & 64) {
        QPointF a(p.x() - half, p.y() - half), b(p.x() + half, p.y() - half), cc(p.x() + half, p.y() + half),
            d(p.x() - half, p.y() + half);
        lines.insert(lines.end(), {QLineF(a, b), QLineF(b, cc), QLineF(cc, d), QLineF(d, a)});
      }
    }
    if (!dots.empty()) painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
    if (!lines.empty()) {
      painter.setPen(pen(c));
      painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
  }

  if (!legible.empty()) {
    const QTransform toScreen(s, 0, 0, -s, vp.width / 2.0 - s * vp.centre.x, vp.height / 2.0 + s * vp.centre.y);
    painter.setFont(font_);
    int current = -1;
    for (const Text* t : legible) {
      if (t->color != current) {
        painter.setPen(AciColor(t->color, lightBackground));
        current = t->color;
      }
      painter.setTransform(t->toDrawing * toScreen * shift);
      painter.drawText(QPointF(0, 0), t->text);
    }
  }
  painter.restore();
}

QImage RenderDrawing(const Drawing& drawing, QSize size, std::optional<Viewport> view, bool lightBackground) {
  DrawingScene scene;
  scene.Build(&drawing);
  Viewport vp = view ? *view
                     : drawing.view.mode == View::Mode::Extents
                           ? Viewport::Fit(scene.Bounds(), size.width(), size.height())
                           : Viewport::FromView(drawing.view, size.width(), size.height());
  vp.width = size.width();
  vp.height = size.height();
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  scene.Paint(painter, vp, lightBackground);
  painter.end();
  return image;
}


}  // namespace rs
