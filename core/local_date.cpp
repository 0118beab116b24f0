#include "core/local_date.h"

#include <cmath>
#include <ctime>

namespace korvane {

bool LocalDateKey(double unixSeconds, long long& key)
{
    // About 30,000 years either way: far beyond any real entry, and safe to
    // convert to time_t.
    const double rounded = std::round(unixSeconds);
    if (!(std::fabs(rounded) < 1e12))
        return false;
    const auto seconds = static_cast<std::time_t>(rounded);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return false;
    key = (local.tm_year + 1900LL) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    return true;
}

}  // namespace korvane
