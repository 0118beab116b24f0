#include "core/text_escape.h"

#include <algorithm>
#include <utility>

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

// The framework's CLAP and VST3 state writers turn 0xFF into their NUL
// separator and their readers stop at 0xFE, so neither byte may stand raw in a
// state value. Neither is ever part of UTF-8, but Latin-1 window titles, team
// notes and paths bring them in. No earlier state holds these escapes: its
// writer doubled every backslash.
constexpr std::string_view kEscapedFe = "xfe";
constexpr std::string_view kEscapedFf = "xff";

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
    AppendEscaped(out, text, [](char c) -> const char* {
        switch (c) {
        case '\\': return "\\\\";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\xfe': return "\\xfe";
        case '\xff': return "\\xff";
        case '\0': return "";
        default: return nullptr;
        }
    });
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
        for (const auto& [name, byte] : {std::pair{kEscapedFe, '\xfe'}, std::pair{kEscapedFf, '\xff'}}) {
            if (escape.substr(0, name.size()) == name) {
                out += byte;
                return name.size();
            }
        }
        const char c = escape[0];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        return 1;
    });
}

}  // namespace korvane
