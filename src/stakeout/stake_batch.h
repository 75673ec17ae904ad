#pragma once
// Stake-out in plan and elevation: one station, or a run of stations written
// to a CSV file in the project's result folder.
#include <filesystem>
#include <string>

#include "core/point_files.h"
#include "core/station_run.h"

namespace rs {

enum class StakeMode { Coordinates = 1, Elevation = 2, ThreeD = 3 };

// The four result texts of the single computation (X, Y, Z, tangent azimuth);
// texts a mode does not compute stay empty.
struct StakePointResult {
  std::string x, y, z, azimuth;
};
// Continuous station and offset in metres (left negative with the usual right
// angle of 90), right angle D.MMSS clockwise from the forward tangent.
StakePointResult ComputeStakePoint(Mxk& mxk, StakeMode mode, double station, double offset, double rightAngleDms,
                                   bool edgeElevation);

struct StakeBatchInput {
  StationRun run;
  double offset = 0;  // metres, left negative
  StakeMode mode = StakeMode::Coordinates;
  bool edgeElevation = true;  // elevation at the offset instead of the centre line
  // When given, every stake written is also collected here (for a point file
  // of a field instrument); the Elevation mode has no points.
  std::vector<FieldPoint>* points = nullptr;
};

struct StakeBatchResult {
  bool written = false;         // a file was written
  std::filesystem::path file;
  int total = 0;                // n
  int rows = 0;                 // rows written
  bool completed = false;       // false when a station out of range ended the run
  double lastStation = 0;       // last station computed
  bool cancelled = false;       // stopped on request; no file was written
  std::string error;            // refused input or a failed write (already shown)
};

// Runs the batch; refused input and write failures go through `msgs`. A stop
// asked through `progress` ends it leaving no file.
StakeBatchResult RunStakeBatch(Mxk& mxk, Messages& msgs, const StakeBatchInput& in, const Progress& progress = {});

}  // namespace rs
