/*
 * Checks that AppendFixed writes a double with a given number of decimals exactly as snprintf's
 * %.*f does. It tries hand-picked edge values with 0 to 7 decimals, then 200000 values from a
 * fixed seed.
 */
#include "files/fixed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace korvane {
namespace {

// The tests run in the "C" locale, where printf is the reference.
std::string Printf(double value, int decimals)
{
    // 400 bytes holds the largest finite double in fixed form: 309 integer digits plus sign, point
    // and 7 decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Fixed(double value, int decimals)
{
    // The leading "x" shows that AppendFixed appends rather than overwriting; substr(1) drops it.
    std::string out = "x";
    AppendFixed(out, value, decimals);
    return out.substr(1);
}

TEST(FixedNumber, MatchesPrintfOnEdgeValues)
{
    // Includes ties such as 0.125 and 2.5, 2.675, which sits just below its decimal, 2^52 - 1,
    // 2^52, and 2^53 + 1, which is not representable, as well as denormals, the extremes,
    // infinities and NaN.
    const std::vector<double> values = {
        0, -0.0, 0.4, 0.05, 0.125, 2.675, 0.005, 0.0005, 1e-7, -1e-20, 9.5, 662, 396.231, 795.5, 12.345,
        1234567.891, -3, -0.004, 4503599627370495.0, 4503599627370496.0, 9007199254740993.0, 1e20, 1e300,
        -1e300, 0.1 + 0.2, 1.0 / 3, 2.5, 3.5, -2.5, 1e-300, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    };
    for (int decimals = 0; decimals <= 7; ++decimals)
        for (const double value : values)
            EXPECT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " with " << decimals;
}

TEST(FixedNumber, MatchesPrintfOnRandomValues)
{
    // The fixed seed makes any failing value recur on every run. Odd i gives a power of ten from
    // 1e-8 to 1e16, negated when i % 4 is 1.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> exponent(-8, 16);
    std::uniform_int_distribution<int> digits(0, 6);
    std::uniform_int_distribution<long long> whole(-10000000, 10000000);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = digits(random);
        // Half of them sit on the decimal grid, as report coordinates do.
        const double value = i % 2 ? std::pow(10.0, exponent(random)) * (i % 4 == 1 ? -1 : 1)
                                   : static_cast<double>(whole(random)) / std::pow(10.0, digits(random));
        ASSERT_EQ(Fixed(value, decimals), Printf(value, decimals)) << value << " with " << decimals;
    }
}

}  // namespace
}  // namespace korvane
