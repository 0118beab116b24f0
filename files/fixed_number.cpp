#include "files/fixed_number.h"

#include <charconv>
#include <cmath>

namespace korvane {
namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

}  // namespace

void AppendFixed(std::string& out, double value, int decimals)
{
    // Most coordinates and values of a report are whole multiples of the
    // last decimal (662.00, 9.5, 0.400). When value * 10^decimals comes out
    // as an integer N below 2^52, the exact value lies within a quarter of
    // a unit of N, so N is what printf's rounding gives: write N's digits
    // with the point put in, sparing the general conversion.
    if (decimals >= 0 && decimals <= 6) {
        const double scaled = value * kPowersOfTen[decimals];
        if (std::fabs(scaled) < 4503599627370496.0 && scaled == std::trunc(scaled)) {
            char digits[24];
            const auto whole = static_cast<long long>(std::fabs(scaled));
            char* end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
            std::size_t length = static_cast<std::size_t>(end - digits);
            if (std::signbit(value))
                out += '-';
            if (length <= static_cast<std::size_t>(decimals)) {
                out += '0';
                if (decimals > 0) {
                    out += '.';
                    out.append(static_cast<std::size_t>(decimals) - length, '0');
                }
                out.append(digits, length);
                return;
            }
            out.append(digits, length - decimals);
            if (decimals > 0) {
                out += '.';
                out.append(end - decimals, static_cast<std::size_t>(decimals));
            }
            return;
        }
    }
    // The largest finite double has 309 integer digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

}  // namespace korvane
