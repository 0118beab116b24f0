/*
 * Tests the helpers for amounts, durations, money, clock times and local dates against fixed
 * expectations. One test switches to a comma locale and back to show that amounts and money ignore
 * the process locale. The clock and date tests run under LocalZone, so local wall-clock times map
 * to known Unix times.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "tests/unit/comma_locale.h"
#include "tests/unit/utc_time.h"

namespace korvane {
namespace {

// A fixed zone without DST rules from the system, so local times are known.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        // POSIX TZ strings give the offset west of UTC, so -1 is one hour east. tzset makes the C
        // library reread it before any conversion.
        setenv("TZ", "CET-1", 1);
        tzset();
    }
    // Unix time of a local wall-clock time in the zone set above (UTC+1).
    static double Local(int year, int month, int day, int hour, int minute, double second)
    {
        // Local midnight is 23:00 UTC of the previous day, hence the 3600 s subtraction. The
        // seconds are added as a double so fractions survive.
        return testing::UtcSeconds(year, month, day, hour, minute) - 3600.0 + second;
    }
};

TEST(FormatAmount, TwoDecimalsPointOrComma)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        bool comma;
        double value;
        const char* expected;
    } cases[] = {
        {false, 1234.5, "1234.50"},     {false, 1e6, "1000000.00"}, {true, 1234.5, "1234,50"},
        {true, -0.004, "-0,00"},        {false, -0.004, "-0.00"},   {false, 2.675, "2.67"},
        {false, 0.125, "0.12"},         {false, 0.0, "0.00"},       {true, 12.5, "12,50"},
        {false, 12.5, "12.50"},         {false, -3.14159, "-3.14"}, {false, nan, "nan"},
        {false, inf, "inf"},            {false, -inf, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAmount(c.comma, c.value), c.expected) << c.value << " comma " << c.comma;
}

TEST(FormatAmount, HugeValuesAreCutAt47Characters)
{
    char full[400];
    std::snprintf(full, sizeof full, "%.2f", 1e60);
    // The full text of 1e60 is longer, and only its first 47 characters remain.
    EXPECT_EQ(FormatAmount(false, 1e60), std::string(full, 47));
    EXPECT_EQ(FormatAmount(false, 1e43).size(), 47u);  // 44 digits, point, two decimals
    EXPECT_EQ(FormatAmount(false, -1e300).size(), 47u);
}

TEST(FormatAmount, IgnoresTheProcessLocale)
{
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no comma locale available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string cLibrary = probe;
    const std::string amount = FormatAmount(false, 1.5);
    const std::string money = FormatMoney(0, true, 7.25);
    // Restores the C locale before any ASSERT, since a failing ASSERT returns at once and would
    // otherwise leave the comma locale set for later tests.
    testing::RestoreCLocale();
    ASSERT_EQ(cLibrary, "1,5") << "the comma locale did not take effect";
    EXPECT_EQ(amount, "1.50");
    EXPECT_EQ(money, "7.25 \xE2\x82\xAC");
}

TEST(FormatDuration, HoursMinutesSeconds)
{
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {3599.9, "00:59:59"},
        {0, "00:00:00"},
        {-5, "00:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {360000, "100:00:00"},
        {3661, "01:01:01"},
        {86399.99, "23:59:59"},
        {std::numeric_limits<double>::infinity(), "2500000000000000:00:00"},
    };
    // Seconds are dropped, not rounded, so 3599.9 reads 00:59:59. Infinity reaches the same hour
    // cap as elsewhere.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds), c.expected) << c.seconds;
}

TEST(FormatMoney, SignPlacementAndBlank)
{
    struct Case {
        int currency;
        bool blank;
        double amount;
        const char* expected;
    } cases[] = {
        {0, true, 12.5, "12.50 \xE2\x82\xAC"},
        {0, false, 12.5, "12.50\xE2\x82\xAC"},
        {1, true, 12.5, "$12.50"},
        {2, true, 12.5, "\xC2\xA3" "12.50"},
        {3, true, 12.5, "12.50 CHF"},
        {3, false, 12.5, "12.50CHF"},
        {7, true, 1, "1.00 CHF"},
        {-1, true, 1, "1.00 \xE2\x82\xAC"},
        {0, true, -3, "0.00 \xE2\x82\xAC"},
        {1, true, std::numeric_limits<double>::quiet_NaN(), "$0.00"},
        {0, true, 1234567.891, "1234567.89 \xE2\x82\xAC"},
    };
    // Euro and CHF follow the amount, dollar and pound precede it, and blank false drops the
    // space. Codes 7 and -1 give the forms of 3 and 0. Negative and NaN amounts read 0.00.
    for (const Case& c : cases)
        EXPECT_EQ(FormatMoney(c.currency, c.blank, c.amount), c.expected) << c.currency << " " << c.amount;
}

TEST_F(LocalZone, ClockTimeRoundsSecondsFirst)
{
    // Seconds are rounded to the nearest before the minutes are cut. 59.4 s stays, 59.5 s carries,
    // and at 23:59:59.5 the carry passes midnight. Time 0 is 01:00 in this zone.
    EXPECT_EQ(FormatClockTime(Local(2024, 3, 5, 9, 5, 40)), "09:05");
    EXPECT_EQ(FormatClockTime(Local(2024, 3, 5, 9, 5, 59.4)), "09:05");
    EXPECT_EQ(FormatClockTime(Local(2024, 3, 5, 9, 5, 59.5)), "09:06");
    EXPECT_EQ(FormatClockTime(Local(2024, 3, 5, 23, 59, 59.5)), "00:00");
    EXPECT_EQ(FormatClockTime(0), "01:00");
    EXPECT_EQ(FormatClockTime(-0.5), "00:59");  // halves round away from zero
}

TEST_F(LocalZone, ClockTimeOutsideTheCalendarIsMidnight)
{
    // NaN, infinity and 1e300 cannot become a time_t, and all read 00:00.
    EXPECT_EQ(FormatClockTime(std::numeric_limits<double>::quiet_NaN()), "00:00");
    EXPECT_EQ(FormatClockTime(std::numeric_limits<double>::infinity()), "00:00");
    EXPECT_EQ(FormatClockTime(1e300), "00:00");
    EXPECT_EQ(FormatClockTime(9e18), "00:00");  // fits time_t, but its year does not fit tm
}

TEST_F(LocalZone, LocalDateInEachForm)
{
    const double when = Local(2024, 3, 5, 23, 59, 59.6);  // rounds into the 6th
    // Form 0 is day.month.year, 1 is year-month-day, and 2 is month/day/year. The unknown form 9
    // falls back to form 0, and NaN dates read as 1970-01-01.
    EXPECT_EQ(FormatLocalDate(when, 0), "06.03.2024");
    EXPECT_EQ(FormatLocalDate(when, 1), "2024-03-06");
    EXPECT_EQ(FormatLocalDate(when, 2), "03/06/2024");
    EXPECT_EQ(FormatLocalDate(when, 9), "06.03.2024");
    EXPECT_EQ(FormatLocalDate(Local(1999, 12, 31, 0, 0, 0), 1), "1999-12-31");
    EXPECT_EQ(FormatLocalDate(std::numeric_limits<double>::quiet_NaN(), 1), "1970-01-01");
}

}  // namespace
}  // namespace korvane
