// Foot-point solver throughput on generated routes of 10, 100 and 1000 km,
// against a plain loop that solves every element for every point.
//   build/bin/inverse_bench
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "core/chain.h"
#include "core/inverse.h"

namespace {

using namespace rs;

// The 1 km pattern of the generated test routes (straights, spirals and arcs
// turning both ways), mirrored every other kilometre as `stakeout-make-route
// --meander` does, so that the route never passes the same place twice.
std::vector<LineElement> Route(int km) {
  const std::vector<ElementSpec> pattern = {{200, 0, 0},        {80, 0, 900},     {150, 900, 900},
                                            {80, 900, 0},       {100, 0, 0},      {70, 0, -700},
                                            {150, -700, -700},  {70, -700, -1800}, {60, -1800, -1800},
                                            {40, -1800, 0}};
  std::vector<ElementSpec> specs;
  for (int i = 0; i < km; ++i)
    for (ElementSpec e : pattern) {
      if (i % 2 == 1) e.r1 = -e.r1, e.r2 = -e.r2;
      specs.push_back(e);
    }
  return ChainElements(0, 3200000.0, 500000.0, 45.0, specs);
}

struct Fixture {
  std::vector<LineElement> rows;
  std::unique_ptr<FootPointSolver> solver;
  std::vector<std::pair<double, double>> points;  // up to 30 m either side of random stations
};

Fixture& RouteOf(int km) {
  static std::map<int, Fixture> cache;
  Fixture& f = cache[km];
  if (!f.solver) {
    f.rows = Route(km);
    f.solver = std::make_unique<FootPointSolver>(f.rows);
    std::mt19937 gen(20240501);
    std::uniform_int_distribution<size_t> element(0, f.rows.size() - 1);
    std::uniform_real_distribution<double> unit(0, 1), offset(-30, 30);
    for (int i = 0; i < 10000; ++i) {
      const size_t e = element(gen);
      const auto c = f.solver->Evaluate(e, (f.rows[e].k1 - f.rows[e].k0) * unit(gen));
      const double d = offset(gen);
      f.points.push_back({c.x - d * std::sin(c.theta), c.y + d * std::cos(c.theta)});
    }
  }
  return f;
}

// The nearest foot through the grid.
void BM_FootPointNearest(benchmark::State& state) {
  Fixture& f = RouteOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = f.points[i++ % f.points.size()];
    auto r = f.solver->FindNearest(p.first, p.second, [](FootPoint&) { return true; });
    benchmark::DoNotOptimize(r.foot.station);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FootPointNearest)->Arg(10)->Arg(100)->Arg(1000);

// The same answer by solving every element: what the grid saves.
void BM_FootPointEveryElement(benchmark::State& state) {
  Fixture& f = RouteOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  std::vector<FootPoint> feet;
  for (auto _ : state) {
    const auto& p = f.points[i++ % f.points.size()];
    feet.clear();
    for (size_t e = 0; e < f.rows.size(); ++e) f.solver->ElementFeet(e, p.first, p.second, feet);
    benchmark::DoNotOptimize(feet.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FootPointEveryElement)->Arg(10)->Arg(100)->Arg(1000);

// Preparing the geometry and the grid, once per table version.
void BM_FootPointBuild(benchmark::State& state) {
  const auto rows = Route(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FootPointSolver solver(rows);
    benchmark::DoNotOptimize(solver.Size());
  }
}
BENCHMARK(BM_FootPointBuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
