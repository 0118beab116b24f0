#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct XlsxCellText {
    int column = 0;  // 0 for A
    std::string text;
};

struct XlsxRowText {
    int row = 0;  // from 1
    std::vector<XlsxCellText> cells;  // in file order, empty cells left out
};

enum class XlsxSheetRead {
    Read,
    NotWorkbook,  // not a ZIP archive, or no readable workbook inside
    NoSuchSheet,
};

// The cells of the sheet called `sheetName` in an .xlsx file as a spreadsheet
// program saved it: shared and inline strings as their text, numbers and
// cached formula results as the file writes them. The package is found
// through its relationships, so the part names the program chose play no
// part.
XlsxSheetRead ReadXlsxSheet(std::string_view file, std::string_view sheetName, std::vector<XlsxRowText>& rows);

}  // namespace korvane
