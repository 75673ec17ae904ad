/*
 * Computes the stakes of a station run at one offset and draws them into the drawing session. The
 * run is checked, its stations are loaded (design stations where there are station equations), and
 * a first pass collects the drawing coordinates of every stake. A station outside the alignment
 * ends that pass before the drawing is touched. Only then is the drawing opened, the polyline
 * drawn and, with labels, each stake computed again for its tick and text. One `Mxk::BatchScope`
 * spans both passes.
 */
#include "stakeout/stake_drawing.h"

#include <vector>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "project/workspace.h"

namespace rs {

StakeDrawingResult RunStakeDrawing(Mxk& m, Cad& cad, Messages& msgs, const StakeDrawingInput& in,
                                   const Progress& progress) {
  StakeDrawingResult res;
  if (std::string problem = RunProblem(in.run); !problem.empty()) {
    msgs.Error(problem);
    res.error = problem;
    return res;
  }
  // With station equations the run is in design stations.
  BatchStations stations;
  if (!stations.Load(m, in.run, {in.run.from, in.run.fromSecond}, {in.run.to, in.run.toSecond}, &res.error)) {
    msgs.Error(res.error);
    return res;
  }
  const int n = stations.Count();
  res.total = n;
  Mxk::BatchScope scope(m);
  // Drawing coordinates of the stakes: Y (east), then X (north).
  std::vector<double> xy;
  xy.reserve(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    const double k = stations.Continuous(i);
    m.StakeCoordinates(k, in.offset, 90);
    // Leaves `completed` and `drawn` false and draws nothing; `points` and `lastStation` still
    // tell how far the run got.
    if (m.AlignmentStatus == 1) return res;
    xy.push_back(TextToNumber(m.StakeText[2]));
    xy.push_back(TextToNumber(m.StakeText[1]));
    res.points = i + 1;
    res.lastStation = k;
    if (progress) progress.Report({1, i + 1, n, k});
  }
  res.completed = true;

  cad.CadOpen();
  if (cad.CadFailed) return res;
  cad.CadUseLayer(2);
  cad.CadPolyline(xy);
  cad.ZoomExtents();
  if (in.labels) {
    cad.CadUseLayer(3);
    cad.CadUseTextStyle(1);
    const std::string& prefix = m.workspace().StationPrefix;
    for (int i = 0; i < n; ++i) {
      const double k = stations.Continuous(i);
      // Recomputed because the first pass kept only coordinates, not the azimuth that the tick and
      // text need. A break here still leaves the polyline drawn and `drawn` true.
      m.StakeCoordinates(k, in.offset, 90);
      if (m.AlignmentStatus == 1) break;
      const double x = m.StakeRecord.x, y = m.StakeRecord.y, th = m.StakeRecord.azimuthRad;
      cad.CadLinePolar(x, y, th + kHalfPi, 1);
      cad.CadTextMiddleLeft(stations.Text(i, prefix, true), x, y, th, 2);
      if (progress) progress.Report({2, i + 1, n, k});
    }
    cad.Update();
  }
  res.drawn = true;
  return res;
}

}  // namespace rs
