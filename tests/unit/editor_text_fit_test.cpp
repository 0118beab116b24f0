#include <gtest/gtest.h>

#include <string>

#include "editor/logic/text_fit.h"
#include "editor/logic/utf8.h"

using namespace DISTRHO;

namespace {

// Every glyph is as wide as the font size, a point 0.3 of it; counts calls.
class FakeMeasurer : public TextMeasurer {
public:
    float Advance(std::string_view text) override
    {
        ++calls;
        float width = 0;
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8GlyphLength(text, pos))
            width += text[pos] == '.' ? 0.3f * size : size;
        return width;
    }
    void SetFontSize(float s) override { size = s; }

    float size = 10;
    int calls = 0;
};

TEST(TextFit, TrackedWidthAddsTrackingBetweenCharacters)
{
    FakeMeasurer m;
    EXPECT_FLOAT_EQ(TrackedWidth(m, "", 3), 0);
    EXPECT_FLOAT_EQ(TrackedWidth(m, "a", 3), 10);
    EXPECT_FLOAT_EQ(TrackedWidth(m, "abc", 2), 34);
    // Characters, not bytes: "é" and "€" are one glyph each.
    EXPECT_FLOAT_EQ(TrackedWidth(m, "\xC3\xA9\xE2\x82\xAC", 1), 21);
    EXPECT_EQ(m.calls, 1 + 3 + 2);
}

TEST(TextFit, MalformedTailIsSteppedToItsEndOnly)
{
    EXPECT_EQ(Utf8GlyphCount("ab\xE2\x82"), 3u);
    EXPECT_EQ(Utf8GlyphLength("ab\xE2\x82", 2), 2u);
    EXPECT_EQ(Utf8GlyphLength("\xF0", 0), 1u);
}

TEST(TextFit, TrackedTextShrinksSizeAndTrackingTogether)
{
    FakeMeasurer m;
    const FittedText unlimited = FitTrackedText(m, "abcdef", 20, 4, 0);
    EXPECT_FLOAT_EQ(unlimited.size, 20);
    EXPECT_FLOAT_EQ(unlimited.tracking, 4);
    EXPECT_FLOAT_EQ(FitTrackedText(m, "abcdef", 20, 4, -5).size, 20);
    EXPECT_FLOAT_EQ(FitTrackedText(m, "abcdef", 20, 4, 140).size, 20);  // exactly fits
    const FittedText shrunk = FitTrackedText(m, "abcdef", 20, 4, 70);   // 140 wide
    EXPECT_FLOAT_EQ(shrunk.size, 10);
    EXPECT_FLOAT_EQ(shrunk.tracking, 2);
}

TEST(TextFit, EllipsisCutsWholeCharacters)
{
    struct Case {
        const char* name;
        const char* text;
        float maxWidth;
        const char* result;
    };
    const Case cases[] = {
        {"fits exactly", "abcd", 40, "abcd"},
        {"cut with points", "abcdef", 39, "abc..."},
        {"accented letter goes whole", "ab\xC3\xA9z", 38, "ab..."},
        {"accented letter kept whole", "a\xC3\xA9zzz", 29.1f, "a\xC3\xA9..."},
        {"only the points fit", "abcdef", 9.5f, "..."},
        {"nothing fits", "abcdef", 8, ""},
        {"empty text", "", 0, ""},
    };
    FakeMeasurer m;
    for (const auto& c : cases)
        EXPECT_EQ(FitTextEllipsis(m, c.text, c.maxWidth), c.result) << c.name;
}

TEST(TextFit, ShrinkFirstThenCut)
{
    struct Case {
        const char* name;
        const char* text;
        float maxWidth;
        float size;
        float minSize;
        const char* result;
        float resultSize;
    };
    const Case cases[] = {
        {"fits as it is", "abc", 100, 28, 17, "abc", 28},
        {"shrinks to fit", "abcdefgh", 172, 28, 17, "abcdefgh", 21.5f},
        {"stops at the minimum and cuts", "abcdefghijklmnop", 172, 28, 17, "abcdefghi...", 17},
        {"one byte that does not fit stays", "ab", 5, 28, 17, "a", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMeasurer m;
        const ShrunkText shrunk = ShrinkTextWithEllipsis(m, c.text, c.maxWidth, c.size, c.minSize);
        EXPECT_EQ(shrunk.text, c.result);
        EXPECT_FLOAT_EQ(shrunk.size, c.resultSize);
        EXPECT_FLOAT_EQ(m.size, c.resultSize);
    }
}

}  // namespace
