#include "editor/logic/text_fit.h"

#include <algorithm>

#include "editor/logic/utf8.h"

namespace DISTRHO {

namespace {

constexpr std::string_view kEllipsis = "...";

float AdvanceWithEllipsis(TextMeasurer& measurer, const std::string& text)
{
    return measurer.Advance(text + std::string(kEllipsis));
}

}  // namespace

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

std::string FitTextEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth)
{
    std::string cut(text);
    if (measurer.Advance(cut) <= maxWidth)
        return cut;
    while (!cut.empty()) {
        RemoveLastUtf8Char(cut);
        if (AdvanceWithEllipsis(measurer, cut) <= maxWidth)
            return cut + std::string(kEllipsis);
    }
    return cut;
}

ShrunkText ShrinkTextWithEllipsis(TextMeasurer& measurer, std::string_view text, float maxWidth, float size,
                                  float minSize)
{
    ShrunkText result{std::string(text), size};
    measurer.SetFontSize(size);
    float width = measurer.Advance(result.text);
    if (width > maxWidth) {
        result.size = std::max(size * maxWidth / width, minSize);
        measurer.SetFontSize(result.size);
        width = measurer.Advance(result.text);
    }
    while (width > maxWidth && result.text.size() > 1) {
        RemoveLastUtf8Char(result.text);
        width = AdvanceWithEllipsis(measurer, result.text);
        if (width <= maxWidth) {
            result.text += kEllipsis;
            break;
        }
    }
    return result;
}

}  // namespace DISTRHO
