#pragma once
// Parsed parameter tables of the geometry core, kept until their file changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/inverse.h"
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

// The check of a cached table and what of it was shown: errors once per file
// version and batch, warnings once per file version.
struct TableNotice {
  TableReport report;
  std::uint64_t errorVersion = 0, errorBatch = 0;
  std::uint64_t warningVersion = 0;
  bool refused() const { return !report.ok(); }
};

struct AlignmentCache {
  FileCache file;
  TableNotice notice;
  std::vector<LineElement> rows;
  std::vector<ElementGeometry> geometry;  // one per row, worked out on first use
  std::vector<char> geometryReady;
  // K0 and K1 both never decrease down the table: the element of a station is
  // then found by bisection, else by a scan in file order.
  bool ordered = true;
  std::unique_ptr<FootPointSolver> solver;  // built on first use, dropped with the rows
};

// The working table of the profile: entries k = 1 .. N-1 (index 0 unused).
struct ProfileCache {
  FileCache file;
  TableNotice notice;
  std::vector<ProfilePoint> rows;
  std::vector<double> radius, gradeIn, gradeOut, tangent, curveStart;
  bool ordered = true;  // curve starts never decrease: the governing point by bisection
};

struct SideCache {
  FileCache file;
  TableNotice notice;
  std::vector<WidthRow> rows;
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
