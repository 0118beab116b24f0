#pragma once

// One song's project for the album tests: a description-only core with its
// own clock, name and some logged time.

#include <mutex>
#include <string>

#include "core/timer_core.h"
#include "core/work_log.h"
#include "core_test_support.h"

namespace korvane::testing {

struct Song {
    explicit Song(const std::string& name)
    {
        core.SetSetting(AutoName, 0);
        core.SetProjectName(name);
        Log(60);
    }
    void Log(double seconds)
    {
        std::lock_guard lock(core.mutex);
        core.workLog.AddWorkedTime(core.userName, seconds, clock.system);
        core.workLog.currentEntryId.clear();
    }
    void Advance(double seconds) { clock.Advance(seconds); }
    std::string LogText()
    {
        std::lock_guard lock(core.mutex);
        return WriteWorkLog(core.workLog);
    }
    FakeClock clock;
    TimerCore core{false, clock};
};

}  // namespace korvane::testing
