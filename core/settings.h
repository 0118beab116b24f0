#pragma once

namespace korvane {

// Index of a setting in TimerCore::settings and in SettingsTable.
enum SettingId : int {
    Running = 0,
    Transport = 1,
    Audio = 2,
    Rate = 3,
    Currency = 4,
    Idle = 5,
    AutoName = 6,
    BudgetHours = 7,
    DateFormat = 8,
    Countdown = 9,
    BudgetUnit = 10,
    BudgetMoney = 11,
};

constexpr int SettingCount = 12;

struct SettingInfo {
    const char* key;
    double defaultValue;
    double minimum;
    double maximum;
    bool integer;
};

extern const SettingInfo SettingsTable[SettingCount];

// A setting counts as on above 0.5; NaN is off.
inline bool SettingOn(double value) { return value > 0.5; }

// The value a setting stores for `value`: integer rows rounded half away
// from zero, then clamped to the row's range. The caller has checked that
// the index is valid and the value finite.
double ClampSetting(int index, double value);

// The time budget in hours: BudgetHours with BudgetUnit off; with it on,
// the hours BudgetMoney buys at the hourly Rate, 0 while the rate is not
// above 0.
double TimeBudgetHours(const double (&settings)[SettingCount]);

}  // namespace korvane
