/*
 * Implements the in-memory drawing document. It looks up layers, text styles and blocks by
 * case-blind name, creating them on demand, and reads and sets header variables. It adds validated
 * entities to a given entity list, and it computes extents and the resolved view. Every Add*
 * method checks its numbers, converts radian angles to wrapped degrees and passes the shape to the
 * private Add, which makes sure the current layer exists. Extents walks model space through
 * FlattenModelSpace, boxes each shape locally with ShapeBox and maps nested shapes into drawing
 * coordinates; ResolvedView turns that box into a centre and height.
 */
#include "drawing/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "drawing/dxf_records.h"
#include "drawing/flatten.h"
#include "drawing/geometry.h"

namespace rs {
namespace {

// Degrees per radian; dividing degrees by it gives radians.
constexpr double kDegPerRad = 180 / std::numbers::pi;

// Byte-wise comparison folding only ASCII a-z to upper case; any other byte, including UTF-8
// sequences, must match exactly, so "layer1" equals "LAYER1".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// All three coordinates are checked, z included, even for shapes boxed only in x and y.
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Returns the first match in order; the pointer points into a vector and is invalidated by a later
// push_back into that vector.
template <class T>
T* FindByName(std::vector<T>& items, std::string_view name) {
  for (T& item : items)
    if (SameName(item.name, name)) return &item;
  return nullptr;
}

// Advances over one UTF-8 character and returns its code point (U+FFFD when malformed).
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte gives the number of continuation bytes; a stray continuation byte (0x80-0xBF)
  // yields one U+FFFD and consumes one byte.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits: 5 for two-byte, 4 for three-byte, 3 for four-byte forms.
  // For C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A bad or missing continuation byte is not consumed, so the next call reads it again as a
    // character of its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Width of a text in units of its height: wide (CJK) characters are square,
// others about 0.6 of the height.
double TextWidthFactor(std::string_view text) {
  double w = 0;
  // Each code point at or above U+2E80 counts 1.0, every other 0.6: "AB" followed by one CJK
  // character gives 0.6 + 0.6 + 1.0 = 2.2.
  for (size_t i = 0; i < text.size();) w += NextCodePoint(text, i) >= 0x2E80 ? 1.0 : 0.6;
  return w;
}

// Boxes the counter-clockwise arc from s to e degrees: both end points plus every axis extreme (0,
// 90, 180, 270) the sweep reaches.
void AddArcBox(Box& box, double cx, double cy, double r, double s, double e) {
  double sweep = WrapDegrees(e - s);
  // Equal start and end angles, after wrapping, mean a full circle.
  if (sweep == 0) sweep = 360;
  auto at = [&](double deg) {
    double rad = deg / kDegPerRad;
    box.Add(cx + r * std::cos(rad), cy + r * std::sin(rad));
  };
  at(s);
  at(s + sweep);
  // Example s = 350, e = 10: sweep 20; q = 0 gives WrapDegrees(-350) = 10 <= 20, so (cx + r, cy)
  // is added; q = 90 gives 100 and is skipped.
  for (double q = 0; q < 360; q += 90)
    if (WrapDegrees(q - s) <= sweep) at(q);
}

// Bounding box of one shape in its own coordinates (texts estimated); block
// references are expanded by the flattening walk, not here.
Box ShapeBox(const Entity& entity) {
  Box box;
  const Shape& shape = entity.shape;
  if (const auto* p = std::get_if<PointShape>(&shape)) {
    box.Add(p->p.x, p->p.y);
  } else if (const auto* l = std::get_if<LineShape>(&shape)) {
    box.Add(l->a.x, l->a.y);
    box.Add(l->b.x, l->b.y);
  } else if (const auto* c = std::get_if<CircleShape>(&shape)) {
    box.Add(c->centre.x - c->radius, c->centre.y - c->radius);
    box.Add(c->centre.x + c->radius, c->centre.y + c->radius);
  } else if (const auto* a = std::get_if<ArcShape>(&shape)) {
    AddArcBox(box, a->centre.x, a->centre.y, a->radius, a->startDeg, a->endDeg);
  } else if (const auto* pl = std::get_if<PolylineShape>(&shape)) {
    size_t n = pl->vertices.size();
    for (size_t k = 0; k < n; ++k) {
      const PolyVertex& v = pl->vertices[k];
      box.Add(v.x, v.y);
      // In a closed polyline the last vertex's bulge describes the segment back to vertex 0.
      bool hasNext = k + 1 < n || pl->closed;
      if (v.bulge != 0 && hasNext && n > 1) {
        const PolyVertex& w = pl->vertices[(k + 1) % n];
        // A zero-length segment has no arc, so only the vertex itself counts.
        if (v.x == w.x && v.y == w.y) continue;
        BulgeArc arc = ArcFromBulge({v.x, v.y}, {w.x, w.y}, v.bulge);
        double s = std::atan2(v.y - arc.centre.y, v.x - arc.centre.x) * kDegPerRad;
        double e = std::atan2(w.y - arc.centre.y, w.x - arc.centre.x) * kDegPerRad;
        // A negative bulge runs clockwise from v to w, which is the same arc counter-clockwise
        // from w to v, as AddArcBox expects.
        if (v.bulge < 0) std::swap(s, e);
        AddArcBox(box, arc.centre.x, arc.centre.y, arc.radius, s, e);
      }
    }
  } else if (const auto* t = std::get_if<TextShape>(&shape)) {
    double h = t->height;
    // Estimated width: character factor times height times the text's own width factor.
    double w = TextWidthFactor(t->text) * h * t->widthFactor;
    bool left = t->align == kAlignLeftBaseline;
    Vec3 ref = left ? t->position : t->alignPoint;
    double x0 = 0, y0 = 0;
    // Shifts the rectangle left of the anchor by the horizontal alignment; aligned and fit texts
    // instead span from position to alignPoint, their distance being the width.
    switch (t->align.h) {
      case kHCenter:
      case kHMiddle: x0 = -w / 2; break;
      case kHRight: x0 = -w; break;
      case kHAligned:
      case kHFit:
        ref = t->position;
        w = std::hypot(t->alignPoint.x - t->position.x, t->alignPoint.y - t->position.y);
        break;
      default: break;
    }
    // Middle alignment on the baseline is treated as vertically centred, like kVMiddle.
    if (t->align.h == kHMiddle && t->align.v == kVBaseline) y0 = -h / 2;
    if (t->align.v == kVMiddle) y0 = -h / 2;
    if (t->align.v == kVTop) y0 = -h;
    double rad = t->rotationDeg / kDegPerRad;
    double cs = std::cos(rad), sn = std::sin(rad);
    // The four corners of the text rectangle are rotated about the anchor: for left baseline, h =
    // 2, "AB" (w = 2.4), rotation 90, corner (2.4, 0) lands at (ref.x, ref.y + 2.4).
    for (auto [u, v] : std::array<std::pair<double, double>, 4>{
             {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}}}) {
      box.Add(ref.x + u * cs - v * sn, ref.y + u * sn + v * cs);
    }
  } else if (const auto* raw = std::get_if<RawShape>(&shape)) {
    // A raw entity uses the box held with its read records; with no records it adds nothing.
    if (raw->raw) box.Add(raw->raw->box);
  } else if (const auto* hatch = std::get_if<HatchShape>(&shape)) {
    for (const HatchLoop& loop : hatch->loops) {
      for (const HatchEdge& e : loop.edges) {
        if (e.isArc) {
          // Clockwise hatch arcs are first turned into counter-clockwise angles so AddArcBox
          // sweeps the right way.
          auto [s, t] = HatchArcCcwAngles(e);
          AddArcBox(box, e.centre.x, e.centre.y, e.radius, s, t);
        } else {
          box.Add(e.start.x, e.start.y);
          box.Add(e.end.x, e.end.y);
        }
      }
    }
  }
  return box;
}

}  // namespace

