#pragma once
// Plane geometry on drawing entities: offset copies and hatch boundaries.
#include <optional>
#include <vector>

#include "drawing/drawing.h"

namespace rs {

// The shape at a signed distance from a line, arc, circle or polyline, as a
// CAD program offsets: lines and polylines go to the left of their direction
// for a positive distance (a line running east moves north), arcs and circles
// outward (larger radius). Polyline corners are joined by extending or
// trimming the neighbouring segments to their intersection. nullopt for other
// shapes, degenerate input, or a radius that would become zero or negative.
std::optional<Shape> OffsetShape(const Shape& shape, double distance);

// Chains lines and arcs into one closed boundary loop, reversing edges as
// needed; nullopt when they do not close (tolerance relative to their size).
std::optional<HatchLoop> HatchLoopFromEntities(const std::vector<const Entity*>& entities);

// Centre and radius of the arc of a polyline segment with a non-zero bulge.
struct BulgeArc {
  Vec2 centre;
  double radius = 0;
};
BulgeArc ArcFromBulge(Vec2 a, Vec2 b, double bulge);

}  // namespace rs
