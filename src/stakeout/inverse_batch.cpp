#include "stakeout/inverse_batch.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/point_files.h"
#include "core/tables.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

MeasuredPoint ParsePointLine(const std::string& line) {
  FieldPoint f = ParseDatLine(line);
  return {f.name, f.x, f.y, f.z};
}

PointFile ReadPointFile(const std::filesystem::path& path) {
  PointFile pf;
  PointFileContent pc = ReadFieldPoints(path);
  if (!pc.ok) {
    pf.error = pc.error;
    return pf;
  }
  pf.ok = true;
  pf.lines = std::move(pc.lines);
  pf.points.reserve(pc.points.size());
  // The classic file reads a missing Z as 0, as it always did.
  for (auto& p : pc.points)
    pf.points.push_back({std::move(p.name), p.x, p.y, p.z, p.hasZ || pc.format == PointFormat::Dat});
  return pf;
}

bool IsPointFileName(const std::string& name) {
  auto ends = [&](const std::string& e) {
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  return ends("dat") || ends("txt") || ends("csv") || ends("xml");
}

int InverseDecimals(const std::string& fieldText) {
  // The field holds one character; anything after the first is cut by the screen.
  std::string first = fieldText.empty() ? std::string() : fieldText.substr(0, 1);
  return static_cast<int>(RoundHalfEven(TextToNumber(first), 0));
}

InverseResult InvertPoint(Mxk& m, double x, double y, int d) {
  m.InverseStation(x, y);
  InverseResult r;
  Messages& msgs = m.messages();
  r.station = FormatStation(RoundHalfEven(TextToNumber(m.StationRecord[0]), d), m.workspace().StationPrefix);
  r.offset = FormatFixed(TextToNumber(m.StationRecord[1]), d, &msgs);
  r.elevation = m.StationRecord[2];
  return r;
}

InverseBatchResult RunInverseBatch(Mxk& m, Messages& msgs, const std::vector<MeasuredPoint>& points, int d,
                                   const ProgressFn& progress) {
  InverseBatchResult res;
  if (d < 0 || d > 6) {
    // One message for the whole batch rather than one per point.
    FormatFixed(0, d, &msgs);
    res.error = "保留位数及格式参数只能是0，1，2，3，4，5，6！";
    return res;
  }
  const Workspace& ws = m.workspace();
  res.file = CountedFileName(ws.ResultFolder(), "批量反算", ".csv");
  Mxk::BatchScope scope(m);
  std::string out = "序号,点号,实测X,实测Y,实测Z,桩号,边距,设计中线高程,偏距,高差,\r\n";
  out.reserve(points.size() * 120 + out.size());
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    const auto& p = points[static_cast<size_t>(i)];
    InverseResult r = InvertPoint(m, p.x, p.y, d);
    const double design = TextToNumber(r.elevation);
    const bool outsideProfile = r.elevation == kProfileOutOfRange;
    out += PrintNumber(i + 1);
    out += ',';
    out += p.name;
    out += ',';
    out += FormatFixed(p.x, 4) + ',' + FormatFixed(p.y, 4) + ',' + (p.hasZ ? FormatFixed(p.z, 4) : "") + ',';
    out += r.station + ',' + r.offset + ',' + r.elevation + ',' + r.offset + ',';
    // Without a design or a measured elevation there is no height difference to give.
    if (!outsideProfile && p.hasZ) out += FormatFixed(p.z - design, d);
    out += ",\r\n";
    ++res.rows;
    if (progress) progress(i + 1, n, TextToNumber(m.StationRecord[0]));
  }
  std::string error;
  if (!WriteFileAtomic(res.file, Utf8ToGb18030(out), &error)) {
    msgs.Error(error);
    res.error = error;
    return res;
  }
  res.written = true;
  return res;
}

}  // namespace rs
