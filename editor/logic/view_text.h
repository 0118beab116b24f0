#pragma once

#include <string>

#include "core/display_data.h"

namespace DISTRHO {

// The project clock as both views show it.
struct ClockReading {
    // Untranslated key of the main view's label over the clock.
    const char* labelKey = "PROJECT TIME";
    std::string text;
    bool overBudget = false;
};

// A countdown runs from the budget when one is set; its remaining time is
// rounded up, so the last second reads 00:00:01 until it has passed.
ClockReading ProjectClock(const korvane::DisplayData& data);

enum class BudgetTone {
    Normal,
    Warning,  // less than a tenth of the budget left
    Over,
};

// The budget line under the clock and the share of its bar, for a budget
// above 0; the text is translated.
struct BudgetLine {
    std::string text;
    BudgetTone tone = BudgetTone::Normal;
    double barShare = 0;
};

BudgetLine MainBudgetLine(const korvane::DisplayData& data);

// The footer: the counting mode, after the team-sync note when a team is
// linked; translated.
std::string FooterText(const korvane::DisplayData& data);

}  // namespace DISTRHO
