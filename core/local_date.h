#pragma once

#include <ctime>

namespace korvane {

// Breaks a Unix time, rounded to the nearest second (halves away from zero),
// into local time; false when the instant is outside what the C library holds.
bool LocalTimeOf(double unixSeconds, std::tm& out);

// The moments at which the local clock reads hour:minute:00 on one local
// date: usually one; two, earliest first, when the clocks go back over that
// time; none when they skip it, and `skipped` is then the moment they jump
// over it.
struct ClockReadings {
    int count = 0;
    double moments[2] = {0, 0};
    double skipped = 0;
};

// The readings of hour:minute on the local date `days` days after that of
// `unixSeconds` (rounded to the nearest second); false when that date is
// beyond what the C library holds.
bool ReadingsOfClockTime(double unixSeconds, int days, int hour, int minute, ClockReadings& out);

// The local calendar date of a Unix time rounded to the nearest whole
// second, as year * 10000 + month * 100 + day. False for a time that has no
// local date (not finite or beyond the calendar's reach).
bool LocalDateKey(double unixSeconds, long long& key);

}  // namespace korvane
