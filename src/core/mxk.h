#pragma once
// The geometry core: line-element geometry, the horizontal alignment lookup,
// the inverse station search, the vertical profile and the cross-section.
//
// Results are left in named records that the caller reads right after its own
// call; a failed call leaves some of them unchanged, and callers rely on that.
// One instance belongs to the running program; tests make their own.
//
// Units throughout: stations (continuous, as in the parameter tables),
// offsets, lengths, radii, coordinates and elevations in metres; X is the
// northing, Y the easting. Azimuths run clockwise from north (from +X towards
// +Y), in radians where a name says Rad, degrees where it says Deg, D.MMSS
// where it says Dms. Radii and curvatures are positive for a right turn,
// negative for a left one, 0 for a straight. An offset is laid off at the
// right angle from the forward tangent; with the usual 90° a positive offset
// is right of the centre line, a negative one left. Profile grades are
// ratios (0.02 is 2 %); cross-slopes are per cent.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/formats.h"
#include "core/tables.h"
#include "platform/text_file.h"

namespace rs {

class Messages;
class Workspace;

inline constexpr const char* kAlignmentFile = "平曲线参数.txt";
inline constexpr const char* kProfileFile = "竖曲线参数.txt";
inline constexpr const char* kLeftWidthFile = "左宽.txt";
inline constexpr const char* kRightWidthFile = "右宽.txt";
inline constexpr const char* kLeftSlopeFile = "左横.txt";
inline constexpr const char* kRightSlopeFile = "右横.txt";
inline constexpr const char* kAlignmentOutOfRange = "平曲线超限！";
inline constexpr const char* kProfileOutOfRange = "竖曲线超限！";
inline constexpr const char* kEdgeMark = "边高";
// Shown where an offset stake's elevation has no section (the station lies
// outside the side's width or slope table, or the table is unusable).
inline constexpr const char* kSectionOutOfRange = "横断面超限！";
// An offset of exactly this size asks for the whole section of one side.
inline constexpr double SideQueryOffset = 100.001;

// The point of one element: a pure computation, no module state.
struct ElementResult {
  double centreX = 0, centreY = 0;  // centre-line point, metres
  double stakeX = 0, stakeY = 0;    // stake laid off at offset and right angle, metres
  double tangentRad = 0;            // forward tangent azimuth, radians (after the whole-degree guard)
  double tangentDeg = 0;            // degrees in [0, 360]
};
// `station` in metres on the element (K0 <= station <= K1), `offset` in metres
// (signed, see above), `rightAngleDms` the direction of the offset clockwise
// from the forward tangent, D.MMSS (90 lays it off square to the right).
ElementResult ComputeElementPoint(const LineElement& e, double station, double offset, double rightAngleDms);

// What an element's points share: worked out once per element, not per station.
//
// The model: a straight (both radii 0), a circular arc (equal radii), or a
// clothoid piece, whose curvature is linear in arc length s,
//   kappa(s) = k1 + (k2 - k1) s / L,  theta(s) = theta0 + k1 s + c s^2.
// A full spiral from a straight to radius R has parameter A with A^2 = R L; an
// incomplete spiral (between two non-zero radii) is the part of the clothoid
// of A^2 = L / |k2 - k1| that runs from curvature k1 to k2, parametrised by
// its own arc length from the element's start. Its points are the integral of
// (cos theta, sin theta) by 8-point Gauss-Legendre on pieces short enough that
// the tangent turns at most half a radian and no piece is over 100 m.
struct ElementGeometry {
  double theta0 = 0;  // start azimuth, radians
  double k1 = 0;      // curvature at the start, 1/m (1/R, right +, 0 on a straight)
  double k2 = 0;      // curvature at the end, 1/m
  double length = 0;  // |K1 - K0|, metres
  double c = 0;       // half the change of curvature per metre, 1/m^2 (spirals)
  static ElementGeometry Of(const LineElement& e);
};
ElementResult ComputeElementPoint(const LineElement& e, const ElementGeometry& g, double station, double offset,
                                  double rightAngleDms);

// The centre point at an element's end (metres), for the table check, which
// only needs to know that the next row starts well within a millimetre of it.
// On a spiral it uses a 4-point rule on pieces turning at most half a radian
// and at most 1 km long, about a quarter of the work of the exact rule, and
// `bound` is a safe bound on its error (metres); on straights and arcs the
// point is exact and `bound` is 0. Exact values come from ComputeElementPoint.
struct EndEstimate {
  double x = 0, y = 0, bound = 0;
};
EndEstimate EstimateElementEnd(const LineElement& e, const ElementGeometry& g);
// The tangent azimuth at an element's end, degrees in [0, 360), exactly as
// ComputeElementPoint gives it for station K1.
double EndTangentDegrees(const LineElement& e, const ElementGeometry& g);

// Tangent azimuth in every notation, as StakeRecord cells 3 to 6 hold it.
struct StakeRecordT {
  double x = 0;             // cell 1: stake X
  double y = 0;             // cell 2: stake Y
  double azimuthRad = 0;    // cell 3: tangent azimuth, radians
  double azimuthDeg = 0;    // cell 4: degrees
  double azimuthDms = 0;    // cell 5: D.MMSS
  std::string azimuthText;  // cell 6: °′″ text
  double Cell(int i) const;
};

struct CentreRecordT {
  double x = 0;  // cell 1
  double y = 0;  // cell 2
};

struct InverseRecordT {
  double distance = 0;      // cell 1
  double azimuthRad = 0;    // cell 2
  double azimuthDeg = 0;    // cell 3
  double azimuthDms = 0;    // cell 4
  std::string azimuthText;  // cell 5
  double Cell(int i) const;
};

// The cross-section of one side at the station of the last EdgeElevation:
// elevations and widths in metres, cross-falls in per cent (rising outward is
// positive). Bands are numbered from the centre line outward.
struct SectionRecordT {
  double centre = 0;      // cell 0: centre-line design elevation
  double width1 = 0;      // cell 1: width of band 1
  double width2 = 0;      // cell 2: width of band 2
  double width3 = 0;      // cell 3: width of band 3
  double slope1 = 0;      // cell 4: cross-fall of band 1
  double slope2 = 0;      // cell 5: cross-fall of band 2
  double slope3 = 0;      // cell 6: cross-fall of band 3
  double edge1 = 0;       // cell 7: elevation of the outer edge of band 1
  double edge2 = 0;       // cell 8: elevation of the outer edge of band 2
  double edge3 = 0;       // cell 9: elevation of the outer edge of band 3 (the road edge)
  double totalWidth = 0;  // cell 10: width1 + width2 + width3
  // True when the last EdgeElevation filled the record. False when it gave no
  // section (SectionStatus 3 or 4): the values are then those of an earlier call.
  bool filled = false;
};

// The unrounded answer of the last InverseStation, and one foot point of InverseStationAll.
struct InverseFootT {
  double station = 0;
  double offset = 0;
  bool found = false;
};

class FootPointSolver;

class Mxk {
 public:
  Mxk(Workspace& workspace, Messages& messages);
  ~Mxk();
  Mxk(const Mxk&) = delete;
  Mxk& operator=(const Mxk&) = delete;

