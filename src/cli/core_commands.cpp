// Commands over the project workspace and the geometry core.
#include <cstdio>

#include "cli/cli.h"
#include "core/formats.h"
#include "project/sample.h"
#include "core/selection.h"

namespace rs::cli {
namespace {

// Appends the newline and writes to standard output.
void Print(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }

// Lists the project names as a JSON array of strings, or one per line.
int Projects(Context& c) {
  c.NoMoreArguments();
  auto names = c.ws.ReadProjectList();
  if (c.json) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonString(names[i]);
    Print(out + "]");
  } else {
    for (const auto& n : names) Print(n);
  }
  return kExitOk;
}

// Creation failures return kExitError after their messages go through `msgs`; a failed sample copy
// throws with the copier's error text.
int New(Context& c) {
  std::string name = c.TakePositional("项目名称");
  bool sample = c.TakeFlag("--sample");
  c.NoMoreArguments();
  if (!c.ws.CreateProject(name, c.msgs)) return kExitError;
  if (sample) {
    std::string error;
    if (!CopySampleInto(c.ws, &error)) throw CliError{error};
  }
  return kExitOk;
}

int Delete(Context& c) {
  std::string name = c.TakePositional("项目名称");
  c.NoMoreArguments();
  // DeleteProject takes no name and acts on the selected project, so the name is selected first;
  // its confirmation goes through `msgs`, which honours --yes.
  if (!c.ws.SelectProject(name, c.msgs)) return kExitError;
  return c.ws.DeleteProject(c.msgs) ? kExitOk : kExitError;
}

// Prints the station ranges of the alignment and profile tables in design numbering; with a
// station equation it adds the continuous ranges and one note per break.
int Range(Context& c) {
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile});
  const auto& m = c.mxk;
  const StationEquation& eq = c.stations;
  // Maps a continuous core station to its design station number.
  auto design = [&](double k) { return eq.ToDesign(k).station; };
  if (c.json) {
    std::string out = "{\"alignment\":[" + JsonNumber(design(m.AlignmentStartStation)) + "," +
                      JsonNumber(design(m.AlignmentEndStation)) + "],\"profile\":[" +
                      JsonNumber(design(m.ProfileStartStation)) + "," + JsonNumber(design(m.ProfileEndStation)) + "]";
    if (!eq.Empty()) {
      out += ",\"continuous\":{\"alignment\":[" + JsonNumber(m.AlignmentStartStation) + "," +
             JsonNumber(m.AlignmentEndStation) + "],\"profile\":[" + JsonNumber(m.ProfileStartStation) + "," +
             JsonNumber(m.ProfileEndStation) + "]},\"breaks\":[";
      for (size_t i = 0; i < eq.Breaks().size(); ++i)
        out += (i ? "," : "") + JsonString(eq.Note(i, c.ws.StationPrefix));
      out += "]";
    }
    Print(out + "}");
  } else {
    const std::string& p = c.ws.StationPrefix;
    if (eq.Empty()) {
      Print(StationRangeText("平:", m.AlignmentStartStation, m.AlignmentEndStation, p));
      Print(StationRangeText("竖:", m.ProfileStartStation, m.ProfileEndStation, p));
    } else {
      auto range = [&](const char* label, double a, double b) {
        // A range whose two ends are both 0 prints as an empty line.
        if (a == 0 && b == 0) return std::string();
        return label + eq.Text(eq.ToDesign(a), p, true) + "～" + eq.Text(eq.ToDesign(b), p, true);
      };
      Print(range("平:", m.AlignmentStartStation, m.AlignmentEndStation));
      Print(range("竖:", m.ProfileStartStation, m.ProfileEndStation));
      for (size_t i = 0; i < eq.Breaks().size(); ++i) Print(eq.Note(i, p));
    }
  }
  return kExitOk;
}

int Point(Context& c) {
  const std::string stationText = c.TakePositional("桩号");
  auto offsetText = c.TakeOption("--offset");
  auto angleText = c.TakeOption("--angle");
  c.NoMoreArguments();
  // Offset and angle are checked as numbers before the project is loaded, so a typo fails before
  // any table is read; without --angle the angle is 90.
  double offset = offsetText ? Context::Number(*offsetText, "偏距") : 0;
  double angle = angleText ? Context::Number(*angleText, "夹角") : 90;
  c.RequireProject({kAlignmentFile});
  const double station = c.ContinuousStation(stationText, "桩号");
  auto& m = c.mxk;
  m.StakeCoordinates(station, offset, angle);
  if (c.json) {
    const auto& r = m.StakeRecord;
    Print("{\"status\":" + std::to_string(m.AlignmentStatus) + ",\"station\":" +
          JsonString(c.StationText(station)) + ",\"continuous\":" + JsonNumber(station) + ",\"text\":[" + JsonString(m.StakeText[1]) + "," +
          JsonString(m.StakeText[2]) + "," + JsonString(m.StakeText[3]) + "],\"stake\":[" + JsonNumber(r.x) + "," +
          JsonNumber(r.y) + "],\"centre\":[" + JsonNumber(m.CentreRecord.x) + "," + JsonNumber(m.CentreRecord.y) +
          "],\"tangent\":{\"rad\":" + JsonNumber(r.azimuthRad) + ",\"deg\":" + JsonNumber(r.azimuthDeg) +
          ",\"dms\":" + JsonNumber(r.azimuthDms) + ",\"text\":" + JsonString(r.azimuthText) + "}}");
  } else {
    Print(m.StakeText[1] + "\t" + m.StakeText[2] + "\t" + m.StakeText[3]);
  }
  // The stake text is printed even when the station falls outside the alignment; only the exit
  // status reports that.
  return m.AlignmentStatus == 0 ? kExitOk : kExitOutOfRange;
}

