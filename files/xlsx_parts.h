#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The package relationships every workbook here starts from: the workbook
// part is xl/workbook.xml.
extern const std::string_view kXlsxPackageRels;
// The content types and the workbook's relationships of a workbook whose
// sheets are xl/worksheets/sheet1.xml to sheet<sheets>.xml, in that order,
// with its style sheet at xl/styles.xml.
std::string XlsxContentTypes(int sheets);
std::string XlsxWorkbookRels(int sheets);

// The style sheet of the workbooks here: style indices 0 plain, 1 bold,
// 2 number, 3 bold number, the numbers in the given format. A built-in
// format id (below 164) needs no declaration; a custom one carries its code.
struct XlsxNumberFormat {
    int id = 0;
    std::string_view code;  // empty for a built-in format
};
constexpr XlsxNumberFormat kFixedTwoDecimals{2, {}};
std::string XlsxStyleSheet(const XlsxNumberFormat& numbers);

// Cell and row XML of a sheet. Columns count from 0 (A), rows from 1. Texts
// read back unchanged, "_xHHHH_" in them included.
std::string CellRef(int column, int row);
std::string XlsxTextCell(int column, int row, std::string_view text);
std::string XlsxStyledTextCell(int column, int row, std::string_view text, int style);
std::string XlsxNumberCell(int column, int row, int style, double value);
// A number cell holding the shortest text that reads back as the same double
// (`value` must be finite), for values that six decimals would distort.
std::string XlsxExactNumberCell(int column, int row, int style, double value);
std::string XlsxFormulaCell(int column, int row, std::string_view formula, int style, double cached);
std::string XlsxRow(int row, std::string_view cells);

}  // namespace korvane
