/*
 * Maps an export-menu row to its file extension, its file bytes and its clipboard text, and writes
 * the chosen file, answering the status text to show.
 */
#include "editor/logic/export_files.h"

#include "files/atomic_file.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"

namespace DISTRHO {

const char* ExportExtension(int format)
{
    switch (format) {
    case 0:
        return "pdf";
    case 1:
        return "csv";
    // Every other value, negatives included, gives the workbook.
    default:
        return "xlsx";
    }
}

std::string WriteExportBytes(int format, const korvane::ReportData& report)
{
    switch (format) {
    case 0:
        return korvane::WritePdfReport(report);
    case 1:
        return korvane::WriteCsvExport(report);
    default:
        return korvane::WriteXlsxWorkbook(report);
    }
}

std::string WriteCopyText(int format, const korvane::ReportData& report)
{
    return format == 0 ? korvane::WriteTextReport(report) : korvane::WriteClipboardTable(report);
}

std::string WithExtension(const std::string& path, std::string_view extension)
{
    const std::string suffix = "." + std::string(extension);
    // The comparison is case-sensitive: "log.PDF" with "pdf" becomes "log.PDF.pdf", while "log"
    // becomes "log.pdf".
    const bool hasIt =
        path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    return hasIt ? path : path + suffix;
}

const char* WriteExportFile(const std::string& path, std::string_view bytes)
{
    // A true result from the replace is read as a failure.
    return korvane::ReplaceFileAtomically(path, bytes) ? "EXPORT FAILED" : "EXPORTED";
}

}  // namespace DISTRHO
