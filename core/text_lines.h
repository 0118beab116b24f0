#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "core/text_escape.h"

namespace korvane {

// Calls `visit` with each LF-ended line of `text`, without its LF. A last
// line without LF counts; an empty remainder after the last LF does not.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        visit(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

inline std::string_view DropTrailingCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Splits `line` at TABs into at most `count` fields; the last one ends at the
// next TAB too, so fields beyond `count` are ignored. Returns how many of the
// line's fields were found (at most `count`).
inline std::size_t SplitFields(std::string_view line, std::string_view* fields, std::size_t count)
{
    std::size_t found = 0;
    std::size_t pos = 0;
    while (found < count) {
        const std::size_t tab = line.find('\t', pos);
        if (tab == std::string_view::npos) {
            fields[found++] = line.substr(pos);
            break;
        }
        fields[found++] = line.substr(pos, tab - pos);
        pos = tab + 1;
    }
    return found;
}

// The fields of a record line (work log, album): texts escaped, times and
// seconds to the millisecond, flags as 0 or 1.
inline void AppendRecordField(std::string& out, const std::string& text)
{
    AppendEscapedField(out, text);
}
inline void AppendRecordField(std::string& out, double value)
{
    AppendFixed3(out, value);
}
inline void AppendRecordField(std::string& out, bool flag)
{
    out += flag ? '1' : '0';
}
// A literal would otherwise be written as the flag 1.
void AppendRecordField(std::string& out, const char* text) = delete;

// One record line: its kind letter, each field after a TAB, then LF.
template <typename... Fields>
void AppendRecordLine(std::string& out, char kind, const Fields&... fields)
{
    out += kind;
    const auto append = [&out](const auto& field) {
        out += '\t';
        AppendRecordField(out, field);
    };
    (append(fields), ...);
    out += '\n';
}

}  // namespace korvane
