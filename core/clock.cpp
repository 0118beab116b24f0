/*
 * Real clocks behind the Clock interface. Each reads a std::chrono clock as whole nanoseconds
 * since its epoch and converts them to double seconds. RealClock hands out one function-local
 * static, built thread-safely on its first call.
 */
#include "core/clock.h"

#include <chrono>

namespace korvane {

namespace {

class SystemClocks final : public Clock {
public:
    double SteadySeconds() const override
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<double>(ns.count()) / 1e9;
    }

    double SystemSeconds() const override
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        return static_cast<double>(ns.count()) / 1e9;
    }
};

}  // namespace

const Clock& RealClock()
{
    static const SystemClocks clocks;
    return clocks;
}

}  // namespace korvane
