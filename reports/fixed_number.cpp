#include "reports/fixed_number.h"

#include <charconv>

namespace korvane {

void AppendFixed(std::string& out, double value, int decimals)
{
    // The largest finite double has 309 integer digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

}  // namespace korvane
