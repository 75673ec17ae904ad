#pragma once
// Selecting a project as the main window does: the three folder checks, then
// one lookup on the horizontal and one on the vertical alignment, only to learn
// their station ranges ("平:K0+000～K4+900", "竖:K0+000～K4+900").
// Also the key filters of the project name and station prefix fields.
//
// Header-only: it joins the workspace (below the geometry core) with the core
// itself, so it is compiled into the programs that link both.
#include <string>
#include <string_view>

#include "core/formats.h"
#include "core/mxk.h"
#include "project/workspace.h"

namespace rs {

// label + start + "～" + end in station form, or an empty text when both
// stations are 0 (no table, or a table that has no range).
inline std::string StationRangeText(std::string_view label, double start, double end, std::string_view prefix) {
  if (start == 0 && end == 0) return {};
  std::string text(label);
  text += FormatStationSigned(start, prefix);
  text += "～";
  text += FormatStationSigned(end, prefix);
  return text;
}

struct ProjectSelection {
  bool selected = false;       // false: a folder check failed and no project is current
  std::string alignmentRange;  // "平:…～…", or empty
  std::string profileRange;    // "竖:…～…", or empty
};

// Makes `name` the current project of the core's workspace. The folder checks
// and the empty-table message of the alignment go through the core's messages;
// a missing alignment file is created empty by the lookup.
inline ProjectSelection SelectProjectWithRanges(Mxk& mxk, const std::string& name) {
  ProjectSelection r;
  Workspace& ws = mxk.workspace();
  if (!ws.SelectProject(name, mxk.messages())) return r;
  r.selected = true;
  mxk.RefreshRanges();
  r.alignmentRange = StationRangeText("平:", mxk.AlignmentStartStation, mxk.AlignmentEndStation, ws.StationPrefix);
  r.profileRange = StationRangeText("竖:", mxk.ProfileStartStation, mxk.ProfileEndStation, ws.StationPrefix);
  return r;
}

// Project name field: every key but the space, so typed names hold no spaces.
inline int KeyProjectName(int key) { return key == ' ' ? 0 : key; }

// Station prefix field: the letters a-z and A-Z, ".", Backspace and Enter.
inline int KeyStationPrefix(int key) {
  const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
  return (letter || key == '.' || key == kKeyBackspace || key == kKeyEnter) ? key : 0;
}

}  // namespace rs
