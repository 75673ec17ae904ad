#include "stakeout/subgrade.h"

#include "core/formats.h"
#include "core/mxk.h"
#include "core/station_equation.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

namespace {

std::string Width(double v) { return FormatGeneral(RoundHalfEven(v, 3)); }

// Checks the batch fields; the one message of the screen for all faults.
bool ReadRun(Messages& msgs, const SubgradeBatchInput& in, StationRun& run, std::string& error) {
  run = {TextToNumber(in.from), TextToNumber(in.to), TextToNumber(in.step)};
  if (in.from.empty() || in.to.empty() || run.step <= 0 || !(run.to > run.from)) {
    error = "缺少起终点桩号和桩间距数据，请重新输入！";
    msgs.Error(error);
    return false;
  }
  error = RunProblem(run);
  if (!error.empty()) {
    msgs.Error(error);
    return false;
  }
  return true;
}

// X and Y of the point at a signed offset square to the tangent of the last
// centre-line computation.
void OffsetPoint(const Mxk& m, double d, std::string& x, std::string& y) {
  const double x0 = m.StakeRecord.x, y0 = m.StakeRecord.y, th = m.StakeRecord.azimuthRad + kHalfPi;
  x = FormatFixed(PolarCoordinate(x0, y0, d, th, 1), 4);
  y = FormatFixed(PolarCoordinate(x0, y0, d, th, 2), 4);
}

// Rows go to the file in pieces of about this size, so memory stays flat.
constexpr size_t kPiece = 1 << 16;

void Spill(StreamedFile& file, std::string& out) {
  if (out.size() < kPiece) return;
  file.Write(out);
  out.clear();
}

bool Finish(Messages& msgs, StreamedFile& file, const std::string& out, SubgradeBatchResult& res) {
  std::string error;
  file.Write(out);
  if (!file.Commit(&error)) {
    DiscardCountedFile(res.file);
    msgs.Error(error);
    res.error = error;
    return false;
  }
  res.written = true;
  return true;
}

// A stop asked before row `i`: the name taken for the file is given back and
// the rows so far go with the unfinished temporary file.
bool Cancelled(const Progress& progress, int i, SubgradeBatchResult& res) {
  if (!progress.StopBefore(i)) return false;
  res.cancelled = true;
  res.completed = false;
  DiscardCountedFile(res.file);
  return true;
}

}  // namespace

std::array<std::optional<double>, 9> DefaultSubgradeOffsets() {
  return {-13.0, -12.25, -6.0, -1.0, std::nullopt, std::nullopt, std::nullopt, 12.25, 13.0};
}

SectionView ComputeSectionView(Mxk& m, double s, const StationEquation& eq) {
  SectionView v;
  v.station = eq.Format(s, m.workspace().StationPrefix);
  v.centre = FormatFixed(TextToNumber(m.EdgeElevation(s, -SideQueryOffset)), 3);
  const auto& r = m.SectionRecord;
  v.leftEdges = {FormatFixed(r.edge3, 3), FormatFixed(r.edge2, 3), FormatFixed(r.edge1, 3)};
  v.leftSlope2 = FormatFixed(r.slope2, 2) + "%";
  v.leftWidths = {Width(r.width3), Width(r.width2), Width(r.width1)};
  v.leftTotal = Width(r.totalWidth);
  v.leftSlopes = {r.slope1, r.slope2, r.slope3};
  v.centre = FormatFixed(TextToNumber(m.EdgeElevation(s, SideQueryOffset)), 3);
  v.rightEdges = {FormatFixed(r.edge1, 3), FormatFixed(r.edge2, 3), FormatFixed(r.edge3, 3)};
  v.rightSlope2 = FormatFixed(r.slope2, 2) + "%";
  v.rightWidths = {Width(r.width1), Width(r.width2), Width(r.width3)};
  v.rightTotal = Width(r.totalWidth);
  v.rightSlopes = {r.slope1, r.slope2, r.slope3};
  return v;
}

namespace {
// What both batches start with: the run read and checked, its stations
// (design stations with station equations) and the counted result file name.
bool StartBatch(Mxk& m, Messages& msgs, const SubgradeBatchInput& in, const char* title, BatchStations& stations,
                SubgradeBatchResult& res) {
  StationRun run;
  if (!ReadRun(msgs, in, run, res.error)) return false;
  if (!stations.Load(m, run, DesignStationOrNumber(in.from), DesignStationOrNumber(in.to), &res.error)) {
    msgs.Error(res.error);
    return false;
  }
  res.file = CountedFileName(m.workspace().ResultFolder(), title, RunFileSuffix(run));
  return true;
}
}  // namespace

