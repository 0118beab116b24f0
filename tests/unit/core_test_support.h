#pragma once

// Test support for the tracking core: a clock the test sets by hand, one
// that fails when told to, and a CREATE and a LINK that wait for the threads
// doing them.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/album/album_link.h"
#include "core/clock.h"
#include "core/timer_core.h"
#include "wait_for.h"

namespace korvane::testing {

class FakeClock final : public Clock {
public:
    double steady = 1000.0;
    double system = 1700000000.0;

    double SteadySeconds() const override { return steady; }
    double SystemSeconds() const override { return system; }

    // Both clocks move on together, as they do while nobody adjusts the time.
    void Advance(double seconds)
    {
        steady += seconds;
        system += seconds;
    }
};

// Reads fail while `failing` names them: the failure of any call the core
// makes, arriving at chosen points of an operation.
class FailingClock final : public Clock {
public:
    enum Read { None, Steady, System };

    double SteadySeconds() const override
    {
        if (failing == Steady)
            throw std::runtime_error("steady clock");
        return inner.SteadySeconds();
    }
    double SystemSeconds() const override
    {
        if (failing == System)
            throw std::runtime_error("system clock");
        return inner.SystemSeconds();
    }

    FakeClock inner;
    // Set by the test while the core's threads read it.
    std::atomic<Read> failing{None};
};

// The counting timer hands `seconds` to the log, as a tick does.
inline void Count(TimerCore& core, double seconds)
{
    std::lock_guard lock(core.mutex);
    core.counting = true;
    core.workLog.AddWorkedTime(core.userName, seconds, core.clock.SystemSeconds());
}

// A live core creates a team file on its sync thread; true once the file is
// linked, false when the thread did not get there within a generous deadline.
inline bool CreateTeamFileAndWait(TimerCore& core, const std::string& path)
{
    core.CreateTeamFile(path);
    return WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(core.mutex.ForReading());
            return core.teamPath == path;
        },
        std::chrono::seconds(30));
}

// A live core links an album table on its writer thread; true once the table
// is linked, false when the thread did not get there within the deadline.
inline bool LinkAlbumFileAndWait(TimerCore& core, const std::string& path, bool create)
{
    core.LinkAlbumFile(path, create);
    return WaitFor([&] { return GetAlbumPath(core) == path; }, std::chrono::seconds(10));
}

}  // namespace korvane::testing
