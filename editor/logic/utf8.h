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

// The start of the character that holds byte `pos`: back over continuation
// bytes (the text's size stays). Removing the last character whole leaves
// such a start, so an appended "..." never follows a partial sequence.
std::size_t Utf8StartAtOrBefore(std::string_view text, std::size_t pos);

// Caret steps of the text field: over one byte and the continuation bytes
// next to it, so the caret never lands inside a character.
std::size_t Utf8PreviousBoundary(std::string_view text, std::size_t caret);
std::size_t Utf8NextBoundary(std::string_view text, std::size_t caret);

// The UTF-8 bytes of a code point; U+FFFD for a surrogate or a value beyond
// U+10FFFF.
std::string EncodeUtf8(unsigned codePoint);

// Text as the text field takes it, typed or pasted: control bytes (below 32)
// and DEL are dropped, and every malformed sequence (a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate, a value beyond
// U+10FFFF, a byte that starts nothing) becomes one U+FFFD.
std::string FieldText(std::string_view text);

}  // namespace DISTRHO
