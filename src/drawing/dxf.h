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
// Reads a DXF file image; nullopt when it is not a readable DXF file (reason in report->error).
std::optional<Drawing> ReadDxf(std::string_view bytes, DxfReadReport* report = nullptr);
// Reads a DXF file from disk; the drawing's path is set to it.
std::optional<Drawing> LoadDxf(const std::filesystem::path& path, DxfReadReport* report = nullptr);

}  // namespace rs
