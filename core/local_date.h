#pragma once

namespace korvane {

// The local calendar date of a Unix time rounded to the nearest whole
// second, as year * 10000 + month * 100 + day. False for a time that has no
// local date (not finite or beyond the calendar's reach).
bool LocalDateKey(double unixSeconds, long long& key);

}  // namespace korvane
