// Reading and writing large DXF files, against a plain loop over the same bytes.
//
//   dxf_bench write FILE MB    writes a plan-like drawing of about MB megabytes
//   dxf_bench read FILE        reads it as the program does (every record kept)
//   dxf_bench scan FILE        the plain loop: splits the file into groups and
//                              parses every code, nothing kept
// Each prints the seconds it took; bench/dxf_read.sh runs them under
// /usr/bin/time -v for the peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing/drawing.h"
#include "drawing/dxf.h"
#include "platform/text_file.h"

namespace {

using namespace rs;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Lines, arcs, polylines through 20 points and station texts along a long route.
Drawing PlanLike(double megabytes) {
  Drawing d;
  d.EnsureLayer("道路中心线").color = 7;
  d.EnsureLayer("桩号标注").color = 3;
  d.EnsureTextStyle("桩号标注");
  const size_t target = static_cast<size_t>(megabytes * 1e6);
  size_t estimate = 0;
  for (int k = 0; estimate < target; ++k) {
    const double x = 438215.647 + k * 1.25, y = 2856432.125 + k * 0.75;
    d.currentLayer = "道路中心线";
    d.AddLine(d.modelSpace, {x, y, 0}, {x + 1.25, y + 0.75, 0});
    d.AddArc(d.modelSpace, {x, y + 50, 0}, 50.125, 0.1, 0.2);
    std::vector<PolyVertex> v;
    for (int i = 0; i < 20; ++i) v.push_back({x + i * 0.0625, y + i * 0.0375, 0});
    d.AddPolyline(d.modelSpace, v);
    d.currentLayer = "桩号标注";
    d.currentTextStyle = "桩号标注";
    d.AddText(d.modelSpace, "K" + std::to_string(k / 1000) + "+" + std::to_string(k % 1000) + " 桩", {x, y, 0}, 4,
              0.5, kAlignBottomCenter);
    estimate += 1300;
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dxf_bench write FILE MB | read FILE | scan FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const auto path = PathFromUtf8(argv[2]);
  if (mode == "write" && argc == 4) {
    Drawing d = PlanLike(std::atof(argv[3]));
    auto t = Clock::now();
    std::string error;
    if (!SaveDxf(d, path, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("write %.3f s, %zu entities\n", Since(t), d.modelSpace.size());
    return 0;
  }
  if (mode == "read") {
    auto t = Clock::now();
    DxfReadReport report;
    std::optional<Drawing> d = LoadDxf(path, &report);
    if (!d) {
      std::fprintf(stderr, "%s\n", report.error.c_str());
      return 1;
    }
    std::printf("read %.3f s, %zu entities\n", Since(t), d->modelSpace.size());
    return 0;
  }
  if (mode == "scan") {
    auto t = Clock::now();
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return 1;
    // Group codes parsed, values passed over: the least any reader must do.
    size_t groups = 0, pos = 0;
    long long codes = 0;
    const std::string& b = *bytes;
    while (pos < b.size()) {
      size_t nl = b.find('\n', pos);
      if (nl == std::string::npos) break;
      codes += std::atoi(b.c_str() + pos);
      pos = b.find('\n', nl + 1);
      if (pos == std::string::npos) break;
      ++pos;
      ++groups;
    }
    std::printf("scan %.3f s, %zu groups (%lld)\n", Since(t), groups, codes);
    return 0;
  }
  return 2;
}
