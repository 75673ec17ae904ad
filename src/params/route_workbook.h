#pragma once
// The route-parameter workbook: all parameter tables of a project (alignment,
// profile, slopes, widths) in one workbook with the sheets "平曲线 ", "竖曲线 "
// and "超高加宽", and the two conversions between it and the parameter files:
//
//  - the backup writes the project's tables into "参数文件/线路参数.xlsx";
//  - the text conversion reads "参数文件/线路参数录入.xlsx" (or the legacy
//    ".xls" of that name), checks every cell and row and the tables as the
//    geometry core checks its files, and replaces the parameter files with its
//    tables. A blank sheet (or block) leaves its files as they are; the
//    unedited template is refused. Before replacing, it asks once and copies
//    the six current files into "参数文件/备份/<date-time>/"; the new files
//    are staged and swapped as one set. A conversion stopped by a message
//    changes nothing. When the project has no input workbook, it offers to
//    write the template.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables.h"
#include "sheet/workbook.h"

namespace rs {

namespace fs = std::filesystem;
class Messages;
class Mxk;
class Workspace;

inline constexpr const char* kRouteBackupWorkbook = "线路参数.xlsx";
inline constexpr const char* kRouteInputWorkbook = "线路参数录入.xlsx";
// Sheet names; the first two end with one blank.
inline constexpr const char* kAlignmentSheet = "平曲线 ";
inline constexpr const char* kProfileSheet = "竖曲线 ";
inline constexpr const char* kSectionSheet = "超高加宽";
// The folder under "参数文件" that keeps the files a conversion replaced.
inline constexpr const char* kParamBackupFolder = "备份";

// The parameter tables of a project.
struct RouteTables {
  std::vector<LineElement> alignment;
  std::vector<ProfilePoint> profile;
  std::vector<SlopeRow> leftSlopes, rightSlopes;
  std::vector<WidthRow> leftWidths, rightWidths;
};

// The six tables of the current project (missing files read as empty tables).
// A file refused by its check reads as empty; *problems then names it.
RouteTables ReadRouteTables(const Workspace& ws, std::string* problems = nullptr);

// The workbook of the backup: the three sheets with their formats, titles,
// headings and the tables' rows (stations as texts with `prefix`).
Workbook BuildRouteWorkbook(const RouteTables& tables, std::string_view prefix);
// The input template: the same layout with one sample row per table, the
// chain flag J1 = 0 and a note on it beside it.
Workbook RouteWorkbookTemplate(std::string_view prefix);

struct RouteBackupResult {
  bool written = false;
  fs::path file;      // the backup workbook
  std::string error;  // why it was not written
};
// Writes the backup of the current project and shows the closing message.
RouteBackupResult BackupRouteWorkbook(const Workspace& ws, Messages& msgs);

enum class RouteImportOutcome {
  Converted,        // parameter files written from the workbook
  TemplateCreated,  // no input workbook: the template was written for editing
  Declined,         // the template offer or the replacement question was declined
  Stopped,          // a cell, row or sheet failed its check, or the workbook is the unedited template; nothing was written
  Failed,           // a file could not be read or written
};

struct RouteImportResult {
  RouteImportOutcome outcome = RouteImportOutcome::Failed;
  fs::path workbook;            // the input workbook read, or the template written
  fs::path savedWorkbook;       // the updated input workbook (.xlsx) after a conversion
  std::vector<fs::path> files;  // parameter files written, in the order written
  std::vector<fs::path> kept;   // parameter files left as they were (their sheet is blank)
  fs::path backup;              // where the files that were there went before the swap
  std::string error;            // the message of a stop or failure
};

// The text conversion of the current project. `mxk` computes the chained
// start points (chain flag J1 = 1) through ElementPoint, whose StakeRecord it
// leaves as the last element's end.
RouteImportResult ImportRouteWorkbook(Mxk& mxk, Messages& msgs);

// The lines of the six parameter files converted from a workbook, in the
// file order alignment, profile, left slopes, right slopes, left widths,
// right widths. The chained values and column I are written into `book`.
// On a failed check: nullopt, with the message shown and in *error.
struct RouteLines {
  std::vector<std::string> alignment, profile, leftSlopes, rightSlopes, leftWidths, rightWidths;
  // Per file in the order above: its sheet or block holds no row, so the
  // file is left as it is.
  bool blank[6] = {false, false, false, false, false, false};
  bool operator==(const RouteLines&) const = default;
};
std::optional<RouteLines> ConvertRouteWorkbook(Workbook& book, Mxk& mxk, Messages& msgs,
                                               std::string* error = nullptr);

}  // namespace rs
