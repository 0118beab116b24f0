/*
 * Checks the column helpers on UTF-8 text: PadLeft right-aligns and PadRight left-aligns to a
 * width counted in code points, never cutting longer text, CodePointCount counts code points
 * rather than bytes, and ReportLabel translates a label for the current LanguageScope, adds a
 * colon and pads to fourteen code points.
 */
#include "reports/text_columns.h"

#include <gtest/gtest.h>

#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

TEST(TextColumns, PaddingCountsCodePointsAndNeverCuts)
{
    const std::string euro5 = "\xE2\x82\xAC" "5";
    const std::string twenty(20, 'x');
    // left selects PadLeft, and expected is compared byte for byte: euro5 is 4 bytes but 2 code
    // points, so width 4 adds exactly 2 spaces where byte counting would add none.
    struct Case {
        bool left;
        std::string text;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {true, euro5, 4, "  " + euro5},           // the euro sign is one code point, three bytes
        {false, "", 7, "       "},
        {true, "abc", 0, "abc"},
        {false, twenty, 14, twenty},
        {true, twenty, 14, twenty},
        {false, "Dur\xC3\xA9" "e", 8, "Dur\xC3\xA9" "e   "},
        {true, "12.50", 8, "   12.50"},
        {false, "ab", 2, "ab"},
        // Stray bytes are not validated: each non-continuation byte counts once.
        {true, "\xC3", 3, "  \xC3"},
        {true, "\xFF\x80", 3, "  \xFF\x80"},
    };
    for (const Case& c : cases) {
        const std::string padded = c.left ? PadLeft(c.text, c.width) : PadRight(c.text, c.width);
        EXPECT_EQ(padded, c.expected) << (c.left ? "PadLeft " : "PadRight ") << c.text << " " << c.width;
    }
}

TEST(TextColumns, CodePointCount)
{
    EXPECT_EQ(CodePointCount(""), 0u);
    EXPECT_EQ(CodePointCount("Dur\xC3\xA9" "e"), 5u);
    EXPECT_EQ(CodePointCount("\xF0\x9F\x8E\xB5!"), 2u);  // an emoji and "!"
}

TEST(TextColumns, ReportLabelIsFourteenCodePointsOrLabelPlusTwo)
{
    {
        LanguageScope english(testing::English);
        EXPECT_EQ(ReportLabel("Project"), "Project:      ");
        EXPECT_EQ(ReportLabel("Hourly rate"), "Hourly rate:  ");
        EXPECT_EQ(ReportLabel("Created"), "Created:      ");
    }
    {
        LanguageScope german(testing::German);
        // Stundensatz plus the colon is 12 code points, so two spaces reach 14.
        EXPECT_EQ(ReportLabel("Hourly rate"), "Stundensatz:  ");
    }
    {
        LanguageScope spanish(testing::Spanish);
        // Label and colon already take 16 code points, more than 14, so only one space follows.
        EXPECT_EQ(ReportLabel("Hourly rate"), "Tarifa por hora: ");
    }
    {
        LanguageScope french(testing::French);
        const std::string created = ReportLabel("Created");
        EXPECT_EQ(created, "Cr\xC3\xA9\xC3\xA9 le:      ");
        // Each é takes two bytes, so the string is 16 bytes yet 14 code points.
        EXPECT_EQ(CodePointCount(created), 14u);
    }
}

}  // namespace
}  // namespace korvane
