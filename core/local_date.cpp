#include "core/local_date.h"

#include <cmath>
#include <ctime>

namespace korvane {

bool LocalTimeOf(double unixSeconds, std::tm& out)
{
    const double rounded = std::round(unixSeconds);
    // time_t is 64-bit here; the guard also keeps NaN and the infinities out.
    if (!(rounded > -9.2e18 && rounded < 9.2e18))
        return false;
    const std::time_t instant = static_cast<std::time_t>(rounded);
    return localtime_r(&instant, &out) != nullptr;
}

bool AtLocalClockTime(double unixSeconds, int hour, int minute, double& out)
{
    std::tm local{};
    if (!LocalTimeOf(unixSeconds, local))
        return false;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // Let the C library decide whether daylight saving time applies then.
    local.tm_isdst = -1;
    const std::time_t instant = std::mktime(&local);
    if (instant == static_cast<std::time_t>(-1))
        return false;
    out = static_cast<double>(instant);
    return true;
}

bool LocalDateKey(double unixSeconds, long long& key)
{
    // Every time that has a date shown for it counts on its own day.
    std::tm local{};
    if (!LocalTimeOf(unixSeconds, local))
        return false;
    key = (local.tm_year + 1900LL) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    return true;
}

}  // namespace korvane
