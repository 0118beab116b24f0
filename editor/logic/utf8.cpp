#include "editor/logic/utf8.h"

namespace DISTRHO {

std::size_t Utf8GlyphLength(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 4;
    if (lead < 0x80)
        length = 1;
    else if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    const std::size_t left = text.size() - pos;
    return length < left ? length : left;
}

std::size_t Utf8GlyphCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += Utf8GlyphLength(text, pos))
        ++count;
    return count;
}

std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t caret)
{
    if (caret == 0)
        return 0;
    if (caret > text.size())
        caret = text.size();
    --caret;
    while (caret > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[caret])))
        --caret;
    return caret;
}

std::size_t Utf8NextBoundary(std::string_view text, std::size_t caret)
{
    if (caret >= text.size())
        return text.size();
    ++caret;
    while (caret < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[caret])))
        ++caret;
    return caret;
}

}  // namespace DISTRHO
