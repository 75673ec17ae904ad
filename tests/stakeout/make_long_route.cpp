// Writes the parameter files of a 20 km route (and optionally a file of
// measured points near it) for measuring the batch commands.
// Usage: stakeout-make-route PARAM_FOLDER [POINT_FILE COUNT]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/chain.h"
#include "core/formats.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "platform/text_file.h"

using namespace rs;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: %s PARAM_FOLDER [POINT_FILE COUNT]\n", argv[0]);
    return 1;
  }
  const fs::path out = PathFromUtf8(argv[1]);
  fs::create_directories(out);
  // 20 km: a 1 km pattern of straights, spirals and arcs turning both ways, twenty times.
  std::vector<ElementSpec> pattern = {{200, 0, 0},      {80, 0, 900},    {150, 900, 900},    {80, 900, 0},
                                      {100, 0, 0},      {70, 0, -700},   {150, -700, -700},  {70, -700, -1800},
                                      {60, -1800, -1800}, {40, -1800, 0}};
  std::vector<ElementSpec> specs;
  for (int i = 0; i < 20; ++i) specs.insert(specs.end(), pattern.begin(), pattern.end());
  const auto rows = ChainElements(0, 3200000.0, 500000.0, 45.0, specs);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= 20000; k += 800)
    profile.push_back({static_cast<double>(k), 120.0 + 6 * ((k / 800) % 3), (k == 0 || k == 20000) ? 0.0 : 12000.0});
  if (profile.back().station != 20000) profile.push_back({20000, 125, 0});
  std::vector<WidthRow> widths;
  std::vector<SlopeRow> slopes;
  for (int k = 0; k <= 20000; k += 500) {
    const bool wide = (k / 500) % 4 == 1;
    widths.push_back({static_cast<double>(k), {wide ? 7.25 : 3.75, 0.75, 1.5}});
    slopes.push_back({static_cast<double>(k), {(k / 500) % 3 == 2 ? 3.0 : -2.0, -2, -4}});
  }
  std::string error;
  bool ok = WriteAlignment(out / PathFromUtf8(kAlignmentFile), rows, &error) &&
            WriteProfile(out / PathFromUtf8(kProfileFile), profile, &error) &&
            WriteWidthRows(out / PathFromUtf8(kLeftWidthFile), widths, &error) &&
            WriteWidthRows(out / PathFromUtf8(kRightWidthFile), widths, &error) &&
            WriteSlopeRows(out / PathFromUtf8(kLeftSlopeFile), slopes, &error) &&
            WriteSlopeRows(out / PathFromUtf8(kRightSlopeFile), slopes, &error);
  if (ok && argc == 4) {
    // Points at random stations up to 30 m either side, as a data collector writes them: name, code, Y, X, Z.
    const int n = std::atoi(argv[3]);
    std::mt19937 gen(20240501);
    std::uniform_real_distribution<double> station(0, 20000), offset(-30, 30), z(110, 140);
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const double k = station(gen);
      const LineElement* e = &rows.front();
      for (const auto& r : rows)
        if (k >= r.k0 && k <= r.k1) e = &r;
      const ElementResult p = ComputeElementPoint(*e, k, offset(gen), 90);
      lines.push_back(std::to_string(i) + ",," + FormatFixed(p.stakeY, 4) + "," + FormatFixed(p.stakeX, 4) + "," +
                      FormatFixed(z(gen), 3));
    }
    ok = WriteTextLines(PathFromUtf8(argv[2]), lines, &error);
  }
  if (!ok) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
