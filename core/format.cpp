/*
 * Turns amounts, durations, clock times and dates into text without the host's numeric locale.
 * Amounts and money go through std::to_chars in fixed two-decimal form; durations, times and dates
 * use snprintf on integers. Durations pass DurationInRange first. Times and dates fall back to
 * 00:00 or 1970-01-01, in the chosen form, when LocalTimeOf fails.
 */
#include "core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/local_date.h"

namespace korvane {
namespace {

// Finite doubles reach 309 integer digits; the buffer holds them all.
using FixedBuffer = char[400];

// "%.2f" without the host's numeric locale: std::to_chars rounds exactly like
// the C library does and always writes ".". Returns the end of the text.
char* WriteFixedTwo(FixedBuffer& buffer, double value)
{
    return std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
}

std::string FixedTwo(double value)
{
    FixedBuffer buffer;
    return std::string(buffer, WriteFixedTwo(buffer, value));
}

}  // namespace

void AppendAmount(std::string& out, bool decimalComma, double value)
{
    FixedBuffer buffer;
    // The end is capped at 47 characters, so no more than that is appended, and the comma swap
    // touches only the kept part.
    char* const end = std::min(WriteFixedTwo(buffer, value), buffer + 47);
    if (decimalComma)
        std::replace(buffer, end, '.', ',');
    out.append(buffer, end);
}

std::string FormatAmount(bool decimalComma, double value)
{
    std::string text;
    AppendAmount(text, decimalComma, value);
    return text;
}

std::string FormatClockTime(double unixSeconds)
{
    std::tm parts{};
    int hour = 0;
    int minute = 0;
    if (LocalTimeOf(unixSeconds, parts)) {
        hour = parts.tm_hour;
        minute = parts.tm_min;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    return buffer;
}

double DurationInRange(double seconds)
{
    // NaN fails seconds > 0 just as a negative value does, so both give 0.0.
    return seconds > 0 ? std::min(seconds, MaxDurationSeconds) : 0.0;
}

double WholeDurationSeconds(double seconds)
{
    return std::floor(DurationInRange(seconds));
}

std::string FormatDuration(double seconds)
{
    // The cast drops the fraction: 3725.9 seconds gives whole 3725, then 1 hour, 62 - 60 = 2
    // minutes and 5 seconds, so "01:02:05". Hours are not wrapped at 24.
    const auto whole = static_cast<long long>(DurationInRange(seconds));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 - hours * 60;
    const long long secs = whole % 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return buffer;
}

std::string FormatMoney(int currency, bool blank, double amount)
{
    // Zero, negative and NaN amounts all show as 0.00.
    const std::string number = FixedTwo(amount > 0 ? amount : 0.0);
    const char* gap = blank ? " " : "";
    // Currencies 1 and 2 put their sign before the number with no gap. 3 and above put CHF after
    // it, and any other value, 0 or negative included, puts the remaining sign after; blank adds a
    // space only to these trailing forms.
    if (currency == 1)
        return "$" + number;
    if (currency == 2)
        return "\xC2\xA3" + number;
    if (currency >= 3)
        return number + gap + "CHF";
    return number + gap + "\xE2\x82\xAC";
}

std::string FormatLocalDate(double unixSeconds, int dateFormat)
{
    std::tm parts{};
    int year = 1970;
    int month = 1;
    int day = 1;
    if (LocalTimeOf(unixSeconds, parts)) {
        year = parts.tm_year + 1900;
        month = parts.tm_mon + 1;
        day = parts.tm_mday;
    }
    char buffer[48];
    if (dateFormat == 1)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    else if (dateFormat == 2)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", month, day, year);
    else
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    return buffer;
}

}  // namespace korvane
