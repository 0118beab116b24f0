#pragma once

#include <cstddef>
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

// What reading one sheet may hold, whatever the file claims. A workbook comes
// from a shared folder: a few kilobytes of deflated XML can reference one long
// shared string from a million cells, or open a million rows, and each copy
// would be held. The texts of the shared strings and of the cells, with what
// each string, cell and row costs to keep, are counted as they are read; a
// sheet that needs more is refused as not a workbook.
constexpr std::size_t MaxXlsxHeldBytes = std::size_t{48} << 20;
// Far more rows and strings than the album's data sheet has.
constexpr std::size_t MaxXlsxRows = std::size_t{1} << 18;
constexpr std::size_t MaxXlsxSharedStrings = std::size_t{1} << 18;
// A sheet part of inline text cells as XlsxTextCell writes them costs less to
// hold than its XML is long. Once a spreadsheet program has moved the texts
// of the whole workbook into shared strings, they are held there and again
// in the cells, and the other sheets' texts (at most as long again) join
// them: a part no longer than this always reads.
constexpr std::size_t MaxXlsxInlineSheetBytes = MaxXlsxHeldBytes / 3;

// The cells of the sheet called `sheetName` in an .xlsx file as a spreadsheet
// program saved it: shared and inline strings as their text, numbers and
// cached formula results as the file writes them. Texts come with the
// "_xHHHH_" escapes of the format decoded. The package is found
// through its relationships, so the part names the program chose play no
// part.
XlsxSheetRead ReadXlsxSheet(std::string_view file, std::string_view sheetName, std::vector<XlsxRowText>& rows);

}  // namespace korvane
