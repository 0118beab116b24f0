#include "core/text_escape.h"

namespace korvane {

namespace {

template <typename Translate>
std::string Unescape(std::string_view text, Translate translate)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size())
            out += translate(text[++i]);
        else
            out += c;
    }
    return out;
}

}  // namespace

void AppendEscapedField(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': break;
        default: out += c; break;
        }
    }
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
    return Unescape(text, [](char c) { return c == 't' ? '\t' : c == 'n' ? '\n' : c; });
}

void AppendEscapedStateValue(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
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
    return Unescape(text, [](char c) { return c == 'n' ? '\n' : c == 'r' ? '\r' : c; });
}

}  // namespace korvane
