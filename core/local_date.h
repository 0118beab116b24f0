#pragma once

#include <ctime>

namespace korvane {

// Breaks a Unix time, rounded to the nearest second (halves away from zero),
// into local time; false when the instant is outside what the C library holds.
bool LocalTimeOf(double unixSeconds, std::tm& out);

// The Unix time of hour:minute:00 local time on the local date of
// `unixSeconds` (rounded to the nearest second); false when there is none.
bool AtLocalClockTime(double unixSeconds, int hour, int minute, double& out);

// The local calendar date of a Unix time rounded to the nearest whole
// second, as year * 10000 + month * 100 + day. False for a time that has no
// local date (not finite or beyond the calendar's reach).
bool LocalDateKey(double unixSeconds, long long& key);

}  // namespace korvane
