#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DISTRHO {

inline bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Byte length of the character at `pos` as the glyph-by-glyph drawing steps
// through a text: judged by its first byte alone, never past the end.
std::size_t Utf8GlyphLength(std::string_view text, std::size_t pos);

// Number of characters in the glyph-by-glyph stepping.
std::size_t Utf8GlyphCount(std::string_view text);

// Caret steps of the text field: over one byte and the continuation bytes
// next to it, so the caret never lands inside a character.
std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t caret);
std::size_t Utf8NextBoundary(std::string_view text, std::size_t caret);

}  // namespace DISTRHO
