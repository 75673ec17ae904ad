// Writes the calculators' workbooks and drawings into a folder, for the
// read-back by another program (check_calc_outputs.py).
#include <cstdio>
#include <filesystem>

#include "calculators/circular_arc.h"
#include "calculators/crossing.h"
#include "calculators/single_vcurve.h"
#include "drawing/cad.h"
#include "core/mxk.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "sheet/workbook_file.h"

using namespace rs;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  Workspace ws;
  StderrMessages msgs;
  Mxk mxk(ws, msgs);

  // The single vertical curve batch: the example curve from 0 to 200 by 50.
  SingleVcInput vc{"100", "102", "5000", "2", "-2", "0", "50", "200", false};
  if (!SingleVcBatch(vc, mxk, out, msgs)) return 1;

  // The circular arc: a quarter circle of radius 100 turning right, its table and its drawing.
  auto arc = ConstructArc({"0", "0", "100", "100", "100", "50", "0"}, mxk, msgs);
  if (!arc.ok || !ArcBatch(arc.state, {"0", "157.080", "5", "50"}, mxk, out, msgs)) return 1;
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    DrawArc(arc.state, cad);
    DrawArcPoint(arc.state, cad);
    if (!cad.SaveDrawingAs(out / "圆弧.dxf")) return 1;
  }

  // The example crossing with a 10 m staking interval.
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    CrossingInput in{"2596.1252", "4578.2539", "349.581266", "99.5350545", "20", "30", "40", "50", "10", "40", "30",
                     true};
    if (!RunCrossing(in, mxk, cad, out / PathFromUtf8(kCrossingWorkbook), msgs)) return 1;
    if (!cad.SaveDrawingAs(out / "平交口.dxf")) return 1;
  }
  return 0;
}
