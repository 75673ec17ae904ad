// Writes one file of every kind of drawing the program makes, for the sample
// project in a new root: plan, sections, stake run, plan with points, plan
// with a structure, plan with a bridge, arc and crossing. Prints the paths.
// Usage: plan_write_all_drawings ROOT OUTDIR
#include <cstdio>
#include <filesystem>
#include <memory>

#include "calculators/circular_arc.h"
#include "calculators/crossing.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "drawing/dxf.h"
#include "plan/plan_drawing.h"
#include "plan/section_drawing.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "project/workspace.h"
#include "stakeout/point_plot.h"
#include "stakeout/stake_drawing.h"
#include "structures/bridge.h"
#include "structures/structure.h"

namespace {

using namespace rs;
namespace fs = std::filesystem;

// Copies a drawing that a step saved inside the project to the output folder, replacing an earlier
// copy; the error_code form reports a failure as false instead of throwing, and only a copy that
// succeeds prints its path.
bool Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  std::printf("%s\n", PathToUtf8(to).c_str());
  return true;
}

// For steps whose drawing stays in the session: writes the active document as DXF to the output
// path and prints that path.
bool SaveFresh(DrawingSession& session, const fs::path& to) {
  if (!SaveDxf(*session.ActiveDocument(), to)) return false;
  std::printf("%s\n", PathToUtf8(to).c_str());
  return true;
}

}  // namespace

// Returns 2 for wrong arguments, 1 at the first step that fails (files already written stay), and
// 0 once all eight files are written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plan_write_all_drawings ROOT OUTDIR\n");
    return 2;
  }
  StderrMessages msgs(true);
  Workspace ws;
  ws.PrepareRoot(PathFromUtf8(argv[1]));
  const fs::path out = PathFromUtf8(argv[2]);
  fs::create_directories(out);
  std::string error;
  if (!ws.CreateProject(kSampleProjectName, msgs) || !ws.SelectProject(kSampleProjectName, msgs) ||
      !CopySampleInto(ws, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Every step below computes from the sample project through this one mxk.
  Mxk mxk(ws, msgs);
  const fs::path plan = PlanDrawingPath(ws);
  {
    // Each block has its own session, so no file carries the shapes of an earlier step.
    DrawingSession session;
    Cad cad(&session, msgs);
    PlanDrawingInput in;
    in.width = 7.5;
    // The plan is copied out at once because the points, structure and bridge steps below are
    // copied from the same plan path.
    if (!DrawPlan(mxk, cad, msgs, in).saved || !Copy(plan, out / "plan.dxf")) return 1;
  }
  {
    DrawingSession session;
    // Stations 0 to 4900 every 200; the section drawing is saved to its own path, returned in
    // s.file.
    SectionDrawingResult s = DrawCrossSections(mxk, session, msgs, {"0", "4900", "200"});
    if (!s.saved || !Copy(s.file, out / "sections.dxf")) return 1;
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    StakeDrawingInput in;
    in.run = {100, 900, 20};
    in.offset = -3.75;
    in.labels = true;
    // The stake run is only drawn by RunStakeDrawing, so it is saved from the session here.
    if (!RunStakeDrawing(mxk, cad, msgs, in).drawn || !SaveFresh(session, out / "stake_run.dxf")) return 1;
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    std::vector<MeasuredPoint> points = {{"P1", 2856500, 438300, 101.5}, {"P2", 2856520, 438320, 102.25}};
    if (!PlotPoints(ws, cad, msgs, points).saved || !Copy(plan, out / "points.dxf")) return 1;
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    StructureFields f;
    f.station = "1250.5";
    f.leftLength = f.rightLength = "6", f.leftWingLength = f.rightWingLength = "4", f.width = "2";
    StructureComputation r = ComputeStructure(mxk, msgs, f);
    if (!r.points) return 1;
    // The label is the same station 1250.5 as f.station, written with the workspace's station
    // prefix.
    if (!DrawStructure(cad, ws, msgs, {r.centre, r.tangent, *r.points, FormatStation(1250.5, ws.StationPrefix), 90}) ||
        !Copy(plan, out / "structures.dxf")) {
      return 1;
    }
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    BridgeFields f;
    ApplyBridgeRecord("北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0", f);
    if (!RunBridgeBatch(mxk, msgs, f, &cad).saved || !Copy(plan, out / "bridge.dxf")) return 1;
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    ArcResult a = ConstructArc({"2856432.125", "438215.647", "2856532.125", "438315.647", "100", "50", "0"}, mxk, msgs);
    if (!a.ok) return 1;
    DrawArc(a.state, cad);
    if (!SaveFresh(session, out / "arc.dxf")) return 1;
  }
  {
    DrawingSession session;
    Cad cad(&session, msgs);
    auto g = ComputeCrossing({"2596.1252", "4578.2539", "349.581266", "99.5350545", "20", "30", "40", "50", "10", "40",
                              "30", false},
                             msgs);
    if (!g) return 1;
    cad.CadOpen();
    DrawCrossing(*g, cad);
    if (!SaveFresh(session, out / "crossing.dxf")) return 1;
  }
  return 0;
}
