#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance_registry.h"
#include "core/team/team_file.h"
#include "core/team/team_sync.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "temp_files.h"

namespace korvane {
namespace {

constexpr double Minute = 60;
constexpr double Hour = 3600;

double LiveSeconds(const std::vector<WorkLogEntry>& entries)
{
    double total = 0;
    for (const WorkLogEntry& entry : entries) {
        if (!entry.deleted)
            total += EntrySeconds(entry);
    }
    return total;
}

const WorkLogEntry* Find(const std::vector<WorkLogEntry>& entries, const std::string& id)
{
    for (const WorkLogEntry& entry : entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// A member counting with a team file linked while the system clock is
// stepped (an NTP step, a corrected clock, a dual-boot machine).
struct Member {
    explicit Member(const std::string& team) : team(team)
    {
        core.SetSetting(AutoName, 0);
        core.userName = "Ann";
        // A finished hour, stamped before the steps.
        core.workLog.entries.push_back(
            {"done", "Ann", clock.system - 3 * Hour, clock.system - 2 * Hour, "", false, clock.system - 10});
        // The passes below stand for the sync thread's, at chosen times.
        core.teamSync->Stop();
        EXPECT_EQ(RunTeamPass(core, memory, team, TeamPass::Create), TeamPassResult::Linked);
        SetActive(core, true);
        core.SetSetting(Running, 1);
        core.Tick();
    }
    ~Member() { SetActive(core, false); }

    // Counts for `minutes`, a tick a minute and a sync pass every five.
    void Count(int minutes)
    {
        for (int minute = 1; minute <= minutes; ++minute) {
            clock.Advance(Minute);
            core.Tick();
            if (minute % 5 == 0) {
                EXPECT_EQ(RunTeamPass(core, memory, team, TeamPass::Sync), TeamPassResult::Linked);
            }
        }
    }

    testing::FakeClock clock;
    TimerCore core{true, clock};
    TeamSyncMemory memory;
    std::string team;
};

using ClockStepTest = testing::TempFolderTest;

// The sync passes must not put the file's older versions back: neither a
// shorter version of the entry the timer extends nor the state of an entry
// before the user pressed its row button.
TEST_F(ClockStepTest, SyncPassesKeepEveryCountedSecondAndEveryRowButtonPress)
{
    struct Case {
        const char* what;
        std::vector<double> steps;  // of the system clock, half an hour of counting after each
    };
    const Case cases[] = {
        {"set back an hour", {-Hour}},
        {"ahead two hours, then corrected", {2 * Hour, -2 * Hour}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string team = (dir_ / (std::to_string(c.steps.size()) + ".korvane")).string();
        Member member(team);
        TimerCore& core = member.core;
        ASSERT_EQ(core.teamPath, team);
        member.Count(30);
        for (const double step : c.steps) {
            member.clock.system += step;
            // Deleted after the first step, restored after the second.
            core.EntryRowAction(*Find(core.workLog.entries, "done"));
            member.Count(30);
        }
        member.Count(10);

        const bool deleted = c.steps.size() % 2 == 1;
        const double counted = core.loggedTotal;
        EXPECT_NEAR(counted, static_cast<double>(30 + 30 * c.steps.size() + 10) * Minute, 1e-6);
        EXPECT_NEAR(core.LoggedTotal(), counted + (deleted ? 0 : Hour), 1e-6);
        EXPECT_EQ(Find(core.workLog.entries, "done")->deleted, deleted);
        const std::vector<WorkLogEntry> file = ReadTeamFile(testing::Contents(team));
        ASSERT_NE(Find(file, "done"), nullptr);
        EXPECT_EQ(Find(file, "done")->deleted, deleted);
        // The file keeps every time to the millisecond.
        EXPECT_NEAR(LiveSeconds(file), core.LoggedTotal(), 0.01);
    }
}

}  // namespace
}  // namespace korvane
