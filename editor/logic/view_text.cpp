/*
 * Turns DisplayData into what the views draw (the project clock, the budget line, the footer,
 * hours and minutes) and into frame signatures. The Figures functions compute the numbers, the
 * Line and Reading functions format them, and the Sign functions add those same numbers at the
 * precision they are shown with. A change too small to show therefore leaves a signature as it
 * was. SignDisplay adds everything a frame shows. SignDisplayLayer leaves out the running figures:
 * the clock's seconds, the budget amounts, the earnings total, and today's and pending durations.
 */
#include "editor/logic/view_text.h"

#include <charconv>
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
    // With no positive budget, the clock counts up even when countdown is set.
    return data.countdown && data.budgetSeconds > 0;
}

// The whole seconds that FormatDuration shows.
long long ShownWholeSeconds(double seconds)
{
    // The cast drops any fraction of what DurationInRange returns.
    return static_cast<long long>(korvane::DurationInRange(seconds));
}

// The digits FormatMoney shows, written as it writes them.
void SignMoney(FrameSignature& signature, double amount)
{
    // Fixed notation of a large double can run past 300 digits, so the buffer leaves room for it.
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, amount > 0 ? amount : 0.0, std::chars_format::fixed, 2);
    signature.Add(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// What the main view's frame shows besides the mode line: the footer, the
// version, and whether the overlay hides the time block.
void SignFrame(FrameSignature& signature, const korvane::DisplayData& data)
{
    signature.Add(data.overlayOpen);
    signature.Add(data.manualMode);
    signature.Add(data.idleMinutes);
    signature.Add(data.teamLinked);
    signature.AddText(data.versionText);
}

// Eighths of a design unit: a fraction of a pixel at any zoom.
constexpr double kBarSteps = 230 * 8;

}  // namespace

ClockFigures ProjectClockFigures(const korvane::DisplayData& data)
{
    ClockFigures clock;
    if (!HasCountdown(data)) {
        clock.seconds = data.projectSeconds;
        return clock;
    }
    const double remaining = data.budgetSeconds - data.projectSeconds;
    if (remaining < 0) {
        clock.labelKey = "OVER BUDGET";
        clock.seconds = -remaining;
        clock.overBudget = true;
    } else {
        clock.labelKey = "TIME LEFT";
        // Rounding up keeps the clock from reading zero while time is left: 0.8 s left shows as 1
        // s. Over budget, the excess is passed on unrounded.
        clock.seconds = std::ceil(remaining);
    }
    return clock;
}

ClockReading ProjectClock(const korvane::DisplayData& data)
{
    const ClockFigures figures = ProjectClockFigures(data);
    ClockReading clock;
    clock.labelKey = figures.labelKey;
    clock.text = FormatDuration(figures.seconds);
    clock.overBudget = figures.overBudget;
    return clock;
}

BudgetFigures MainBudgetFigures(const korvane::DisplayData& data)
{
    BudgetFigures figures;
    const double budget = data.budgetSeconds;
    const double remaining = budget - data.projectSeconds;
    // Over or not is judged by the time budget, even where the line shows money.
    const bool over = remaining < 0;
    if (data.moneyBudget > 0 && data.showEarnings) {
        // Money left is the money budget less the hours worked times the rate. For 200 with 1800 s
        // worked at 100, that is 200 − 0.5 × 100 = 150, shown as 150 of 200.
        const double left = data.moneyBudget - data.projectSeconds / 3600 * data.rate;
        figures.wording = over ? BudgetWording::MoneyExceeded : BudgetWording::MoneyLeft;
        figures.amount = over ? -left : left;
        figures.of = data.moneyBudget;
    } else if (data.moneyBudget > 0 || HasCountdown(data)) {
        figures.wording = BudgetWording::Worked;
        figures.amount = data.projectSeconds;
        figures.of = budget;
    } else if (over) {
        figures.wording = BudgetWording::TimeExceeded;
        figures.amount = data.projectSeconds - budget;
    } else {
        figures.wording = BudgetWording::TimeLeft;
        figures.amount = remaining;
    }
    if (over)
        figures.tone = BudgetTone::Over;
    else if (remaining < 0.1 * budget)
        figures.tone = BudgetTone::Warning;
    // Capped at a full bar once over budget, and empty without a time budget.
    figures.barShare = budget > 0 ? std::fmin(data.projectSeconds / budget, 1.0) : 0;
    return figures;
}

