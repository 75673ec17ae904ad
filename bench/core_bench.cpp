// Throughput of the geometry core on the sample route.
//   build/bin/core_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/chain.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "platform/messages.h"
#include "project/sample.h"
#include "project/workspace.h"

namespace {

using namespace rs;

// Creates a fresh workspace in a temporary folder, creates the sample project in it and copies the
// sample files in. It then makes a first stake call and a first elevation call, so these run
// before any timed loop. The destructor deletes the whole folder.
struct SampleProject {
  std::filesystem::path root;
  Workspace ws;
  SilentMessages msgs;
  // Declared after ws and msgs on purpose: members are built in declaration order, so both already
  // exist when mxk takes references to them.
  Mxk mxk{ws, msgs};
  SampleProject() {
    // A random number in the folder name keeps two benchmark runs at the same time from sharing a
    // workspace.
    root = std::filesystem::temp_directory_path() / ("rs-bench-" + std::to_string(std::random_device{}()));
    ws.PrepareRoot(root);
    ws.CreateProject(kSampleProjectName, msgs);
    CopySampleInto(ws, nullptr);
    mxk.StakeCoordinates(0, 0, 0);
    mxk.DesignElevation(0);
  }
  ~SampleProject() { std::filesystem::remove_all(root); }
};

// A function-local static: the project is built on the first call and then shared by every
// benchmark in the process.
SampleProject& Sample() {
  static SampleProject p;
  return p;
}

// The three arguments put the station 50, 150 and 300 past 1000, the last one equal to the 1300
// passed next. Going by its name, this times one element point at three distances along a spiral.
void BM_ElementPointSpiral(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  const double s = static_cast<double>(state.range(0));
  for (auto _ : state) {
    m.ElementPoint(1000 + s, 7.5, 90, 1000, 1300, 2856432.125, 438215.647, 52.183045, 0, 800);
    // Reading StakeRecord.x through DoNotOptimize keeps the compiler from dropping the call as
    // dead.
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
    // A step of 13.7 walks the whole route instead of a few fixed stations. Subtracting the end
    // wraps it back: with an end of 1000, 995.9 + 13.7 = 1009.6 becomes 9.6.
    station += 13.7;
    if (station > end) station -= end;
  }
  // One item per iteration, so the reported rate is stations per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StakeCoordinates);

void BM_InverseStation(benchmark::State& state) {
  Mxk& m = Sample().mxk;
  std::vector<std::pair<double, double>> points;
  std::mt19937 rng(7);
  // The fixed seed 7 gives the same points on every run. The 10 m margin keeps stations off the
  // ends of the route.
  std::uniform_real_distribution<double> st(10, m.AlignmentEndStation - 10), off(-30, 30);
  for (int i = 0; i < 500; ++i) {
    // The 500 test points are staked before timing, so the loop measures only the inverse.
    m.StakeCoordinates(st(rng), off(rng), 90);
    points.push_back({m.StakeRecord.x, m.StakeRecord.y});
  }
  size_t i = 0;
  for (auto _ : state) {
    // Cycles through the 500 points with the modulo.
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
    // Resets to 0 at the end of the profile instead of wrapping, so every station stays inside the
    // profile.
    if (station > m.ProfileEndStation) station = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignElevation);

}  // namespace

// The check of an alignment file of N elements (spiral, arc, spiral, straight
// repeated), against a plain loop that only splits the lines and reads the
// numbers: the difference is what the check of continuity costs per load.
std::string ChainedAlignmentText(int elements) {
  std::vector<ElementSpec> specs;
  for (int i = 0; i < elements; ++i) {
    // The radius flips every four elements: i = 0..3 use -600 and i = 4..7 use 800, so the curves
    // turn one way and then the other.
    const double r = (i / 4) % 2 ? 800.0 : -600.0;
    switch (i % 4) {
      // Each group of four is a 120 m transition from 0 to r, a 300 m arc of r, a 120 m transition
      // back to 0 and a 400 m straight.
      case 0: specs.push_back({120, 0, r}); break;
      case 1: specs.push_back({300, r, r}); break;
      case 2: specs.push_back({120, r, 0}); break;
      default: specs.push_back({400, 0, 0}); break;
    }
  }
  std::string text;
  // Chaining from station 0 gives rows whose ends meet. Each line ends in CRLF.
  for (const auto& e : ChainElements(0, 2856432.125, 438215.647, 52.183045, specs)) text += AlignmentLine(e) + "\r\n";
  return text;
}

void BM_CheckAlignmentTable(benchmark::State& state) {
  const std::string text = ChainedAlignmentText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TableRows t = ParseTable(TableKind::Alignment, text, "平曲线参数.txt");
    // Chained rows should pass with no findings, so any warning or error stops the benchmark
    // instead of timing a failed check.
    if (!t.report.warnings.empty() || !t.report.ok()) state.SkipWithError("unexpected findings");
    benchmark::DoNotOptimize(t.rows.data());
  }
  // Items are iterations times rows, so the rate is rows per second and the three sizes can be
  // compared.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckAlignmentTable)->Arg(100)->Arg(1000)->Arg(10000);

// The reading the geometry core does: typed rows and each element's derived values.
void BM_ParseAlignment(benchmark::State& state) {
  const std::string text = ChainedAlignmentText(static_cast<int>(state.range(0)));
  // Declared outside the loop, so the geometry vector's storage is reused on each parse.
  std::vector<ElementGeometry> geometry;
  for (auto _ : state) {
    TableReport report;
    auto rows = ParseAlignment(text, "平曲线参数.txt", report, &geometry);
    if (!report.warnings.empty() || !report.ok()) state.SkipWithError("unexpected findings");
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseAlignment)->Arg(100)->Arg(1000)->Arg(10000);

void BM_PlainNumberLoop(benchmark::State& state) {
  const std::string text = ChainedAlignmentText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> numbers;
    const char* p = text.c_str();
    char* end;
    while (*p) {
      numbers.push_back(std::strtod(p, &end));
      // Steps past one separator after each number. When strtod reads nothing, end equals p and
      // this still moves forward one character, so the loop cannot stall. A zero is pushed in that
      // case.
      p = *end ? end + 1 : end;
      while (*p == '\r' || *p == '\n') ++p;
    }
    benchmark::DoNotOptimize(numbers.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainNumberLoop)->Arg(100)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
