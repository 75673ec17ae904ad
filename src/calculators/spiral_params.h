#pragma once
// Clothoid parameter relations (A² = R·L) for complete, incomplete and
// egg-shaped spirals. Each function takes the texts of its input boxes and
// returns the texts of its result boxes; an invalid input is answered inside
// the result text, never by a message.
#include <string>
#include <string_view>

namespace rs {

// Complete spirals (from infinite radius).
std::string CompleteSpiralParameter(std::string_view radius, std::string_view length);  // A = √(Lo·R), "0.000000"
std::string CompleteSpiralRadius(std::string_view parameter, std::string_view length);  // R = A²/Lo, "0.00000"
std::string CompleteSpiralLength(std::string_view parameter, std::string_view radius);  // Lo = A²/R, "0.0000"

// An incomplete spiral of length Ls between radii R1 and R2.
struct IncompleteSpiralInput {
  std::string r1, r2, ls;
};
struct IncompleteSpiralResult {
  std::string a;   // parameter A, "0.0000"
  std::string lo;  // complete length from infinite radius to R1, "0.0000"
};
IncompleteSpiralResult IncompleteSpiral(const IncompleteSpiralInput& in);

// One spiral of an egg-shaped curve next to an arc of radius R: the radius at
// its far end when tighter (smaller) or flatter (larger) than the arc.
struct EggSpiralInput {
  std::string r, a, l;
};
struct EggSpiralResult {
  std::string smaller;
  std::string larger;
};
EggSpiralResult EggSpiralRadii(const EggSpiralInput& in);

}  // namespace rs
