#pragma once

#include <string>
#include <string_view>

#include "core/report_data.h"

namespace korvane {

// One-sheet Office Open XML workbook ("Work log") in a stored ZIP archive.
// Amounts are live formulas over the rate in B2; numbers always use ".".
std::string WriteXlsxWorkbook(const ReportData& report);

}  // namespace korvane
