/*
 * Walks model space depth-first and passes every entity that is not a block reference to a
 * visitor, with its resolved colour and depth. Each block reference is expanded by composing its
 * placement map onto the map of the reference that holds it. Walk and Insert call each other
 * through one Walker, which holds the drawing, the visitor and a one-entry layer cache. A false
 * result from the visitor unwinds every level.
 */
#include "drawing/flatten.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace rs {
namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180;

struct Walker {
  const Drawing& d;
  const std::function<bool(const FlatEntity&)>& visit;
  // The last layer looked up (entities come in runs on one layer).
  const std::string* lastName = nullptr;
  const Layer* lastLayer = nullptr;

  // A cache hit costs one string compare, and an unknown name is cached as null too.
  const Layer* FindLayer(const std::string& name) {
    if (lastName && *lastName == name) return lastLayer;
    lastName = &name;
    lastLayer = d.FindLayer(name);
    return lastLayer;
  }

  // False when the visitor asked to stop.
  bool Walk(const EntityList& list, const Affine& T, int depth, const Layer* parentLayer, int parentColor) {
    for (const Entity& e : list) {
      // Layer "0" takes the reference's layer, and with it that layer's visibility, only inside a
      // block.
      const Layer* layer = depth > 0 && e.layer == "0" ? parentLayer : FindLayer(e.layer);
      if (layer && ((layer->flags & 1) || layer->off)) continue;
      int color = e.color == kColorByLayer   ? LayerColorIndex(layer)
                  : e.color == kColorByBlock ? parentColor
                                             : e.color;
      if (color < 1 || color > 255) color = 7;
      if (const auto* ins = std::get_if<InsertShape>(&e.shape)) {
        // For block contents T is a temporary made in Insert, so a visitor must copy toDrawing
        // rather than keep the reference past the call.
        if (!Insert(T, *ins, depth, layer, color)) return false;
      } else if (!visit(FlatEntity{e, T, color, depth})) {
        return false;
      }
    }
    return true;
  }

  bool Insert(const Affine& T, const InsertShape& ins, int depth, const Layer* layer, int color) {
    const Block* block = d.FindBlock(ins.block);
    // A missing block, the depth limit, or a non-finite or zero scale skips only this reference.
    if (!block || depth >= kMaxBlockDepth) return true;
    const double rot = ins.rotationDeg * kRadPerDeg;
    const double sx = ins.scaleX, sy = ins.scaleY;
    if (!std::isfinite(rot) || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) return true;
    const double cs = std::cos(rot), sn = std::sin(rot);
    // Scale, then rotate, then shift so the block's base lands on the insert position. Base (1,0),
    // scale 2, no rotation and position (10,0) give e = 8, which maps (1,0) to (10,0).
    Affine A{sx * cs, sx * sn, -sy * sn, sy * cs, 0, 0};
    A.e = ins.position.x - (A.a * block->base.x + A.c * block->base.y);
    A.f = ins.position.y - (A.b * block->base.x + A.d * block->base.y);
    return Walk(block->entities, A.Then(T), depth + 1, layer, color);
  }
};

std::array<uint32_t, 256> MakePalette() {
  std::array<uint32_t, 256> t{};
  const uint32_t named[10] = {0,        0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                              0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) t[i] = named[i];
  const double shade[5] = {255, 165, 127, 76, 38};
  // Index 25 traces as hue 15, shade 127, low 63.5 (an odd digit halves it) and f 0.25, giving
  // channels 127, 79 and 63 after truncation.
  for (int i = 10; i < 250; ++i) {
    int hue = (i / 10 - 1) * 15;
    int digit = i % 10;
    double hi = shade[digit / 2];
    double lo = digit % 2 ? hi / 2 : 0;
    double f = (hue % 60) / 60.0;
    double up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
    double rgb[6][3] = {{hi, up, lo}, {down, hi, lo}, {lo, hi, up}, {lo, down, hi}, {up, lo, hi}, {hi, lo, down}};
    const double* c = rgb[hue / 60];
    t[i] = static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
  }
  const uint32_t grey[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[250 + i] = grey[i] << 16 | grey[i] << 8 | grey[i];
  return t;
}

}  // namespace

bool Affine::Conformal() const {
  double k = std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d);
  double tol = 1e-9 * k;
  // Rotation with uniform scale has a = d and b = -c; adding a mirror gives a = -d and b = c. The
  // tolerance grows with the entries.
  return (std::abs(a - d) <= tol && std::abs(b + c) <= tol) || (std::abs(a + d) <= tol && std::abs(b - c) <= tol);
}

void FlattenModelSpace(const Drawing& drawing, const std::function<bool(const FlatEntity&)>& visit) {
  Walker w{drawing, visit};
  w.Walk(drawing.modelSpace, Affine{}, 0, nullptr, 7);
}

int LayerColorIndex(const Layer* layer) {
  if (!layer) return 7;
  int c = std::abs(layer->color);
  return c >= 1 && c <= 255 ? c : 7;
}

uint32_t AciRgb(int index) {
  static const std::array<uint32_t, 256> palette = MakePalette();
  if (index < 1 || index > 255) index = 7;
  return palette[static_cast<size_t>(index)];
}

void AddArcToBox(Box& box, Vec2 c, double r, double start, double sweep) {
  constexpr double kQuarter = std::numbers::pi / 2;
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  box.Add(c.x + r * std::cos(start), c.y + r * std::sin(start));
  box.Add(c.x + r * std::cos(start + sweep), c.y + r * std::sin(start + sweep));
  // Quadrant points are the multiples of pi/2 inside the span. Start 0.3 with sweep 3 adds pi/2
  // and pi, the top and left of the circle.
  double first = std::ceil(start / kQuarter) * kQuarter;
  for (double q = first; q <= start + sweep; q += kQuarter) box.Add(c.x + r * std::cos(q), c.y + r * std::sin(q));
}

}  // namespace rs
