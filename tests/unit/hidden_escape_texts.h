#pragma once

// Texts in which a byte that XML cannot hold sits inside what would otherwise
// be one of the "_xHHHH_" sequences that spreadsheet programs read as a
// character. Every workbook writer must give them back without that byte,
// never as the character the sequence names.

#include <string>
#include <vector>

namespace korvane::testing {

struct HiddenEscapeText {
    const char* what;
    std::string written;
    std::string read;
};

inline std::vector<HiddenEscapeText> HiddenEscapeTexts()
{
    return {
        {"control byte after _x", "Take_x\x01" "0041_", "Take_x0041_"},
        {"control byte inside _x", "_\x1F" "x0041_", "_x0041_"},
        {"control byte among the digits", "_x00\x02" "41_ end", "_x0041_ end"},
        {"CR before the closing _", "_x0041\r_", "_x0041_"},
        {"U+FFFE after _x", "_x\xEF\xBF\xBE" "0041_", "_x0041_"},
        {"short form", "_x4\x01" "1_", "_x41_"},
        {"two in a row", "_x\x01" "0041__x\x01" "0042_", "_x0041__x0042_"},
        {"a broken byte is no gap", "_x\xE9" "0041_", "_x\xEF\xBF\xBD" "0041_"},
    };
}

}  // namespace korvane::testing
