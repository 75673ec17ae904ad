#pragma once
// A project with a drawing session for the plan and section drawing tests,
// and an alignment chained from element lengths and radii.
#include <string>
#include <vector>

#include "core/formats.h"
#include "core/mxk.h"
#include "core_fixture.h"
#include "drawing/cad.h"

namespace rs::test {

struct ElementSpec {
  double length;
  double r1, r2;
};

// Line elements from `start` at (X, Y) and azimuth (D.MMSS), each starting
// where the previous one ends, tangent included.
inline std::vector<LineElement> ChainAlignment(double start, double x, double y, double azimuthDms,
                                               const std::vector<ElementSpec>& specs) {
  std::vector<LineElement> rows;
  double k = start;
  for (const ElementSpec& s : specs) {
    LineElement e{k, k + s.length, x, y, azimuthDms, s.r1, s.r2};
    rows.push_back(e);
    ElementResult end = ComputeElementPoint(e, e.k1, 0, 90);
    x = end.centreX;
    y = end.centreY;
    azimuthDms = DegreesToDms(end.tangentDeg);
    k = e.k1;
  }
  return rows;
}

struct DrawingProject : ProjectFixture {
  DrawingSession session;
  Cad cad{&session, msgs};

  explicit DrawingProject(const std::string& name = "测试") : ProjectFixture(name) {}
  void SetAlignment(const std::vector<LineElement>& rows) { WriteAlignment(ws.ParamFile(kAlignmentFile), rows); }
  Drawing& Doc() { return *session.ActiveDocument(); }
};

// Entities of a list on a layer, of one shape kind.
template <class T>
std::vector<const T*> ShapesOn(const EntityList& list, const std::string& layer) {
  std::vector<const T*> out;
  for (const Entity& e : list)
    if (e.layer == layer)
      if (const T* s = e.As<T>()) out.push_back(s);
  return out;
}

inline double Length(const LineShape& l) { return std::hypot(l.b.x - l.a.x, l.b.y - l.a.y); }

}  // namespace rs::test
