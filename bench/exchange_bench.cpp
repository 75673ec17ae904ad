// LandXML import and export of a long route, against the bare work they
// cannot avoid: parsing the XML, and evaluating every element's end.
//   build/bin/exchange_bench
//   /usr/bin/time -v build/bin/exchange_bench --benchmark_filter=Import/400   (peak memory)
#include <benchmark/benchmark.h>

#include "core/chain.h"
#include "core/mxk.h"
#include "core/xml_tree.h"
#include "exchange/landxml.h"

namespace {

using namespace rs;

// `km` kilometres of straight–spiral–arc–spiral, turning right and left in turn.
std::vector<LineElement> Route(int km) {
  std::vector<ElementSpec> specs;
  for (int i = 0; i < km; ++i) {
    const double r = (i % 2 ? -1 : 1) * (600 + 50 * (i % 7));
    specs.push_back({300, 0, 0});
    specs.push_back({100, 0, r});
    specs.push_back({500, r, r});
    specs.push_back({100, r, 0});
  }
  return ChainElements(0, 3000000, 500000, 45.3015, specs);
}

std::vector<ProfilePoint> Profile(int km) {
  std::vector<ProfilePoint> p;
  for (int i = 0; i <= 2 * km; ++i)
    p.push_back({i * 500.0, 100 + (i % 2 ? 6.0 : 0.0), (i == 0 || i == 2 * km) ? 0.0 : 8000.0});
  return p;
}

void BM_Export(benchmark::State& state) {
  const int km = static_cast<int>(state.range(0));
  auto el = Route(km);
  auto pr = Profile(km);
  std::string error;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = LandXmlText("bench", el, pr, {}, &error);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(el.size()));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Export)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// The floor of the export: one end evaluation per element.
void BM_ExportFloorEndsOnly(benchmark::State& state) {
  auto el = Route(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& e : el) sum += ComputeElementPoint(e, e.k1, 0, 90).centreX;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(el.size()));
}
BENCHMARK(BM_ExportFloorEndsOnly)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  const int km = static_cast<int>(state.range(0));
  auto el = Route(km);
  std::string error;
  const std::string text = LandXmlText("bench", el, Profile(km), {}, &error);
  for (auto _ : state) {
    LandXmlRoute r = ReadLandXmlRoute(text, "bench.xml", {});
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.elements.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(el.size()));
}
BENCHMARK(BM_Import)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

// The floor of the import: parse the XML and evaluate each element's end.
void BM_ImportFloorParseAndEnds(benchmark::State& state) {
  const int km = static_cast<int>(state.range(0));
  auto el = Route(km);
  std::string error;
  const std::string text = LandXmlText("bench", el, Profile(km), {}, &error);
  for (auto _ : state) {
    XmlDocument doc = ParseXml(text);
    double sum = 0;
    for (const auto& e : el) sum += ComputeElementPoint(e, e.k1, 0, 90).centreX;
    benchmark::DoNotOptimize(doc.root.get());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(el.size()));
}
BENCHMARK(BM_ImportFloorParseAndEnds)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