// Non-finite points are ignored so one NaN cannot spoil the box; the first finite point sets both
// corners, because min starts at 1e300 and max at -1e300.
void Box::Add(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  min.x = std::min(min.x, x);
  min.y = std::min(min.y, y);
  max.x = std::max(max.x, x);
  max.y = std::max(max.y, y);
}

void Box::Add(const Box& other) {
  // Adding an empty box's sentinel corners would stretch this box to ±1e300, hence the early
  // return.
  if (other.Empty()) return;
  Add(other.min.x, other.min.y);
  Add(other.max.x, other.max.y);
}

// Non-finite input is returned unchanged.
double WrapDegrees(double deg) {
  if (!std::isfinite(deg)) return deg;
  double d = std::fmod(deg, 360.0);
  // fmod keeps the sign of its argument: -90 becomes -90, then 270.
  if (d < 0) d += 360.0;
  // Values within 1e-9 of 0 or 360 snap to 0, so 359.9999999999 and 1e-10 both give 0.
  if (d >= 360.0 - 1e-9 || d <= 1e-9) d = 0;
  return d;
}

std::pair<double, double> HatchArcCcwAngles(const HatchEdge& edge) {
  if (edge.ccw) return {edge.startDeg, edge.endDeg};
  // Example: clockwise edge stored as 30..120 is the arc clockwise from 330 to 240, returned as
  // counter-clockwise 240..330.
  return {360 - edge.endDeg, 360 - edge.startDeg};
}


