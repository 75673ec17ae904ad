#pragma once
// One stake point on one line element typed by hand, with the "0A" notation
// for the far radius of an incomplete spiral (the parameter A typed with a
// leading 0 in that radius box).
#include <optional>
#include <string>

namespace rs {

class Messages;
class Mxk;

struct SingleElementInput {
  std::string startStation, endStation;  // KK1, KK2: metres
  std::string startX, startY;            // XXX, YYY: the start point, metres (X north, Y east)
  std::string startAzimuth;              // MMM: start azimuth, D.MMSS
  std::string startRadius, endRadius;    // BBB, CCC: metres (right +, 0 straight), or "0A" notation
  std::string pointStation;              // PK: station of the point, metres
  std::string offset;                    // PD: offset, metres, right positive
};

struct SingleElementResult {
  // A radius box converted from "0A" notation: its new text.
  std::optional<std::string> startRadius, endRadius;
  bool computed = false;  // false: data missing (message shown), results unchanged
  std::string x, y;       // 4 decimals
  std::string azimuth;    // tangent azimuth at the point, °′″ text
};

// True when `text` holds "0A" notation next to the other radius box's text.
bool IsParameterNotation(const std::string& text, const std::string& other);

// Missing data is reported through `msgs`; the caller announces "计算完毕！"
// (kSingleElementDone) once it has shown the results.
SingleElementResult ComputeSingleElement(const SingleElementInput& in, Mxk& mxk, Messages& msgs);
inline constexpr const char* kSingleElementDone = "计算完毕！";

// The start of the next element from the computed point: station, X, Y and
// the azimuth converted from °′″ text to D.MMSS (six decimals).
struct NextElementStart {
  std::string station, x, y, azimuth;  // metres, metres, metres, D.MMSS
};
NextElementStart NextElementFrom(const std::string& pointStation, const std::string& x, const std::string& y,
                                 const std::string& azimuthText);

}  // namespace rs
