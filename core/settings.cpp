/*
 * Holds each setting's default, range and integer flag, with two helpers that read them:
 * ClampSetting bounds a stored value, TimeBudgetHours turns the budget settings into hours.
 */
#include "core/settings.h"

#include <algorithm>
#include <cmath>

namespace korvane {

// Rows follow the SettingId order; each key also names the setting in the saved state text.
const SettingInfo SettingsTable[SettingCount] = {
    {"running", 0, 0, 1, true},
    {"transport", 0, 0, 1, true},
    {"audio", 0, 0, 1, true},
    {"rate", 50, 0, 1000, false},
    {"currency", 0, 0, 3, true},
    {"idle", 5, 1, 60, true},
    {"autoname", 1, 0, 1, true},
    {"budgethours", 0, 0, 1000, false},
    {"dateformat", 0, 0, 2, true},
    {"countdown", 0, 0, 1, true},
    {"budgetunit", 0, 0, 1, true},
    {"budgetmoney", 0, 0, 1000000, false},
};

double ClampSetting(int index, double value)
{
    const SettingInfo& row = SettingsTable[index];
    if (row.integer)
        value = std::round(value);
    // For "idle", 0.4 rounds to 0 and is then raised to the minimum 1.
    if (value < row.minimum)
        return row.minimum;
    return std::min(row.maximum, value);
}

double TimeBudgetHours(const double (&settings)[SettingCount])
{
    if (!SettingOn(settings[BudgetUnit]))
        return settings[BudgetHours];
    const double rate = settings[Rate];
    // BudgetMoney 500 at Rate 50 gives 10 hours.
    return rate > 0 ? settings[BudgetMoney] / rate : 0;
}

}  // namespace korvane
