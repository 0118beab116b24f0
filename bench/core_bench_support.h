#pragma once

// Benchmark support: a hand-set clock and a core with a work log of a given size.

#include <ctime>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/timer_core.h"

namespace korvane::bench {

// The processor time the calling thread has used, in seconds.
inline double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class ManualClock final : public Clock {
public:
    double steady = 1000.0;
    double system = 1700000000.0;

    double SteadySeconds() const override { return steady; }
    double SystemSeconds() const override { return system; }
};

// A log of `entries` spans of ten minutes, a few hours apart, by three users,
// ending near the clock's system time, each with a short comment.
inline std::unique_ptr<TimerCore> CoreWithLog(const Clock& clock, int entries)
{
    auto core = std::make_unique<TimerCore>(true, clock);
    core->SetSetting(AutoName, 0);
    core->userName = "Ann";
    static const char* const users[] = {"Ann", "Bob", "Carla"};
    const double first = clock.SystemSeconds() - entries * 3 * 3600.0;
    for (int i = 0; i < entries; ++i) {
        const double start = first + i * 3 * 3600.0;
        core->workLog.entries.push_back({core->workLog.instanceId + "-" + std::to_string(i) + "-" +
                                             std::to_string(i + 1),
                                         users[i % 3], start, start + 600, "Mixing verse " + std::to_string(i),
                                         i % 50 == 0, start + 600});
    }
    return core;
}

}  // namespace korvane::bench
