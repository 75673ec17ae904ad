// Cross-section: band widths and cross-slopes of each side, interpolated
// along the route, and the elevation of a point at an offset.
#include <algorithm>
#include <cmath>

#include "core/mxk.h"
#include "core/mxk_caches.h"
#include "project/workspace.h"

namespace rs {

namespace {
constexpr const char* kSideFiles[4] = {kLeftWidthFile, kRightWidthFile, kLeftSlopeFile, kRightSlopeFile};

// Linear interpolation in the first interval that holds the station; false
// when no interval holds it. An ordered table is searched by bisection (the
// first row at or after the station ends that interval), others row by row.
bool Interpolate(const std::vector<WidthRow>& rows, bool ordered, double station, double out[3]) {
  size_t j = 0;
  if (ordered) {
    if (rows.size() < 2) return false;
    auto it = std::lower_bound(rows.begin() + 1, rows.end(), station,
                               [](const WidthRow& r, double k) { return r.station < k; });
    if (it == rows.end()) return false;
    j = static_cast<size_t>(it - rows.begin()) - 1;
    if (!(rows[j].station <= station)) return false;
  } else {
    while (j + 1 < rows.size() && !(rows[j].station <= station && station <= rows[j + 1].station)) ++j;
    if (j + 1 >= rows.size()) return false;
  }
  const auto& a = rows[j];
  const auto& b = rows[j + 1];
  const double ds = b.station - a.station;
  for (int n = 0; n < 3; ++n) out[n] = ds == 0 ? 0.0 : a.band[n] + (station - a.station) * (b.band[n] - a.band[n]) / ds;
  return true;
}
}  // namespace

const std::vector<WidthRow>& Mxk::SideTable(int which) {
  auto& c = caches_->sides[which];
  if (c.file.CheckedIn(caches_->batch)) return c.rows;
  fs::path file = workspace_.ParamFile(kSideFiles[which]);
  if (c.file.Refresh(file, caches_->batch)) {
    c.rows = ParseWidthRows(which < 2 ? TableKind::Width : TableKind::Slope, c.file.bytes, kSideFiles[which],
                            c.notice.report);
    c.ordered = std::is_sorted(c.rows.begin(), c.rows.end(),
                               [](const WidthRow& a, const WidthRow& b) { return a.station < b.station; });
  }
  Notify(c.notice, c.file.version);
  return c.rows;
}

const TableReport& Mxk::SideReport(int which) {
  SideTable(which);
  return caches_->sides[which].notice.report;
}

std::string Mxk::SectionProblem(double station, double offset) const {
  if (SectionStatus != 3 && SectionStatus != 4) return {};
  const bool left = offset < 0;
  const std::string files = std::string(left ? "左侧（" : "右侧（") + kSideFiles[left ? 0 : 1] + "、" +
                            kSideFiles[left ? 2 : 3] + "）";
  const std::string at = FormatStation(station, workspace_.StationPrefix);
  if (SectionStatus == 3) return files + "的路幅宽度或横坡参数不可用（缺少文件、不足两行或有误），计算停止于" + at + "！";
  return at + "超出" + files + "路幅宽度或横坡参数的桩号范围，计算停止于此桩号！";
}

std::string Mxk::EdgeElevation(double station, double offset) {
  const bool left = offset < 0;
  auto centre = [&] { return TextToNumber(DesignElevation(station)); };
  const auto& widths = SideTable(left ? 0 : 1);
  SectionStatus = 0;
  SectionRecord.filled = false;
  if (widths.size() < 2) {
    SectionStatus = 3;
    return FormatGeneral(centre());
  }
  if (station < widths.front().station || station > widths.back().station) {
    SectionStatus = 4;
    return FormatGeneral(centre());
  }
  const auto& slopes = SideTable(left ? 2 : 3);
  SectionStatus = 0;
  if (slopes.size() < 2) {
    SectionStatus = 3;
    return FormatGeneral(centre());
  }
  if (station < slopes.front().station || station > slopes.back().station) {
    SectionStatus = 4;
    return FormatGeneral(centre());
  }
  double w[3], s[3];
  // A station that no interval of an out-of-order table holds has no band
  // widths or slopes: the table is unusable there, as for a missing table.
  if (!Interpolate(widths, caches_->sides[left ? 0 : 1].ordered, station, w) ||
      !Interpolate(slopes, caches_->sides[left ? 2 : 3].ordered, station, s)) {
    SectionStatus = 3;
    return FormatGeneral(centre());
  }
  const double h = centre();
  auto& r = SectionRecord;
  r.centre = h;
  r.width1 = w[0], r.width2 = w[1], r.width3 = w[2];
  r.slope1 = s[0], r.slope2 = s[1], r.slope3 = s[2];
  r.edge1 = h + 0.01 * w[0] * s[0];
  r.edge2 = r.edge1 + 0.01 * w[1] * s[1];
  r.edge3 = r.edge2 + 0.01 * w[2] * s[2];
  r.totalWidth = w[0] + w[1] + w[2];
  r.filled = true;
  if (std::fabs(offset) == SideQueryOffset) return FormatGeneral(h);
  const double d = std::fabs(offset);
  const double e1 = 0.01 * w[0] * s[0], e2 = 0.01 * w[1] * s[1];
  if (d < w[0]) return FormatFixed(h + 0.01 * d * s[0], 4);
  if (d < w[0] + w[1]) return FormatFixed(h + e1 + 0.01 * (d - w[0]) * s[1], 4);
  if (d <= w[0] + w[1] + w[2]) return FormatFixed(h + e1 + e2 + 0.01 * (d - w[0] - w[1]) * s[2], 4);
  return std::string(kEdgeMark) + FormatFixed(h + e1 + e2 + 0.01 * w[2] * s[2], 4);
}

}  // namespace rs
