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

int main(int argc, char** argv) {
  using namespace rs;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.dxf\n", argv[0]);
    return 2;
  }
  const auto root = std::filesystem::temp_directory_path() / ("rs-plan-sample-" + std::to_string(::getpid()));
  Workspace ws;
  RecordingMessages msgs;
  ws.PrepareRoot(root);
  ws.CreateProject(kSampleProjectName, msgs);
  ws.SelectProject(kSampleProjectName, msgs);
  CopySampleInto(ws, nullptr);
  Mxk mxk(ws, msgs);
  DrawingSession session;
  Cad cad(&session, msgs);
  int status = 0;

  // The plan drawing as it stood before: a centre line, a station label, a circle.
  cad.CadOpen();
  cad.CadUseLayer(1);
  cad.CadPolyline({438215.647, 2856432.125, 438547.9988, 2856688.9173});
  cad.CadUseLayer(3);
  cad.CadUseTextStyle(1);
  cad.CadText("K0+000", 2856432.125, 438215.647, 0.9, 4);
  cad.CadCircle(2856432.125, 438215.647, 1);
  if (!cad.SaveDrawingAs(PlanDrawingPath(ws))) status = 1;

  StructureFields s;
  s.pk = "1250.5";
  s.pj = "75.3";
  s.a1 = s.b1 = "6", s.c1 = s.d1 = "4", s.e1 = "2";
  auto sr = ComputeStructure(mxk, msgs, s);
  if (!sr.points) status = 1;
  msgs.Script(MsgAnswer::Ok);
  if (sr.points && !DrawStructure(cad, ws, msgs, {sr.centre, sr.tangent, *sr.points, FormatStation(1250.5, "K"), 75.3}))
    status = 1;

  BridgeFields b;
  b.km = "示例桥", b.kq = "1700", b.kz = "1790", b.kj = "30", b.kx = "1";
  b.a1 = "1", b.b1 = "5", b.c1 = "2", b.j4 = "90", b.a2 = "1.5", b.b2 = "4", b.c2 = "1.2";
  b.pileCaps = true;
  b.j5 = b.j6 = b.j7 = "90", b.a3 = "0.5", b.b3 = "6", b.c3 = "3";
  msgs.Script(MsgAnswer::Ok);
  if (!RunBridgeBatch(mxk, msgs, b, &cad).saved) status = 1;

  BearingFields p;
  p.km = "示例桥", p.kq = "1700", p.kz = "1790", p.kj = "30", p.kx = "1";
  p.a1 = "1.5;4.5", p.b1 = "0.6;0.6", p.c1 = "0.5", p.d1 = "0.4", p.a2 = "2", p.b2 = "1.5", p.d2 = "1.2";
  msgs.Script(MsgAnswer::Ok);
  if (!DrawBearings(mxk, cad, msgs, p, true, true).saved) status = 1;

  std::error_code ec;
  std::filesystem::copy_file(PlanDrawingPath(ws), argv[1], std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) status = 1;
  for (const Message& m : msgs.shown) std::printf("%s\n", m.text.c_str());
  std::filesystem::remove_all(root, ec);
  return status;
}
