// Writes the plan and the cross-section drawing of the sample project into a
// new project root given on the command line and prints the two file paths.
#include <cstdio>

#include "core/mxk.h"
#include "drawing/cad.h"
#include "plan/plan_drawing.h"
#include "plan/section_drawing.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/sample.h"
#include "project/workspace.h"

int main(int argc, char** argv) {
  using namespace rs;
  if (argc != 2) {
    std::fprintf(stderr, "usage: plan_write_sample ROOT\n");
    return 2;
  }
  StderrMessages msgs(true);
  Workspace ws;
  ws.PrepareRoot(PathFromUtf8(argv[1]));
  // A fresh root: the project is new, so both files are written without a question.
  if (!ws.CreateProject(kSampleProjectName, msgs) || !ws.SelectProject(kSampleProjectName, msgs)) return 1;
  std::string error;
  if (!CopySampleInto(ws, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Mxk mxk(ws, msgs);
  DrawingSession session;
  Cad cad(&session, msgs);
  PlanDrawingInput plan;
  plan.width = 12.5;
  PlanDrawingResult p = DrawPlan(mxk, cad, msgs, plan);
  SectionDrawingResult s = DrawCrossSections(mxk, session, msgs, {"0", "4900", "200"});
  if (!p.saved || !s.saved) return 1;
  std::printf("%s\n%s\n", PathToUtf8(p.file).c_str(), PathToUtf8(s.file).c_str());
  return 0;
}
