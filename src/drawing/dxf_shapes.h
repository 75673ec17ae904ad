#pragma once
// The shapes of DXF entity records: typed look-ups on an entity's own groups
// and the document shape (or the extents) its records describe. Shared by the
// DXF reader's passes; no other layer reads records.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/dxf_records.h"
#include "drawing/dxf_text.h"

namespace rs::dxf {

// A value without the blanks (and a CR) around it.
std::string_view Trim(std::string_view s);

// The groups of a record that describe the entity itself: without extended
// data (1001 on) and without application groups (102 {...}).
std::vector<const Group*> OwnGroups(const Record& r);

// Typed look-ups on the entity's own groups.
class Fields {
 public:
  explicit Fields(const Record& r) : groups_(OwnGroups(r)) {}
  const std::string* Find(int code) const {
    for (const Group* g : groups_)
      if (g->code == code) return &g->value;
    return nullptr;
  }
  bool Has(int code) const { return Find(code) != nullptr; }
  double Real(int code, double fallback = 0) const {
    const std::string* v = Find(code);
    return v ? ParseReal(*v, fallback) : fallback;
  }
  long long Int(int code, long long fallback = 0) const {
    const std::string* v = Find(code);
    return v ? ParseInt(*v, fallback) : fallback;
  }
  std::string Str(int code) const {
    const std::string* v = Find(code);
    return v ? DecodeUnicodeEscapes(*v) : std::string();
  }
  const std::vector<const Group*>& groups() const { return groups_; }

 private:
  std::vector<const Group*> groups_;
};

inline bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The shape an entity's records describe; nullopt when the document cannot
// hold it (it is then kept as records only).
std::optional<Shape> ShapeOf(const RawEntity& raw);
// Extents of an entity kept as records: its points (codes 10 to 18 with 20 to
// 28), the relative axis of an ellipse left out; circles and arcs by their radius.
Box RawBox(const RawEntity& raw);

}  // namespace rs::dxf
