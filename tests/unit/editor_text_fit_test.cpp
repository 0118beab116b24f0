#include <gtest/gtest.h>

#include <algorithm>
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
        measuredBytes += text.size();
        float width = 0;
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8GlyphLength(text, pos))
            width += text[pos] == '.' ? 0.3f * size : size;
        return width;
    }
    void SetFontSize(float s) override { size = s; }

    float size = 10;
    int calls = 0;
    std::size_t measuredBytes = 0;
};

// As the editor's font code measures: combining acute accents and zero-width
// joiners take no width, and nothing after a byte it cannot decode (here
// 0xFF) is measured at all; every other character is as wide as the size.
class ZeroWidthMeasurer : public TextMeasurer {
public:
    float Advance(std::string_view text) override
    {
        measuredBytes += text.size();
        float width = 0;
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8GlyphLength(text, pos)) {
            const std::string_view glyph = text.substr(pos, Utf8GlyphLength(text, pos));
            if (glyph[0] == '\xFF')
                break;
            if (glyph != "\xCC\x81" && glyph != "\xE2\x80\x8D")
                width += size;
        }
        return width;
    }
    void SetFontSize(float s) override { size = s; }

    float size = 10;
    std::size_t measuredBytes = 0;
};

std::string Repeated(std::string_view part, std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += part;
    return text;
}

// Narrow "i", wide "W", points and multibyte letters: the cut must land where
// dropping one character at a time from the end lands.
class ProportionalMeasurer : public TextMeasurer {
public:
    float Advance(std::string_view text) override
    {
        float width = 0;
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8GlyphLength(text, pos)) {
            const char c = text[pos];
            width += c == 'i' ? 3.5f : c == 'W' ? 14.25f : c == '.' ? 2.75f : c == ' ' ? 4 : (c & 0x80) ? 9 : 7.5f;
        }
        return width * size / 10;
    }
    void SetFontSize(float s) override { size = s; }

    float size = 10;
};

void DropLastCharacter(std::string& text)
{
    while (!text.empty() && IsUtf8Continuation(static_cast<unsigned char>(text.back())))
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

// One character at a time from the end, measuring the rest each time: the
// cut the fitting must find, at any cost.
std::string DropUntilFits(TextMeasurer& m, std::string text, float maxWidth)
{
    if (m.Advance(text) <= maxWidth)
        return text;
    while (!text.empty()) {
        DropLastCharacter(text);
        if (m.Advance(text + "...") <= maxWidth)
            return text + "...";
    }
    return text;
}

ShrunkText ShrinkThenDrop(TextMeasurer& m, std::string text, float maxWidth, float size, float minSize)
{
    ShrunkText result{text, size};
    m.SetFontSize(size);
    float width = m.Advance(text);
    if (width > maxWidth) {
        result.size = std::max(size * maxWidth / width, minSize);
        m.SetFontSize(result.size);
        width = m.Advance(text);
    }
    while (width > maxWidth && result.text.size() > 1) {
        DropLastCharacter(result.text);
        width = m.Advance(result.text + "...");
        if (width <= maxWidth) {
            result.text += "...";
            break;
        }
    }
    return result;
}

const char* const kCutTexts[] = {
    "",
    "i",
    "\xC3\xA9",
    "ab",
    "Wi Wi iiii WWWW",
    "Mixing the verse again, then the chorus",
    "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z\xC3\xA9\xC3\xA9",
    "ab\xE2\x82",       // cut short
    "\x80\x80" "abc\xBF" "d",  // stray continuation bytes
    "...i...W...",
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

TEST(TextFit, CutsWhereDroppingOneCharacterAtATimeDoes)
{
    ProportionalMeasurer m;
    for (const char* text : kCutTexts) {
        for (float width = -1; width < 150; width += 0.25f) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" at " << width);
            EXPECT_EQ(FitTextEllipsis(m, text, width), DropUntilFits(m, text, width));
            for (const float minSize : {0.0f, 6.0f, 10.0f, 14.0f}) {
                ProportionalMeasurer reference;
                const ShrunkText expected = ShrinkThenDrop(reference, text, width, 10, minSize);
                const ShrunkText shrunk = ShrinkTextWithEllipsis(m, text, width, 10, minSize);
                EXPECT_EQ(shrunk.text, expected.text) << "min " << minSize;
                EXPECT_FLOAT_EQ(shrunk.size, expected.size) << "min " << minSize;
                EXPECT_FLOAT_EQ(m.size, expected.size) << "min " << minSize;
            }
        }
    }
}

