/*
 * Writes and reads cell text in the "_xHHHH_" escape form of spreadsheet files. LookalikeAt finds
 * every "_x", one to four hex digits and "_" that a reader could take for an escape, and
 * EscapeLookalikes guards each of them on writing. EscapeAt accepts only the four-digit form when
 * decoding. The guard "_x005F_" borrows the lookalike's own "_" and decodes back to a plain "_".
 */
#include "files/ooxml_escape.h"

#include <cctype>
#include <charconv>

#include "files/xml_text.h"

namespace korvane {
namespace {

constexpr std::size_t kEscapeLength = 7;  // "_x", four hex digits, "_"

// The length of "_x", one to four hex digits and "_" at text[at], or 0.
// Spreadsheet programs write four digits; LibreOffice also reads fewer.
std::size_t LookalikeAt(std::string_view text, std::size_t at)
{
    // The shortest match, "_xH_", has four characters. "_x41_" gives 5 and "_x0041_" gives 7,
    // while "_x12345_" gives 0 because a fifth digit stands where "_" must be.
    if (at + 4 > text.size() || text[at] != '_' || text[at + 1] != 'x')
        return 0;
    std::size_t digits = 0;
    while (digits < 4 && at + 2 + digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2 + digits])))
        ++digits;
    return digits > 0 && at + 2 + digits < text.size() && text[at + 2 + digits] == '_' ? digits + 3 : 0;
}

// The code unit of the escape at text[at], or -1 when none starts there.
long EscapeAt(std::string_view text, std::size_t at)
{
    if (LookalikeAt(text, at) != kEscapeLength)
        return -1;
    unsigned value = 0;
    // Exactly four hex digits parse to 0 through 0xFFFF, so the result never overflows and is
    // never negative.
    std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
    return static_cast<long>(value);
}

// Callers pass only non-surrogate code points up to U+10FFFF; for example, U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(long unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(long unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string EscapeLookalikes(std::string_view text)
{
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1)) {
        if (LookalikeAt(text, at) == 0)
            continue;
        out.append(text.substr(copied, at - copied));
        // Only "_x005F" is inserted, and the lookalike's own "_" closes it: "_x0041_" becomes
        // "_x005F_x0041_", which decodes back to "_x0041_".
        out += "_x005F";
        copied = at;
    }
    // A lookalike at the very start leaves copied at 0 but out non-empty, so both are checked
    // before the text is returned as it was.
    if (copied == 0 && out.empty())
        return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace

void AppendOoxmlText(std::string& out, std::string_view text)
{
    // Every sequence has a "_"; most texts have none and go in without a copy.
    if (text.find('_') == std::string_view::npos) {
        AppendXmlText(out, text);
        return;
    }
    std::string held;
    AppendXmlCharacters(held, text);
    AppendXmlText(out, EscapeLookalikes(held));
}

std::string DecodeOoxmlText(std::string_view text)
{
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find("_x"); at != std::string_view::npos;) {
        const long unit = EscapeAt(text, at);
        std::size_t length = kEscapeLength;
        char32_t code = static_cast<char32_t>(unit);
        if (unit < 0) {
            at = text.find("_x", at + 1);
            continue;
        }
        // A high surrogate decodes only with a low one directly after it. "_xD83D__xDE00_" gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600 and consumes fourteen characters.
        if (IsHighSurrogate(unit) && IsLowSurrogate(EscapeAt(text, at + kEscapeLength))) {
            const long low = EscapeAt(text, at + kEscapeLength);
            code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            length = 2 * kEscapeLength;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            at = text.find("_x", at + 1);
            continue;
        }
        out.append(text.substr(copied, at - copied));
        AppendUtf8(out, code);
        at += length;
        copied = at;
        // The search resumes right after the escape, not one place further, so an escape that
        // follows directly is decoded too.
        at = text.find("_x", at);
    }
    // copied moves past every decoded escape, so zero means nothing was decoded.
    if (copied == 0)
        return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace korvane
