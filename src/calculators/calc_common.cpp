/*
 * Shared helpers for the calculators: a local date string with a Chinese weekday appended,
 * trimming of spaces and tabs, and checks that turn a bad D.MMSS angle into a message naming its
 * field. AzimuthProblem tests the range first and then defers to DmsProblem.
 */
#include "calculators/calc_common.h"

#include <cmath>
#include <ctime>

#include "core/formats.h"

namespace rs {

std::string DateWithWeekday(std::chrono::system_clock::time_point when) {
  static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // The fields come from the local time zone; tm_year counts from 1900 and tm_mon from 0, hence
  // the additions below.
  localtime_r(&t, &tm);
  return std::to_string(tm.tm_year + 1900) + "/" + std::to_string(tm.tm_mon + 1) + "/" +
         std::to_string(tm.tm_mday) + kWeekdays[tm.tm_wday % 7];
}

std::string_view TrimBlanks(std::string_view text) {
  const auto b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

std::string DmsProblem(double dms, std::string_view field) {
  const DmsParts p = SplitDms(std::fabs(dms));  // the digits as typed, sign aside
  if (p.minutes >= 60 || p.seconds >= 60)
    return "“" + std::string(field) + "”的分、秒必须小于60（格式D.MMSS）！";
  return {};
}

std::string AzimuthProblem(double dms, std::string_view field) {
  if (!(dms >= 0 && dms < 360)) return "“" + std::string(field) + "”必须在0到360度之间（格式D.MMSS）！";
  return DmsProblem(dms, field);
}

}  // namespace rs
