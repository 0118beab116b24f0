#pragma once

#include <string>

#include "core/report_data.h"

namespace korvane {

// Tab-separated table for pasting into a spreadsheet: eight fields on every
// line, LF line ends, never quoted.
std::string WriteClipboardTable(const ReportData& report);

}  // namespace korvane
