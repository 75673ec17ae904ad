#pragma once
// Pieces shared by every batch over a run of stations (stake-out, inverse,
// subgrade, drawings, bridges): the run itself, its range, progress, and the
// number texts of result rows.
#include <string>

#include "core/progress.h"

namespace rs {

class Mxk;
class Messages;

// A run of stations from `from` to `to` by `step` (negative steps run downward).
struct StationRun {
  double from = 0, to = 0, step = 0;
  // On a project with station equations, from and to are design stations and
  // these mark a long chain's second occurrence ("#2").
  bool fromSecond = false, toSecond = false;
};
// The most stations one run may have.
inline constexpr double kMaxRunRows = 1e7;
// Empty when the run can be walked; else the message to show (a zero step or
// one pointing away from the end would never finish, more than kMaxRunRows
// stations is a typo).
std::string RunProblem(const StationRun& run);
// Number of stations: Int((to - from) / step) + 1, guarded against binary noise.
int RunCount(const StationRun& run);
// Station i (0-based) of the run, computed without accumulating the step.
inline double RunStation(const StationRun& run, int i) { return run.from + i * run.step; }

// " [from--to].csv", the range part of a batch's file name; a long chain's
// second occurrence keeps its "#2" so the name says which stretch was run.
std::string RunFileSuffix(const StationRun& run);

// The range label of the stake-out screens. `signedFirst`: the first three
// forms use FormatStationSigned (stake-out screen) or FormatStation (subgrade).
std::string RangeLabel(const Mxk& mxk, const std::string& prefix, bool signedFirst);
// Next multiple of 10 at or above x (unchanged when already one) / 10 * Int(x / 10).
double CeilTen(double x);
double FloorTen(double x);

// A number as a result row writes it: a blank (or "-") before and one blank after.
std::string PrintNumber(double v);

// The number an elevation text carries: "边高…" texts (an offset beyond the
// section's edge) give the edge elevation, other texts their leading number.
double ElevationNumber(const std::string& text);

}  // namespace rs