// Layer "0" and style "Standard" exist from the start; Add and AddText fall back to them.
Drawing::Drawing() {
  layers.push_back(Layer{"0"});
  TextStyle standard;
  standard.name = "Standard";
  textStyles.push_back(standard);
}

// The leading '$' is optional and names compare case-blind; a non-finite value is refused even for
// a known name.
bool Drawing::SetVariable(std::string_view name, double value) {
  if (!name.empty() && name.front() == '$') name.remove_prefix(1);
  if (!std::isfinite(value)) return false;
  if (SameName(name, "PDMODE")) {
    // The cast truncates toward zero: 3.7 becomes 3. Any nonzero LWDISPLAY counts as on.
    pdmode = static_cast<int>(value);
  } else if (SameName(name, "PDSIZE")) {
    pdsize = value;
  } else if (SameName(name, "LWDISPLAY")) {
    lwdisplay = value != 0;
  } else if (SameName(name, "INSUNITS")) {
    insunits = static_cast<int>(value);
  } else {
    return false;
  }
  return true;
}

std::optional<double> Drawing::GetVariable(std::string_view name) const {
  if (!name.empty() && name.front() == '$') name.remove_prefix(1);
  if (SameName(name, "PDMODE")) return pdmode;
  if (SameName(name, "PDSIZE")) return pdsize;
  // LWDISPLAY is reported as exactly 1 or 0.
  if (SameName(name, "LWDISPLAY")) return lwdisplay ? 1 : 0;
  if (SameName(name, "INSUNITS")) return insunits;
  return std::nullopt;
}

Layer* Drawing::FindLayer(std::string_view name) { return FindByName(layers, name); }
const Layer* Drawing::FindLayer(std::string_view name) const {
  return const_cast<Drawing*>(this)->FindLayer(name);
}
TextStyle* Drawing::FindTextStyle(std::string_view name) { return FindByName(textStyles, name); }
const TextStyle* Drawing::FindTextStyle(std::string_view name) const {
  return const_cast<Drawing*>(this)->FindTextStyle(name);
}
// Blocks live in a deque, so the returned pointer stays valid while more blocks are added.
Block* Drawing::FindBlock(std::string_view name) {
  for (Block& b : blocks)
    if (SameName(b.name, name)) return &b;
  return nullptr;
}
const Block* Drawing::FindBlock(std::string_view name) const {
  return const_cast<Drawing*>(this)->FindBlock(name);
}

