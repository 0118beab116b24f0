#pragma once

#include <string>

#include "core/report_data.h"

namespace korvane {

// UTF-8 CSV with byte-order mark and CRLF lines: heading, one line per row and
// a Total line. ";" separates fields when the report uses a decimal comma.
std::string WriteCsvExport(const ReportData& report);

}  // namespace korvane
