#pragma once
// Route exchange in LandXML 1.2: an alignment (<CoordGeom> of lines, arcs and
// clothoid spirals) with its profile (<ProfAlign>) in and out.
//
// Import: every element keeps its own start point from the file, and its start
// azimuth comes from its own geometry (start with PI, centre or end point), not
// from the `dir` attributes, whose conventions differ between writers. The
// rows are then evaluated as the program evaluates them, and every element's
// computed end is compared with the file's <End> and with the next element's
// <Start>: over 1 mm the import warns and names the element, over 0.1 m it
// refuses. Elements the line-element model cannot hold are refused by name.
// Station equations (<StaEquation>) become the rows of 断链.txt; each one's
// staInternal must be the continuous station the tables give the break.
//
// Export: metres, decimal degrees, directions as azimuths from north.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/station_equation.h"
#include "core/tables.h"

namespace rs {

namespace fs = std::filesystem;
class Messages;
class Workspace;

// Misfit limits of an imported alignment (metres).
inline constexpr double kLandXmlWarnMisfit = 0.001;
inline constexpr double kLandXmlRefuseMisfit = 0.1;

struct LandXmlOptions {
  std::string alignment;         // name of the alignment to take; empty: the only one
  bool ignoreEquations = false;  // drop the file's station equations (断链.txt left empty)
};

struct LandXmlAlignmentInfo {
  std::string name;
  int elements = 0;
  bool hasProfile = false;
  int equations = 0;
};

// The alignments of a file, or an empty list with *error set.
std::vector<LandXmlAlignmentInfo> ListLandXmlAlignments(std::string_view bytes, std::string* error);

struct LandXmlRoute {
  bool ok = false;
  std::string error;                  // the refusal (names file, line and element)
  std::vector<std::string> warnings;  // misfits over 1 mm, dropped equations ...
  std::string alignment;              // the alignment read
  std::vector<LineElement> elements;  // rows as they are written (stations 3, X/Y 4, azimuth 6 decimals)
  bool hasProfile = false;
  std::vector<ProfilePoint> profile;
  double worstMisfit = 0;             // metres
  std::string worstMisfitAt;          // the element of the worst misfit
  int equations = 0;                  // <StaEquation> elements in the file
  std::vector<ChainBreak> chainBreaks;  // the rows of 断链.txt (empty when ignored)
};

// Reads one alignment of a LandXML file (bytes as stored). `fileName` names
// the file in messages.
LandXmlRoute ReadLandXmlRoute(std::string_view bytes, const std::string& fileName, const LandXmlOptions& options);

// The LandXML text of a route (UTF-8), its breaks as <StaEquation>s. Empty
// with *error set when a row cannot be written (a spiral whose curvature
// changes sign).
std::string LandXmlText(const std::string& name, const std::vector<LineElement>& elements,
                        const std::vector<ProfilePoint>& profile, const std::vector<ChainBreak>& breaks,
                        std::string* error);

enum class LandXmlImportOutcome { Imported, Declined, Refused, Failed };

struct LandXmlImportResult {
  LandXmlImportOutcome outcome = LandXmlImportOutcome::Failed;
  LandXmlRoute route;
  fs::path backupFolder;
  std::vector<fs::path> files;  // parameter files replaced
  std::string error;
};

// Imports into the current project: reads and checks the file, shows the
// warnings, asks once, backs up the parameter files and replaces the
// alignment, the station equations (emptied when the file has none) and the
// profile when the file has one, all at once.
LandXmlImportResult ImportLandXml(const Workspace& ws, Messages& msgs, const fs::path& file,
                                  const LandXmlOptions& options);

struct LandXmlExportResult {
  bool written = false;
  fs::path file;
  int elements = 0;
  int pvis = 0;
  int equations = 0;
  std::string error;
};
// Writes the current project's alignment, station equations and profile to
// `file`.
LandXmlExportResult ExportLandXml(const Workspace& ws, Messages& msgs, const fs::path& file);
// The default export file: 计算结果/线路【project】.xml, not overwriting one.
fs::path DefaultLandXmlExportPath(const Workspace& ws);

}  // namespace rs
