#pragma once

#include <string>

#include "core/report_data.h"

namespace korvane {

// A4 PDF 1.4 work report: title, optional logo, project facts, the work-log
// table over as many pages as it needs, totals and per-person hours. Only the
// standard Helvetica fonts are referenced; nothing is compressed.
std::string WritePdfReport(const ReportData& report);

}  // namespace korvane
