#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace korvane {

namespace {

template <typename... Format>
void AppendChars(std::string& out, double value, Format... format)
{
    // Fixed notation of the largest doubles needs 309 digits plus decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    out.append(buffer, result.ptr);
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

void AppendG17(std::string& out, double value)
{
    AppendChars(out, value, std::chars_format::general, 17);
}

void AppendFixed3(std::string& out, double value)
{
    AppendChars(out, value, std::chars_format::fixed, 3);
}

void AppendInteger(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

double ReadNumber(std::string_view text)
{
    // Plain decimals, which the system itself writes, take the fast path;
    // both conversions round correctly, so they agree wherever it applies.
    // Leading blanks, a plus sign, hex, and magnitudes out of range go to
    // strtod.
    double value = 0;
    const auto fast = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fast.ec == std::errc() &&
        (fast.ptr == text.data() + text.size() || (*fast.ptr != 'x' && *fast.ptr != 'X')))
        return value;

    // strtod needs a terminated string; fields are slices of a larger text,
    // so the slice is copied (on the stack for every ordinary number).
    char small[64];
    std::string large;
    const char* terminated = small;
    if (text.size() >= sizeof small) {
        large.assign(text);
        terminated = large.c_str();
    } else {
        std::copy(text.begin(), text.end(), small);
        small[text.size()] = '\0';
    }
    return strtod_l(terminated, nullptr, CLocale());
}

bool ReadTypedNumber(std::string_view text, double& value)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    std::string number;
    bool digit = false;
    bool mark = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            number += c;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
            number += '.';
        } else if ((c == '-' || c == '+') && i == 0) {
            number += c;
        } else {
            return false;
        }
    }
    if (!digit)
        return false;
    value = ReadNumber(number);
    return true;
}

}  // namespace korvane
