#include "core/local_date.h"

#include <cmath>
#include <ctime>
#include <utility>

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

namespace {

bool OffsetAt(std::time_t instant, long& offset)
{
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr)
        return false;
    offset = local.tm_gmtoff;
    return true;
}

}  // namespace

bool ReadingsOfClockTime(double unixSeconds, int days, int hour, int minute, ClockReadings& out)
{
    out = ClockReadings{};
    std::tm day{};
    if (!LocalTimeOf(unixSeconds, day))
        return false;
    // The reading as if the local clock were UTC; timegm also carries a day
    // past the end of its month.
    std::tm wallParts{};
    wallParts.tm_year = day.tm_year;
    wallParts.tm_mon = day.tm_mon;
    wallParts.tm_mday = day.tm_mday + days;
    wallParts.tm_hour = hour;
    wallParts.tm_min = minute;
    const std::time_t wall = timegm(&wallParts);
    constexpr std::time_t Day = 86400;
    // The offsets in force a day before and a day after the reading bracket
    // any change of the clocks near it; a moment reads the time exactly when
    // the offset in force then takes it there.
    long before = 0;
    long after = 0;
    if (wall == static_cast<std::time_t>(-1) || !OffsetAt(wall - Day, before) || !OffsetAt(wall + Day, after))
        return false;
    for (const long offset : {before, after}) {
        const std::time_t moment = wall - offset;
        long inForce = 0;
        if (!OffsetAt(moment, inForce) || inForce != offset)
            continue;
        if (out.count == 1 && out.moments[0] == static_cast<double>(moment))
            continue;
        out.moments[out.count++] = static_cast<double>(moment);
    }
    if (out.count == 2 && out.moments[1] < out.moments[0])
        std::swap(out.moments[0], out.moments[1]);
    if (out.count == 0) {
        // Skipped: the clocks jump forward between the two readings the
        // offsets give. Find the second at which the offset changes.
        std::time_t early = wall - after;
        std::time_t late = wall - before;
        while (late - early > 1) {
            const std::time_t middle = early + (late - early) / 2;
            long offset = 0;
            if (!OffsetAt(middle, offset))
                return false;
            if (offset == before)
                early = middle;
            else
                late = middle;
        }
        out.skipped = static_cast<double>(late);
    }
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
