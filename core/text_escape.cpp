#include "core/text_escape.h"

#include "files/utf8_character.h"

#include <algorithm>
#include <string_view>

namespace korvane {

namespace {

// Copies `text` with each escape replaced: `translate` gets the bytes after a
// backslash, appends what the escape stands for and answers how many of them
// it took (at least one); a lone trailing backslash stays. Runs between
// backslashes are copied whole. NUL bytes are dropped.
template <typename Translate>
std::string Unescape(std::string_view text, Translate translate)
{
    std::string out;
    out.reserve(text.size());
    std::size_t run = 0;
    for (std::size_t slash = text.find('\\'); slash != std::string_view::npos && slash + 1 < text.size();
         slash = text.find('\\', run)) {
        out.append(text, run, slash - run);
        run = slash + 1 + translate(text.substr(slash + 1), out);
    }
    out.append(text, run, std::string_view::npos);
    DropNulBytes(out);
    return out;
}

// A state value reaches hosts' readers that refuse or misread some bytes, so
// the state writes them as \xHH (two lowercase hex digits):
// - 0xFE and 0xFF: the framework's CLAP and VST3 state writers turn 0xFF into
//   their NUL separator and their readers stop at 0xFE;
// - every other byte that is not part of well-formed UTF-8 (Latin-1 window
//   titles, team notes and paths): the Turtle reader of LV2 hosts (serd)
//   refuses the whole state file for one such byte;
// - the double quote: serd 0.30 misreads a quote followed by a backslash in
//   the long literal that holds the state, and every further save and reopen
//   adds a backslash.
// No earlier state holds \x followed by two lowercase hex digits but these
// escapes: its writer doubled every backslash. An uppercase digit or a single
// one is no escape, as before.
constexpr char kHexDigits[] = "0123456789abcdef";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Appends `text` with every byte for which `replacement` answers a text
// replaced by it; the bytes between are copied in runs, which keeps
// megabyte-sized work logs fast to write. Both escapes drop NUL bytes, so no
// text they write can cut the state short.
template <typename Replacement>
void AppendEscaped(std::string& out, const std::string& text, Replacement replacement)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const char* escaped = replacement(text[i])) {
            out.append(text, run, i - run);
            out += escaped;
            run = i + 1;
        }
    }
    out.append(text, run, std::string::npos);
}

}  // namespace

void DropNulBytes(std::string& text)
{
    if (text.find('\0') != std::string::npos)
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
}

void AppendEscapedField(std::string& out, const std::string& text)
{
    AppendEscaped(out, text, [](char c) -> const char* {
        switch (c) {
        case '\\': return "\\\\";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r':
        case '\0': return "";
        default: return nullptr;
        }
    });
}

std::string EscapeField(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscapedField(out, text);
    return out;
}

std::string UnescapeField(std::string_view text)
{
    return Unescape(text, [](std::string_view escape, std::string& out) -> std::size_t {
        const char c = escape[0];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        return 1;
    });
}

void AppendEscapedStateValue(std::string& out, const std::string& text)
{
    std::size_t run = 0;
    const auto replace = [&](std::size_t at, std::string_view escaped) {
        out.append(text, run, at - run);
        out += escaped;
        run = at + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const Utf8Character character = ReadUtf8(text, i); character.wellFormed) {
                i += character.length - 1;
                continue;
            }
            const char hex[] = {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 15]};
            replace(i, std::string_view(hex, sizeof(hex)));
            continue;
        }
        switch (c) {
        case '\\': replace(i, "\\\\"); break;
        case '\n': replace(i, "\\n"); break;
        case '\r': replace(i, "\\r"); break;
        case '"': replace(i, "\\x22"); break;
        case '\0': replace(i, ""); break;
        default: break;
        }
    }
    out.append(text, run, std::string::npos);
}

std::string EscapeStateValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscapedStateValue(out, text);
    return out;
}

std::string UnescapeStateValue(std::string_view text)
{
    return Unescape(text, [](std::string_view escape, std::string& out) -> std::size_t {
        if (escape.size() >= 3 && escape[0] == 'x' && HexDigit(escape[1]) >= 0 && HexDigit(escape[2]) >= 0) {
            out += static_cast<char>(HexDigit(escape[1]) * 16 + HexDigit(escape[2]));
            return 3;
        }
        const char c = escape[0];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        return 1;
    });
}

}  // namespace korvane
