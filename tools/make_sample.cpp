// Writes the parameter files of the bundled sample project (示例项目) into a
// folder, computing the alignment with the program's own element chaining.
// Usage: routestake-make-sample <folder>
#include <cstdio>
#include <filesystem>

#include "core/chain.h"
#include "core/mxk.h"
#include "core/tables.h"
#include "platform/text_file.h"

using namespace rs;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 1;
  }
  fs::path out = PathFromUtf8(argv[1]);
  fs::create_directories(out);
  // About 4.9 km: straights, spirals in and out of arcs turning both ways, and
  // one incomplete spiral between a 600 m and a 1500 m left-hand arc.
  std::vector<ElementSpec> specs = {
      {420, 0, 0},          {140, 0, 800},        {380, 800, 800},      {140, 800, 0},
      {520, 0, 0},          {120, 0, -600},       {450, -600, -600},    {100, -600, -1500},
      {300, -1500, -1500},  {150, -1500, 0},      {480, 0, 0},          {160, 0, 1000},
      {420, 1000, 1000},    {160, 1000, 0},       {960, 0, 0},
  };
  auto rows = ChainElements(0, 2856432.1250, 438215.6470, 52.183045, specs);
  std::vector<ProfilePoint> profile = {
      {0, 125.0, 0},        {650, 131.5, 12000},  {1500, 124.7, 8000},  {2300, 133.5, 15000},
      {3200, 128.1, 10000}, {3800, 133.5, 20000}, {4400, 130.5, 15000}, {4900, 132.0, 0},
  };
  // Widths: a widened right side through the first curve, a climbing lane on the left.
  std::vector<WidthRow> rightWidth = {
      {0, {3.75, 0.75, 1.5}},    {420, {3.75, 0.75, 1.5}},  {560, {4.25, 0.75, 1.5}},
      {940, {4.25, 0.75, 1.5}},  {1080, {3.75, 0.75, 1.5}}, {4900, {3.75, 0.75, 1.5}},
  };
  std::vector<WidthRow> leftWidth = {
      {0, {3.75, 0.75, 1.5}},    {2700, {3.75, 0.75, 1.5}}, {2800, {7.25, 0.75, 1.5}},
      {3900, {7.25, 0.75, 1.5}}, {4000, {3.75, 0.75, 1.5}}, {4900, {3.75, 0.75, 1.5}},
  };
  // Slopes in per cent: crown -2/-2/-4; superelevation through the curves.
  std::vector<SlopeRow> rightSlope = {
      {0, {-2, -2, -4}},    {420, {-2, -2, -4}},   {560, {-4, -4, -4}},  {940, {-4, -4, -4}},
      {1080, {-2, -2, -4}}, {1600, {-2, -2, -4}},  {1720, {3, 3, -4}},   {2570, {3, 3, -4}},
      {2720, {-2, -2, -4}}, {3200, {-2, -2, -4}},  {3360, {-3, -3, -4}}, {3940, {-3, -3, -4}},
      {4100, {-2, -2, -4}}, {4900, {-2, -2, -4}},
  };
  std::vector<SlopeRow> leftSlope = {
      {0, {-2, -2, -4}},    {420, {-2, -2, -4}},   {560, {4, 4, -4}},    {940, {4, 4, -4}},
      {1080, {-2, -2, -4}}, {1600, {-2, -2, -4}},  {1720, {-3, -3, -4}}, {2570, {-3, -3, -4}},
      {2720, {-2, -2, -4}}, {3200, {-2, -2, -4}},  {3360, {3, 3, -4}},   {3940, {3, 3, -4}},
      {4100, {-2, -2, -4}}, {4900, {-2, -2, -4}},
  };
  std::string error;
  bool ok = WriteAlignment(out / PathFromUtf8(kAlignmentFile), rows, &error) &&
            WriteProfile(out / PathFromUtf8(kProfileFile), profile, &error) &&
            WriteWidthRows(out / PathFromUtf8(kLeftWidthFile), leftWidth, &error) &&
            WriteWidthRows(out / PathFromUtf8(kRightWidthFile), rightWidth, &error) &&
            WriteSlopeRows(out / PathFromUtf8(kLeftSlopeFile), leftSlope, &error) &&
            WriteSlopeRows(out / PathFromUtf8(kRightSlopeFile), rightSlope, &error);
  if (!ok) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
