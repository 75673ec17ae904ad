#pragma once
// Chaining line elements: each element starts where the previous one ends,
// with its end tangent and end radius, as the alignment editor completes a table.
#include <vector>

#include "core/tables.h"

namespace rs {

struct ElementSpec {
  double length = 0;  // metres
  double r1 = 0;      // start radius, metres (right +, left -, 0 straight)
  double r2 = 0;      // end radius, metres
};

// The start of the element that follows `prev`: its end station, end point and
// end tangent (D.MMSS to 0.01"), with X and Y rounded to 4 decimals as saved.
LineElement NextElementStart(const LineElement& prev);

// Builds a contiguous table from a start station, point (metres) and azimuth
// (D.MMSS) and element specs.
std::vector<LineElement> ChainElements(double k0, double x0, double y0, double azimuthDms,
                                       const std::vector<ElementSpec>& specs);

}  // namespace rs
