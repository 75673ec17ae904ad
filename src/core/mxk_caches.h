#pragma once
// Parsed parameter tables of the geometry core, kept until their file changes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/mxk.h"

namespace rs {

// The bytes and identity of one file; Refresh tells whether the content changed.
struct FileCache {
  fs::path path;
  FileIdentity identity;
  std::string bytes;
  bool valid = false;
  std::uint64_t version = 0;
  std::uint64_t checkedInBatch = 0;  // batch number of the last check
  // `batch` is non-zero while a batch runs: the file is then checked once per batch.
  bool Refresh(const fs::path& file, std::uint64_t batch);
  // True when the file was already checked in this batch (no path needed).
  bool CheckedIn(std::uint64_t batch) const { return batch != 0 && valid && checkedInBatch == batch; }
};

struct AlignmentSample {
  double station, x, y;
};

inline constexpr double kSampleStep = 5.0;  // metres between centre-line samples
inline constexpr int kMaxInversePasses = 100;
inline constexpr int kMaxInverseStarts = 8;

struct AlignmentCache {
  FileCache file;
  std::vector<LineElement> rows;
  std::string problem;  // the file's first bad line, as CheckTableFile words it
  std::vector<ElementGeometry> geometry;  // one per row, worked out on first use
  std::vector<char> geometryReady;
  // K0 and K1 both never decrease down the table: the element of a station is
  // then found by bisection, else by a scan in file order.
  bool ordered = true;
  std::vector<AlignmentSample> samples;
  bool sampled = false;
};

// The working table of the profile: entries k = 1 .. N-1 (index 0 unused).
struct ProfileCache {
  FileCache file;
  std::vector<ProfilePoint> rows;
  std::string problem;
  std::vector<double> radius, gradeIn, gradeOut, tangent, curveStart;
  bool ordered = true;  // curve starts never decrease: the governing point by bisection
};

struct SideCache {
  FileCache file;
  std::vector<WidthRow> rows;
  std::string problem;
  bool ordered = true;  // stations never decrease: the interval by bisection
};

struct Mxk::Caches {
  std::uint64_t batch = 0;       // current batch number, 0 outside batches
  std::uint64_t batchCount = 0;  // batches begun so far
  int batchDepth = 0;
  AlignmentCache alignment;
  ProfileCache profile;
  SideCache sides[4];  // left width, right width, left slope, right slope
};

}  // namespace rs
