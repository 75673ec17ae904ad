// The shapes of DXF entity records: what the document holds of each entity
// kind (points, lines, circles, arcs, polylines, texts, block references,
// solid hatches) and the extents of entities kept as records only.
#include "drawing/dxf_shapes.h"

#include "drawing/geometry.h"

namespace rs::dxf {

// Unlike the trim in dxf_reader, this one also strips a trailing '\r', but only at the right end.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The groups of a record that describe the entity itself: without extended
// data (1001 on) and without application groups (102 {...}).
std::vector<const Group*> OwnGroups(const Record& r) {
  std::vector<const Group*> out;
  out.reserve(r.groups.size());
  int depth = 0;
  for (const Group& g : r.groups) {
    // Everything from the first group with code 1000 or above is dropped.
    if (g.code >= 1000) break;
    // A "{name" group opens a nested block and "}" closes one. Everything inside is skipped, and a
    // "}" with nothing open is ignored.
    if (g.code == 102) {
      std::string_view v = Trim(g.value);
      if (!v.empty() && v.front() == '{') ++depth;
      else if (v == "}" && depth > 0) --depth;
      continue;
    }
    if (depth == 0) out.push_back(&g);
  }
  return out;
}

namespace {

// Walks the groups of a hatch boundary.
class Cursor {
 public:
  // Reads strictly in order: Take succeeds only when the next group has exactly that code, and
  // only then advances. A missing or reordered group therefore fails the read without consuming
  // anything.
  Cursor(const std::vector<const Group*>& g, size_t start) : g_(g), i_(start) {}
  std::optional<std::string_view> Take(int code) {
    if (i_ >= g_.size() || g_[i_]->code != code) return std::nullopt;
    return std::string_view(g_[i_++]->value);
  }
  std::optional<double> Real(int code) {
    auto v = Take(code);
    if (!v) return std::nullopt;
    double d = ParseReal(*v, NAN);
    // Unparsable or infinite values count as missing.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  std::optional<long long> Int(int code) {
    auto v = Take(code);
    if (!v) return std::nullopt;
    // The code must match, but an unparsable value gives 0 rather than failing.
    return ParseInt(*v, 0);
  }

