/*
 * Checks how FitTabLabels places four tab labels and how LanguageDisplayName names languages. The
 * test measurer makes each character's width linear in the font size, so every expected position
 * can be worked by hand. Labels start at x 66 and sit 28 apart, and when the strip would pass 600
 * wide, font size and tracking shrink together. The language test sets the shared choice and
 * system-language values directly, inside a ScopedEnvironment over the locale variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/logic/language_names.h"
#include "editor/logic/tab_layout.h"
#include "i18n/language.h"
#include "tests/unit/scoped_environment.h"

using namespace DISTRHO;

namespace {

// Every character advances `perSize` times the font size plus `fixed`.
class FixedMeasurer : public TextMeasurer {
public:
    FixedMeasurer(float perSizeUnits, float fixedUnits) : perSize(perSizeUnits), fixed(fixedUnits) {}
    float Advance(std::string_view text) override
    {
        return static_cast<float>(text.size()) * (perSize * size + fixed);
    }
    void SetFontSize(float newSize) override
    {
        size = newSize;
        // Counts fitting passes: each SetFontSize call is one layout attempt, which the tests use
        // to bound how often the fit shrinks.
        ++passes;
    }

    float perSize;
    float fixed;
    float size = 0;
    int passes = 0;
};

TEST(TabLabels, ShortLabelsKeepSizeAndFollowEachOther28Apart)
{
    // At the starting size 15.5, 0.6 x 15.5 gives 9.3 per character.
    FixedMeasurer measurer(0.6f, 0);
    const TabLayout layout = FitTabLabels(measurer, {"SETTINGS", "WORK LOG", "TEAM", "ALBUM"});
    EXPECT_FLOAT_EQ(layout.fontSize, 15.5f);
    EXPECT_FLOAT_EQ(layout.tracking, 3);
    // 8 characters of 9.3 and 7 gaps of 3: 95.4.
    EXPECT_NEAR(layout.x[0], 66, 1e-3);
    // Each label starts 28 past the end of the previous text: 66 + 95.4 + 28 = 189.4, and 312.8 +
    // 46.2 (TEAM) + 28 = 387.
    EXPECT_NEAR(layout.x[1], 189.4, 1e-3);
    EXPECT_NEAR(layout.x[2], 312.8, 1e-3);
    EXPECT_NEAR(layout.x[3], 387, 1e-3);
    // Each width is the text plus 14: 95.4 + 14 = 109.4, and TEAM gives 4 x 9.3 + 3 x 3 + 14 =
    // 60.2.
    EXPECT_NEAR(layout.width[0], 109.4, 1e-3);
    EXPECT_NEAR(layout.width[2], 60.2, 1e-3);
    EXPECT_NEAR(layout.width[3], 72.5, 1e-3);
    // The right end is the end of the last text, without the 14: 387 + 5 x 9.3 + 4 x 3 = 445.5.
    EXPECT_NEAR(layout.rightEnd, 445.5, 1e-3);
    EXPECT_EQ(measurer.passes, 1);
}

TEST(TabLabels, LongLabelsShrinkSizeAndTrackingTogetherToFit)
{
    FixedMeasurer measurer(0.6f, 0);
    const TabLayout layout = FitTabLabels(measurer, {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP",
                                                     "ABCDEFGHIJKLMNOP"});
    // 84 + 4 x 193.8 = 859.2 shrinks by 516 / 775.2.
    EXPECT_NEAR(layout.fontSize, 15.5 * 516 / 775.2, 1e-3);
    // Tracking scales by the same factor, so its ratio to the font size stays 3 / 15.5.
    EXPECT_NEAR(layout.tracking / layout.fontSize, 3 / 15.5, 1e-5);
    // The strip runs from x 66 to the end of the last label.
    EXPECT_NEAR(layout.rightEnd - 66, 600, 1e-2);
}

TEST(TabLabels, ShrinkAtMostTwice)
{
    // Advances that ignore the size: shrinking hardly helps.
    FixedMeasurer measurer(0, 10);
    const std::string_view label = "ABCDEFGHIJKLMNOPQRST";
    // Each label is 20 x 10 + 19 x 3 = 257, and four make 1028; scaling by 516 / 1028 only shrinks
    // the tracking, giving 4 x (200 + 19 x 3 x 0.502) = 914.44.
    const TabLayout layout = FitTabLabels(measurer, {label, label, label, label});
    // Three passes: one at 15.5, then two shrinks, after which the fit stops even though the strip
    // still overflows.
    EXPECT_EQ(measurer.passes, 3);
    // 516 / 1028, then 516 / 914.44 after the first scaling.
    EXPECT_NEAR(layout.fontSize, 15.5 * (516.0 / 1028) * (516.0 / 914.4436), 1e-3);
    // Fixed advances keep 800 of text plus 84 of gaps, so no shrink can reach 600.
    EXPECT_GT(layout.rightEnd - 66, 600);
}

TEST(LanguageNames, OwnNamesAndTheSystemChoice)
{
    korvane::ScopedEnvironment environment({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    EXPECT_EQ(LanguageDisplayName(1), "English");
    EXPECT_EQ(LanguageDisplayName(3), "Español");
    EXPECT_EQ(LanguageDisplayName(5), "Italiano");

    korvane::LanguageChoice = 1;
    korvane::SystemLanguage = 1;
    // With SystemLanguage set, index 0 names the system language in parentheses, and index 6
    // yields the same text.
    EXPECT_EQ(LanguageDisplayName(0), "System (Deutsch)");
    EXPECT_EQ(LanguageDisplayName(6), "System (Deutsch)");

    korvane::LanguageChoice = 4;
    // The word before the parentheses follows LanguageChoice, and the name inside follows
    // SystemLanguage.
    EXPECT_EQ(LanguageDisplayName(0), "Système (Deutsch)");

    // Not detected yet: detected now and kept.
    korvane::ScopedEnvironment::Set("LANGUAGE", "it_IT");
    korvane::LanguageChoice = 1;
    // -1 marks the system language as not yet detected, so the next call reads LANGUAGE and stores
    // the result.
    korvane::SystemLanguage = -1;
    EXPECT_EQ(LanguageDisplayName(0), "System (Italiano)");
    EXPECT_EQ(korvane::SystemLanguage.load(), 4);
}

}  // namespace
