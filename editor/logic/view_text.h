#pragma once

#include <string>

#include "core/display_data.h"
#include "editor/logic/frame_signature.h"

namespace DISTRHO {

// The project clock as both views show it: the label, the duration that the
// clock text shows and whether the budget is exceeded.
struct ClockFigures {
    // Untranslated key of the main view's label over the clock.
    const char* labelKey = "PROJECT TIME";
    double seconds = 0;
    bool overBudget = false;
};

// A countdown runs from the budget when one is set; its remaining time is
// rounded up, so the last second reads 00:00:01 until it has passed.
ClockFigures ProjectClockFigures(const korvane::DisplayData& data);

struct ClockReading {
    const char* labelKey = "PROJECT TIME";
    std::string text;
    bool overBudget = false;
};

ClockReading ProjectClock(const korvane::DisplayData& data);

// Up to 99:59:59 the main view's clock stays inside its panel; from 100
// hours on it reaches under the right panel, which must then lie over it.
bool ClockStaysInPanel(const korvane::DisplayData& data);

enum class BudgetTone {
    Normal,
    Warning,  // less than a tenth of the budget left
    Over,
};

// What the budget line under the clock says, in its figures.
enum class BudgetWording {
    MoneyLeft,      // BUDGET LEFT  <amount>  OF <money budget>
    MoneyExceeded,  // BUDGET EXCEEDED  +<amount>  OF <money budget>
    Worked,         // WORKED  <amount>  OF <of>, durations
    TimeExceeded,   // BUDGET EXCEEDED  +<amount>
    TimeLeft,       // BUDGET LEFT  <amount>
};

struct BudgetFigures {
    BudgetWording wording = BudgetWording::TimeLeft;
    double amount = 0;
    double of = 0;
    BudgetTone tone = BudgetTone::Normal;
    double barShare = 0;
};

// The budget line under the clock and the share of its bar, for a budget
// above 0.
BudgetFigures MainBudgetFigures(const korvane::DisplayData& data);

struct BudgetLine {
    // Translated.
    std::string text;
    BudgetTone tone = BudgetTone::Normal;
    double barShare = 0;
};

BudgetLine MainBudgetLine(const korvane::DisplayData& data);

// The footer: the counting mode, after the team-sync note when a team is
// linked; translated.
std::string FooterText(const korvane::DisplayData& data);

// Hours and minutes, the minutes rounded: 3599.6 s shows 1:00, 29 s 0:00.
std::string HoursAndMinutes(double seconds);

// Adds a duration as FormatDuration shows it: its whole seconds, so that the
// signature changes exactly when the text would, without writing the text.
void SignDuration(FrameSignature& signature, double seconds);

// Adds to `signature` what the display control draws from `data` (the main
// or compact view) at the precision it is shown with, so the signature
// changes exactly when a text, a colour or the budget bar would. Allocates
// nothing: it runs from the editor's idle check ten times a second.
void SignDisplay(FrameSignature& signature, const korvane::DisplayData& data);
// Adds what the display control's layer draws from `data`: all but the
// figures that move with the clock, so a running clock leaves it unchanged.
void SignDisplayLayer(FrameSignature& signature, const korvane::DisplayData& data);

}  // namespace DISTRHO
