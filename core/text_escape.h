#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The TAB-separated texts (work log, album, album link): backslash, TAB and
// LF become \\, \t and \n; CR is dropped.
std::string EscapeField(const std::string& text);
std::string UnescapeField(std::string_view text);

// Text values of the state: backslash, LF and CR become \\, \n and \r; TAB
// is copied raw.
std::string EscapeStateValue(const std::string& text);
std::string UnescapeStateValue(std::string_view text);

// The writers' appending forms, for texts built from many values.
void AppendEscapedField(std::string& out, const std::string& text);
void AppendEscapedStateValue(std::string& out, const std::string& text);

// Both readers turn a backslash before any other byte into that byte and
// keep a lone trailing backslash.

}  // namespace korvane
