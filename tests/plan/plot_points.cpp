// Plots measured points into a project's plan drawing the way the inverse
// station screen does, answering yes to its questions.
// Usage: plan_plot_points ROOT PROJECT X,Y,Z ...
#include <cstdio>
#include <string>
#include <vector>

#include "drawing/cad.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"
#include "stakeout/point_plot.h"

int main(int argc, char** argv) {
  using namespace rs;
  if (argc < 4) {
    std::fprintf(stderr, "usage: plan_plot_points ROOT PROJECT X,Y,Z ...\n");
    return 2;
  }
  StderrMessages msgs(true);
  Workspace ws;
  ws.PrepareRoot(PathFromUtf8(argv[1]));
  if (!ws.SelectProject(argv[2], msgs)) return 1;
  std::vector<MeasuredPoint> points;
  for (int i = 3; i < argc; ++i) {
    MeasuredPoint p;
    p.name = "P" + std::to_string(i - 2);
    if (std::sscanf(argv[i], "%lf,%lf,%lf", &p.x, &p.y, &p.z) != 3) return 2;
    points.push_back(p);
  }
  DrawingSession session;
  Cad cad(&session, msgs);
  PointPlotResult r = PlotPoints(ws, cad, msgs, points);
  return r.saved ? 0 : 1;
}
