// The drawing window's scene: the document flattened into primitives by
// colour, with its bounds, the palette and the viewport. Painting the scene
// for a viewport is in drawing_scene_paint.cpp.
#include "screens/drawing/drawing_scene.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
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
// Degree-to-radian factor from full-precision π, used for arc angles, text rotations and hatch
// arcs.
constexpr double kRadPerDeg = kFullPi / 180;
// Texts are laid out in a font of this pixel size and scaled.
constexpr int kRefPixels = 64;

// A CJK font for drawing texts.
QString DrawingFontFamily() {
  // The lookup runs once per process: the first listed family that is installed wins, and
  // otherwise the default QFont family is used.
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
  // Fast path: without "%%" the text is returned unchanged.
  if (!s.contains(QLatin1String("%%"))) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A code needs a character after "%%". For "%%x" (size 3) the first '%' is copied, then at i =
    // 1 the test i + 2 < 3 fails, so the result is "%%x" unchanged. The same holds for unknown
    // letters.
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      QChar c = s[i + 2].toLower();
      // Each recognised code consumes three characters: i += 2 here plus the loop's ++i.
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
}  // namespace

// Indices outside 1..255 fall back to 7. The fixed alpha byte makes the palette colour opaque.
QColor AciColor(int index, bool lightBackground) {
  if (index < 1 || index > 255) index = 7;
  if (index == 7) return lightBackground ? QColor(0, 0, 0) : QColor(255, 255, 255);
  return QColor::fromRgb(0xFF000000u | AciRgb(index));
}

QColor CanvasBackground(bool lightBackground) {
  // Light background gives white; otherwise a fixed dark grey.
  return lightBackground ? QColor(255, 255, 255) : QColor(33, 40, 48);
}

// ---------------------------------------------------------------------------
// Viewport

Viewport Viewport::Fit(const Box& box, int width, int height) {
  // Width and height are clamped to at least 1 because they divide below.
  Viewport vp;
  vp.width = std::max(width, 1);
  vp.height = std::max(height, 1);
  if (box.Empty()) {
    // Empty box: the default centre, with 100 drawing units over the height.
    vp.scale = vp.height / 100.0;
    return vp;
  }
  double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  vp.centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
  // Chooses the drawing height that fits both extents. For example, a box 200×50 in a 400×300
  // viewport gives max(50, 200·300/400 = 150) · 1.05 = 157.5, so the scale is about 1.905 px/unit
  // and 400 px spans about 210 units: a 5% margin.
  double span = std::max(h, w * vp.height / vp.width) * 1.05;
  // A single point (span 0), NaN or infinity falls back to 10 units.
  if (!(span > 0) || !std::isfinite(span)) span = 10;
  vp.scale = vp.height / span;
  return vp;
}

Viewport Viewport::FromView(const View& view, int width, int height) {
  Viewport vp;
  vp.width = std::max(width, 1);
  vp.height = std::max(height, 1);
  vp.centre = view.centre;
  // A missing, negative or infinite view height falls back to 100 units over the viewport height.
  vp.scale = view.height > 0 && std::isfinite(view.height) ? vp.height / view.height : vp.height / 100.0;
  return vp;
}

// ---------------------------------------------------------------------------
// Scene building

// x' = a x + c y + e, y' = b x + d y + f
struct DrawingScene::Builder {
  // Transient state for one Build: the scene being filled, the source drawing and metrics of the
  // reference font.
  DrawingScene& s;
  const Drawing& d;
  QFontMetricsF fm;
  // Cap height in reference pixels. When the font reports none, 0.7·64 = 44.8 is used. A text's
  // height divided by this gives its scale.
  double capRef;
  // Primitives added so far, compared with kMaxPrimitives. A text or a fill counts as one, and
  // each divided ellipse piece counts as a segment.
  size_t count = 0;
  Builder(DrawingScene& scene, const Drawing& drawing)
      : s(scene), d(drawing), fm(scene.font_), capRef(fm.capHeight() > 0 ? fm.capHeight() : kRefPixels * 0.7) {}

  // Width of a text in reference pixels: the sum of its characters' advances
  // (measured once each; plan drawings repeat few characters many times).
  QHash<char32_t, qreal> advances;
  // Kerning is ignored because advances are summed per character. Surrogate pairs are measured as
  // one code point, so the cache key is the full code point.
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

