#pragma once

#include <string>
#include <string_view>

#include "core/report_data.h"

namespace korvane {

// One-sheet Office Open XML workbook ("Work log") in a stored ZIP archive.
// Amounts are live formulas over the rate in B2; numbers always use ".".
std::string WriteXlsxWorkbook(const ReportData& report);

// Cell and row XML of the sheet. Columns count from 0 (A), rows from 1.
// Style indices: 0 plain, 1 bold, 2 number with two decimals, 3 bold number.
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