Layer& Drawing::EnsureLayer(std::string_view name) {
  // A new layer keeps the spelling given; later lookups differing only in ASCII case return it.
  // The returned reference lives in a vector and is invalidated by the next new layer.
  if (Layer* l = FindLayer(name)) return *l;
  Layer layer;
  layer.name = std::string(name);
  layers.push_back(layer);
  return layers.back();
}

TextStyle& Drawing::EnsureTextStyle(std::string_view name) {
  if (TextStyle* s = FindTextStyle(name)) return *s;
  TextStyle style;
  style.name = std::string(name);
  textStyles.push_back(style);
  return textStyles.back();
}

Block& Drawing::DefineBlock(std::string_view name, Vec3 base) {
  Block& b = EnsureBlock(name, base);
  // EnsureBlock uses base only when creating, so an existing block's base is overwritten here;
  // clearing its entities invalidates any Entity pointers into it, while references by name now
  // show the new content.
  b.base = base;
  b.entities.clear();
  return b;
}

Block& Drawing::EnsureBlock(std::string_view name, Vec3 base) {
  if (Block* b = FindBlock(name)) return *b;
  blocks.push_back(Block{std::string(name), base, {}});
  return blocks.back();
}

Entity* Drawing::Add(EntityList& space, Shape shape) {
  // An empty current layer falls back to "0"; the layer is created if missing, so each added
  // entity names a layer in the table, in the table's own spelling.
  const Layer& layer = EnsureLayer(currentLayer.empty() ? std::string_view("0") : currentLayer);
  Entity& e = space.emplace_back();
  e.layer = layer.name;
  e.shape = std::move(shape);
  return &e;
}

Entity* Drawing::AddPoint(EntityList& space, Vec3 p) {
  if (!Finite(p)) return nullptr;
  return Add(space, PointShape{p});
}

Entity* Drawing::AddLine(EntityList& space, Vec3 a, Vec3 b) {
  if (!Finite(a) || !Finite(b)) return nullptr;
  return Add(space, LineShape{a, b});
}

Entity* Drawing::AddCircle(EntityList& space, Vec3 centre, double radius) {
  // Zero and negative radii are refused.
  if (!Finite(centre) || !std::isfinite(radius) || !(radius > 0)) return nullptr;
  return Add(space, CircleShape{centre, radius});
}

Entity* Drawing::AddArc(EntityList& space, Vec3 centre, double radius, double startRad, double endRad) {
  if (!Finite(centre) || !std::isfinite(radius) || !(radius > 0) || !std::isfinite(startRad) ||
      !std::isfinite(endRad)) {
    return nullptr;
  }
  // Radians are stored as wrapped degrees: a start of -π/2 becomes 270.
  return Add(space, ArcShape{centre, radius, WrapDegrees(startRad * kDegPerRad),
                             WrapDegrees(endRad * kDegPerRad)});
}

Entity* Drawing::AddPolyline(EntityList& space, std::vector<PolyVertex> vertices, bool closed) {
  // Fewer than two vertices, or any non-finite coordinate or bulge, refuses the whole polyline.
  if (vertices.size() < 2) return nullptr;
  for (const PolyVertex& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.bulge)) return nullptr;
  PolylineShape pl;
  pl.vertices = std::move(vertices);
  pl.closed = closed;
  return Add(space, std::move(pl));
}

Entity* Drawing::AddText(EntityList& space, std::string_view text, Vec3 point, double height,
                         double rotationRad, TextAlign align) {
  if (!Finite(point) || !std::isfinite(height) || !(height > 0) || !std::isfinite(rotationRad)) {
    return nullptr;
  }
  const TextStyle& style =
      EnsureTextStyle(currentTextStyle.empty() ? std::string_view("Standard") : currentTextStyle);
  TextShape t;
  t.text = std::string(text);
  t.position = point;
  // Both points are set to the given point, so it serves as insertion or alignment point whatever
  // the alignment.
  t.alignPoint = point;
  t.height = height;
  t.rotationDeg = WrapDegrees(rotationRad * kDegPerRad);
  t.style = style.name;
  t.align = align;
  return Add(space, std::move(t));
}