  // Once the limit is hit, truncated_ stays true until the next Build.
  bool Full() {
    if (count < kMaxPrimitives) return false;
    s.truncated_ = true;
    return true;
  }

  // Does no finiteness test itself. The line branch of Add checks its endpoints before calling.
  void Seg(int color, Vec2 p, Vec2 q) {
    s.byColor_[color].segs.push_back({p.x, p.y, q.x, q.y});
    s.bounds_.Add(p.x, p.y);
    s.bounds_.Add(q.x, q.y);
    ++count;
  }

  // Arc in block coordinates (radians, signed sweep).
  void ArcPrim(int color, const Affine& T, Vec2 c, double r, double start, double sweep) {
    // Rejects zero, negative, NaN and infinite radii and angles.
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(start) || !std::isfinite(sweep)) return;
    // A conformal map keeps the circle a circle. The radius scales by sqrt|det| (uniform scale 2
    // gives det 4 and twice the radius). The start angle is re-measured from the mapped start
    // point, which absorbs rotation. A mirror (det < 0) reverses the sweep.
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

  // z is dropped, and points that map to non-finite coordinates are skipped.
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
    // A one-vertex polyline becomes a point.
    if (n == 1) {
      Point(color, T, {pl.vertices[0].x, pl.vertices[0].y, 0});
      return;
    }
    // A closed polyline adds the segment from the last vertex back to the first.
    size_t segs = pl.closed ? n : n - 1;
    for (size_t k = 0; k < segs; ++k) {
      const PolyVertex& v = pl.vertices[k];
      const PolyVertex& w = pl.vertices[(k + 1) % n];
      // Zero bulge, or coincident endpoints (which would give a degenerate arc), is drawn
      // straight.
      if (v.bulge == 0 || (v.x == w.x && v.y == w.y)) {
        Seg(color, T.Map(v.x, v.y), T.Map(w.x, w.y));
      } else {
        BulgeArc arc = ArcFromBulge({v.x, v.y}, {w.x, w.y}, v.bulge);
        double start = std::atan2(v.y - arc.centre.y, v.x - arc.centre.x);
        // The included angle is 4·atan(bulge). Bulge 1 gives π, a semicircle, and a negative bulge
        // gives a clockwise sweep.
        ArcPrim(color, T, arc.centre, arc.radius, start, 4 * std::atan(v.bulge));
      }
    }
  }

  void Text(int color, const Affine& T, const TextShape& t) {
    // Skips empty text and non-positive, NaN or infinite height or rotation.
    if (t.text.empty() || !(t.height > 0) || !std::isfinite(t.height) || !std::isfinite(t.rotationDeg)) return;
    QString text = DisplayText(t.text);
    double h = t.height;
    // Drawing units per reference pixel. Height 2.5 with capRef 44.8 gives k ≈ 0.0558. The width
    // factor stretches x only and defaults to 1 when invalid.
    double k = h / capRef;
    double wf = t.widthFactor > 0 && std::isfinite(t.widthFactor) ? t.widthFactor : 1;
    double sx = k * wf, sy = k;
    double adv = Advance(text) * sx;
    double rot = t.rotationDeg * kRadPerDeg;
    bool leftBaseline = t.align == kAlignLeftBaseline;
    // Left-baseline text is placed at its position. Every other alignment is placed at the
    // alignment point.
    Vec3 ref = leftBaseline ? t.position : t.alignPoint;
    double offX = 0, offY = 0;
    switch (t.align.h) {
      case kHCenter:
      case kHMiddle: offX = -adv / 2; break;
      case kHRight: offX = -adv; break;
      case kHAligned:
      // Aligned and fit text runs from position to alignment point: rotation becomes that
      // direction, fit stretches x only, and aligned scales x, y and height alike. Zero distance
      // keeps the earlier values.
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
      // Offsets are in unrotated text space. Bottom raises the text by its descent, middle lowers
      // it by half the height, and top by the full height. Middle alignment on the baseline is
      // centred vertically too.
      if (t.align.v == kVBottom) offY = fm.descent() * sy;
      else if (t.align.v == kVMiddle || (t.align.h == kHMiddle && t.align.v == kVBaseline)) offY = -h / 2;
      else if (t.align.v == kVTop) offY = -h;
    }
    double cs = std::cos(rot), sn = std::sin(rot);
    // Rotation about the reference point in block coordinates, then the block transform T.
    Affine local{cs, sn, -sn, cs, ref.x, ref.y};
    Affine toDrawing = local.Then(T);
    DrawingScene::Text out;
    out.text = text;
    // Maps reference pixels into text space, flipping y (Qt glyphs grow downward) and applying the
    // alignment offsets, then maps into the drawing.
    out.toDrawing = QTransform(sx, 0, 0, -sy, offX, offY) *
                    QTransform(toDrawing.a, toDrawing.b, toDrawing.c, toDrawing.d, toDrawing.e, toDrawing.f);
    // Height in drawing units after T, used by Paint's legibility test.
    out.heightUnits = h * std::sqrt(std::abs(T.Det()));
    // Both stroke ends lie at mid-height, across the text's advance.
    out.strokeA = toDrawing.Map(offX, offY + h / 2);
    out.strokeB = toDrawing.Map(offX + adv, offY + h / 2);
    double top = offY + fm.ascent() * sy, bottom = offY - fm.descent() * sy;
    // The bounds are the four mapped corners of the ascent/descent rectangle.
    for (auto [u, v] : {std::pair{offX, bottom}, {offX + adv, bottom}, {offX, top}, {offX + adv, top}}) {
      Vec2 p = toDrawing.Map(u, v);
      out.box.Add(p.x, p.y);
    }
    // An empty box, for example from NaN coordinates, drops the text.
    if (out.box.Empty()) return;
    out.color = color;
    s.bounds_.Add(out.box);
    s.texts_.push_back(std::move(out));
    ++count;
  }

  // Each loop's edges become one point list. A line contributes both ends, so shared vertices
  // repeat.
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
        // Equal start and end angles mean a full circle.
        double sweep = NormalizeDegrees(s1 - s0) * kRadPerDeg;
        if (sweep == 0) sweep = 2 * kFullPi;
        double start = s0 * kRadPerDeg;
        if (!e.ccw) {  // runs clockwise from its counter-clockwise end
          start += sweep;
          sweep = -sweep;
        }
        // One piece per 2° of sweep, between 2 and 180. n + 1 points include both ends.
        int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / (2 * kFullPi / 180))), 2, 180);
        for (int i = 0; i <= n; ++i) {
          double a = start + sweep * i / n;
          pts.push_back(T.Map(e.centre.x + e.radius * std::cos(a), e.centre.y + e.radius * std::sin(a)));
        }
      }
      // Non-finite points are removed, and loops left with fewer than 3 points are dropped.
      std::erase_if(pts, [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
      if (pts.size() < 3) continue;
      for (Vec2 p : pts) fill.box.Add(p.x, p.y);
      fill.loops.push_back(std::move(pts));
    }
    // The whole hatch is one fill and counts as one primitive.
    if (fill.loops.empty()) return;
    s.bounds_.Add(fill.box);
    s.fills_.push_back(std::move(fill));
    ++count;
  }

  // One entity of the flattened document, in drawing coordinates through T.
  bool Add(const FlatEntity& f) {
    // Returns false once the limit is reached, and that value is what the callback passed to
    // FlattenModelSpace returns.
    if (Full()) return false;
    const Affine& T = f.toDrawing;
    const int color = f.color;
    const Shape& shape = f.entity.shape;
    if (const auto* l = std::get_if<LineShape>(&shape)) {
      Vec2 p = T.Map(l->a.x, l->a.y), q = T.Map(l->b.x, l->b.y);
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y)) Seg(color, p, q);
    } else if (const auto* a = std::get_if<ArcShape>(&shape)) {
      // Equal start and end angles give a full circle.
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
      // Shapes of any other kind add nothing.
      Hatch(color, T, *h);
    }
    return true;
  }
};

// Texts are shaped at kRefPixels without hinting, so advances scale linearly with the later
// transform.
DrawingScene::DrawingScene() : font_(DrawingFontFamily()) {
  font_.setPixelSize(kRefPixels);
  font_.setHintingPreference(QFont::PreferNoHinting);
}

// Everything is reset first, so a nullptr leaves an empty scene with pdmode and pdsize at 0.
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

// Sums the per-colour lists of all 256 sets plus texts and fills.
size_t DrawingScene::PrimitiveCount() const {
  size_t n = texts_.size() + fills_.size();
  for (const auto& l : byColor_) n += l.segs.size() + l.arcs.size() + l.points.size();
  return n;
}

}  // namespace rs