 private:
  const std::vector<const Group*>& g_;
  size_t i_;
};

std::optional<HatchShape> ParseHatch(const Fields& f) {
  // Bit 1 of group 70 marks a solid fill; patterned hatches stay as records.
  if ((f.Int(70) & 1) == 0) return std::nullopt;  // only solid fills
  const auto& groups = f.groups();
  size_t start = 0;
  while (start < groups.size() && groups[start]->code != 91) ++start;
  Cursor c(groups, start);
  auto loops = c.Int(91);
  if (!loops || *loops <= 0 || *loops > 100000) return std::nullopt;
  HatchShape hatch;
  for (long long l = 0; l < *loops; ++l) {
    auto flags = c.Int(92);
    if (!flags) return std::nullopt;
    HatchLoop loop;
    // Bit 2 marks a polyline boundary. It is cleared because the loop is stored as edges either
    // way.
    loop.flags = static_cast<int>(*flags) & ~2;
    if (*flags & 2) {
      auto hasBulge = c.Int(72);
      auto closed = c.Int(73);
      auto count = c.Int(93);
      // A polyline loop needs 2 to 1000000 vertices. Group 72 says whether each vertex has a 42
      // bulge group after it.
      if (!hasBulge || !closed || !count || *count < 2 || *count > 1000000) return std::nullopt;
      std::vector<PolyVertex> pts;
      for (long long k = 0; k < *count; ++k) {
        auto x = c.Real(10);
        auto y = c.Real(20);
        if (!x || !y) return std::nullopt;
        double bulge = 0;
        if (*hasBulge) {
          auto b = c.Real(42);
          if (!b) return std::nullopt;
          bulge = *b;
        }
        pts.push_back({*x, *y, bulge});
      }
      Entity e;
      e.shape = PolylineShape{pts, true, 0};
      // The vertices become edges through the same path as a closed polyline entity, with
      // elevation 0.
      std::optional<HatchLoop> edges = HatchLoopFromEntities({&e});
      if (!edges) return std::nullopt;
      loop.edges = std::move(edges->edges);
    } else {
      auto count = c.Int(93);
      if (!count || *count < 1 || *count > 1000000) return std::nullopt;
      for (long long k = 0; k < *count; ++k) {
        auto type = c.Int(72);
        if (!type) return std::nullopt;
        HatchEdge e;
        // Edge type 1 is a line and 2 a circular arc. Any other type fails the whole hatch.
        if (*type == 1) {
          auto x1 = c.Real(10), y1 = c.Real(20), x2 = c.Real(11), y2 = c.Real(21);
          if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
          e.start = {*x1, *y1};
          e.end = {*x2, *y2};
        } else if (*type == 2) {
          auto x = c.Real(10), y = c.Real(20), rad = c.Real(40), s = c.Real(50), t = c.Real(51);
          auto ccw = c.Int(73);
          // A NaN radius also fails, because the comparison with 0 is then false.
          if (!x || !y || !rad || !s || !t || !ccw || !(*rad > 0)) return std::nullopt;
          e.isArc = true;
          e.centre = {*x, *y};
          e.radius = *rad;
          e.startDeg = *s;
          e.endDeg = *t;
          e.ccw = *ccw != 0;
        } else {
          return std::nullopt;  // ellipse and spline edges are not held by the document
        }
        loop.edges.push_back(e);
      }
    }
    // Group 97 counts the source references that follow as 330 groups. They are skipped, stopping
    // early at the first group that is not a 330.
    if (auto sources = c.Int(97)) {
      for (long long k = 0; k < *sources; ++k)
        if (!c.Take(330)) break;
    }
    hatch.loops.push_back(std::move(loop));
  }
  return hatch;
}

// The shape an entity's records describe; nullopt when the document cannot
// hold it (it is then kept as records only).
}  // namespace

std::optional<Shape> ShapeOf(const RawEntity& raw) {
  const Record& r = raw.records.front();
  // Paper-space entities are never given a shape.
  if (raw.paperSpace) return std::nullopt;
  Fields f(r);
  const std::string& type = r.type;
  if (type == "POINT") return PointShape{{f.Real(10), f.Real(20), f.Real(30)}};
  if (type == "LINE") return LineShape{{f.Real(10), f.Real(20), f.Real(30)}, {f.Real(11), f.Real(21), f.Real(31)}};
  if (type == "CIRCLE" || type == "ARC") {
    Vec3 c{f.Real(10), f.Real(20), f.Real(30)};
    double radius = f.Real(40);
    // Circles and arcs need a finite centre and a radius above 0, or they stay as records.
    if (!AllFinite({c.x, c.y, c.z, radius}) || !(radius > 0)) return std::nullopt;
    if (type == "CIRCLE") return CircleShape{c, radius};
    double s = f.Real(50), e = f.Real(51);
    if (!AllFinite({s, e})) return std::nullopt;
    return ArcShape{c, radius, s, e};
  }
  if (type == "LWPOLYLINE") {
    PolylineShape p;
    p.closed = f.Int(70) & 1;
    p.elevation = f.Real(38);
    bool haveX = false;
    // Each 10 group starts a vertex, and later 20 and 42 groups set that vertex's y and bulge.
    // Groups before the first 10 are ignored, and unparsable values give 0.
    for (const Group* g : f.groups()) {
      if (g->code == 10) {
        p.vertices.push_back({ParseReal(g->value, 0), 0, 0});
        haveX = true;
      } else if (haveX && g->code == 20) {
        p.vertices.back().y = ParseReal(g->value, 0);
      } else if (haveX && g->code == 42) {
        p.vertices.back().bulge = ParseReal(g->value, 0);
      }
    }
    if (p.vertices.size() < 2) return std::nullopt;
    return p;
  }
  if (type == "POLYLINE") {
    long long flags = f.Int(70);
    // Flag 8 is a 3D polyline, 16 a polygon mesh and 64 a polyface mesh.
    if (flags & (8 | 16 | 64)) return std::nullopt;  // 3D polylines and meshes
    PolylineShape p;
    p.closed = flags & 1;
    p.elevation = f.Real(30);
    // Only VERTEX records give vertices, so the SEQEND is passed over.
    for (size_t k = 1; k < raw.records.size(); ++k) {
      const Record& v = raw.records[k];
      if (v.type != "VERTEX") continue;
      Fields vf(v);
      p.vertices.push_back({vf.Real(10), vf.Real(20), vf.Real(42)});
      if (!AllFinite({p.vertices.back().x, p.vertices.back().y, p.vertices.back().bulge})) return std::nullopt;
    }
    if (p.vertices.size() < 2 || !std::isfinite(p.elevation)) return std::nullopt;
    return p;
  }
  if (type == "TEXT") {
    TextShape t;
    t.position = {f.Real(10), f.Real(20), f.Real(30)};
    // Without an 11 group, the alignment point is the insertion point.
    t.alignPoint = f.Has(11) ? Vec3{f.Real(11), f.Real(21), f.Real(31)} : t.position;
    t.height = f.Real(40, 2.5);
    t.text = f.Str(1);
    t.rotationDeg = f.Real(50, 0);
    t.widthFactor = f.Real(41, 1);
    t.style = f.Str(7);
    if (t.style.empty()) t.style = "Standard";
    t.align.h = static_cast<int>(f.Int(72, 0));
    t.align.v = static_cast<int>(f.Int(73, 0));
    // Alignment codes out of range fall back to 0.
    if (t.align.h < 0 || t.align.h > 5) t.align.h = 0;
    if (t.align.v < 0 || t.align.v > 3) t.align.v = 0;
    if (!AllFinite({t.position.x, t.position.y, t.position.z, t.alignPoint.x, t.alignPoint.y, t.alignPoint.z,
                    t.height, t.rotationDeg, t.widthFactor}) ||
        !(t.height > 0)) {
      return std::nullopt;
    }
    return t;
  }
  if (type == "INSERT") {
    // Groups 70 and 71 are the column and row counts. More than 1 makes an array, which stays as
    // records.
    if (f.Int(70, 1) > 1 || f.Int(71, 1) > 1) return std::nullopt;  // arrays of references
    InsertShape ins;
    ins.block = f.Str(2);
    ins.position = {f.Real(10), f.Real(20), f.Real(30)};
    ins.scaleX = f.Real(41, 1);
    ins.scaleY = f.Real(42, 1);
    ins.scaleZ = f.Real(43, 1);
    ins.rotationDeg = f.Real(50, 0);
    if (ins.block.empty() ||
        !AllFinite({ins.position.x, ins.position.y, ins.position.z, ins.scaleX, ins.scaleY, ins.scaleZ,
                    ins.rotationDeg}) ||
        ins.scaleX == 0 || ins.scaleY == 0 || ins.scaleZ == 0) {
      return std::nullopt;
    }
    return ins;
  }
  if (type == "HATCH") {
    std::optional<HatchShape> h = ParseHatch(f);
    if (!h) return std::nullopt;
    return *h;
  }
  return std::nullopt;
}

// Extents of an entity kept as records: its points (codes 10 to 18 with 20 to
// 28), the relative axis of an ellipse left out; circles and arcs by their radius.
Box RawBox(const RawEntity& raw) {
  Box box;
  for (const Record& r : raw.records) {
    // An ELLIPSE's 11/21 pair is an axis vector relative to the centre, not a point, so it is left
    // out.
    const bool ellipse = r.type == "ELLIPSE";
    double xs[9];
    // have[k] marks an x still waiting for its y. A y with no x before it is ignored, and each x
    // pairs with only one y.
    bool have[9] = {};
    double radius = 0;
    for (const Group* g : OwnGroups(r)) {
      if (g->code >= 10 && g->code <= 18) {
        xs[g->code - 10] = ParseReal(g->value, NAN);
        have[g->code - 10] = true;
      } else if (g->code >= 20 && g->code <= 28 && have[g->code - 20]) {
        int k = g->code - 20;
        have[k] = false;
        if (ellipse && k == 1) continue;
        double y = ParseReal(g->value, NAN);
        box.Add(xs[k], y);
        // This adds the circle around the centre only when group 40 came before the centre.
        if (k == 0 && radius > 0) {
          box.Add(xs[k] - radius, y - radius);
          box.Add(xs[k] + radius, y + radius);
        }
      } else if (g->code == 40 && (r.type == "CIRCLE" || r.type == "ARC")) {
        radius = ParseReal(g->value, 0);
      }
    }
    // In the usual order, 40 follows the centre. Example: a centre of (5,5) with radius 2 adds
    // corners (3,3) and (7,7).
    if ((r.type == "CIRCLE" || r.type == "ARC") && radius > 0) {
      // The radius comes after the centre in the file: measure again with it.
      Fields f(r);
      double x = f.Real(10, NAN), y = f.Real(20, NAN);
      box.Add(x - radius, y - radius);
      box.Add(x + radius, y + radius);
    }
  }
  return box;
}

}  // namespace rs::dxf