// A comment or name pasted from a document: what the fitting measures must
// follow the width, not the length, or every frame that shows it stalls.
TEST(TextFit, LongTextCostsWhatItsVisiblePartCosts)
{
    std::string longText;
    while (longText.size() < 64 * 1024)
        longText += "Mixing the verse again, \xC3\xA9 ";
    const std::size_t bound = 8 * 1024;

    FakeMeasurer cut;
    EXPECT_EQ(FitTextEllipsis(cut, longText, 254), "Mixing the verse again, ...");
    EXPECT_LT(cut.measuredBytes, bound);

    FakeMeasurer shrunk;
    const ShrunkText name = ShrinkTextWithEllipsis(shrunk, longText, 172, 28, 17);
    EXPECT_EQ(name.text, "Mixing th...");
    EXPECT_FLOAT_EQ(name.size, 17);
    EXPECT_LT(shrunk.measuredBytes, bound);

    FakeMeasurer fits;
    EXPECT_FALSE(TextFitsWidth(fits, longText, 129));
    EXPECT_TRUE(TextFitsWidth(fits, "Mixing", 60));
    EXPECT_LT(fits.measuredBytes, bound);
}

// Characters of no width never carry a text past its cell: what the fitting
// measures must still stay within a cell's worth of characters, or a
// comment of combining accents stalls every frame that shows it. Ordinary
// and short texts fit as before.
TEST(TextFit, CharactersOfNoWidthCostWhatACellShows)
{
    const std::string acute = "\xCC\x81";
    const std::string joiner = "\xE2\x80\x8D";
    struct Case {
        const char* name;
        std::string text;
        // FitTextEllipsis at 254 units: the whole text, or a prefix with "...".
        bool fits;
    };
    const Case cases[] = {
        {"a megabyte of combining accents", "a" + Repeated(acute, 1 << 20), false},
        {"a megabyte of zero-width joiners", "a" + Repeated(joiner, 1 << 20), false},
        {"letters after an undecodable byte", "a\xFF" + Repeated("Mixing the verse again, ", 1 << 20), false},
        {"accents on every letter", Repeated("e" + acute, 1 << 20), false},
        {"a few accents", "Cafe" + Repeated(acute, 200), true},
        {"ordinary text that fits", "Mixing the verse", true},
        {"ordinary long text", Repeated("Mixing the verse again, ", 64 * 1024), false},
    };
    const std::size_t bound = 16 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZeroWidthMeasurer m;
        const std::string fitted = FitTextEllipsis(m, c.text, 254);
        EXPECT_LT(m.measuredBytes, bound);
        EXPECT_EQ(TextFitsWidth(m, c.text, 254), c.fits);
        if (c.fits) {
            EXPECT_EQ(fitted, c.text);
        } else {
            ASSERT_GE(fitted.size(), 3u);
            EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
            EXPECT_EQ(c.text.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0);
            EXPECT_LE(m.Advance(fitted), 254);
        }

        ZeroWidthMeasurer shrunk;
        const ShrunkText name = ShrinkTextWithEllipsis(shrunk, c.text, 172, 28, 17);
        EXPECT_LT(shrunk.measuredBytes, bound);
        EXPECT_LE(shrunk.Advance(name.text), 172);

        // The text field, its caret at the end of what was pasted.
        ZeroWidthMeasurer field;
        const TextReach left = MeasureUntilWider(field, c.text, c.text.size(), true, 300);
        EXPECT_LT(field.measuredBytes, bound);
        EXPECT_EQ(left.wider, !c.fits);
    }
}

}  // namespace
