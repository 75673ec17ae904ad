#pragma once
// DXF files for the drawing document.
//
// Reading and writing go through a group-code reader and writer of our own.
// A file read and saved again keeps everything the document does not hold
// (entities of other kinds, table entries, objects, extended data, header
// variables) as it was; what the program added is appended. Files are written
// as AutoCAD 2000 (AC1015) with every string encoded once to the Chinese code
// page (CP936, $DWGCODEPAGE ANSI_936, \U+XXXX for characters outside it),
// unless the file read was of a later version: then that version is kept (and
// from 2007 on its strings are UTF-8), so that records written under its rules
// are read back under them. Reals are printed in their shortest exact form,
// lines end with CR LF.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/drawing.h"

namespace rs {

// What reading a DXF file found besides the drawing.
struct DxfReadReport {
  std::string error;                       // why the file could not be read ("" when it was)
  // Entities of kinds the document does not hold: kept as the file's records
  // and written back unchanged, but not drawn or measured by the program.
  int foreignEntities = 0;
  std::map<std::string, int> foreignKinds;  // their DXF type names and counts
};

// The DXF file image of a drawing.
std::string WriteDxf(const Drawing& drawing);
// Writes the drawing to `path` atomically, streamed in pieces through a
// temporary file and a rename; false (old file untouched) with the reason in *error.
bool SaveDxf(const Drawing& drawing, const std::filesystem::path& path, std::string* error = nullptr);
// A DXF file whose model space is written while it is drawn, so that a large
// drawing is never held whole: Take writes the entities the drawing holds
// (to a spool file beside the target) and removes them from it; Finish writes
// the file from the drawing's header, tables and blocks as they stand, the
// entities taken and the objects: the very bytes SaveDxf would write had the
// entities stayed in the drawing. Entities must be on layers and in text
// styles the drawing defines when they are taken (else Take fails).
class DxfStream {
 public:
  // The spool is made in `folder`, the folder of the file to be written.
  explicit DxfStream(const std::filesystem::path& folder);
  ~DxfStream();
  DxfStream(const DxfStream&) = delete;
  DxfStream& operator=(const DxfStream&) = delete;
  // False when the entities could not be written (reason in Error()).
  bool Take(Drawing& drawing);
  // Takes what is left and writes `path` atomically (temporary file and
  // rename); false, the old file untouched, with the reason in *error.
  bool Finish(Drawing& drawing, const std::filesystem::path& path, std::string* error = nullptr);
  const std::string& Error() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Reads a DXF file image; nullopt when it is not a readable DXF file (reason in report->error).
std::optional<Drawing> ReadDxf(std::string_view bytes, DxfReadReport* report = nullptr);
// Reads a DXF file from disk; the drawing's path is set to it.
std::optional<Drawing> LoadDxf(const std::filesystem::path& path, DxfReadReport* report = nullptr);

}  // namespace rs
