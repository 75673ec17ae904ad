#pragma once
// Measured points plotted into the project's plan drawing.
#include <filesystem>
#include <functional>
#include <vector>

#include "core/station_run.h"
#include "stakeout/inverse_batch.h"

#include "project/workspace.h"

namespace rs {

class Cad;
class Workspace;


struct PointPlotResult {
  bool plotted = false;  // the points went into a drawing
  bool saved = false;    // and it was saved as the plan drawing
  int points = 0;
  std::filesystem::path file;  // the plan drawing's path
};

struct PointPlotHooks {
  Progress progress;              // after each point (no station: 0)
  std::function<void()> plotted;  // the points are drawn, before the save question
};

// Opens the plan drawing (or, when it is missing and the user declines to
// stop, keeps the drawing that is open), puts every point on layer 4 at
// (Y, X, Z), shows points as crosses of size 2, zooms to extents, asks before
// saving the drawing as the plan drawing and reports the end.
PointPlotResult PlotPoints(const Workspace& ws, Cad& cad, Messages& msgs, const std::vector<MeasuredPoint>& points,
                           const PointPlotHooks& hooks = {});

}  // namespace rs
