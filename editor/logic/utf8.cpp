/*
 * Steps through UTF-8 bytes for drawing and for the caret, encodes single code points, and cleans
 * text before it enters the text field. The stepping functions judge a character by its lead byte
 * or by continuation bits alone and never validate, so on malformed text they still stay inside
 * the bounds. FieldText is the one that validates, turning each malformed run into one U+FFFD.
 * Text that has passed through it is well formed, so every stepping function here agrees on where
 * its characters start.
 */
#include "editor/logic/utf8.h"

namespace DISTRHO {

std::size_t Utf8GlyphLength(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Any lead not matched below, such as a stray continuation byte or 0xF8 to 0xFF, counts as
    // four bytes.
    std::size_t length = 4;
    if (lead < 0x80)
        length = 1;
    else if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    // Clamped to the bytes left: a lead 0xE2 one byte before the end yields 2, not 3, so pos plus
    // the length lands exactly on the end.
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

std::size_t Utf8StartAtOrBefore(std::string_view text, std::size_t pos)
{
    // A pos at or past the end is returned as is, and pos 0 stays 0 even when byte 0 is a
    // continuation byte.
    while (pos > 0 && pos < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[pos])))
        --pos;
    return pos;
}

std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t caret)
{
    if (caret == 0)
        return 0;
    // A caret of 10 in a 4-byte text steps back from 4, to the start of the last character.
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
    // Always moves at least one byte, so even a stray continuation byte under the caret is passed.
    ++caret;
    while (caret < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[caret])))
        ++caret;
    return caret;
}

namespace {

// The UTF-8 bytes of U+FFFD, shared by EncodeUtf8 and FieldText.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct SequenceRule {
    std::size_t length = 0;
    // The range of the second byte; later ones are plain continuation bytes.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

// What a lead byte starts; length 0 for a byte that starts nothing. The
// narrowed second bytes keep out overlong forms, surrogates and values
// beyond U+10FFFF.
SequenceRule RuleFor(unsigned char lead)
{
    if (lead < 0x80)
        return {1};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    // 0x80 to 0xC1 (continuation bytes and the leads of overlong two-byte forms) and 0xF5 and
    // above land here.
    return {};
}

}  // namespace

std::string EncodeUtf8(unsigned codePoint)
{
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // Two bytes: 0xE9 gives 0xC3 0xA9.
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            return std::string(kReplacement);
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0x10FFFF) {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        return std::string(kReplacement);
    }
    return bytes;
}

std::string FieldText(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        const SequenceRule rule = RuleFor(lead);
        if (rule.length == 1) {
            // Dropped bytes leave nothing, not U+FFFD.
            if (lead >= 0x20 && lead != 0x7F)
                kept += static_cast<char>(lead);
            ++pos;
            continue;
        }
        // As far as the sequence is well formed: all of it, or the part that
        // one U+FFFD replaces.
        std::size_t length = 1;
        // Stops at the text's end, so a sequence cut short by the end is replaced.
        while (length < rule.length && pos + length < text.size()) {
            const auto next = static_cast<unsigned char>(text[pos + length]);
            const bool valid = length == 1 ? next >= rule.secondLow && next <= rule.secondHigh : IsUtf8Continuation(next);
            if (!valid)
                break;
            ++length;
        }
        // A rule of length 0 never enters the loop, so its single lead byte becomes one U+FFFD.
        if (rule.length != 0 && length == rule.length)
            kept.append(text.substr(pos, length));
        else
            kept += kReplacement;
        // The byte that broke a sequence is not consumed: E2 41 gives U+FFFD, then 'A'.
        pos += length;
    }
    return kept;
}

}  // namespace DISTRHO