  // ---- Line-element geometry ----
  // Centre point, stake and tangent of one element; fills CentreRecord and StakeRecord.
  // Stations, coordinates and signed radii in metres, angles D.MMSS.
  void ElementPoint(double station, double offset, double rightAngleDms, double k0, double k1, double x0,
                    double y0, double azimuthDms, double r1, double r2);
  void ElementPoint(double station, double offset, double rightAngleDms, const LineElement& e);
  // Distance (metres) and azimuth (clockwise from north) from point 1 to point 2;
  // fills InverseRecord.
  void PointInverse(double x1, double y1, double x2, double y2);
  // The other end radius of a spiral (selector 1 smaller, 2 larger radius):
  // r is the known radius (metres, signed, 0 a straight), a the parameter A
  // (metres) and l the length (metres); 1/R' = 1/r +- l/A^2. Returns 0 where
  // the other end is straight or its radius exceeds 1e6 m.
  double SolveSpiralRadius(double r, double a, double l, int selector);

  // ---- Horizontal alignment ----
  // Stake at a station, offset and right angle on the current project's alignment:
  // continuous station and offset in metres, right angle D.MMSS.
  void StakeCoordinates(double station, double offset, double rightAngleDms);
  // Station, offset and centre elevation of a measured point (X, Y in metres);
  // fills StationRecord and InverseFoot (offset right of the centre line +).
  void InverseStation(double x, double y);
  // Every foot point of a measured point on the alignment, nearest first, each
  // verified by staking it out again.
  std::vector<InverseFootT> InverseStationAll(double x, double y);

