#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Spreadsheet programs read "_xHHHH_" (four hex digits) in a cell's text as
// the character U+HHHH, and write characters that XML cannot hold that way.
// A text that holds such a sequence of its own keeps it only when its "_" is
// written as "_x005F_": otherwise a re-saved table turns "_x0041_" into "A"
// and "_x000D_" into a line break.

// The text with "_x005F" put before every "_xHHHH_" in it, and before the
// shorter "_xHH_" forms, which LibreOffice reads as escapes too.
std::string EscapeOoxmlText(std::string_view text);

// The text with every "_xHHHH_" turned into its character as UTF-8; a pair of
// surrogate escapes makes one character, a lone surrogate stays as written.
std::string DecodeOoxmlText(std::string_view text);

}  // namespace korvane
