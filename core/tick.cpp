#include <cmath>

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

}  // namespace

void TimerCore::Tick()
{
    const double now = clock.SteadySeconds();
    const bool isPrimary = IsPrimary(*this);
    {
        std::lock_guard<std::mutex> lock(mutex);
        const bool running = SettingOn(settings[Running]);

        if (running != runState) {
            if (!running && counting) {
                countedSeconds += NonNegative(now - segmentStart);
                counting = false;
            }
            runState = running;
        }

        bool handOver = false;
        double delta = 0;
        if (isPrimary && running) {
            if (!counting) {
                counting = true;
                segmentStart = now;
            }
            lastCountedTick = now;
            const double total = countedSeconds + NonNegative(now - segmentStart);
            delta = total - loggedTotal;
            loggedTotal = total;
            handOver = true;
        } else if (isPrimary) {
            delta = countedSeconds - loggedTotal;
            loggedTotal = countedSeconds;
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
            workLog.AddWorkedTime(userName, delta, clock.SystemSeconds());
            const double pending = pendingSeconds + delta;
            pendingSeconds = pending > 0 ? pending : 0;
        }

        counterState = !runState ? 0 : counting ? 2 : 1;
        primary = isPrimary;

        if (statusMessage != nullptr && now > statusExpiry)
            statusMessage = nullptr;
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
