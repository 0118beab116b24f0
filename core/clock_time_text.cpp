/*
 * Parses a typed clock time by trimming blanks, splitting at a colon or before the last two
 * characters, then checking digits and ranges.
 */
#include "core/clock_time_text.h"

#include <cstddef>

namespace korvane {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Empty text is refused, so ":30" and "14:" fail.
bool AllDigits(std::string_view text)
{
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
    }
    return !text.empty();
}

// Takes at most two digits here, so the value cannot overflow.
int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

}  // namespace

// Only spaces and tabs are trimmed. "905" splits into "9" and "05", and "1430" into "14" and "30".
// "7:5" fails because minutes need two digits, and "123:00" fails on three hour digits. `hour` and
// `minute` are written only on success.
bool ParseClockTime(std::string_view text, int& hour, int& minute)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    std::string_view hours;
    std::string_view minutes;
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        hours = text.substr(0, colon);
        minutes = text.substr(colon + 1);
    } else if (text.size() == 3 || text.size() == 4) {
        hours = text.substr(0, text.size() - 2);
        minutes = text.substr(text.size() - 2);
    } else {
        return false;
    }
    if (hours.size() > 2 || minutes.size() != 2 || !AllDigits(hours) || !AllDigits(minutes))
        return false;
    const int h = Number(hours);
    const int m = Number(minutes);
    if (h > 23 || m > 59)
        return false;
    hour = h;
    minute = m;
    return true;
}

}  // namespace korvane
