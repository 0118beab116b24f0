#include "editor/logic/text_fit.h"

#include <algorithm>
#include <limits>

#include "editor/logic/utf8.h"

namespace DISTRHO {

namespace {

constexpr std::string_view kEllipsis = "...";

// More than the widest cell shows of the narrowest character at the
// smallest size.
constexpr std::size_t kCellCharacters = 256;

// Long texts are measured over spans that double from this many bytes, so
// what lies far beyond the width is never measured. A text this short is
// measured whole at once.
constexpr std::size_t kFirstSpanBytes = 64;

// Finds the longest cut from `lowest` (a character start) up to but not
// including `below` whose text with "..." fits, as a longer cut is never
// narrower. It starts at a guess, gallops away from it until the answer is
// bracketed, then halves, so a good guess costs a few measurements of the
// visible part.
class CutSearch {
public:
    CutSearch(TextMeasurer& textMeasurer, std::string_view cutText, std::size_t lowest, std::size_t below,
              float widthLimit)
        : measurer(textMeasurer), text(cutText), low(lowest), high(below), maxWidth(widthLimit)
    {
    }

    // npos when no cut fits.
    std::size_t Longest(std::size_t guess)
    {
        if (low >= high)
            return best;
        const bool guessFits = Try(std::clamp(guess, low, high - 1));
        for (std::size_t step = 1; low < high; step *= 2) {
            const std::size_t pos = guessFits ? low + step - 1 : (high - low > step ? high - step : low);
            if (pos >= high || Try(pos) != guessFits)
                break;
        }
        while (low < high)
            Try(low + (high - low) / 2);
        return best;
    }

private:
    // Measures the cut at or before `pos` (inside the open range) and
    // narrows the range to the side where the answer lies.
    bool Try(std::size_t pos)
    {
        const std::size_t cut = Utf8StartAtOrBefore(text, pos);
        withEllipsis.assign(text.substr(0, cut)).append(kEllipsis);
        const bool fits = measurer.Advance(withEllipsis) <= maxWidth;
        if (fits) {
            best = cut;
            low = Utf8NextBoundary(text, cut);
        } else {
            high = cut;
        }
        return fits;
    }

    TextMeasurer& measurer;
    std::string_view text;
    std::size_t low;
    std::size_t high;
    float maxWidth;
    std::size_t best = std::string_view::npos;
    // Every cut tried, with "..." appended, in one buffer.
    std::string withEllipsis;
};

// The text cut as removing one character at a time from the end finds it:
// the longest cut before the too wide prefix `probe` that fits with "...",
// or, when none does, the cut at `lowest` without "...".
std::string CutWithEllipsis(TextMeasurer& measurer, std::string_view text, std::size_t lowest,
                            const TextReach& probe, float maxWidth)
{
    // Where the width left beside "..." runs out if the characters are about
    // as wide as each other.
    const float room = maxWidth - measurer.Advance(kEllipsis);
    // A prefix that passed the cell by its characters, not its width, is
    // guessed to fit whole.
    const float share = probe.width > room ? std::clamp(room / probe.width, 0.0f, 1.0f) : 1;
    const auto guess = static_cast<std::size_t>(static_cast<float>(probe.pos) * share);
    const std::size_t cut = CutSearch(measurer, text, lowest, probe.pos, maxWidth).Longest(guess);
    if (cut == std::string_view::npos)
        return std::string(text.substr(0, lowest));
    std::string result(text.substr(0, cut));
    result += kEllipsis;
    return result;
}

}  // namespace

std::size_t CellCharactersEnd(std::string_view text, std::size_t from, bool backwards)
{
    std::size_t pos = from;
    for (std::size_t count = 0; count < kCellCharacters; ++count) {
        if (backwards ? pos == 0 : pos >= text.size())
            break;
        pos = backwards ? Utf8PreviousBoundary(text, pos) : Utf8NextBoundary(text, pos);
    }
    return pos;
}

TextReach MeasureUntilWider(TextMeasurer& measurer, std::string_view text, std::size_t from, bool backwards,
                            float limit)
{
    // A text that goes on past the characters a cell considers is wider
    // than the cell, whatever those characters measure.
    const std::size_t edge = CellCharactersEnd(text, from, backwards);
    const bool cutShort = edge != (backwards ? 0 : text.size());
    const std::size_t room = backwards ? from - edge : edge - from;
    for (std::size_t length = kFirstSpanBytes;; length *= 2) {
        const std::size_t pos =
            length >= room ? edge : Utf8StartAtOrBefore(text, backwards ? from - length : from + length);
        const std::size_t begin = std::min(pos, from);
        const float width = measurer.Advance(text.substr(begin, std::max(pos, from) - begin));
        if (width > limit || pos == edge)
            return {pos, width, width > limit || cutShort};
    }
}

float TrackedWidth(TextMeasurer& measurer, std::string_view text, float tracking)
{
    float width = 0;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8GlyphLength(text, pos);
        width += measurer.Advance(text.substr(pos, length));
        pos += length;
        ++count;
    }
    return count > 1 ? width + tracking * static_cast<float>(count - 1) : width;
}

