/*
 * Builds alignment element tables where each element begins at the previous one's computed end,
 * with the point and tangent rounded as the table stores them; ChainElements goes through the
 * specs in order and seeds each row from the row before.
 */
#include "core/chain.h"

#include "core/formats.h"
#include "core/mxk.h"

namespace rs {

LineElement NextElementStart(const LineElement& prev) {
  ElementResult end = ComputeElementPoint(prev, prev.k1, 0, 90);
  LineElement next;
  next.k0 = prev.k1;
  next.x0 = RoundHalfEven(end.centreX, 4);
  next.y0 = RoundHalfEven(end.centreY, 4);
  next.azimuth = RoundHalfEven(DegreesToDms(end.tangentDeg), 6);
  next.r1 = prev.r2;
  return next;
}

std::vector<LineElement> ChainElements(double k0, double x0, double y0, double azimuthDms,
                                       const std::vector<ElementSpec>& specs) {
  std::vector<LineElement> rows;
  LineElement cur{k0, k0, x0, y0, azimuthDms, 0, 0};
  for (const auto& spec : specs) {
    // Later rows start from the rounded end of the previous row, so rounding carries forward along
    // the chain.
    if (!rows.empty()) cur = NextElementStart(rows.back());
    // For example, k0 1000 and length 125.4567 give k1 1125.457.
    cur.k1 = RoundHalfEven(cur.k0 + spec.length, 3);
    cur.r1 = spec.r1;
    cur.r2 = spec.r2;
    rows.push_back(cur);
  }
  return rows;
}

}  // namespace rs
