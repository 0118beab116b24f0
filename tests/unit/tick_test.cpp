/*
 * Drives TimerCore through Tick on a fake clock to check its counting state machine: counterState
 * is 0 with Running off, 1 when running without the primary role, and 2 when running as primary.
 * Each counting tick hands the steady time since the previous tick to pendingSeconds and to the
 * primary's work log, where consecutive intervals extend one entry until a long pause, a forward
 * system-clock jump, a rename or another instance taking over starts a new one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/instance_registry.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

using testing::FailingClock;
using testing::FakeClock;

class TickTest : public ::testing::Test {
protected:
    TickTest()
    {
        // No host window to probe in these tests.
        core.SetSetting(AutoName, 0);
    }

    // Advances both clocks by one tick period and ticks.
    void Step(double seconds = 0.1)
    {
        clock.Advance(seconds);
        core.Tick();
    }

    void Start() { core.SetSetting(Running, 1); }
    void Stop() { core.SetSetting(Running, 0); }

    FakeClock clock;
    // Declared after clock so the clock is built first and destroyed last, since the core is
    // constructed with it.
    TimerCore core{true, clock};
};

// Brings the core into counterState `state` through real ticks.
void Enter(TimerCore& core, FakeClock& clock, int state)
{
    // State 0 turns Running off, 1 keeps it on but withholds the primary role, 2 gives both; the
    // first tick enters the state.
    core.SetSetting(Running, state == 0 ? 0 : 1);
    SetActive(core, state != 1);
    core.Tick();
    // For state 2 a second tick 0.1 s later has already counted time, so a transition out of
    // counting closes a segment of 0.2 s.
    if (state == 2) {
        clock.Advance(0.1);
        core.Tick();
    }
    ASSERT_EQ(core.counterState, state);
}

// One table row: the counterState before, the primary role and Running setting then applied, the
// state expected after one 0.1 s step, and the seconds that step hands over.
struct Transition {
    int before;
    bool primary;
    bool running;
    int after;
    double handed;  // seconds handed to the work log by the step
};

class TickTransitionTest : public TickTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(TickTransitionTest, FollowsTheTransitionTable)
{
    const Transition row = GetParam();
    Enter(core, clock, row.before);
    // Differences are checked, because Enter may already have handed time.
    const double pendingBefore = core.pendingSeconds;
    const double countedBefore = core.countedSeconds;

    SetActive(core, row.primary);
    core.SetSetting(Running, row.running ? 1 : 0);
    Step();

    EXPECT_EQ(core.counterState, row.after);
    EXPECT_EQ(core.primary, row.primary);
    EXPECT_EQ(core.counting, row.after == 2);
    EXPECT_EQ(core.runState, row.running);
    EXPECT_NEAR(core.pendingSeconds - pendingBefore, row.handed, 1e-9);
    if (row.before == 2 && row.after != 2) {
        // The open segment was closed into countedSeconds.
        EXPECT_NEAR(core.countedSeconds - countedBefore, 0.2, 1e-9);
    }
    // The loggedTotal field must equal closed seconds plus the open segment measured on the steady
    // clock.
    const double open = core.counting ? clock.steady - core.segmentStart : 0;
    EXPECT_DOUBLE_EQ(core.loggedTotal, core.countedSeconds + open);
    // Only a primary instance writes the log, and only what it handed over.
    double logged = 0;
    for (const WorkLogEntry& entry : core.workLog.entries)
        logged += entry.end - entry.start;
    // Unix seconds near 1.7e9 resolve to about 2.4e-7 s.
    EXPECT_NEAR(logged, core.pendingSeconds, 1e-6);
}

// Only a tick that starts counting and keeps the primary role hands 0.1 s, whether or not Running
// stays on; entering counting hands nothing, and a counting core that loses the role hands
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TickTransitionTest,
    ::testing::Values(Transition{0, true, false, 0, 0}, Transition{0, false, false, 0, 0},
                      Transition{0, true, true, 2, 0}, Transition{0, false, true, 1, 0},
                      Transition{1, true, true, 2, 0}, Transition{1, false, true, 1, 0},
                      Transition{1, true, false, 0, 0}, Transition{1, false, false, 0, 0},
                      Transition{2, true, true, 2, 0.1}, Transition{2, true, false, 0, 0.1},
                      Transition{2, false, true, 1, 0}, Transition{2, false, false, 0, 0}));

TEST_F(TickTest, BeforeTheFirstTickTheCoreReadsWaitingAsPrimary)
{
    EXPECT_EQ(core.counterState, 1);
    EXPECT_TRUE(core.primary);
    EXPECT_TRUE(core.runState);
}

TEST_F(TickTest, StartLogsNothingThenExtendsOneEntryForTenSeconds)
{
    SetActive(core, true);
    Start();
    // The first counting tick only opens the segment, so there is nothing to log yet.
    core.Tick();
    EXPECT_TRUE(core.workLog.entries.empty());

    Step();
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    const WorkLogEntry& entry = core.workLog.entries[0];
    EXPECT_NEAR(entry.start, clock.system - 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(entry.end, clock.system);
    EXPECT_EQ(entry.user, core.userName);

    // 99 more steps of 0.1 s make 10 s in the same entry; the tolerance allows for summed
    // floating-point steps.
    for (int i = 1; i < 100; ++i)
        Step();
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_NEAR(core.workLog.entries[0].end - core.workLog.entries[0].start, 10.0, 1e-4);
    EXPECT_NEAR(core.LoggedTotal(), 10.0, 1e-4);
}

// A tick that fails leaves no exception for the worker, and the time it was
// about to log is logged by the next tick instead of being lost.
TEST(FailingTickTest, TheNextTickGoesOnAndLogsTheWholeTime)
{
    for (const FailingClock::Read read : {FailingClock::Steady, FailingClock::System}) {
        FailingClock clock;
        TimerCore core(true, clock);
        core.SetSetting(AutoName, 0);
        SetActive(core, true);
        core.SetSetting(Running, 1);
        core.Tick();

        // The failing read makes this tick give up, and its second is then handed by the next tick
        // along with its own, for 2.0 in all.
        clock.inner.Advance(1);
        clock.failing = read;
        EXPECT_NO_THROW(core.Tick()) << read;
        clock.failing = FailingClock::None;
        clock.inner.Advance(1);
        core.Tick();
        std::lock_guard<std::mutex> lock(core.mutex.ForReading());
        EXPECT_EQ(core.counterState, 2) << read;
        EXPECT_NEAR(core.LoggedTotal(), 2.0, 1e-9) << read;
        EXPECT_NEAR(core.pendingSeconds, 2.0, 1e-9) << read;
    }
}

TEST_F(TickTest, LateTicksHandOverTheExactSteadyTime)
{
    SetActive(core, true);
    Start();
    core.Tick();
    Step(0.1);
    Step(0.75);
    Step(0.02);
    // 0.1 + 0.75 + 0.02: each tick hands exactly the steady gap since the last one, however late
    // it comes.
    EXPECT_NEAR(core.pendingSeconds, 0.87, 1e-9);
}

TEST_F(TickTest, StopLogsTheLastIntervalAndAShortPauseContinuesTheEntry)
{
    SetActive(core, true);
    Start();
    core.Tick();
    Step();
    Step();
    Stop();
    // The stopping tick still hands its 0.1 s, giving 0.3 s, and the entry id stays set so a later
    // start can continue it.
    Step();
    EXPECT_EQ(core.counterState, 0);
    EXPECT_NEAR(core.pendingSeconds, 0.3, 1e-9);
    EXPECT_FALSE(core.workLog.currentEntryId.empty());

    clock.Advance(2.5);  // paused, the clocks run on
    Start();
    core.Tick();
    Step();
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    const WorkLogEntry& entry = core.workLog.entries[0];
    // 0.3 s before the pause plus 0.1 s after it; the 2.5 s of pause are not added.
    EXPECT_NEAR(entry.end - entry.start, 0.4, 1e-6);
    // The end trails the system clock by the length of the pause.
    EXPECT_NEAR(clock.system - entry.end, 2.5, 1e-6);
}

TEST_F(TickTest, ALongPauseOrAForwardClockJumpStartsANewEntry)
{
    SetActive(core, true);
    Start();
    core.Tick();
    Step();
    Stop();
    Step();
    // A 3.5 s pause, against the 2.5 s that continued the entry above, opens a second entry.
    clock.Advance(3.5);
    Start();
    core.Tick();
    Step();
    ASSERT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_NEAR(core.workLog.entries[1].start, clock.system - 0.1, 1e-6);

    clock.system += 10;  // the user sets the system clock forward
    Step();
    EXPECT_EQ(core.workLog.entries.size(), 3u);

    clock.system -= 60;  // and back: the running entry just grows
    Step();
    Step();
    ASSERT_EQ(core.workLog.entries.size(), 3u);
    // The step at the jump and the two after it, 0.1 s each.
    EXPECT_NEAR(core.workLog.entries[2].end - core.workLog.entries[2].start, 0.3, 1e-6);
}

TEST_F(TickTest, OnlyTheFirstActivatedInstanceLogsAndTheNextTakesOverInItsOwnEntry)
{
    TimerCore second(true, clock);
    second.SetSetting(AutoName, 0);
    SetActive(core, true);
    SetActive(second, true);
    Start();
    second.SetSetting(Running, 1);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(0.1);
        core.Tick();
        second.Tick();
    }
    EXPECT_EQ(core.counterState, 2);
    // The later-activated instance waits and logs nothing while the first holds the primary role.
    EXPECT_EQ(second.counterState, 1);
    EXPECT_TRUE(second.workLog.entries.empty());

    SetActive(core, false);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(0.1);
        core.Tick();
        second.Tick();
    }
    // The first instance still has Running on, so it drops to waiting, not stopped.
    EXPECT_EQ(core.counterState, 1);
    EXPECT_EQ(second.counterState, 2);
    ASSERT_EQ(second.workLog.entries.size(), 1u);
    // A new segment: the first tick as primary hands nothing.
    EXPECT_NEAR(second.pendingSeconds, 0.2, 1e-9);
    EXPECT_EQ(second.workLog.entries[0].id.substr(0, 8), second.workLog.instanceId);
}

TEST_F(TickTest, LosingThePrimaryRoleWhileCountingDropsTheLastInterval)
{
    SetActive(core, true);
    Start();
    core.Tick();
    Step();
    const double logged = core.pendingSeconds;
    SetActive(core, false);
    Step();
    EXPECT_EQ(core.counterState, 1);
    // The interval of the tick that loses the role is not handed over.
    EXPECT_DOUBLE_EQ(core.pendingSeconds, logged);
    EXPECT_DOUBLE_EQ(core.lastIdleTick, clock.steady);
}

TEST_F(TickTest, RenamingTheUserWhileCountingStartsANewEntry)
{
    SetActive(core, true);
    Start();
    core.Tick();
    Step();
    // Surrounding spaces and tabs are trimmed before the name is stored.
    core.SetUserName("  Bea\t");
    Step();
    ASSERT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_EQ(core.workLog.entries[1].user, "Bea");
}

TEST_F(TickTest, StatusMessageExpiresAtTheFirstTickAfterFourSeconds)
{
    core.ShowStatus("EXPORTED");
    clock.Advance(4.0);
    core.Tick();
    // At exactly 4 s the message still shows; the next tick 1 ms later clears it.
    EXPECT_STREQ(core.statusMessage, "EXPORTED");
    Step(1e-3);
    EXPECT_EQ(core.statusMessage, nullptr);

    core.ShowStatus("EXPORTED");
    core.ClearStatus();
    EXPECT_EQ(core.statusMessage, nullptr);
}

// The editor skips its overlay snapshot while the revision stays: a tick
// that changes nothing must leave it, one that changes anything must raise it.
TEST_F(TickTest, RevisionRisesOnlyWithTicksThatChangeTheRecord)
{
    const auto raisedBy = [this](auto&& step) {
        const std::uint64_t before = core.mutex.Revision();
        step();
        return core.mutex.Revision() != before;
    };
    SetActive(core, true);
    Step();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(raisedBy([this] { Step(); })) << "stopped, tick " << i;

    Start();
    EXPECT_TRUE(raisedBy([this] { Step(); })) << "the timer starts counting";
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(raisedBy([this] { Step(); })) << "counting extends the entry, tick " << i;

    Stop();
    EXPECT_TRUE(raisedBy([this] { Step(); })) << "the timer stops";
    EXPECT_FALSE(raisedBy([this] { Step(); }));

    core.ShowStatus("EXPORTED");
    // After 1 s the message is still live, so nothing changes; 3.5 s more passes 4 s and expires
    // it.
    EXPECT_FALSE(raisedBy([this] { Step(1); }));
    EXPECT_TRUE(raisedBy([this] { Step(3.5); })) << "the status message expires";
    EXPECT_FALSE(raisedBy([this] { Step(); }));
}

TEST_F(TickTest, LoggedTotalAddsBaseSecondsAndLiveEntriesOnly)
{
    core.baseSeconds = 100;
    core.workLog.entries = {
        {"a", "Ann", 10, 70, "", false, 0},
        {"b", "Bob", 10, 40, "", true, 0},   // deleted
        {"c", "Bob", 50, 20, "", false, 0},  // ends before it starts
        {"d", "Bob", 0, NAN, "", false, 0},
    };
    // 100 base seconds plus entry a's 60; the deleted entry, the reversed entry and the one with a
    // NaN end add nothing.
    EXPECT_DOUBLE_EQ(core.LoggedTotal(), 160);
}

}  // namespace
}  // namespace korvane
