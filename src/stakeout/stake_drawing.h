#pragma once
// A run of stakes drawn into the drawing session: a polyline through the
// stakes and, on request, a tick and a station label at each of them.
#include <string>

#include "core/station_run.h"

namespace rs {

class Cad;

struct StakeDrawingInput {
  StationRun run;
  double offset = 0;    // offset of every stake, left negative
  bool labels = false;  // ticks and station labels ("标注桩号")
};

struct StakeDrawingResult {
  bool drawn = false;      // the polyline (and labels) went into the drawing
  int total = 0;           // n
  int points = 0;          // stakes computed in the first pass
  bool completed = false;  // false when a station outside the alignment ended the run
  double lastStation = 0;  // last station computed
  std::string error;       // refused input (already shown)
};

// First pass: the stakes of the run (a station outside the alignment stops the
// whole drawing, nothing is drawn). Then CadOpen, layer 2 and one polyline
// through the stakes, zoom to extents; with labels, layer 3, text style 1 and a
// second pass with a 1 m tick to the right of each stake and its station text.
// Progress reports pass 1 (computing the stakes) and pass 2 (labelling them).
StakeDrawingResult RunStakeDrawing(Mxk& mxk, Cad& cad, Messages& msgs, const StakeDrawingInput& in,
                                   const Progress& progress = {});

}  // namespace rs
