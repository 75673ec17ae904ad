#pragma once
// DXF files (AutoCAD 2000 format) for the drawing document.
//
// Writing goes through dxflib with a writer of our own: every string is
// encoded once to the Chinese code page (CP936, $DWGCODEPAGE ANSI_936) with
// \U+XXXX for characters outside it, reals are printed in their shortest
// exact form, lines end with CR LF. Reading also goes through dxflib, after a
// pass of our own that checks the file's structure, decodes the strings to
// UTF-8 and drops what the library cannot parse safely.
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
  int skippedEntities = 0;                 // entities of kinds the document does not hold
  std::map<std::string, int> skippedKinds; // their DXF type names and counts
};

// The DXF file image of a drawing.
std::string WriteDxf(const Drawing& drawing);
// Writes the drawing to `path` atomically; false (old file untouched) with the reason in *error.
bool SaveDxf(const Drawing& drawing, const std::filesystem::path& path, std::string* error = nullptr);
// Reads a DXF file image; nullopt when it is not a readable DXF file (reason in report->error).
std::optional<Drawing> ReadDxf(std::string_view bytes, DxfReadReport* report = nullptr);
// Reads a DXF file from disk; the drawing's path is set to it.
std::optional<Drawing> LoadDxf(const std::filesystem::path& path, DxfReadReport* report = nullptr);

}  // namespace rs
