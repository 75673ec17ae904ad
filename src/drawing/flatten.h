#pragma once
// Model space flattened: block references expanded into drawing coordinates,
// each entity's layer and colour resolved, entities on frozen or switched-off
// layers left out. The drawing window paints what this walk gives and the
// document's extents are measured over the same walk, so both agree on what
// the drawing shows.
#include <cstdint>
#include <functional>

#include "drawing/drawing.h"

namespace rs {

// Nested block references are expanded this deep, so a block that refers to
// itself cannot recurse without end.
inline constexpr int kMaxBlockDepth = 8;

// A plane affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Vec2 Map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // This map followed by `o`.
  Affine Then(const Affine& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
  }
  double Det() const { return a * d - b * c; }
  // Keeps circles circles (rotation, uniform scale, maybe a mirror).
  bool Conformal() const;
  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};

// One entity of the flattened drawing: a shape other than a block reference,
// the map from its own coordinates to drawing coordinates, its colour 1..255.
struct FlatEntity {
  const Entity& entity;
  const Affine& toDrawing;
  int color;
  int depth;  // 0 in model space, n inside n nested block references
};

// Calls `visit` for every entity of model space in drawing order, block
// references expanded in place (layer "0" inside a block takes the layer of
// the reference, colour by block the reference's colour). The walk stops when
// `visit` returns false.
void FlattenModelSpace(const Drawing& drawing, const std::function<bool(const FlatEntity&)>& visit);

// The colour index a layer gives its entities (7 for a missing layer or an
// index outside 1..255; a switched-off layer's negative colour counts as its
// absolute value).
int LayerColorIndex(const Layer* layer);

// 0xRRGGBB of a colour index: 1..9 the named colours, 10..249 hues in steps
// of 15° with five shades, each full and half saturated, 250..255 greys.
// Indices outside 1..255 give colour 7 (white).
uint32_t AciRgb(int index);

// Adds an arc counter-clockwise from `startRad` by `sweepRad` radians
// (negative: clockwise) to a box: its ends and the quadrant points it passes.
void AddArcToBox(Box& box, Vec2 centre, double radius, double startRad, double sweepRad);

}  // namespace rs
