#pragma once
// Small pieces shared by the calculators.
#include <chrono>
#include <string>
#include <string_view>

namespace rs {

// The short date followed by the full weekday name, as the report files carry
// them: "2024/5/3星期五".
std::string DateWithWeekday(std::chrono::system_clock::time_point when);

// A text with the blanks around it removed.
std::string_view TrimBlanks(std::string_view text);

}  // namespace rs
