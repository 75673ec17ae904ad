#include "calculators/calc_common.h"

#include <ctime>

namespace rs {

std::string DateWithWeekday(std::chrono::system_clock::time_point when) {
  static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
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

}  // namespace rs
