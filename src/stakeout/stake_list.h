#pragma once
// The stake list of a workbook: stations, offsets and right angles in columns
// A to C of its first sheet, coordinates, elevation and azimuth computed into
// columns D to G. The result is a new workbook in the project's result folder;
// the chosen file is never written.
#include <filesystem>
#include <optional>
#include <string>

#include "core/station_run.h"

namespace rs {

// The format hint shown before the file is chosen (lines joined by CR LF).
extern const char* const kStakeListHint;
// True for the names the list accepts (ending in "xls" or "xlsx").
bool IsStakeListFileName(const std::string& name);

struct StakeListResult {
  bool read = false;       // the workbook could be read
  int rows = 0;            // rows computed
  bool completed = false;  // the list ran to its first empty row in column A
  std::optional<std::filesystem::path> saved;  // the new workbook
  std::string error;
};

// Reads the workbook (XLSX or XLS), takes its sheet "Sheet1" (or its first
// sheet), computes row by row from row 1 until column A is empty, stops with a
// message at a row whose column B or C is empty, and saves the rows computed
// under a new name in the result folder. The end or the stop is reported.
StakeListResult RunStakeList(Mxk& mxk, Messages& msgs, const std::filesystem::path& workbook);

}  // namespace rs
