#pragma once

#include <string>

namespace korvane {

// Text formatters shared by the snapshots, the editor and the report writers.
// All of them write "." as the decimal point whatever the host's locale.

// Two decimals; a comma in place of the point when decimalComma is set.
std::string FormatAmount(bool decimalComma, double value);
// The same, appended to `out`.
void AppendAmount(std::string& out, bool decimalComma, double value);

// Local hour and minute of a Unix time, "%02d:%02d", seconds rounded first.
std::string FormatClockTime(double unixSeconds);

// The range guard of every duration shown or written: a negative or NaN
// value gives 0, and nothing goes beyond MaxDurationSeconds, which no real
// duration reaches and which whole-number conversions still hold.
constexpr double MaxDurationSeconds = 9.0e18;
double DurationInRange(double seconds);
// The whole seconds of a duration in that range, as the duration texts show
// them, so that figures written as numbers add up to the total shown.
double WholeDurationSeconds(double seconds);

// "%02lld:%02lld:%02lld" of the whole seconds; 0, negative or NaN give 00:00:00.
std::string FormatDuration(double seconds);

// Two decimals with the currency sign of the Currency setting.
std::string FormatMoney(int currency, bool blank, double amount);

// Local date of a Unix time (rounded to whole seconds) in the DateFormat
// setting's form: 1 "%04d-%02d-%02d", 2 "%02d/%02d/%04d", else "%02d.%02d.%04d".
std::string FormatLocalDate(double unixSeconds, int dateFormat);

}  // namespace korvane
