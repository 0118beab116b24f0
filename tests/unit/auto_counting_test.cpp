#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/display_data.h"
#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

using testing::FakeClock;

// The registry's stamps are steady-clock microseconds; the fake clock's
// steady seconds stand in for that clock here.
void StampTransport(double steadySeconds)
{
    Registry().lastTransportUs.store(std::llround(steadySeconds * 1e6));
}

void StampAudio(double steadySeconds)
{
    Registry().lastAudioUs.store(std::llround(steadySeconds * 1e6));
}

double Logged(const TimerCore& core)
{
    double seconds = 0;
    for (const WorkLogEntry& entry : core.workLog.entries)
        seconds += entry.end - entry.start;
    return seconds;
}

class AutoCountingTest : public ::testing::Test {
protected:
    AutoCountingTest()
    {
        core.SetSetting(AutoName, 0);
        core.SetSetting(Idle, 1);  // pause after 60 s
        SetActive(core, true);
        // Stamps outlive the cores of earlier tests in this program.
        Registry().lastTransportUs.store(-1);
        Registry().lastAudioUs.store(-1);
    }
    ~AutoCountingTest() override { SetActive(core, false); }

    void Step(double seconds)
    {
        clock.Advance(seconds);
        core.Tick();
    }

    FakeClock clock;
    TimerCore core{true, clock};
};

TEST_F(AutoCountingTest, CountsOnlyWithinTheIdleTimeOfAnEnabledKindOfActivity)
{
    struct Case {
        bool transport;
        bool audio;
        std::optional<double> transportAge;  // seconds since the stamp; none = no stamp
        std::optional<double> audioAge;
        bool counts;
    };
    const Case cases[] = {
        {true, false, 59.9, {}, true},
        {true, false, 60.0, {}, true},  // exactly the idle time still counts
        {true, false, 60.1, {}, false},
        {true, false, {}, 1.0, false},  // audio is not the enabled kind
        {false, true, {}, 1.0, true},
        {false, true, 1.0, 61.0, false},
        {true, true, 100.0, 30.0, true},
        {true, true, 30.0, 100.0, true},
        {true, true, {}, {}, false},
        {false, false, {}, {}, true},  // manual: counts whenever it runs
    };
    for (const Case& c : cases) {
        Registry().lastTransportUs.store(-1);
        Registry().lastAudioUs.store(-1);
        TimerCore fresh(true, clock);
        fresh.SetSetting(AutoName, 0);
        fresh.SetSetting(Idle, 1);
        fresh.SetSetting(Transport, c.transport);
        fresh.SetSetting(Audio, c.audio);
        SetActive(core, false);
        SetActive(fresh, true);
        fresh.SetSetting(Running, 1);
        clock.Advance(1000);
        if (c.transportAge)
            StampTransport(clock.steady - *c.transportAge);
        if (c.audioAge)
            StampAudio(clock.steady - *c.audioAge);
        fresh.Tick();

        EXPECT_EQ(fresh.counting, c.counts) << c.transport << c.audio;
        EXPECT_EQ(fresh.counterState, c.counts ? 2 : 1) << c.transport << c.audio;
        DisplayData display;
        fresh.FillDisplayData(display);
        EXPECT_EQ(display.statusMode, c.counts ? 0 : 1);  // TRACKING or WAITING
        EXPECT_EQ(display.manualMode, !c.transport && !c.audio);
        OverlaySnapshot overlay;
        fresh.TakeOverlaySnapshot(overlay);
        EXPECT_EQ(overlay.manualMode, display.manualMode);
        SetActive(fresh, false);
    }
}

TEST_F(AutoCountingTest, PauseKeepsTheTimeUpToTheIdleLimitAndActivityResumesInANewEntry)
{
    core.SetSetting(Transport, 1);
    core.SetSetting(Running, 1);
    const double played = clock.steady;
    StampTransport(played);
    core.Tick();
    EXPECT_EQ(core.counterState, 2);

    Step(30);
    EXPECT_NEAR(core.pendingSeconds, 30, 1e-9);
    // A late tick, 70 s after the transport stopped: the segment ends at 60 s.
    Step(40);
    EXPECT_EQ(core.counterState, 1);
    EXPECT_NEAR(core.pendingSeconds, 60, 1e-9);
    EXPECT_NEAR(core.countedSeconds, 60, 1e-9);
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_NEAR(core.workLog.entries[0].end - core.workLog.entries[0].start, 60, 1e-6);

    Step(100);  // paused: nothing more
    EXPECT_NEAR(core.pendingSeconds, 60, 1e-9);
    EXPECT_EQ(core.counterState, 1);

    StampTransport(clock.steady + 0.05);
    Step(0.1);  // resumes: a new segment begins, nothing handed yet
    EXPECT_EQ(core.counterState, 2);
    EXPECT_NEAR(core.pendingSeconds, 60, 1e-9);
    Step(10);
    EXPECT_NEAR(core.pendingSeconds, 70, 1e-9);
    ASSERT_EQ(core.workLog.entries.size(), 2u);
    EXPECT_NEAR(core.workLog.entries[1].start, clock.system - 10, 1e-6);
    // Nothing logged twice, nothing lost.
    EXPECT_NEAR(Logged(core), 70, 1e-6);
    EXPECT_NEAR(core.loggedTotal, core.countedSeconds + (clock.steady - core.segmentStart), 1e-9);
}

TEST_F(AutoCountingTest, ActivityKeepsOneEntryGrowing)
{
    core.SetSetting(Audio, 1);
    core.SetSetting(Running, 1);
    StampAudio(clock.steady);
    core.Tick();
    for (int i = 0; i < 20; ++i) {
        StampAudio(clock.steady);
        Step(50);  // each stamp is 50 s old at the next tick: within a minute
    }
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_NEAR(Logged(core), 1000, 1e-6);
}

TEST_F(AutoCountingTest, TurningAnAutomaticModeOnWithoutActivityKeepsWhatWasCounted)
{
    core.SetSetting(Running, 1);
    core.Tick();
    Step(5);
    EXPECT_NEAR(core.pendingSeconds, 5, 1e-9);

    core.SetSetting(Transport, 1);  // no transport activity at all
    Step(0.1);
    EXPECT_EQ(core.counterState, 1);
    // The time already handed over stays; no negative amount shortens the entry.
    EXPECT_NEAR(core.pendingSeconds, 5, 1e-9);
    ASSERT_EQ(core.workLog.entries.size(), 1u);
    EXPECT_NEAR(Logged(core), 5, 1e-6);
    EXPECT_GE(core.countedSeconds, 5 - 1e-9);

    core.SetSetting(Transport, 0);  // back to manual: counts again
    Step(0.1);
    Step(2);
    EXPECT_EQ(core.counterState, 2);
    EXPECT_NEAR(core.pendingSeconds, 7, 1e-9);
}

TEST_F(AutoCountingTest, StopWhilePausedLogsNothingMore)
{
    core.SetSetting(Transport, 1);
    core.SetSetting(Running, 1);
    StampTransport(clock.steady);
    core.Tick();
    Step(90);  // paused at 60 s
    core.SetSetting(Running, 0);
    Step(1);
    EXPECT_EQ(core.counterState, 0);
    EXPECT_NEAR(core.pendingSeconds, 60, 1e-9);
    EXPECT_NEAR(Logged(core), 60, 1e-6);
}

}  // namespace
}  // namespace korvane
