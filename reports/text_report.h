#pragma once

#include <string>

#include "core/report_data.h"

namespace korvane {

// Plain-text work report with 70-column fixed-width table, for pasting into
// an e-mail in a monospaced font. LF line ends.
std::string WriteTextReport(const ReportData& report);

}  // namespace korvane
