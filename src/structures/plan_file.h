#pragma once
// Pieces shared by everything here: plane points, rounding for drawings, the
// project's plan drawing (opened to draw into, saved after asking).
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "project/workspace.h"

namespace rs {

class Cad;
class Messages;

// A survey point: X north, Y east.
struct Pt {
  double x = 0;
  double y = 0;
};

// The unit vector of azimuth psi in (X, Y).
inline Pt Dir(double psi) { return {std::cos(psi), std::sin(psi)}; }
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }

// Drawn coordinates are rounded to 4 decimals (half to even).
double Round4(double v);
// A polyline's vertex list for the drawing service: drawing (x, y) = (survey Y,
// survey X), every value rounded to 4 decimals.
std::vector<double> DrawingVertices(const std::vector<Pt>& points);

// The plan drawing's path is PlanDrawingPath (project/workspace.h).
inline constexpr const char* kPlanMissingQuestion = "平面图不存在，请点击【平面图绘制】！";

// CadOpen, then the plan drawing as the active document when it exists;
// otherwise asks whether to stop (OK) or draw into the current document
// (Cancel). False when drawing must not go on: the drawing session cannot be
// reached, the user stopped, or the plan drawing exists but cannot be read (so
// that a later save cannot overwrite it with something else).
bool AttachPlanDrawing(Cad& cad, const Workspace& ws, Messages& msgs);

// Zooms to the extents, asks `question` (OK/Cancel) and saves the active
// document under the plan drawing's path on OK. True when it was saved.
bool SavePlanAfterAsking(Cad& cad, const Workspace& ws, Messages& msgs, const std::string& question);

// Sine small enough that dividing by it gives no usable point (angles of 0 or 180).
inline bool DegenerateSine(double s) { return !(std::fabs(s) >= 1e-9); }

inline constexpr const char* kAngleRangeMessage = "您输入的夹角必须：0<角>180，请检查数据并重新输入！";

}  // namespace rs
