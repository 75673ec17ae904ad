// Painting the drawing window's scene for a viewport: only what lies in view
// is drawn, arcs are divided to the screen's resolution, texts too small to
// read are drawn as a stroke.
#include "screens/drawing/drawing_scene.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rs {
namespace {

// Full precision; the core's kPi is the rounded value the drawing service uses.
constexpr double kFullPi = std::numbers::pi;
// Texts lower than this many pixels are drawn as a stroke.
constexpr double kLegiblePixels = 3;
// Texts higher than this many pixels fill far more than the window: skipped.
constexpr double kHugeTextPixels = 1e5;
// Largest deviation of a divided arc from the true arc, in pixels.
constexpr double kArcTolerancePixels = 0.25;
constexpr int kMaxArcPieces = 4096;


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
