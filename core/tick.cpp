#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "core/instance_registry.h"
#include "core/project_name.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

// max(difference, 0) with a NaN difference counting as 0.
double NonNegative(double difference)
{
    return difference > 0 ? difference : 0;
}

// What a tick may change besides the work log.
using RunFacts = std::tuple<bool, bool, double, std::int32_t, bool, const char*>;

RunFacts Facts(const TimerCore& core)
{
    return {core.runState, core.counting, core.countedSeconds, core.counterState, core.primary, core.statusMessage};
}

}  // namespace

bool TimerCore::AutomaticMode() const
{
    return SettingOn(settings[Transport]) || SettingOn(settings[Audio]);
}

double TimerCore::ActiveUntil() const
{
    const InstanceRegistry& registry = Registry();
    std::int64_t lastUs = -1;
    if (SettingOn(settings[Transport]))
        lastUs = std::max(lastUs, registry.lastTransportUs.load(std::memory_order_relaxed));
    if (SettingOn(settings[Audio]))
        lastUs = std::max(lastUs, registry.lastAudioUs.load(std::memory_order_relaxed));
    if (lastUs < 0)
        return -1e300;
    return static_cast<double>(lastUs) / 1e6 + IdleSeconds();
}

void TimerCore::Tick()
{
    // The worker goes on with the next tick whatever this one meets: an
    // exception must not end the host. What the failed tick was about to log
    // is still owed, and the next one hands it over.
    try {
        TickStep();
    } catch (...) {
    }
}

void TimerCore::TickStep()
{
    const double now = clock.SteadySeconds();
    const bool isPrimary = IsPrimary(*this);
    {
        // Most ticks change nothing that shows; those that do raise the
        // revision below.
        std::lock_guard<std::mutex> lock(mutex.ForReading());
        const RunFacts before = Facts(*this);
        const bool running = SettingOn(settings[Running]);

        if (running != runState) {
            if (!running && counting) {
                countedSeconds += NonNegative(now - segmentStart);
                counting = false;
            }
            runState = running;
        }

        // Under an automatic mode the running timer counts only until the
        // idle time has passed since the last activity of the enabled kinds.
        const bool automatic = AutomaticMode();
        const double activeUntil = automatic ? ActiveUntil() : 0;
        const bool idle = automatic && !(now <= activeUntil);

        bool handOver = false;
        double delta = 0;
        double handedTotal = 0;
        // How long ago the handed time ended: 0 except for a pause noticed
        // late, whose time ends where the idle time ran out.
        double endedAgo = 0;
        if (isPrimary && running && !idle) {
            if (!counting) {
                counting = true;
                segmentStart = now;
            }
            lastCountedTick = now;
            const double total = countedSeconds + NonNegative(now - segmentStart);
            delta = total - loggedTotal;
            handedTotal = total;
            handOver = true;
        } else if (isPrimary) {
            if (counting) {
                // An automatic pause: the segment ends when the idle time ran
                // out, not at this later tick, and what was already handed to
                // the log stays counted.
                const double pausedAt = std::min(now, activeUntil);
                countedSeconds =
                    std::max(countedSeconds + NonNegative(pausedAt - segmentStart), loggedTotal);
                counting = false;
                endedAgo = NonNegative(now - pausedAt);
            }
            delta = countedSeconds - loggedTotal;
            handedTotal = countedSeconds;
            handOver = true;
        } else {
            // Time counted since the last hand-over is not logged: only the
            // primary instance writes the work log.
            if (counting) {
                countedSeconds += NonNegative(now - segmentStart);
                counting = false;
            }
            lastIdleTick = now;
            loggedTotal = countedSeconds;
        }

        if (handOver && delta != 0) {
            workLog.AddWorkedTime(userName, delta, clock.SystemSeconds() - endedAgo);
            const double pending = pendingSeconds + delta;
            pendingSeconds = pending > 0 ? pending : 0;
        }
        // Only once the log holds the time: a failed hand-over stays owed.
        if (handOver)
            loggedTotal = handedTotal;

        counterState = !runState ? 0 : counting ? 2 : 1;
        primary = isPrimary;

        if (statusMessage != nullptr && now > statusExpiry)
            statusMessage = nullptr;
        if ((handOver && delta != 0) || Facts(*this) != before)
            mutex.Raise();
    }
    DetectProjectName(*this, now);
}

double TimerCore::LoggedTotal() const
{
    double total = baseSeconds;
    for (const WorkLogEntry& entry : workLog.entries) {
        if (!entry.deleted)
            total += EntrySeconds(entry);
    }
    return total;
}

}  // namespace korvane