FittedText FitTrackedText(TextMeasurer& measurer, std::string_view text, float size, float tracking,
                          float maxWidth)
{
    measurer.SetFontSize(size);
    const float width = TrackedWidth(measurer, text, tracking);
    FittedText fitted{size, tracking};
    if (maxWidth > 0 && width > maxWidth) {
        fitted.size = size * maxWidth / width;
        fitted.tracking = tracking * fitted.size / size;
    }
    return fitted;
}

FittedText FitTextNarrowingFirst(TextMeasurer& measurer, std::string_view text, float size, float tracking,
                                 float minTracking, float maxWidth)
{
    measurer.SetFontSize(size);
    const float advances = TrackedWidth(measurer, text, 0);
    const std::size_t count = Utf8GlyphCount(text);
    const float gaps = count > 1 ? static_cast<float>(count - 1) : 0;
    FittedText fitted{size, tracking};
    if (gaps * tracking + advances > maxWidth) {
        fitted.tracking = (maxWidth - advances) / (count > 1 ? gaps : 1);
        if (!(fitted.tracking > minTracking))
            fitted.tracking = minTracking;
    }
    const float width = advances + gaps * fitted.tracking;
    if (maxWidth > 0 && width > maxWidth) {
        fitted.size = size * maxWidth / width;
        fitted.tracking *= fitted.size / size;
    }
    return fitted;
}

bool TextFitsWidth(TextMeasurer& measurer, std::string_view text, float maxWidth)
{
    return !MeasureUntilWider(measurer, text, 0, false, maxWidth).wider;
}

std::string FitTextEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth)
{
    const TextReach probe = MeasureUntilWider(measurer, text, 0, false, maxWidth);
    if (!probe.wider)
        return std::string(text);
    return CutWithEllipsis(measurer, text, 0, probe, maxWidth);
}

ShrunkText ShrinkTextWithEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth, float size,
                                  float minSize)
{
    ShrunkText result{{}, size};
    measurer.SetFontSize(size);
    // Wider than this, the text shrinks to minSize whatever its exact width.
    const float shrinksToMinimum =
        minSize > 0 ? std::max(maxWidth, maxWidth * size / minSize) : std::numeric_limits<float>::infinity();
    const TextReach atSize = MeasureUntilWider(measurer, text, 0, false, shrinksToMinimum);
    if (!atSize.wider && atSize.width <= maxWidth) {
        result.text = text;
        return result;
    }
    result.size = atSize.wider ? minSize : std::max(size * maxWidth / atSize.width, minSize);
    measurer.SetFontSize(result.size);
    const TextReach shrunk = MeasureUntilWider(measurer, text, 0, false, maxWidth);
    if (!shrunk.wider || text.size() <= 1) {
        result.text = text;
        return result;
    }
    // Cutting stops once a single byte is left, which is a character start
    // only when the second byte starts one.
    const std::size_t lowest = IsUtf8Continuation(static_cast<unsigned char>(text[1])) ? 0 : 1;
    result.text = CutWithEllipsis(measurer, text, lowest, shrunk, maxWidth);
    return result;
}

}  // namespace DISTRHO
