#include "stakeout/point_plot.h"

#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

PointPlotResult PlotPoints(const Workspace& ws, Cad& cad, Messages& msgs, const std::vector<MeasuredPoint>& points,
                           const PointPlotHooks& hooks) {
  PointPlotResult res;
  res.file = PlanDrawingPath(ws);
  cad.CadOpen();
  if (cad.CadFailed) return res;
  std::error_code ec;
  if (!std::filesystem::exists(res.file, ec)) {
    // OK stops; Cancel goes on with the drawing that is open.
    if (msgs.Confirm("平面图不存在，请先点击【平面图绘制】，再展点！", "提示", MsgButtons::OkCancel)) return res;
  } else if (!cad.OpenDrawing(res.file)) {
    // An unreadable plan drawing is not replaced by another drawing saved under its name.
    return res;
  }
  cad.CadUseLayer(4);
  const int n = static_cast<int>(points.size());
  int plotted = 0;
  for (int i = 0; i < n; ++i) {
    const MeasuredPoint& p = points[static_cast<size_t>(i)];
    // A line that could not be read has no point; it is not drawn at 0, 0.
    if (p.readable) {
      cad.CadPointV({p.y, p.x, p.z});
      ++plotted;
    }
    if (hooks.progress) hooks.progress.Report({1, i + 1, n});
  }
  res.points = plotted;
  cad.SetVariable("PDMODE", 2);
  cad.SetVariable("PDSIZE", 2);
  cad.ZoomExtents();
  res.plotted = true;
  if (hooks.plotted) hooks.plotted();
  if (msgs.Confirm("您确定把点加载到平面图中并保存吗？", "提示", MsgButtons::OkCancel))
    res.saved = cad.SaveDrawingAs(res.file);
  msgs.Info("点在平面图展点完毕，请自行查看！", "提示");
  return res;
}

}  // namespace rs
