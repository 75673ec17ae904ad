// Writes the parameter files of a generated route of N km (20 unless --km is
// given; and optionally a file of measured points near it) for measuring the
// batch commands and drawings at network scale. The pattern turns a little
// left per kilometre, so long routes wind round in circles of about 8 km
// radius; --meander mirrors every other kilometre, and the route runs on
// without passing the same place twice.
// Usage: stakeout-make-route [--km N] [--meander] PARAM_FOLDER [POINT_FILE COUNT]
#include <algorithm>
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
  int km = 20;
  bool meander = false;
  for (;;) {
    if (argc >= 3 && std::string(argv[1]) == "--km") {
      km = std::atoi(argv[2]);
      argv[2] = argv[0];
      argv += 2;
      argc -= 2;
    } else if (argc >= 2 && std::string(argv[1]) == "--meander") {
      meander = true;
      argv[1] = argv[0];
      argv += 1;
      argc -= 1;
    } else {
      break;
    }
  }
  // An option it does not know is not a folder name.
  const bool option = argc >= 2 && argv[1][0] == '-';
  if ((argc != 2 && argc != 4) || option || km < 1 || km > 100000) {
    std::fprintf(stderr, "usage: %s [--km N] [--meander] PARAM_FOLDER [POINT_FILE COUNT]\n", argv[0]);
    return 1;
  }
  const int length = km * 1000;
  const fs::path out = PathFromUtf8(argv[1]);
  fs::create_directories(out);
  // A 1 km pattern of straights, spirals and arcs turning both ways, once per kilometre.
  std::vector<ElementSpec> pattern = {{200, 0, 0},      {80, 0, 900},    {150, 900, 900},    {80, 900, 0},
                                      {100, 0, 0},      {70, 0, -700},   {150, -700, -700},  {70, -700, -1800},
                                      {60, -1800, -1800}, {40, -1800, 0}};
  std::vector<ElementSpec> specs;
  for (int i = 0; i < km; ++i)
    for (ElementSpec e : pattern) {
      if (meander && i % 2 == 1) e.r1 = -e.r1, e.r2 = -e.r2;
      specs.push_back(e);
    }
  const auto rows = ChainElements(0, 3200000.0, 500000.0, 45.0, specs);
  std::vector<ProfilePoint> profile;
  for (int k = 0; k <= length; k += 800)
    profile.push_back({static_cast<double>(k), 120.0 + 6 * ((k / 800) % 3), (k == 0 || k == length) ? 0.0 : 12000.0});
  if (profile.back().station != length) profile.push_back({static_cast<double>(length), 125, 0});
  std::vector<WidthRow> widths;
  std::vector<SlopeRow> slopes;
  for (int k = 0; k <= length; k += 500) {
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
    std::uniform_real_distribution<double> station(0, length), offset(-30, 30), z(110, 140);
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const double k = station(gen);
      // Last element starting at or before k (the rows are chained, in order).
      auto it = std::upper_bound(rows.begin(), rows.end(), k, [](double s, const LineElement& r) { return s < r.k0; });
      const LineElement* e = it == rows.begin() ? &rows.front() : &*(it - 1);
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
