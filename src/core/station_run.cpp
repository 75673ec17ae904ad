/*
 * Validates a run of stations and counts it, then builds the texts that batches share: a file name
 * suffix, the plan/profile range label, padded result numbers and elevation numbers. RunCount goes
 * through RunProblem, so both agree on which runs can be walked.
 */
#include "core/station_run.h"

#include <cmath>

#include "core/formats.h"
#include "core/mxk.h"

namespace rs {

std::string RunFileSuffix(const StationRun& run) {
  return " [" + FormatGeneral(run.from) + (run.fromSecond ? "#2" : "") + "--" + FormatGeneral(run.to) +
         (run.toSecond ? "#2" : "") + "].csv";
}

std::string RunProblem(const StationRun& run) {
  if (!std::isfinite(run.step) || run.step == 0 || !std::isfinite(run.from) || !std::isfinite(run.to))
    return "桩号间距不能为0，请重新输入！";
  if ((run.to - run.from) * run.step < 0) return "桩号间距的正负与起终点桩号的方向不一致，请重新输入！";
  // Refused before anything is written: the count must fit, and a file of
  // this many rows is a typo in the range or the step.
  const double rows = Int((run.to - run.from) / run.step + 1e-9) + 1;
  // Written as a negated test so that an infinite quotient is refused too.
  if (!(rows <= kMaxRunRows))
    return "桩号个数" + FormatGeneral(rows) + "超过上限" + FormatGeneral(kMaxRunRows) +
           "个，请加大桩号间距或缩小起终点范围！";
  return {};
}

int RunCount(const StationRun& run) {
  if (!RunProblem(run).empty()) return 0;
  // The cast cannot overflow, because RunProblem has capped the count at kMaxRunRows.
  return static_cast<int>(Int((run.to - run.from) / run.step + 1e-9)) + 1;
}

std::string RangeLabel(const Mxk& m, const std::string& prefix, bool signedFirst) {
  auto s = [&](double x) { return signedFirst ? FormatStationSigned(x, "K") : FormatStation(x, "K"); };
  const std::string plan = "【平：" + s(m.AlignmentStartStation) + "～" + s(m.AlignmentEndStation) + "】";
  const std::string profile = "【竖：" + s(m.ProfileStartStation) + "～" + s(m.ProfileEndStation) + "】";
  if (m.ProfileStartStation == 0 && m.ProfileEndStation == 0) return plan;
  if (m.AlignmentStartStation == 0 && m.AlignmentEndStation == 0) return profile;
  // A start above the end means the ranges share no stretch, so both are listed.
  if (m.CommonStartStation > m.CommonEndStation) return plan + "\r\n" + profile;
  return "【平竖：" + FormatStationSigned(m.CommonStartStation, prefix) + "～" +
         FormatStationSigned(m.CommonEndStation, prefix) + "】";
}

double CeilTen(double x) {
  const double f = 10 * Int(x / 10);
  return f == x ? x : f + 10;
}

double FloorTen(double x) { return 10 * Int(x / 10); }

// The blank takes the place of a minus sign, so signed and unsigned values line up.
std::string PrintNumber(double v) { return (v < 0 ? "" : " ") + FormatGeneral(v) + " "; }

double ElevationNumber(const std::string& text) {
  const std::string mark = kEdgeMark;
  if (text.compare(0, mark.size(), mark) == 0) return TextToNumber(text.substr(mark.size()));
  return TextToNumber(text);
}

}  // namespace rs
