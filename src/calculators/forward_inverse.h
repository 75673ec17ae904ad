#pragma once
// Coordinate forward (point B from A, distance and azimuth) and inverse
// (distance and azimuth from A to B) computations.
#include <string>

namespace rs {

class Mxk;

struct ForwardInput {
  std::string x1, y1;    // point A
  std::string distance;  // A to B
  std::string azimuth;   // D.MMSS
};
struct ForwardResult {
  std::string x2, y2;  // 4 decimals
};
ForwardResult ForwardCoordinates(const ForwardInput& in);

struct InverseInput {
  std::string x1, y1, x2, y2;
};
struct InverseResult {
  std::string distance;  // 4 decimals followed by "m"
  std::string azimuth;   // °′″ text
};
// Uses mxk.PointInverse, whose record holds this call's values afterwards.
InverseResult InverseCoordinates(const InverseInput& in, Mxk& mxk);

}  // namespace rs
