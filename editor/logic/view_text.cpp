#include "editor/logic/view_text.h"

#include <cmath>
#include <cstdio>

#include "core/format.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::FormatDuration;
using korvane::FormatMoney;
using korvane::Translate;

namespace {

bool HasCountdown(const korvane::DisplayData& data)
{
    return data.countdown && data.budgetSeconds > 0;
}

}  // namespace

ClockReading ProjectClock(const korvane::DisplayData& data)
{
    ClockReading clock;
    if (!HasCountdown(data)) {
        clock.text = FormatDuration(data.projectSeconds);
        return clock;
    }
    const double remaining = data.budgetSeconds - data.projectSeconds;
    if (remaining < 0) {
        clock.labelKey = "OVER BUDGET";
        clock.text = FormatDuration(-remaining);
        clock.overBudget = true;
    } else {
        clock.labelKey = "TIME LEFT";
        clock.text = FormatDuration(std::ceil(remaining));
    }
    return clock;
}

BudgetLine MainBudgetLine(const korvane::DisplayData& data)
{
    BudgetLine line;
    const double budget = data.budgetSeconds;
    const double remaining = budget - data.projectSeconds;
    const bool over = remaining < 0;
    const std::string of = std::string("  ") + Translate("OF") + " ";
    if (data.moneyBudget > 0 && data.showEarnings) {
        const double left = data.moneyBudget - data.projectSeconds / 3600 * data.rate;
        if (over)
            line.text = std::string(Translate("BUDGET EXCEEDED")) + "  +" + FormatMoney(data.currency, true, -left);
        else
            line.text = std::string(Translate("BUDGET LEFT")) + "  " + FormatMoney(data.currency, true, left);
        line.text += of + FormatMoney(data.currency, true, data.moneyBudget);
    } else if (data.moneyBudget > 0 || HasCountdown(data)) {
        line.text = std::string(Translate("WORKED")) + "  " + FormatDuration(data.projectSeconds) + of +
                    FormatDuration(budget);
    } else if (over) {
        line.text = std::string(Translate("BUDGET EXCEEDED")) + "  +" + FormatDuration(data.projectSeconds - budget);
    } else {
        line.text = std::string(Translate("BUDGET LEFT")) + "  " + FormatDuration(remaining);
    }
    if (over)
        line.tone = BudgetTone::Over;
    else if (remaining < 0.1 * budget)
        line.tone = BudgetTone::Warning;
    line.barShare = budget > 0 ? std::fmin(data.projectSeconds / budget, 1.0) : 0;
    return line;
}

std::string FooterText(const korvane::DisplayData& data)
{
    // The translated format comes from the constant table and holds one %d.
    char mode[64];
    if (data.manualMode)
        std::snprintf(mode, sizeof mode, "%s", Translate("COUNTING CONTINUOUSLY"));
    else
        std::snprintf(mode, sizeof mode, Translate("AUTO-PAUSE AFTER %d MIN"), static_cast<int>(data.idleMinutes));
    if (!data.teamLinked)
        return mode;
    char footer[96];
    std::snprintf(footer, sizeof footer, "%s%s", Translate("TEAM SYNC ON  |  "), mode);
    return footer;
}

}  // namespace DISTRHO
