#pragma once
// Weights of steel sections: round bar, round pipe and hot-rolled I-beams per
// metre, and the total of a delivery. A result is nullopt when a box it needs
// is empty (the result box then keeps its text).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// kg/m of a round bar of diameter d (mm), 3 decimals.
std::optional<std::string> RoundBarWeight(std::string_view diameter);
// kg/m of a pipe of outside diameter D and wall t (mm), 3 decimals. A wall
// thicker than half the diameter (or a negative size) gives the message of
// PipeProblem instead.
std::optional<std::string> PipeWeight(std::string_view diameter, std::string_view wall);
// The message for a pipe that cannot exist; empty when it can (or a box is empty).
std::string PipeProblem(std::string_view diameter, std::string_view wall);
// Tonnes of bundles × pieces × length (m) × kg/m, 3 decimals.
std::optional<std::string> TotalWeight(std::string_view bundles, std::string_view pieces, std::string_view length,
                                       std::string_view perMetre);

// The I-beam models in list order ("工10" … "工63c").
std::vector<std::string> IBeamModels();
// The kg/m text of the model at that list position; empty outside the list.
std::string IBeamWeight(int index);

}  // namespace rs
