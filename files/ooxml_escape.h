#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Spreadsheet programs read "_xHHHH_" (four hex digits) in a cell's text as
// the character U+HHHH, and write characters that XML cannot hold that way.
// A text that holds such a sequence of its own keeps it only when its "_" is
// written as "_x005F_": otherwise a re-saved table turns "_x0041_" into "A"
// and "_x000D_" into a line break.

// Appends a cell's text as XML (AppendXmlText), with "_x005F" put before
// every "_xHHHH_" in it and before the shorter "_xHH_" forms, which
// LibreOffice reads as escapes too. What XML cannot hold is dropped before
// the sequences are looked for: a control byte dropped from "_x\x01" "0041_"
// afterwards would leave a "_x0041_" that reads back as "A".
void AppendOoxmlText(std::string& out, std::string_view text);

// The text with every "_xHHHH_" turned into its character as UTF-8; a pair of
// surrogate escapes makes one character, a lone surrogate stays as written.
std::string DecodeOoxmlText(std::string_view text);

}  // namespace korvane
