#pragma once

#include <string_view>

namespace korvane {

// A clock time typed into a WORK LOG cell: "14:30", "9:05", "1430" or "905",
// blanks around it allowed; hours 0 to 23, minutes 0 to 59. False for
// anything else.
bool ParseClockTime(std::string_view text, int& hour, int& minute);

}  // namespace korvane
