#pragma once

#include <ctime>

namespace korvane::testing {

// Unix seconds of a date and time on the UTC calendar.
inline double UtcSeconds(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<double>(timegm(&parts));
}

}  // namespace korvane::testing
