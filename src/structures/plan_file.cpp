/*
 * Implements the helpers shared by the drawing code: 4-decimal rounding, axis-swapped vertex
 * lists, opening the project's plan drawing before drawing, and saving it after a confirmation.
 * Drawing code calls AttachPlanDrawing first and SavePlanAfterAsking last.
 */
#include "structures/plan_file.h"

#include "core/formats.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

double Round4(double v) { return RoundHalfEven(v, 4); }

std::vector<double> DrawingVertices(const std::vector<Pt>& points) {
  std::vector<double> xy;
  xy.reserve(points.size() * 2);
  for (const Pt& p : points) {
    // Survey Y goes first, so survey point (X 100, Y 200) becomes the vertex 200, 100.
    xy.push_back(Round4(p.y));
    xy.push_back(Round4(p.x));
  }
  return xy;
}

bool AttachPlanDrawing(Cad& cad, const Workspace& ws, Messages& msgs) {
  cad.CadOpen();
  if (cad.CadFailed) return false;
  const auto path = PlanDrawingPath(ws);
  std::error_code ec;
  // With an error_code, a path that cannot be checked counts as missing rather than throwing.
  if (std::filesystem::exists(path, ec)) return cad.OpenDrawing(path);
  return !msgs.Confirm(kPlanMissingQuestion, "提示", MsgButtons::OkCancel, MsgIcon::Question);
}

bool SavePlanAfterAsking(Cad& cad, const Workspace& ws, Messages& msgs, const std::string& question) {
  cad.ZoomExtents();
  if (!msgs.Confirm(question, "提示", MsgButtons::OkCancel, MsgIcon::Question)) return false;
  return cad.SaveDrawingAs(PlanDrawingPath(ws));
}

}  // namespace rs
