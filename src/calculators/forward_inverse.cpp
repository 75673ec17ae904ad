/*
 * Forward and inverse coordinate computations on the input box texts; the inverse is done by Mxk
 * and read from its InverseRecord straight after the call.
 */
#include "calculators/forward_inverse.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"

namespace rs {

ForwardResult ForwardCoordinates(const ForwardInput& in) {
  // The azimuth in radians goes through its general text form and back, keeping only the digits
  // that form shows.
  const double alpha = TextToNumber(FormatGeneral(DmsToRadians(TextToNumber(in.azimuth))));
  const double d = TextToNumber(in.distance);
  return {FormatFixed(TextToNumber(in.x1) + d * std::cos(alpha), 4),
          FormatFixed(TextToNumber(in.y1) + d * std::sin(alpha), 4)};
}

InverseResult InverseCoordinates(const InverseInput& in, Mxk& mxk) {
  mxk.PointInverse(TextToNumber(in.x1), TextToNumber(in.y1), TextToNumber(in.x2), TextToNumber(in.y2));
  return {FormatFixed(mxk.InverseRecord.Cell(1), 4) + "m", mxk.InverseRecord.azimuthText};
}

}  // namespace rs
