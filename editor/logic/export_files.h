#pragma once

#include <string>
#include <string_view>

#include "core/report_data.h"

namespace DISTRHO {

// The work log's report formats by export-menu row: 0 PDF, 1 CSV, 2 Excel,
// 3 Numbers; every row past 1 gives the workbook.
const char* ExportExtension(int format);
std::string WriteExportBytes(int format, const korvane::ReportData& report);
// The clipboard text of a row: the plain-text report for the PDF row, the
// tab-separated table for the others.
std::string WriteCopyText(int format, const korvane::ReportData& report);

// The chosen path with "." and the extension appended unless it already ends
// with exactly that, letter case included.
std::string WithExtension(const std::string& path, std::string_view extension);

// Writes a file the user chose, replacing an old one only once the new one is
// complete on disk; answers the status message: "EXPORTED" or "EXPORT FAILED".
const char* WriteExportFile(const std::string& path, std::string_view bytes);

}  // namespace DISTRHO
