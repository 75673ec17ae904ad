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

// Empty when the D.MMSS value has minutes and seconds below 60; otherwise the
// message naming the field.
std::string DmsProblem(double dms, std::string_view field);
// As DmsProblem, and the value must also be a direction in [0, 360).
std::string AzimuthProblem(double dms, std::string_view field);

}  // namespace rs
