/*
 * Checks the number text helpers against the C library: ReadNumber against strtod over many edge
 * inputs, and AppendG17 and AppendFixed3 against snprintf with "%.17g" and "%.3f".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/number_text.h"

namespace korvane {
namespace {

// ReadNumber must read exactly as the C library's strtod does in the "C"
// locale, which is the current locale of this test program.
TEST(ReadNumberTest, AgreesWithStrtod)
{
    // Covers leading whitespace, signs, hex floats, cut exponents, inf and nan spellings,
    // overflow, underflow, subnormals and trailing junk; strtod reads the longest valid prefix and
    // gives 0 when there is none.
    const char* const texts[] = {
        "", "12", "-12.5", "12.5abc", "  7", "\t\n-3", "+4.25", "0x10", "0X1p3", "-0x1.8p1", "1e5",
        "1e", "1e+", ".5", "-.5", ".", "-", "inf", "-INF", "infinity", "Infinityx", "nan", "NaN(12)",
        "nan(", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308", "0.1",
        "0.10000000000000001", "1700000000.123", "00012", "1,5", "abc", "0x", "0xg", "1.7976931348623157e308",
    };
    for (const char* text : texts) {
        const double expected = std::strtod(text, nullptr);
        const double read = ReadNumber(text);
        // NaN never equals itself, so only NaN-ness is compared.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read)) << text;
        } else {
            EXPECT_EQ(read, expected) << text;
            // Equality treats -0.0 and 0.0 alike, so the sign is checked separately.
            EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
        }
    }
}

TEST(ReadNumberTest, ReadsOnlyItsSlice)
{
    const std::string line = "12\t34";
    EXPECT_EQ(ReadNumber(std::string_view(line).substr(0, 2)), 12);
    // An empty slice gives 0 even though the string goes on past it.
    EXPECT_EQ(ReadNumber(std::string_view(line).substr(2, 0)), 0);  // not the 34 after the TAB
    // 100 zeros plus "1.5" makes 103 characters.
    EXPECT_EQ(ReadNumber(std::string(100, '0') + "1.5"), 1.5);       // longer than the stack copy
}

TEST(AppendNumberTest, MatchesPrintf)
{
    const double values[] = {0, 50, 0.1, -1.5, 1e300, 1e-300, 123456789012345678.0, 1700000000.1234,
                             0.0005, -0.0004, NAN, INFINITY, -INFINITY};
    for (double value : values) {
        // 512 bytes hold "%.3f" of 1e300, which is 301 digits plus ".000".
        char expected[512];
        std::string g17;
        AppendG17(g17, value);
        std::snprintf(expected, sizeof expected, "%.17g", value);
        EXPECT_EQ(g17, expected);
        std::string fixed3;
        AppendFixed3(fixed3, value);
        std::snprintf(expected, sizeof expected, "%.3f", value);
        EXPECT_EQ(fixed3, expected);
    }
}

}  // namespace
}  // namespace korvane