BudgetLine MainBudgetLine(const korvane::DisplayData& data)
{
    const BudgetFigures figures = MainBudgetFigures(data);
    BudgetLine line;
    const std::string of = std::string("  ") + Translate("OF") + " ";
    switch (figures.wording) {
    case BudgetWording::MoneyLeft:
        line.text = std::string(Translate("BUDGET LEFT")) + "  " + FormatMoney(data.currency, true, figures.amount) +
                    of + FormatMoney(data.currency, true, figures.of);
        break;
    case BudgetWording::MoneyExceeded:
        // Exceeded lines add "+" before the amount, which is already positive.
        line.text = std::string(Translate("BUDGET EXCEEDED")) + "  +" +
                    FormatMoney(data.currency, true, figures.amount) + of +
                    FormatMoney(data.currency, true, figures.of);
        break;
    case BudgetWording::Worked:
        line.text = std::string(Translate("WORKED")) + "  " + FormatDuration(figures.amount) + of +
                    FormatDuration(figures.of);
        break;
    case BudgetWording::TimeExceeded:
        line.text = std::string(Translate("BUDGET EXCEEDED")) + "  +" + FormatDuration(figures.amount);
        break;
    case BudgetWording::TimeLeft:
        line.text = std::string(Translate("BUDGET LEFT")) + "  " + FormatDuration(figures.amount);
        break;
    }
    line.tone = figures.tone;
    line.barShare = figures.barShare;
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
    // snprintf cuts both texts to their buffers rather than overflowing.
    std::snprintf(footer, sizeof footer, "%s%s", Translate("TEAM SYNC ON  |  "), mode);
    return footer;
}

std::string HoursAndMinutes(double seconds)
{
    // Rounds to the nearest minute: 5399 s is 89.98 min, so it reads "1:30".
    const long long minutes = std::llround(korvane::DurationInRange(seconds) / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}

void SignDisplay(FrameSignature& signature, const korvane::DisplayData& data)
{
    signature.Add(data.compactView);
    signature.Add(data.compactToggleHovered);
    signature.Add(data.running);
    signature.Add(data.statusMode);
    const ClockFigures clock = ProjectClockFigures(data);
    signature.AddText(clock.labelKey);
    signature.Add(clock.overBudget);
    SignDuration(signature, clock.seconds);
    // The compact view shows only the clock, so nothing after it is signed.
    if (data.compactView)
        return;

    SignFrame(signature, data);
    // The overlay hides the time block, so the budget and earnings stay out of the signature.
    if (data.overlayOpen)
        return;

    signature.Add(data.currency);
    const bool budget = data.budgetSeconds > 0;
    signature.Add(budget);
    if (budget) {
        const BudgetFigures figures = MainBudgetFigures(data);
        signature.Add(static_cast<int>(figures.wording));
        signature.Add(static_cast<int>(figures.tone));
        if (figures.wording == BudgetWording::MoneyLeft || figures.wording == BudgetWording::MoneyExceeded) {
            SignMoney(signature, figures.amount);
            SignMoney(signature, figures.of);
        } else {
            SignDuration(signature, figures.amount);
            SignDuration(signature, figures.of);
        }
        // The share signs in 1840 steps: 0.5 becomes 920, so a change smaller than a pixel's
        // fraction is not signed.
        signature.Add(static_cast<long long>(std::llround(figures.barShare * kBarSteps)));
    }

    signature.Add(data.showEarnings);
    if (data.showEarnings) {
        SignMoney(signature, data.projectSeconds / 3600 * data.rate);
        SignMoney(signature, data.rate);
    } else {
        // Without earnings, the name, its origin and today's and pending durations are what is
        // shown.
        signature.Add(std::string_view(data.projectName));
        signature.Add(data.nameFromDaw);
        SignDuration(signature, data.todaySeconds);
        SignDuration(signature, data.pendingSeconds);
    }
}

void SignDuration(FrameSignature& signature, double seconds)
{
    signature.Add(ShownWholeSeconds(seconds));
}

bool ClockStaysInPanel(const korvane::DisplayData& data)
{
    // True up to a shown 359999 s, and false from 360000 s, which is 100 hours.
    return ShownWholeSeconds(ProjectClockFigures(data).seconds) < 100 * 3600;
}

void SignDisplayLayer(FrameSignature& signature, const korvane::DisplayData& data)
{
    signature.Add(data.compactView);
    // A compact layer depends on nothing else here.
    if (data.compactView)
        return;

    signature.Add(data.compactToggleHovered);
    signature.Add(data.running);
    signature.Add(data.statusMode);
    SignFrame(signature, data);
    if (data.overlayOpen)
        return;

    const ClockFigures clock = ProjectClockFigures(data);
    // The clock's seconds stay out of the layer, but crossing 100 hours changes this flag.
    signature.Add(ClockStaysInPanel(data));
    signature.AddText(clock.labelKey);
    signature.Add(clock.overBudget);
    signature.Add(data.showEarnings);
    if (data.showEarnings) {
        signature.Add(data.currency);
        // The rate is part of the layer, but the earned total is not.
        SignMoney(signature, data.rate);
    } else {
        signature.Add(std::string_view(data.projectName));
        signature.Add(data.nameFromDaw);
    }
}

}  // namespace DISTRHO