SubgradeBatchResult RunSubgradeBatch(Mxk& m, Messages& msgs, const SubgradeBatchInput& in,
                                     const Progress& progress) {
  SubgradeBatchResult res;
  BatchStations stations;
  if (!StartBatch(m, msgs, in, "路基批量", stations, res)) return res;
  const Workspace& ws = m.workspace();
  StreamedFile file(res.file);
  Mxk::BatchScope scope(m);
  std::string out = "序号,桩号,";
  for (const auto& d : in.offsets)
    if (d) out += FormatFixed(*d, 3) + ",X,Y,Z,";
  out += "\r\n";
  const int n = stations.Count();
  res.total = n;
  res.completed = true;
  std::string x, y;
  for (int i = 0; i < n; ++i) {
    if (Cancelled(progress, i, res)) return res;
    const double s = stations.Continuous(i);
    m.StakeCoordinates(s, 0, 90);
    if (m.AlignmentStatus == 1) {
      res.completed = false;
      break;
    }
    // The centre point and tangent, kept before EdgeElevation runs.
    const double x0 = m.StakeRecord.x, y0 = m.StakeRecord.y, th = m.StakeRecord.azimuthRad + kHalfPi;
    std::string row = PrintNumber(i + 1) + "," + stations.Text(i, ws.StationPrefix) + ",";
    bool sectionMissing = false;
    std::vector<FieldPoint> rowPoints;  // the row's points, kept only when the row is written
    for (const auto& d : in.offsets) {
      if (!d) continue;
      x = FormatFixed(PolarCoordinate(x0, y0, *d, th, 1), 4);
      y = FormatFixed(PolarCoordinate(x0, y0, *d, th, 2), 4);
      const std::string text = m.EdgeElevation(s, *d);
      // An offset off the centre needs the side's section at this station.
      if (*d != 0 && m.SectionStatus != 0) {
        res.error = m.SectionProblem(s, *d);
        sectionMissing = true;
        break;
      }
      const std::string z = FormatFixed(ElevationNumber(text) - in.thickness, 4);
      // Beyond the road edge the stake gets the edge elevation, marked as such.
      const bool beyondEdge = text.compare(0, std::string_view(kEdgeMark).size(), kEdgeMark) == 0;
      row += "," + x + "," + y + ", " + (beyondEdge ? kEdgeMark + z : z) + ", ";
      if (in.points)
        rowPoints.push_back({DesignPointName(stations.Design(i), ws.StationPrefix, *d), "路基",
                             PolarCoordinate(x0, y0, *d, th, 1), PolarCoordinate(x0, y0, *d, th, 2),
                             ElevationNumber(text) - in.thickness, true});
    }
    if (sectionMissing) {
      res.completed = false;
      msgs.Error(res.error);
      break;
    }
    out += row;
    if (in.points) in.points->insert(in.points->end(), rowPoints.begin(), rowPoints.end());
    out += "\r\n";
    Spill(file, out);
    ++res.rows;
    if (progress) progress.Report({1, i + 1, n, s});
  }
  Finish(msgs, file, out, res);
  return res;
}

SubgradeBatchResult RunSectionPointsBatch(Mxk& m, Messages& msgs, const SubgradeBatchInput& in,
                                          const Progress& progress) {
  SubgradeBatchResult res;
  BatchStations stations;
  if (!StartBatch(m, msgs, in, "断面变化点批量", stations, res)) return res;
  const Workspace& ws = m.workspace();
  StreamedFile file(res.file);
  Mxk::BatchScope scope(m);
  std::string out = "序号,桩号,";
  for (int k = 0; k < 7; ++k) out += "偏距,X,Y,Z,";
  out += "\r\n";
  const int n = stations.Count();
  res.total = n;
  res.completed = true;
  std::string x, y;
  for (int i = 0; i < n; ++i) {
    if (Cancelled(progress, i, res)) return res;
    const double s = stations.Continuous(i);
    const auto& r = m.SectionRecord;
    // Both sides need their section at this station; otherwise the record
    // would still hold another station's or the other side's values.
    auto sectionMissing = [&](double side) {
      if (m.SectionStatus == 0) return false;
      res.completed = false;
      res.error = m.SectionProblem(s, side);
      msgs.Error(res.error);
      return true;
    };
    m.EdgeElevation(s, -SideQueryOffset);
    if (sectionMissing(-SideQueryOffset)) break;
    const double h = r.centre;
    const double left[3][2] = {{-r.totalWidth, r.edge3}, {-(r.width1 + r.width2), r.edge2}, {-r.width1, r.edge1}};
    m.EdgeElevation(s, SideQueryOffset);
    if (sectionMissing(SideQueryOffset)) break;
    const double right[3][2] = {{r.width1, r.edge1}, {r.width1 + r.width2, r.edge2}, {r.totalWidth, r.edge3}};
    // A station outside the alignment has no coordinates: the batch ends there.
    m.StakeCoordinates(s, 0, 90);
    if (m.AlignmentStatus == 1) {
      res.completed = false;
      break;
    }
    out += PrintNumber(i + 1) + "," + stations.Text(i, ws.StationPrefix) + ",";
    auto point = [&](double d, double z) {
      OffsetPoint(m, d, x, y);
      out += FormatFixed(d, 3) + "," + x + "," + y + ", " + FormatFixed(z - in.thickness, 4) + ", ";
      if (in.points)
        in.points->push_back({DesignPointName(stations.Design(i), ws.StationPrefix, d), "断面点", TextToNumber(x),
                              TextToNumber(y), z - in.thickness, true});
    };
    for (const auto& p : left) point(p[0], p[1]);
    point(0, h);
    for (const auto& p : right) point(p[0], p[1]);
    out += "\r\n";
    Spill(file, out);
    ++res.rows;
    if (progress) progress.Report({1, i + 1, n, s});
  }
  Finish(msgs, file, out, res);
  return res;
}

}  // namespace rs
