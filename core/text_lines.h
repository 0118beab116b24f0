#pragma once

#include <cstddef>
#include <string_view>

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

}  // namespace korvane