int Elevation(Context& c) {
  const std::string stationText = c.TakePositional("桩号");
  auto offsetText = c.TakeOption("--offset");
  c.NoMoreArguments();
  // The side width and slope tables are needed only when an offset is given.
  if (offsetText)
    c.RequireProject({kProfileFile, kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile});
  else
    c.RequireProject({kProfileFile});
  const double station = c.ContinuousStation(stationText, "桩号");
  auto& m = c.mxk;
  const double offset = offsetText ? Context::Number(*offsetText, "偏距") : 0;
  // With --offset the edge elevation is computed, even for offset 0; without it, the centre-line
  // design elevation.
  std::string text = offsetText ? m.EdgeElevation(station, offset) : m.DesignElevation(station);
  // Off the centre line the side's section must reach the station; the centre
  // elevation alone would be a wrong edge elevation.
  if (offsetText && offset != 0 && m.SectionStatus != 0) {
    std::fprintf(stderr, "%s\n", m.SectionProblem(station, offset).c_str());
    return kExitOutOfRange;
  }
  if (c.json) {
    Print("{\"text\":" + JsonString(text) + ",\"station\":" + JsonString(c.StationText(station)) +
          ",\"continuous\":" + JsonNumber(station) + ",\"profile_status\":" + std::to_string(m.ProfileStatus) +
          ",\"section_status\":" + std::to_string(m.SectionStatus) + "}");
  } else {
    Print(text);
  }
  // The exit status follows only the profile status; a section failure has already returned above.
  return m.ProfileStatus == 0 ? kExitOk : kExitOutOfRange;
}

int Inverse(Context& c) {
  // X must come before Y among the positionals.
  double x = Context::Number(c.TakePositional("X"), "X");
  double y = Context::Number(c.TakePositional("Y"), "Y");
  const bool all = c.TakeFlag("--all");
  c.NoMoreArguments();
  c.RequireProject({kAlignmentFile, kProfileFile});
  auto& m = c.mxk;
  if (all) {
    // Every foot point, nearest first: on a hairpin or a loop each leg has one.
    const auto feet = m.InverseStationAll(x, y);
    std::string json = "[";
    for (size_t i = 0; i < feet.size(); ++i) {
      const std::string k = c.stations.Empty() ? FormatFixed(feet[i].station, 3)
                                               : DesignNumberText(c.stations.ToDesign(feet[i].station), 3);
      const std::string d = FormatFixed(feet[i].offset, 3);
      const std::string h = m.DesignElevation(feet[i].station);
      if (c.json)
        json += std::string(i ? "," : "") + "{\"station\":" + JsonString(k) + ",\"offset\":" + JsonString(d) +
                ",\"elevation\":" + JsonString(h) + ",\"continuous\":" + JsonNumber(feet[i].station) + "}";
      else
        Print(k + "\t" + d + "\t" + h);
    }
    if (c.json) Print(json + "]");
    // No foot point at all is an out-of-range result, even though the empty list is printed.
    return feet.empty() ? kExitOutOfRange : kExitOk;
  }
  m.InverseStation(x, y);
  const auto& r = m.StationRecord;
  // The core marks a missing foot point by "0" in all three fields, so a real point at station 0,
  // offset 0 and elevation 0 is also reported as not found.
  const bool notFound = r[0] == "0" && r[1] == "0" && r[2] == "0";
  // The station as the core prints it (continuous), then in design numbering.
  const double continuous = TextToNumber(r[0]);
  // Without a station equation, or without a foot point, the core's text is printed unchanged.
  const std::string station = notFound || c.stations.Empty() ? r[0] : DesignNumberText(c.stations.ToDesign(continuous), 3);
  if (c.json) {
    Print("{\"station\":" + JsonString(station) + ",\"continuous\":" + JsonNumber(continuous) + ",\"offset\":" +
          JsonString(r[1]) + ",\"elevation\":" + JsonString(r[2]) + "}");
  } else {
    Print(station + "\t" + r[1] + "\t" + r[2]);
  }
  if (notFound) {
    std::fprintf(stderr, "该点在平曲线上找不到垂足（超出平曲线范围或离中线过远），不能反算桩号！\n");
    return kExitOutOfRange;
  }
  return kExitOk;
}

// Runs at static initialisation to add the commands to the shared map; the bool exists only to
// trigger the lambda.
const bool registered = [] {
  auto& m = Commands();
  m["projects"] = Projects;
  m["new"] = New;
  m["delete"] = Delete;
  m["range"] = Range;
  m["point"] = Point;
  m["elevation"] = Elevation;
  m["inverse"] = Inverse;
  return true;
}();

}  // namespace
}  // namespace rs::cli
