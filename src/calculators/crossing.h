#pragma once
// An at-grade crossing of two straight roads with four corner curves: the
// road edges, corner curve centres, tangent points and edge-line corner
// vertices (points 1 to 28), their drawing, and a staking workbook of the
// four corner curves.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "sheet/workbook.h"

namespace rs {

class Cad;
class Messages;
class Mxk;

inline constexpr const char* kCrossingWorkbook = "平交口逐桩坐标.xlsx";

struct CrossingInput {
  std::string x0, y0;          // crossing point of the two centre lines
  std::string theta;           // azimuth of the main road, D.MMSS
  std::string beta;            // clockwise angle from the main road to the side road, D.MMSS
  std::string r1, r2, r3, r4;  // corner radii A (front left), B (front right), C (rear right), D (rear left)
  std::string interval;        // staking interval along each corner curve
  std::string l1, l2;          // full widths of the main and the side road
  bool stakeTable = true;      // also write the staking workbook
};

struct SurveyPoint {
  double x = 0, y = 0;
};

// Coordinates, radii and the interval in metres.
struct CrossingGeometry {
  double theta = 0, beta = 0;    // main-road azimuth, side road's right angle from it; radians
  std::array<double, 4> radius{};  // R1..R4
  double interval = 0;
  std::array<SurveyPoint, 29> p{};  // points 1..28 (index 0 unused); 1..4 are the corner centres
};

// Steps up to the corner vertices; nullopt when a box is empty (reported).
std::optional<CrossingGeometry> ComputeCrossing(const CrossingInput& in, Messages& msgs);
// The crossing's lines, arcs and corner letters, after CadOpen.
void DrawCrossing(const CrossingGeometry& g, Cad& cad);
// The four corner curves staked at the interval.
Workbook CrossingStakeWorkbook(const CrossingGeometry& g, Mxk& mxk);

// The whole action: compute, draw, write the workbook at `workbook` (asking
// before replacing one) and report completion. False when it stopped early.
bool RunCrossing(const CrossingInput& in, Mxk& mxk, Cad& cad, const std::filesystem::path& workbook, Messages& msgs);

}  // namespace rs
