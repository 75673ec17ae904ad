// The plan drawing and the cross-section drawing of a project.
#include <cstdio>

#include "cli/cli.h"
#include "drawing/cad.h"
#include "plan/plan_drawing.h"
#include "plan/section_drawing.h"
#include "platform/text_file.h"

namespace rs::cli {
namespace {

// A text height or width: a number not below 0.
double NonNegative(Context& c, const std::string& option, double fallback, const std::string& what) {
  auto v = c.TakeOption(option);
  if (!v) return fallback;
  double d = Context::Number(*v, what);
  if (d < 0) throw CliError{what + "不能为负数：" + *v};
  return d;
}

// The drawing session of this process: nothing is shown, the files are what counts.
int Plan(Context& c) {
  PlanDrawingInput in;
  in.width = NonNegative(c, "--width", 0, "单幅路宽");
  in.specialHeight = NonNegative(c, "--special-height", in.specialHeight, "特殊桩字高");
  in.kmHeight = NonNegative(c, "--km-height", in.kmHeight, "公里标字高");
  in.hundredHeight = NonNegative(c, "--hundred-height", in.hundredHeight, "百米桩字高");
  in.tenMetre = !c.TakeFlag("--no-ten");
  in.special = !c.TakeFlag("--no-special");
  in.table = !c.TakeFlag("--no-table");
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile});
  DrawingSession session;
  Cad cad(&session, c.msgs);
  TerminalProgress progress("平面图");
  PlanDrawingResult r = DrawPlan(c.mxk, cad, c.msgs, in, progress.Handle());
  progress.Done();
  if (!r.saved) return kExitError;
  std::printf("%s\n", PathToUtf8(r.file).c_str());
  return kExitOk;
}

int Sections(Context& c) {
  SectionDrawingInput in;
  auto from = c.TakeOption("--from"), to = c.TakeOption("--to"), step = c.TakeOption("--step");
  if (!from || !to || !step) throw CliError{"需要 --from、--to 和 --step"};
  in = {*from, *to, *step};
  in.fileOnly = true;  // nothing shows the drawing: it goes to the file as it is drawn
  c.NoMoreArguments();
  c.RequireProject({kProfileFile, kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile});
  // Ends as design stations (the typed texts unchanged when there is nothing to convert).
  const StationRun run = c.DesignRun({*from, *to, *step});
  if (!c.stations.Empty() || c.continuousInput) {
    in.from = DesignNumberText({run.from, run.fromSecond}, 6);
    in.to = DesignNumberText({run.to, run.toSecond}, 6);
  }
  DrawingSession session;
  const int shown = c.msgs.count;
  TerminalProgress progress("横断面图");
  SectionDrawingResult r = DrawCrossSections(c.mxk, session, c.msgs, in, progress.Handle());
  progress.Done();
  // A drawing that stopped without a message still says why.
  if (r.drawn && !r.completed && c.msgs.count == shown) std::fprintf(stderr, "%s\n", r.error.c_str());
  if (!r.saved) return r.drawn && !r.completed ? kExitOutOfRange : kExitError;
  std::printf("%s\n", PathToUtf8(r.file).c_str());
  return kExitOk;
}

const bool registered = [] {
  auto& m = Commands();
  m["plan"] = Plan;
  m["sections"] = Sections;
  return true;
}();

}  // namespace
}  // namespace rs::cli
