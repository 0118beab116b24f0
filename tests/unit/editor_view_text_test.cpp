/*
 * Checks the editor's view text helpers against fixed tables. It covers the project clock with its
 * countdown and over-budget readings, hours-and-minutes durations clamped to a range, and the
 * budget line's wording, tone and bar share. It also covers the footer in English and German, and
 * a fit that narrows letter spacing before it shrinks the font. Table tests run each case under
 * SCOPED_TRACE so a failure names its case, and the tests that compare wording hold a
 * LanguageScope for the span of those checks.
 */
#include <gtest/gtest.h>

#include <limits>

#include "editor/logic/text_fit.h"
#include "editor/logic/utf8.h"
#include "editor/logic/view_text.h"
#include "i18n/translate.h"
#include "language_scope.h"

using namespace DISTRHO;
using korvane::DisplayData;
using korvane::testing::LanguageScope;

namespace {

// Sets only the project time, budget and countdown flag and leaves every other DisplayData field
// as default construction gives it, so each case states just what it varies.
DisplayData Budget(double projectSeconds, double budgetSeconds, bool countdown)
{
    DisplayData data;
    data.projectSeconds = projectSeconds;
    data.budgetSeconds = budgetSeconds;
    data.countdown = countdown;
    return data;
}

TEST(ProjectClockText, CountdownRoundsUpAndOverBudgetCountsOn)
{
    struct Case {
        const char* name;
        DisplayData data;
        const char* label;
        const char* text;
        bool over;
    };
    // Time left rounds up and time over rounds down. 90.4 s left shows 00:01:31, and 59.2 s left
    // shows a full minute. 90.4 s over shows 00:01:30. Without a budget or a countdown, project
    // time drops its fraction: 3725.9 s reads 01:02:05.
    const Case cases[] = {
        {"no budget: project time", Budget(3725.9, 0, true), "PROJECT TIME", "01:02:05", false},
        {"budget without countdown", Budget(100, 1000, false), "PROJECT TIME", "00:01:40", false},
        {"90.4 s left", Budget(1000 - 90.4, 1000, true), "TIME LEFT", "00:01:31", false},
        {"59.2 s left", Budget(1000 - 59.2, 1000, true), "TIME LEFT", "00:01:00", false},
        {"nothing left", Budget(1000, 1000, true), "TIME LEFT", "00:00:00", false},
        {"90.4 s over", Budget(1000 + 90.4, 1000, true), "OVER BUDGET", "00:01:30", true},
        {"59.2 s over", Budget(1000 + 59.2, 1000, true), "OVER BUDGET", "00:00:59", true},
        {"a hundred hours", Budget(360000, 0, false), "PROJECT TIME", "100:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClockReading clock = ProjectClock(c.data);
        EXPECT_STREQ(clock.labelKey, c.label);
        EXPECT_EQ(clock.text, c.text);
        EXPECT_EQ(clock.overBudget, c.over);
    }
}

// The ALBUM page's song and total times: a song row from a shared table may
// claim any time, and it shows clamped as every other duration does.
TEST(HoursAndMinutesText, RoundsToMinutesWithinTheDurationRange)
{
    // Rounds to the nearest minute, so 29.9 s is 0:00 and 30 s is 0:01, while 3599 s carries to
    // 1:00. Negative and NaN input read as zero. 9e18 s is exactly 2500000000000000 hours, the cap
    // that larger values and infinity also reach.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {-5, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {29.9, "0:00"},
        {30, "0:01"},
        {3599, "1:00"},
        {360000, "100:00"},
        {9e18, "2500000000000000:00"},
        {1e300, "2500000000000000:00"},
        {std::numeric_limits<double>::infinity(), "2500000000000000:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoursAndMinutes(c.seconds), c.text) << c.seconds;
}

TEST(BudgetLineText, WordingToneAndBar)
{
    LanguageScope english(korvane::testing::English);
    // Worked numbers: 7200 s at a rate of 50 earns 100, which leaves 400 of 500 and gives a bar
    // share of 0.2. At 40000 s the earnings come to 555.56, so the budget is 55.56 over. With
    // earnings hidden, the line falls back to time, 7200 of 36000 s, which is again 0.2.
    DisplayData money = Budget(7200, 36000, false);
    money.moneyBudget = 500;
    money.rate = 50;
    money.showEarnings = true;
    DisplayData moneyOver = money;
    moneyOver.projectSeconds = 40000;
    DisplayData moneyWithoutEarnings = money;
    moneyWithoutEarnings.showEarnings = false;

    struct Case {
        const char* name;
        DisplayData data;
        const char* text;
        BudgetTone tone;
        double bar;
    };
    // 600 s left of 7200 lies within the last tenth and turns the tone to Warning, as does exactly
    // zero left. Past the budget the tone is Over, the excess is shown with a plus sign, and the
    // bar share stays at 1.
    const Case cases[] = {
        {"time left", Budget(1800, 7200, false), "BUDGET LEFT  01:30:00", BudgetTone::Normal, 0.25},
        {"last tenth", Budget(6600, 7200, false), "BUDGET LEFT  00:10:00", BudgetTone::Warning, 6600.0 / 7200},
        {"exactly used up", Budget(7200, 7200, false), "BUDGET LEFT  00:00:00", BudgetTone::Warning, 1},
        {"exceeded", Budget(9000, 7200, false), "BUDGET EXCEEDED  +00:30:00", BudgetTone::Over, 1},
        {"countdown words", Budget(1800, 7200, true), "WORKED  00:30:00  OF 02:00:00", BudgetTone::Normal, 0.25},
        {"money left", money, "BUDGET LEFT  400.00 \xE2\x82\xAC  OF 500.00 \xE2\x82\xAC", BudgetTone::Normal, 0.2},
        {"money exceeded", moneyOver, "BUDGET EXCEEDED  +55.56 \xE2\x82\xAC  OF 500.00 \xE2\x82\xAC", BudgetTone::Over, 1},
        {"money budget, earnings hidden", moneyWithoutEarnings, "WORKED  02:00:00  OF 10:00:00", BudgetTone::Normal, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BudgetLine line = MainBudgetLine(c.data);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.tone, c.tone);
        EXPECT_DOUBLE_EQ(line.barShare, c.bar);
    }
}

TEST(FooterText, ModeAndTeamPrefix)
{
    // A default DisplayData reads as counting continuously. Clearing manualMode switches to the
    // auto-pause wording built from idleMinutes, and teamLinked adds the team prefix in front of
    // it.
    DisplayData data;
    {
        LanguageScope english(korvane::testing::English);
        EXPECT_EQ(FooterText(data), "COUNTING CONTINUOUSLY");
        data.manualMode = false;
        data.idleMinutes = 15;
        EXPECT_EQ(FooterText(data), "AUTO-PAUSE AFTER 15 MIN");
        data.teamLinked = true;
        EXPECT_EQ(FooterText(data), "TEAM SYNC ON  |  AUTO-PAUSE AFTER 15 MIN");
    }
    LanguageScope german(korvane::testing::German);
    // The German team prefix is taken from Translate, so this line fixes only the German
    // auto-pause wording.
    EXPECT_EQ(FooterText(data), std::string(korvane::Translate("TEAM SYNC ON  |  ")) + "AUTO-PAUSE NACH 15 MIN");
}

// Glyphs of 10 units; shows how the SETTINGS label makes room.
class TenUnits : public TextMeasurer {
public:
    // Ignores the font size, so width depends on the glyph count alone, and a multibyte letter
    // counts as one glyph.
    float Advance(std::string_view text) override { return 10.0f * static_cast<float>(Utf8GlyphCount(text)); }
    void SetFontSize(float) override {}
};

TEST(NarrowingFit, SpacingGivesWayBeforeTheSize)
{
    TenUnits m;
    struct Case {
        const char* name;
        const char* text;
        float maxWidth;
        float size;
        float tracking;
    };
    // Full spacing: 8 glyphs are 80 wide, plus 7 gaps of 4, gives 108. At 101 the spacing narrows
    // to (101 - 80) / 7 = 3. At the 1.5 floor the text is 90.5 wide, so both size and spacing
    // scale by 84 / 90.5. A single glyph has no gaps, yet at width 5 it still scales 24 and 1.5 by
    // one half.
    const Case cases[] = {
        {"fits with full spacing", "SETTINGS", 120, 24, 4},        // 80 + 7 x 4 = 108
        {"spacing narrows", "SETTINGS", 101, 24, 3},                // (101 - 80) / 7
        {"spacing stops at 1.5, then shrinks", "SETTINGS", 84, 24 * 84 / 90.5f, 1.5f * 84 / 90.5f},
        {"characters, not bytes", "EINSTELLUNGEN\xC3\x9C", 166, 24, 2},  // 14 glyphs, 13 gaps
        {"one character", "X", 5, 12, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From these cases, 24 is the starting size, 4 the full spacing and 1.5 the spacing floor.
        const FittedText fitted = FitTextNarrowingFirst(m, c.text, 24, 4, 1.5f, c.maxWidth);
        EXPECT_FLOAT_EQ(fitted.size, c.size);
        EXPECT_FLOAT_EQ(fitted.tracking, c.tracking);
    }
}

}  // namespace
