#pragma once
// A circular arc known by its two end points and its radius: its
// construction (central angle, length, centre, start tangent, tangent
// intersection point), one point at an arc length and offset, the drawing of
// the arc or of the point, and a table of stakes along it.
#include <filesystem>
#include <optional>
#include <string>

#include "sheet/workbook.h"

namespace rs {

class Cad;
class Messages;
class Mxk;

inline constexpr const char* kArcBatchStem = "圆弧批量计算";

struct ArcInput {
  std::string x1, y1, x2, y2;  // start and end point
  std::string r;               // radius, right +, left -
  std::string l;               // arc length from the start to the wanted point
  std::string d;               // offset of the wanted point, right +
  bool longer = false;         // "多半圆": the longer of the two arcs
};

// What the construction keeps for the drawing and the batch table. Lengths and
// coordinates in metres (X north, Y east), azimuths clockwise from north.
struct ArcState {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double r = 0;              // radius used, right +, left - (0 is taken as 10000000)
  double chordAzimuth = 0;   // radians
  double alpha = 0;          // central angle, radians
  double s = 0;              // arc length
  double theta0 = 0;         // start tangent azimuth, radians
  double theta0Dms = 0;      // the same in D.MMSS
  double toCentre = 0;       // azimuth from the start point to the centre, radians
  double xc = 0, yc = 0;     // centre
  double xj = 0, yj = 0;     // tangent intersection point
  double xp = 0, yp = 0;     // the wanted point
};

struct ArcResult {
  bool ok = false;  // false: reported; the six result texts are empty
  ArcState state;
  // A1-A5: arc length, centre X, Y, point X, Y: metres, 4 decimals
  std::string arcLength, centreX, centreY, pointX, pointY;
  std::string pointAzimuth;       // A6: tangent azimuth at the point, °′″ text
  std::string batchFrom, batchTo;  // K1, K2: batch range for the whole arc: "0" and the length, 3 decimals
};
ArcResult ConstructArc(const ArcInput& in, Mxk& mxk, Messages& msgs);

// The arc with its construction lines, or the wanted point, through the
// drawing service (nothing when the service cannot be reached).
void DrawArc(const ArcState& arc, Cad& cad);
void DrawArcPoint(const ArcState& arc, Cad& cad);

struct ArcBatchInput {
  std::string fromStation, toStation;  // K1, K2: first and last station, metres; the arc starts at K1
  std::string edgeOffset;              // K3: edge offset, metres (its absolute value on both sides)
  std::string interval;                // K4: station interval, metres
};
// The stake table; the arc length is rounded to 4 decimals in `arc` as the
// table uses it. nullopt when a field is missing or the interval is 0 (reported).
std::optional<Workbook> ArcBatchWorkbook(ArcState& arc, const ArcBatchInput& in, Mxk& mxk, Messages& msgs);
// Builds the table and saves it in `folder` under a new name; the path written.
std::optional<std::filesystem::path> ArcBatch(ArcState& arc, const ArcBatchInput& in, Mxk& mxk,
                                              const std::filesystem::path& folder, Messages& msgs);

}  // namespace rs
