// Writes a plan drawing of the sample project to which a structure, a bridge
// with pile caps, pads and piles were added one after the other, each saved
// into the plan drawing as the screens do; check_plan_ezdxf.py reads it back.
#include <cstdio>
#include <unistd.h>

#include <filesystem>

#include "core/formats.h"
#include "core/mxk.h"
#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "project/workspace.h"
#include "structures/bearing.h"
#include "structures/bridge.h"
#include "structures/structure.h"

// Returns 0 only when every step succeeds and 1 otherwise; a failed step sets status but the later
// steps still run.
int main(int argc, char** argv) {
  using namespace rs;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.dxf\n", argv[0]);
    return 2;
  }
  // The process id keeps concurrent runs from sharing one workspace root, which is deleted again
  // before returning.
  const auto root = std::filesystem::temp_directory_path() / ("rs-plan-sample-" + std::to_string(::getpid()));
  Workspace ws;
  RecordingMessages msgs;
  ws.PrepareRoot(root);
  ws.CreateProject(kSampleProjectName, msgs);
  ws.SelectProject(kSampleProjectName, msgs);
  // The project must already exist and be selected, because the sample files are copied into the
  // current project.
  CopySampleInto(ws, nullptr);
  Mxk mxk(ws, msgs);
  DrawingSession session;
  Cad cad(&session, msgs);
  int status = 0;

  // The plan drawing as it stood before: a centre line, a station label, a circle.
  cad.CadOpen();
  cad.CadUseLayer(1);
  // Text and circle below take the two coordinates in the opposite order to this list, so both sit
  // on the polyline's first vertex.
  cad.CadPolyline({438215.647, 2856432.125, 438547.9988, 2856688.9173});
  cad.CadUseLayer(3);
  cad.CadUseTextStyle(1);
  cad.CadText("K0+000", 2856432.125, 438215.647, 0.9, 4);
  cad.CadCircle(2856432.125, 438215.647, 1);
  // Saving here gives the plan drawing that each later step adds to.
  if (!cad.SaveDrawingAs(PlanDrawingPath(ws))) status = 1;

  StructureFields s;
  s.station = "1250.5";
  s.crossingAngle = "75.3";
  s.leftLength = s.rightLength = "6", s.leftWingLength = s.rightWingLength = "4", s.width = "2";
  auto sr = ComputeStructure(mxk, msgs, s);
  if (!sr.points) status = 1;
  msgs.Script(MsgAnswer::Ok);
  // Drawing needs the computed points, so it is skipped when computation fails.
  if (sr.points && !DrawStructure(cad, ws, msgs, {sr.centre, sr.tangent, *sr.points, FormatStation(1250.5, "K"), 75.3}))
    status = 1;

  BridgeFields b;
  b.bridgeName = "示例桥", b.firstPierStation = "1700", b.lastPierStation = "1790", b.span = "30", b.firstSerial = "1";
  b.capInnerOffset = "1", b.capLength = "5", b.capWidth = "2", b.columnAngle = "90", b.columnInnerOffset = "1.5",
  b.columnSpacing = "4", b.columnDiameter = "1.2";
  b.pileCaps = true;
  b.pileCapAxisAngle = b.pileCapLeftEndAngle = b.pileCapRightEndAngle = "90", b.pileCapInnerOffset = "0.5",
  b.pileCapLength = "6", b.pileCapWidth = "3";
  msgs.Script(MsgAnswer::Ok);
  if (!RunBridgeBatch(mxk, msgs, b, &cad).saved) status = 1;

  BearingFields p;
  // Bridge name and pier range match the bridge above, so pads and piles go to the same piers,
  // three 30 m gaps from 1700 to 1790.
  p.bridgeName = "示例桥", p.firstPierStation = "1700", p.lastPierStation = "1790", p.pierSpacing = "30",
  p.firstSerial = "1";
  // Lists are separated by semicolons: two pads, each 0.6 off the axis.
  p.padOffsets = "1.5;4.5", p.padAxisOffsets = "0.6;0.6", p.padWidth = "0.5", p.padLength = "0.4", p.pileOffsets = "2",
  p.pileAxisOffsets = "1.5", p.pileDiameter = "1.2";
  msgs.Script(MsgAnswer::Ok);
  if (!DrawBearings(mxk, cad, msgs, p, true, true).saved) status = 1;

  std::error_code ec;
  // The error code turns a failed copy into status 1 instead of an exception.
  std::filesystem::copy_file(PlanDrawingPath(ws), argv[1], std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) status = 1;
  for (const Message& m : msgs.shown) std::printf("%s\n", m.text.c_str());
  // Cleanup errors are ignored; status already holds the result.
  std::filesystem::remove_all(root, ec);
  return status;
}
