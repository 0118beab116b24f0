#pragma once

#include <string>
#include <string_view>

#include "core/report_data.h"

namespace korvane {

// The text quoted only when it holds the separator, a double quote, LF or CR;
// inner double quotes are doubled.
std::string QuoteCsvField(char separator, std::string_view text);
// The same, appended to `out`.
void AppendCsvField(std::string& out, char separator, std::string_view text);

// UTF-8 CSV with byte-order mark and CRLF lines: heading, one line per row and
// a Total line. ";" separates fields when the report uses a decimal comma.
std::string WriteCsvExport(const ReportData& report);

}  // namespace korvane
