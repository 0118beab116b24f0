#include "files/ooxml_escape.h"

#include <charconv>

namespace korvane {
namespace {

constexpr std::size_t kEscapeLength = 7;  // "_x", four hex digits, "_"

// The code unit of the escape at text[at], or -1 when none starts there.
long EscapeAt(std::string_view text, std::size_t at)
{
    if (at + kEscapeLength > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return -1;
    const char* digits = text.data() + at + 2;
    unsigned value = 0;
    const auto read = std::from_chars(digits, digits + 4, value, 16);
    return read.ec == std::errc() && read.ptr == digits + 4 ? static_cast<long>(value) : -1;
}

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

}  // namespace

std::string EscapeOoxmlText(std::string_view text)
{
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find("_x"); at != std::string_view::npos; at = text.find("_x", at + 1)) {
        if (EscapeAt(text, at) < 0)
            continue;
        out.append(text.substr(copied, at - copied));
        out += "_x005F";
        copied = at;
    }
    if (copied == 0 && out.empty())
        return std::string(text);
    out.append(text.substr(copied));
    return out;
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
        at = text.find("_x", at);
    }
    if (copied == 0)
        return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace korvane