  // ---- Vertical profile and cross-section ----
  // Centre-line design elevation (metres, four decimals) at a continuous
  // station, or "竖曲线超限！".
  std::string DesignElevation(double station);
  // One vertical curve at a grade-change point (station, elevation and radius
  // in metres, grades as ratios, rising +). VcParabola: the quadratic curve
  // z = pviElevation + g x + sigma (x - T)^2 / 2R within T of the point (x the
  // distance from it, g the grade of that side, sigma +1 in a sag, -1 on a
  // crest), tangent length T = R |gradeOut - gradeIn| / 2 in VcTangentLength.
  // VcCircle: the exact circular arc; its tangents in VcTangentIn and VcTangentOut.
  double VcParabola(double station, double pviStation, double pviElevation, double radius, double gradeIn,
                    double gradeOut);
  double VcCircle(double station, double pviStation, double pviElevation, double radius, double gradeIn,
                  double gradeOut);
  // Elevation of a point at a signed offset, "边高…" beyond the edge, or the centre elevation.
  // Offset in metres, left negative, right positive; SideQueryOffset asks for
  // the whole side. Band widths are metres, cross-slopes per cent, rising
  // outward positive.
  std::string EdgeElevation(double station, double offset);
  // After EdgeElevation: why it gave no section (SectionStatus 3 or 4), naming
  // the side's files and the station; empty when the section was computed.
  std::string SectionProblem(double station, double offset) const;

  // ---- Station ranges of the current project ----
  // Looks the alignment up once, only to refresh AlignmentStartStation and
  // AlignmentEndStation (an empty table shows its message, as any lookup does).
  void RefreshAlignmentRange();
  // Refreshes the alignment and profile ranges the same way, and their overlap
  // CommonStartStation..CommonEndStation.
  void RefreshRanges();

  // ---- Results and module state ----
  CentreRecordT CentreRecord;
  StakeRecordT StakeRecord;
  InverseRecordT InverseRecord;
  std::array<std::string, 4> StakeText;     // cells 1..3: X, Y (4 decimals), azimuth text
  std::array<std::string, 3> StationRecord;  // cells 0..2: station, offset, elevation texts
  double AlignmentStartStation = 0;
  double AlignmentEndStation = 0;
  int AlignmentStatus = 0;  // 0 found, 1 out of range or empty table

  double ProfileStartStation = 0;
  double ProfileEndStation = 0;
  int ProfileStatus = 0;  // 0, or 2 when the result is "竖曲线超限！"
  double VcTangentLength = 0;  // metres, of the last VcParabola
  double VcTangentIn = 0;      // metres, of the last VcCircle
  double VcTangentOut = 0;

  SectionRecordT SectionRecord;  // see EdgeElevation
  // 3 when a width or slope table of the side is unusable (missing, one row,
  // or refused by its check); 4 when the station lies outside the side's
  // width or slope table (the result is then only the centre elevation).
  int SectionStatus = 0;

  double CommonStartStation = 0;  // overlap of alignment and profile ranges
  double CommonEndStation = 0;

  InverseFootT InverseFoot;  // station and offset of the last InverseStation, unrounded

  // While a scope lives, each parameter file is checked for changes once
  // rather than on every call: a batch is one computation over one state of
  // the tables. Scopes nest.
  class BatchScope {
   public:
    explicit BatchScope(Mxk& mxk);
    ~BatchScope();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

   private:
    Mxk& mxk_;
  };

  // The current project's alignment table, as the next computation will use it.
  // A table whose check found errors reads as empty; its report is shown
  // through Messages (errors once per file version and batch, warnings once
  // per file version) and kept for the caller.
  const std::vector<LineElement>& AlignmentTable();
  const std::vector<ProfilePoint>& ProfileTable();
  const TableReport& AlignmentReport();
  const TableReport& ProfileReport();
  // Left width, right width, left slope, right slope.
  const TableReport& SideReport(int which);
  Workspace& workspace() { return workspace_; }
  Messages& messages() { return messages_; }

 private:
  friend struct MxkTestAccess;
  struct Caches;
  // The foot-point solver of the current alignment table.
  const FootPointSolver& FootSolver();
  // Stakes a foot point out as the stake-out does, settles it on that
  // evaluation and checks it reproduces the measured point.
  bool SettleFoot(double x, double y, std::size_t element, double& station, double& offset);
  const std::vector<WidthRow>& SideTable(int which);
  void Notify(struct TableNotice& notice, std::uint64_t version);
  Workspace& workspace_;
  Messages& messages_;
  std::unique_ptr<Caches> caches_;
};

}  // namespace rs
