#pragma once
// The alignment plan drawing of a project: the centre line element by element
// (lines, arcs, spirals through whole-metre points), the road edges, labelled
// special stakes, kilometre posts, hundred- and ten-metre stakes and the
// line-element table, saved as "计算结果/平面图【project】.dxf".
#include <filesystem>
#include <string>

#include "core/progress.h"

namespace rs {

class Cad;
class Drawing;
class Messages;
class Mxk;
class Workspace;

inline constexpr const char* kKmPostBlock = "公里标";

// The fields of the plan screen (heights already read with TextToNumber).
struct PlanDrawingInput {
  double width = 0;          // LK: road width on each side of the centre line, metres; 0 draws no edges
  double specialHeight = 4;  // ZT1: text height of special-stake labels (drawing units, 1 = 1 m)
  double kmHeight = 5;       // ZT2: text height of kilometre posts
  double hundredHeight = 3;  // ZT3: text height of hundred-metre stakes
  bool tenMetre = true;      // Check1: ten-metre ticks
  bool special = true;       // Check2: labels at the start, element ends and arc midpoints
  bool table = true;         // Check3: insert the line-element table
};

struct PlanDrawingResult {
  bool drawn = false;  // the plan went into the drawing session
  bool saved = false;  // and was written to `file`
  bool cancelled = false;  // stopped by the user (Esc or closing): nothing saved
  std::filesystem::path file;
  int elements = 0;       // line elements drawn
  int marks = 0;          // ten-metre marks visited (posts, hundreds and tens)
  std::string timeLabel;  // "平面绘图用时:…秒"
};

// The range label of the screen, "【平:K0+000～K4+900】"; an empty text after the
// message "请检查项目的平曲线参数！" when the alignment has no range.
std::string PlanRangeLabel(Mxk& mxk, Messages& msgs);

// Draws the plan into a fresh document of the drawing session and saves it
// (asking before it overwrites) as PlanDrawingPath(workspace). When that file
// exists and can be read, the new plan replaces only the previous plan in it
// (see ReplacePlan): what was plotted into it or added elsewhere stays. An alignment without elements is refused with
// "请检查项目的平曲线参数！"; an unreachable session ends it after its message.
// Progress reports pass 1, the elements (detail: the element's seven values),
// and pass 2, the ten-metre marks (detail: the mark's station).
PlanDrawingResult DrawPlan(Mxk& mxk, Cad& cad, Messages& msgs, const PlanDrawingInput& in,
                           const Progress& progress = {});

// `previous` (a plan drawing read from its file) with its plan replaced by the
// one in `plan`: model-space lines, arcs, circles, polylines and texts on the
// plan's own layers ("道路中心线", "桩号标注") and references to the plan's
// blocks ("公里标", "线元要素表") are removed, the plan's blocks redefined, its
// layers and styles set, its entities appended. Everything else — bridges,
// structures, points, entities of other layers or kinds — stays as it was.
void ReplacePlan(Drawing& previous, const Drawing& plan);

// "查看平面图": opens the plan drawing file as the session's active document;
// when there is none, asks "平面图不存在，请点击<平面图绘制>！". True when opened.
bool OpenPlanDrawing(Cad& cad, Messages& msgs, const Workspace& ws);

}  // namespace rs
