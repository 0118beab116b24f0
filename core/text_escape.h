#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The TAB-separated texts (work log, album, album link): backslash, TAB and
// LF become \\, \t and \n; CR is dropped.
std::string EscapeField(const std::string& text);
std::string UnescapeField(std::string_view text);

// Text values of the state: backslash, LF and CR become \\, \n and \r; the
// double quote and every byte that is not part of well-formed UTF-8 (0xFE
// and 0xFF among them) become \xHH with two lowercase hex digits; TAB and
// well-formed UTF-8 are copied raw. The reader keeps any raw byte as it is.
std::string EscapeStateValue(const std::string& text);
std::string UnescapeStateValue(std::string_view text);

// The writers' appending forms, for texts built from many values.
void AppendEscapedField(std::string& out, const std::string& text);
void AppendEscapedStateValue(std::string& out, const std::string& text);

// Both readers turn a backslash before any other byte into that byte and
// keep a lone trailing backslash.

// The framework carries the state as a C string: a NUL in the model would end
// every state saved after it, losing the later lines. Every text from outside
// (files, window titles, the clipboard) passes through this, and both escapes
// and both readers above drop NUL bytes too.
void DropNulBytes(std::string& text);

}  // namespace korvane
