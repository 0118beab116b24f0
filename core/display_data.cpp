#include "core/display_data.h"

#include <cmath>

#include "core/local_date.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

// Local offsets and their changes stay well within a day, so an entry that
// began more than two days from now cannot fall on today's local date; this
// spares the date conversion for all older entries.
constexpr double TwoDays = 2 * 86400.0;

}  // namespace

void TimerCore::FillDisplayData(DisplayData& out)
{
    const double systemNow = std::round(clock.SystemSeconds());
    long long today = 0;
    const bool haveToday = LocalDateKey(systemNow, today);

    std::lock_guard<std::mutex> lock(mutex.ForReading());
    out.rate = settings[Rate];
    out.currency = static_cast<std::int32_t>(settings[Currency]);
    out.running = SettingOn(settings[Running]);
    out.idleMinutes = static_cast<std::int32_t>(settings[Idle]);
    out.countdown = SettingOn(settings[Countdown]);
    out.manualMode = !AutomaticMode();
    out.showEarnings = SettingOn(settings[BudgetUnit]);
    out.budgetSeconds = TimeBudgetHours(settings) * 3600;
    out.versionText = "v1.3.0";
    out.nameFromDaw = SettingOn(settings[AutoName]) && !customName;
    out.moneyBudget = SettingOn(settings[BudgetUnit]) ? settings[BudgetMoney] : 0;
    out.projectSeconds = LoggedTotal();
    out.projectName = projectName;

    double todaySeconds = 0;
    if (haveToday) {
        for (const WorkLogEntry& entry : workLog.entries) {
            if (entry.deleted || !(std::fabs(entry.start - systemNow) < TwoDays) ||
                entry.user != userName)
                continue;
            long long day = 0;
            if (LocalDateKey(entry.start, day) && day == today)
                todaySeconds += EntrySeconds(entry);
        }
    }
    out.todaySeconds = todaySeconds;

    out.pendingSeconds = pendingSeconds;
    out.teamLinked = !teamPath.empty();

    if (primary)
        out.statusMode = counterState == 2 ? 0 : counterState == 1 ? 1 : 2;
    else if (active.load())
        out.statusMode = 3;
    else
        out.statusMode = SettingOn(settings[Running]) ? 1 : 2;
}

}  // namespace korvane
