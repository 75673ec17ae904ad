/*
 * Runs the inverse from measured points to stations and writes the results for a whole file of
 * points. ReadPointFile turns any supported point file into MeasuredPoint records, and each record
 * goes through InvertPoint. InvertPoint uses the core's StationRecord (station, offset, elevation
 * text) as its results. RunInverseBatch builds one CSV row per point in memory and writes the file
 * only at the end. InverseBatchSummary then reports how many rows were marked.
 */
#include "stakeout/inverse_batch.h"

#include <cmath>
#include <optional>

#include "core/formats.h"
#include "core/mxk.h"
#include "core/point_files.h"
#include "core/tables.h"
#include "platform/messages.h"
#include "platform/text_file.h"
#include "project/workspace.h"

namespace rs {

PointFile ReadPointFile(const std::filesystem::path& path) {
  PointFile pf;
  std::string reason;
  // The read is capped at kMaxPointFileBytes, and the reader's reason goes into the message next
  // to the path.
  auto bytes = ReadFileBytesLimited(path, kMaxPointFileBytes, &reason);
  if (!bytes) {
    pf.error = "无法读取测量数据文件：" + PathToUtf8(path) + "（" + reason + "）";
    return pf;
  }
  PointFileContent pc = ParseFieldPoints(*bytes, PathToUtf8(path));
  if (!pc.ok) {
    pf.error = pc.error;
    return pf;
  }
  pf.ok = true;
  pf.lines = std::move(pc.lines);
  pf.points.reserve(pc.points.size());
  for (auto& p : pc.points) {
    MeasuredPoint m;
    m.name = std::move(p.name);
    m.x = p.x;
    m.y = p.y;
    m.z = p.z;
    // The classic file always has an elevation column; an unreadable line is marked.
    m.hasZ = pc.format == PointFormat::Dat || p.hasZ;
    m.readable = p.readable;
    pf.points.push_back(std::move(m));
  }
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
  // Only the first character counts: "35" gives 3, as the one-character field would show it.
  return static_cast<int>(RoundHalfEven(TextToNumber(first), 0));
}

InverseResult InvertPoint(Mxk& m, double x, double y, int d, const StationEquation& eq) {
  // InverseStation leaves its answer in StationRecord: [0] station, [1] offset, [2] design
  // elevation text.
  m.InverseStation(x, y);
  InverseResult r;
  // The core leaves three zeros when no foot point verifies.
  r.found = !(m.StationRecord[0] == "0" && m.StationRecord[1] == "0" && m.StationRecord[2] == "0");
  Messages& msgs = m.messages();
  const double k = TextToNumber(m.StationRecord[0]);
  const std::string& prefix = m.workspace().StationPrefix;
  // Without station equations, or without a foot point, the raw station is rounded to d decimals;
  // otherwise the equation's design station is shown.
  if (eq.Empty() || !r.found)
    r.station = FormatStation(RoundHalfEven(k, d), prefix);
  else
    r.station = eq.Text(eq.Rounded(k, d), prefix);
  r.offset = FormatFixed(TextToNumber(m.StationRecord[1]), d, &msgs);
  r.elevation = m.StationRecord[2];
  return r;
}

InverseBatchResult RunInverseBatch(Mxk& m, Messages& msgs, const std::vector<MeasuredPoint>& points, int d,
                                   const Progress& progress) {
  InverseBatchResult res;
  if (d < 0 || d > 6) {
    // One message for the whole batch rather than one per point.
    FormatFixed(0, d, &msgs);
    res.error = "保留位数及格式参数只能是0，1，2，3，4，5，6！";
    return res;
  }
  std::string problem;
  // The project's station equations are read once for the whole batch, and a problem with them
  // ends it before any file name is taken.
  const StationEquation eq = ProjectStationEquation(m, &problem);
  if (!problem.empty()) {
    msgs.Error(problem);
    res.error = problem;
    return res;
  }
  const Workspace& ws = m.workspace();
  // The counted name is taken before the loop, so a stop or a failed write discards it with
  // DiscardCountedFile.
  res.file = CountedFileName(ws.ResultFolder(), "批量反算", ".csv");
  // The scope stays alive until the batch returns, so it covers every InverseStation call in the
  // loop.
  Mxk::BatchScope scope(m);
  std::string out = "序号,点号,实测X,实测Y,实测Z,桩号,边距,设计中线高程,偏距,高差,\r\n";
  out.reserve(points.size() * 120 + out.size());
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    if (progress.StopBefore(i)) {
      res.cancelled = true;
      DiscardCountedFile(res.file);
      return res;
    }
    const auto& p = points[static_cast<size_t>(i)];
    out += PrintNumber(i + 1);
    out += ',';
    out += p.name;
    out += ',';
    ++res.rows;
    // A line that could not be read is marked, never computed as a point at 0.
    if (!p.readable) {
      ++res.unreadable;
      out += ",,,";
      out += kUnreadablePoint;
      out += ",,,,,\r\n";
      if (progress) progress.Report({1, i + 1, n});
      continue;
    }
    // Coordinates always take four decimals; Z stays empty for a point without elevation.
    out += FormatFixed(p.x, 4) + ',' + FormatFixed(p.y, 4) + ',' + (p.hasZ ? FormatFixed(p.z, 4) : "") + ',';
    InverseResult r = InvertPoint(m, p.x, p.y, d, eq);
    if (!r.found) {
      // No foot point: no station, offset, design elevation or difference.
      ++res.outside;
      out += kAlignmentOutOfRange;
      out += ",,,,,\r\n";
      if (progress) progress.Report({1, i + 1, n});
      continue;
    }
    // Height difference is measured minus design, for example z 12.345, design 12.300 and d 3 give
    // "0.045".
    const double design = TextToNumber(r.elevation);
    const bool outsideProfile = r.elevation == kProfileOutOfRange;
    // The offset fills both the 边距 and the 偏距 columns.
    out += r.station + ',' + r.offset + ',' + r.elevation + ',' + r.offset + ',';
    // Without a design or a measured elevation there is no height difference to give.
    if (!outsideProfile && p.hasZ) out += FormatFixed(p.z - design, d);
    out += ",\r\n";
    // Progress also carries the station just computed.
    if (progress) progress.Report({1, i + 1, n, TextToNumber(m.StationRecord[0])});
  }
  std::string error;
  // The table is converted to GB18030 and written atomically, so a failure leaves no partial table
  // behind.
  if (!WriteFileAtomic(res.file, Utf8ToGb18030(out), &error)) {
    DiscardCountedFile(res.file);
    msgs.Error(error);
    res.error = error;
    return res;
  }
  res.written = true;
  return res;
}

std::string InverseBatchSummary(const InverseBatchResult& r) {
  std::string text = "批量反算计算完毕，请自行查看表格！";
  // Each marked kind adds one line, and only when its count is above zero.
  if (r.outside > 0)
    text += "\r\n其中" + std::to_string(r.outside) + "个点找不到平曲线上的垂足，桩号栏写为“" + kAlignmentOutOfRange + "”。";
  if (r.unreadable > 0)
    text += "\r\n其中" + std::to_string(r.unreadable) + "行数据无法读取（应为：点号,编码,Y,X,Z），桩号栏写为“" +
            kUnreadablePoint + "”。";
  return text;
}

}  // namespace rs