Entity* Drawing::AddInsert(EntityList& space, std::string_view block, Vec3 point, double rotationRad,
                           double scale) {
  const Block* b = FindBlock(block);
  if (!b || !Finite(point) || !std::isfinite(rotationRad) || !std::isfinite(scale) || scale == 0) {
    return nullptr;
  }
  InsertShape ins;
  ins.block = b->name;
  ins.position = point;
  // One scale applies to all three axes; only zero is refused, so a negative scale is accepted.
  ins.scaleX = ins.scaleY = ins.scaleZ = scale;
  ins.rotationDeg = WrapDegrees(rotationRad * kDegPerRad);
  return Add(space, std::move(ins));
}

Entity* Drawing::AddSolidHatch(EntityList& space, const std::vector<const Entity*>& boundary) {
  std::optional<HatchLoop> loop = HatchLoopFromEntities(boundary);
  if (!loop) return nullptr;
  HatchShape hatch;
  hatch.loops.push_back(std::move(*loop));
  return Add(space, std::move(hatch));
}

Entity* Drawing::AddOffsetCopy(EntityList& space, const Entity& source, double distance) {
  // Unlike the other Add* methods this skips Add: the copy keeps the source's layer and colour,
  // not the current layer, and gets no origin, so it is saved as a new entity.
  std::optional<Shape> shape = OffsetShape(source.shape, distance);
  if (!shape) return nullptr;
  Entity copy;
  copy.layer = source.layer;
  copy.color = source.color;
  copy.shape = std::move(*shape);
  return &space.emplace_back(std::move(copy));
}

void Drawing::ZoomExtents() { view = View{}; }

void Drawing::ZoomCenter(Vec3 centre, double height) {
  // Invalid input leaves the view unchanged; z is dropped.
  if (!Finite(centre) || !std::isfinite(height) || !(height > 0)) return;
  view.mode = View::Mode::Centre;
  view.centre = {centre.x, centre.y};
  view.height = height;
}

std::optional<Box> Drawing::Extents() const {
  Box box;
  FlattenModelSpace(*this, [&box](const FlatEntity& f) {
    Box own = ShapeBox(f.entity);
    // Model-space shapes and empty local boxes (an insert's own box is empty) go in as they are.
    if (f.depth == 0 || own.Empty()) {
      box.Add(own);
      return true;
    }
    // Inside a block reference: the corners of the shape's own box, mapped.
    for (auto [x, y] : std::array<std::pair<double, double>, 4>{
             {{own.min.x, own.min.y}, {own.max.x, own.min.y}, {own.min.x, own.max.y}, {own.max.x, own.max.y}}}) {
      Vec2 p = f.toDrawing.Map(x, y);
      box.Add(p.x, p.y);
    }
    return true;
  });
  if (box.Empty()) return std::nullopt;
  return box;
}

View Drawing::ResolvedView(double aspect) const {
  // A centred view needs no extents, so the flattening walk is skipped.
  if (view.mode == View::Mode::Centre) return view;
  return ResolvedView(aspect, Extents());
}

View Drawing::ResolvedView(double aspect, const std::optional<Box>& box) const {
  if (view.mode == View::Mode::Centre) return view;
  View v;
  v.mode = View::Mode::Centre;
  if (!box) {
    // No extents: a view of height 100 centred on the origin.
    v.height = 100;
    return v;
  }
  if (!(aspect > 0)) aspect = 1;
  double w = box->max.x - box->min.x, h = box->max.y - box->min.y;
  v.centre = {(box->min.x + box->max.x) / 2, (box->min.y + box->max.y) / 2};
  // Fits the taller of the box height and width / aspect with a 5% margin: a 200 × 50 box at
  // aspect 2 gives height 105 centred at (100, 25).
  v.height = std::max(h, w / aspect) * 1.05;
  // A box of zero size, such as a single point, gets height 10.
  if (!(v.height > 0) || !std::isfinite(v.height)) v.height = 10;
  return v;
}

}  // namespace rs
