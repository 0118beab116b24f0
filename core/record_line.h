#pragma once

#include <string>

#include "core/number_text.h"
#include "core/text_escape.h"

namespace korvane {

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
