/*
 * Per-metre and total steel weights from box texts, each to 3 decimals; the I-beam names and
 * weights are two comma-separated tables matched by position.
 */
#include "calculators/steel_weight.h"

#include "core/formats.h"
#include "core/tables.h"

namespace rs {

namespace {
// The model names and their kg/m, position by position: the theoretical weights
// of the hot-rolled I-beam table of GB/T 706 (section area from h, b, d, t, r, r1
// times 7.85 g/cm³). 工12.6 is the 126 mm section, 14.223 kg/m.
constexpr const char* kModels =
    "工10,工12.6,工14,工16,工18,工20a,工20b,工22a,工22b,工25a,工25b,工28a,工28b,工32a,工32b,工32c,工36a,工36b,"
    "工36c,工40a,工40b,工40c,工45a,工45b,工45c,工50a,工50b,工50c,工56a,工56b,工56c,工63a,工63b,工63c";
constexpr const char* kWeights =
    "11.261,14.223,16.890,20.513,24.143,27.929,31.069,33.070,36.524,38.105,42.030,43.492,47.888,52.717,57.741,"
    "62.765,60.037,65.689,71.341,67.598,73.878,80.158,80.420,87.485,94.550,93.654,101.504,109.354,106.316,"
    "115.108,123.900,121.407,131.298,141.189";
}  // namespace

std::optional<std::string> RoundBarWeight(std::string_view diameter) {
  if (diameter.empty()) return std::nullopt;
  const double d = TextToNumber(diameter);
  // 0.006165376 is π/4 × 0.00785 (kg per metre for each mm² of section), so d = 20 mm gives 2.466
  // kg/m.
  return FormatFixed(0.006165376 * d * d, 3);
}

std::string PipeProblem(std::string_view diameter, std::string_view wall) {
  if (diameter.empty() || wall.empty()) return {};
  const double d = TextToNumber(diameter), t = TextToNumber(wall);
  // Written as !(x > 0) so a value that is not a number is refused too; a wall of exactly half the
  // diameter passes, giving a solid bar.
  if (!(d > 0)) return "圆管“直径(mm)”必须大于0！";
  if (!(t > 0)) return "圆管“壁厚(mm)”必须大于0！";
  if (t > d / 2) return "圆管“壁厚(mm)”不能大于直径的一半！";
  return {};
}

std::optional<std::string> PipeWeight(std::string_view diameter, std::string_view wall) {
  if (diameter.empty() || wall.empty()) return std::nullopt;
  if (std::string problem = PipeProblem(diameter, wall); !problem.empty()) return problem;
  const double d = TextToNumber(diameter), t = TextToNumber(wall);
  // The ring area π·t·(D − t) times 0.00785: D = 100 and t = 5 give 11.714 kg/m.
  return FormatFixed(0.024661502 * t * (d - t), 3);
}

std::optional<std::string> TotalWeight(std::string_view bundles, std::string_view pieces, std::string_view length,
                                       std::string_view perMetre) {
  if (bundles.empty() || pieces.empty() || length.empty() || perMetre.empty()) return std::nullopt;
  // Dividing by 1000 turns kilograms into tonnes: 2 × 10 × 12 m × 2.466 kg/m = 591.84 kg gives
  // 0.592.
  return FormatFixed(
      TextToNumber(bundles) * TextToNumber(pieces) * TextToNumber(length) * TextToNumber(perMetre) / 1000.0, 3);
}

std::vector<std::string> IBeamModels() { return SplitFields(kModels); }

std::string IBeamWeight(int index) {
  // Splits the table on every call; a negative or too large index gives an empty text.
  const auto weights = SplitFields(kWeights);
  return index >= 0 && index < static_cast<int>(weights.size()) ? weights[static_cast<size_t>(index)] : std::string();
}

}  // namespace rs
