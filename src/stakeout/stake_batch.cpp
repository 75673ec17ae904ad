#include "stakeout/stake_batch.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

StakePointResult ComputeStakePoint(Mxk& m, StakeMode mode, double k, double d, double rho, bool edge) {
  StakePointResult r;
  // Beyond the profile the elevation is the out-of-range text, never a number
  // computed from a missing centre elevation; an offset stake without a
  // section at its station is marked, never given the centre elevation.
  auto elevation = [&] {
    std::string z = edge ? m.EdgeElevation(k, d) : m.DesignElevation(k);
    if (m.ProfileStatus == 2) return std::string(kProfileOutOfRange);
    if (edge && d != 0 && m.SectionStatus != 0) return std::string(kSectionOutOfRange);
    return z;
  };
  switch (mode) {
    case StakeMode::Coordinates:
      m.StakeCoordinates(k, d, rho);
      r.x = m.StakeText[1];
      r.y = m.StakeText[2];
      r.azimuth = m.StakeText[3];
      break;
    case StakeMode::Elevation:
      r.z = elevation();
      break;
    case StakeMode::ThreeD:
      m.StakeCoordinates(k, d, rho);
      r.x = m.StakeText[1];
      r.y = m.StakeText[2];
      r.azimuth = m.StakeText[3];
      r.z = elevation();
      break;
  }
  return r;
}

StakeBatchResult RunStakeBatch(Mxk& m, Messages& msgs, const StakeBatchInput& in, const Progress& progress) {
  StakeBatchResult res;
  if (std::string problem = RunProblem(in.run); !problem.empty()) {
    msgs.Error(problem);
    res.error = problem;
    return res;
  }
  const Workspace& ws = m.workspace();
  // With station equations the run is in design stations: its rows come from
  // the equation; without, they are the run's own stations.
  std::string problem;
  const StationEquation eq = ProjectStationEquation(m, &problem);
  const bool breaks = !eq.Empty();
  std::vector<DesignRunRow> rows;
  if (breaks) rows = DesignRunRows(eq, in.run, ws.StationPrefix, &problem);
  if (!problem.empty()) {
    msgs.Error(problem);
    res.error = problem;
    return res;
  }
  const int n = breaks ? static_cast<int>(rows.size()) : RunCount(in.run);
  res.total = n;
  res.file = CountedFileName(ws.ResultFolder(), "批量坐标", RunFileSuffix(in.run));
  Mxk::BatchScope scope(m);
  // Rows go to the file as they are made, so memory stays flat however long the run.
  StreamedFile file(res.file);
  if (file.failed()) {
    DiscardCountedFile(res.file);
    res.error = file.ErrorText();
    msgs.Error(res.error);
    return res;
  }
  std::string out;
  out.reserve(1 << 16);
  switch (in.mode) {
    case StakeMode::Coordinates: out += " 序号, 桩号, 边距, X坐标, Y坐标, 方位角,\r\n"; break;
    case StakeMode::Elevation: out += " 序号, 桩号K, 边距D, 高程H,\r\n"; break;
    case StakeMode::ThreeD: out += " 序号, 桩号, 边距, X坐标, Y坐标, Z高程, 方位角,\r\n"; break;
  }
  const std::string& prefix = ws.StationPrefix;
  const std::string offsetText = FormatFixed(in.offset, 3);
  // The elevation field: a number, the out-of-range text where the profile
  // has no elevation (never a silent 0), or the "边高…" text of an offset
  // beyond the section's edge, as the single stake-out shows it. A station
  // without a section for the offset ends the run (empty: stop).
  const bool edge = in.edgeElevation && in.offset != 0;
  auto elevationField = [&](double k) {
    std::string text = in.edgeElevation ? m.EdgeElevation(k, in.offset) : m.DesignElevation(k);
    if (m.ProfileStatus == 2) return std::string(kProfileOutOfRange);
    if (edge && m.SectionStatus != 0) return std::string();
    if (text.compare(0, std::string_view(kEdgeMark).size(), kEdgeMark) == 0) return text;
    return PrintNumber(ElevationNumber(text));
  };
  res.completed = true;
  std::string z;
  for (int i = 0; i < n; ++i) {
    if (progress.StopBefore(i)) {
      res.cancelled = true;
      res.completed = false;
      DiscardCountedFile(res.file);  // the temporary file goes with `file`
      return res;
    }
    const double k = breaks ? rows[static_cast<size_t>(i)].continuous : RunStation(in.run, i);
    if (in.mode != StakeMode::Elevation) {
      m.StakeCoordinates(k, in.offset, 90);
      if (m.AlignmentStatus == 1) {
        res.completed = false;
        break;
      }
    }
    if (in.mode != StakeMode::Coordinates) {
      z = elevationField(k);
      if (z.empty()) {
        res.completed = false;
        res.error = m.SectionProblem(k, in.offset);
        msgs.Error(res.error);
        break;
      }
    }
    res.lastStation = k;
    out += PrintNumber(i + 1);
    out += ',';
    out += breaks ? eq.Text(rows[static_cast<size_t>(i)].design, prefix) : FormatStation(k, prefix);
    out += ',';
    out += offsetText;
    out += ',';
    if (in.mode == StakeMode::Elevation) {
      out += z;
      out += ",\r\n";
    } else {
      out += m.StakeText[1];
      out += ',';
      out += m.StakeText[2];
      out += ',';
      if (in.mode == StakeMode::ThreeD) {
        out += z;
        out += ',';
      }
      if (in.points) {
        const DesignStation at = breaks ? rows[static_cast<size_t>(i)].design : DesignStation{k, false};
        FieldPoint p{DesignPointName(at, prefix, in.offset), in.offset == 0 ? "中桩" : "边桩", m.StakeRecord.x,
                     m.StakeRecord.y};
        // An edge stake beyond the section carries the edge elevation ("边高…").
        if (in.mode == StakeMode::ThreeD && m.ProfileStatus != 2) {
          p.z = ElevationNumber(z);
          p.hasZ = true;
        }
        in.points->push_back(std::move(p));
      }
      out += m.StakeText[3];
      out += ",\r\n";
    }
    if (out.size() >= (1 << 16) - 512) {
      file.Write(out);
      out.clear();
    }
    ++res.rows;
    if (progress) progress.Report({1, i + 1, n, k});
    if (in.mode == StakeMode::Elevation && m.ProfileStatus == 2) {
      res.completed = false;
      break;
    }
  }
  file.Write(out);
  std::string error;
  if (!file.Commit(&error)) {
    DiscardCountedFile(res.file);
    msgs.Error(error);
    res.error = error;
    return res;
  }
  res.written = true;
  return res;
}

}  // namespace rs
