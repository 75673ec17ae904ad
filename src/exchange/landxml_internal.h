#pragma once
// Helpers shared by the LandXML reader and writer.
#include <cmath>
#include <string>

#include "core/formats.h"
#include "core/mxk.h"

namespace rs::landxml {

inline constexpr const char* kNamespace = "http://www.landxml.org/schema/LandXML-1.2";

// Azimuth in radians (clockwise from north) to the D.MMSS value a row stores.
inline double AzimuthDms(double rad) {
  double deg = rad * 180.0 / kPi;
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  return RoundHalfEven(DegreesToDms(deg), 6);
}

// Azimuth from (x1, y1) to (x2, y2), radians clockwise from north, X north.
inline double AzimuthOf(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }

// Signed curvature of a radius (0 = straight).
inline double Curvature(double r) { return r == 0 ? 0.0 : 1.0 / r; }

// Shortest text that reads back as the same double.
std::string Num(double v);
// Fixed decimals (no rounding quirks of the display formats).
std::string Fixed(double v, int decimals);

}  // namespace rs::landxml
