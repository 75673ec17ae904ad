#pragma once
// Subgrade stakes: the cross-section at one station, the stake batch at
// chosen offsets and the batch of section-change points.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/station_equation.h"
#include "core/point_files.h"
#include "core/station_run.h"

namespace rs {

// The section display of one station: texts of the labels of the sketch.
struct SectionView {
  std::string station;                       // PK
  std::string centre;                        // BZ4
  std::array<std::string, 3> leftEdges;      // BZ1..BZ3: outer edges of band 3, 2, 1
  std::array<std::string, 3> rightEdges;     // BZ5..BZ7: outer edges of band 1, 2, 3
  std::string leftSlope2, rightSlope2;       // BI1, BI2
  std::array<std::string, 3> leftWidths;     // BL1..BL3: band 3, 2, 1
  std::string leftTotal;                     // BL4
  std::array<std::string, 3> rightWidths;    // BL5..BL7: band 1, 2, 3
  std::string rightTotal;                    // BL8
  // Cross-fall of bands 1, 2, 3 on each side, per cent (rising outward is
  // positive), for the sketch.
  std::array<double, 3> leftSlopes{}, rightSlopes{};
};
// `station` is continuous; its label is the design station of `eq`.
SectionView ComputeSectionView(Mxk& mxk, double station, const StationEquation& eq = {});

// Inputs of both batches. An offset without a value is left out of the file.
struct SubgradeBatchInput {
  std::string from, to, step;  // field texts: empty start or end is refused
  double thickness = 0;  // metres
  // LZ4, LZ3, LZ2, LZ1, LZY, LY1, LY2, LY3, LY4 in screen order; metres,
  // left negative.
  std::array<std::optional<double>, 9> offsets;
  // When given, every point written is also collected here (point file of a
  // field instrument).
  std::vector<FieldPoint>* points = nullptr;
};

struct SubgradeBatchResult {
  bool written = false;
  std::filesystem::path file;
  int total = 0;
  int rows = 0;
  bool completed = false;
  bool cancelled = false;  // stopped on request; no file was written
  std::string error;
};

// A stop asked through `progress` ends either batch leaving no file.
// Centre and edge stakes at the chosen offsets ("路基批量…csv").
SubgradeBatchResult RunSubgradeBatch(Mxk& mxk, Messages& msgs, const SubgradeBatchInput& in,
                                     const Progress& progress = {});
// The seven section-change points of every station ("断面变化点批量…csv").
SubgradeBatchResult RunSectionPointsBatch(Mxk& mxk, Messages& msgs, const SubgradeBatchInput& in,
                                          const Progress& progress = {});

// The default offsets of the screen: -13, -12.25, -6, -1, -, -, -, 12.25, 13.
std::array<std::optional<double>, 9> DefaultSubgradeOffsets();

}  // namespace rs
