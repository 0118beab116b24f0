// Free texts of a report (project, persons, comments, footer) and the logo's
// size are whatever the user typed or loaded: every writer must take any
// bytes without reading out of bounds, and keep its own structure intact.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/report_data.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"

namespace {

using namespace korvane;

// Splits the input at 0xFF bytes into the texts the record takes.
std::string_view NextText(std::string_view& input)
{
    const std::size_t end = input.find('\xFF');
    const std::string_view text = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    ReportData report;
    report.decimalComma = data[0] & 1;
    report.budgetHours = data[0] & 2 ? 12.5 : 0;
    report.logo.width = data[1] % 9 - 1;
    report.logo.height = data[2] % 9 - 1;
    report.logo.rgb.assign(data[3] % 200, 0x7F);
    std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);

    report.projectName = NextText(input);
    report.footer = NextText(input);
    report.reportCurrency = NextText(input);
    report.hourlyRate = 50;
    for (int i = 0; !input.empty() && i < 80; ++i) {
        ReportRow row{"01.01.2024", std::string(NextText(input)), "09:00", "10:00", "01:00:00",
                      std::string(NextText(input)), 1, 50};
        report.rows.push_back(row);
        report.persons.push_back({row.person, 1});
        report.totalHours += 1;
        report.totalAmount += 50;
    }

    const std::string table = WriteClipboardTable(report);
    std::size_t tabs = 0;
    for (const char c : table) {
        if (c == '\t')
            ++tabs;
        else if (c == '\n') {
            if (tabs != 7)
                std::abort();
            tabs = 0;
        }
    }
    WriteCsvExport(report);
    WriteTextReport(report);
    const std::string pdf = WritePdfReport(report);
    if (pdf.compare(0, 9, "%PDF-1.4\n") != 0 || pdf.compare(pdf.size() - 6, 6, "%%EOF\n") != 0)
        std::abort();
    const std::string book = WriteXlsxWorkbook(report);
    if (book.compare(book.size() - 22, 4, "PK\x05\x06") != 0)
        std::abort();
    return 0;
}
