#pragma once
// The piers of a bridge (cap beams, bearing pads, pile groups) stand at the
// first pier's station plus whole spans measured along the route. The first
// and last pier stations are design stations ("#2" for a long chain's second
// pass): each is converted once to its continuous station, the piers are
// stepped in continuous distance, and every pier is named by its design
// station. Across a short chain the pier names jump by the chain; in a long
// chain's repeated stretch they carry "#2". Without station equations this is
// the plain run KQ, KQ + KJ, … up to KZ.
#include <optional>
#include <string>

#include "core/station_equation.h"

namespace rs {

class Messages;
class Mxk;

struct PierLine {
  StationEquation eq;
  double first = 0;  // continuous station of the first pier (KQ)
  double last = 0;   // continuous station of the last pier (KZ)
  double span = 0;   // KJ, metres along the route (negative runs downward)

  // Continuous station of pier i (0-based), without accumulated rounding.
  double Station(int i) const { return first + i * span; }
  // Whole spans from the first to the last pier: Int((last - first) / span),
  // guarded against binary noise.
  double Spans() const;
  // The design station text of a continuous station (FormatStation or
  // FormatStationSigned form, "#2" in a second pass).
  std::string Text(double continuous, std::string_view prefix, bool signedForm = false) const;
  // The continuous station of a pier station shown on a screen (its design
  // text, "#2" for a second pass), put on the pier it names when it lies
  // within a millimetre of one (the shown text is rounded). nullopt with the
  // refusal in *problem when it names no point.
  std::optional<double> ShownStation(const std::string& text, std::string_view prefix, std::string* problem) const;
};

// Loads the project's station equation and converts the first and last pier
// stations of the fields. nullopt after a message when the break file fails
// its check or a station names no point.
std::optional<PierLine> LoadPierLine(Mxk& mxk, Messages& msgs, const std::string& firstText,
                                     const std::string& lastText, double span);

}  // namespace rs
