// Throughput of the geometry core on the sample route.
//   build/bin/core_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "core/mxk.h"
#include "platform/messages.h"
#include "project/sample.h"
#include "project/workspace.h"

namespace {

using namespace rs;

struct SampleProject {
  std::filesystem::path root;
  Workspace ws;
  SilentMessages msgs;
  Mxk mxk{ws, msgs};
  SampleProject() {
    root = std::filesystem::temp_directory_path() / ("rs-bench-" + std::to_string(std::random_device{}()));
    ws.PrepareRoot(root);
    ws.CreateProject(kSampleProjectName, msgs);
    CopySampleInto(ws, nullptr);
    mxk.StakeCoordinates(0, 0, 0);
    mxk.DesignElevation(0);
  }
  ~SampleProject() { std::filesystem::remove_all(root); }
};

SampleProject& Sample() {
  static SampleProject p;
  return p;
}

void BM_ElementPointSpiral(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  const double s = static_cast<double>(state.range(0));
  for (auto _ : state) {
    m.ElementPoint(1000 + s, 7.5, 90, 1000, 1300, 2856432.125, 438215.647, 52.183045, 0, 800);
    benchmark::DoNotOptimize(m.StakeRecord.x);
  }
}
BENCHMARK(BM_ElementPointSpiral)->Arg(50)->Arg(150)->Arg(300);

// Stations spread over the whole route, every call going through the file's check.
void BM_StakeCoordinates(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  const double end = m.AlignmentEndStation;
  double station = 0;
  for (auto _ : state) {
    m.StakeCoordinates(station, 7.5, 90);
    benchmark::DoNotOptimize(m.StakeText[1].data());
    station += 13.7;
    if (station > end) station -= end;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StakeCoordinates);

void BM_InverseStation(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  std::vector<std::pair<double, double>> points;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> st(10, m.AlignmentEndStation - 10), off(-30, 30);
  for (int i = 0; i < 500; ++i) {
    m.StakeCoordinates(st(rng), off(rng), 90);
    points.push_back({m.StakeRecord.x, m.StakeRecord.y});
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = points[i++ % points.size()];
    m.InverseStation(p.first, p.second);
    benchmark::DoNotOptimize(m.StationRecord[0].data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InverseStation);

void BM_DesignElevation(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  double station = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.DesignElevation(station));
    station += 7.3;
    if (station > m.ProfileEndStation) station = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignElevation);

}  // namespace

BENCHMARK_MAIN();
