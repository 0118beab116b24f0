#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

// The UTF-8 character that starts at text[at]: its length and code point
// when well-formed; otherwise the length of the ill-formed part to replace,
// which ends before the first byte that cannot continue it (so a cut
// sequence followed by ASCII keeps the ASCII).
struct Utf8Character {
    std::size_t length;
    bool wellFormed;
    char32_t code;
};

// Inline: the report writers call it for every character outside ASCII.
inline Utf8Character ReadUtf8(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t code = 0;
    // The second byte's range also rules out overlong forms, surrogates and
    // code points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false, 0};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size())
            return {k, false, 0};
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < low || next > high)
            return {k, false, 0};
        code = (code << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, code};
}

}  // namespace korvane
