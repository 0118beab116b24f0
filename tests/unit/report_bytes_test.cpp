// The writers' output, byte for byte, for records that reach every part of
// their layout (several PDF pages, a logo, per-person lines, text to escape).
// The figures were taken from writers that readers and spreadsheet programs
// accepted; a change to how the writers build their buffers must not move
// a single byte.

#include <gtest/gtest.h>

#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/xlsx_workbook.h"
#include "files/zip_writer.h"
#include "tests/report_samples.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

TEST(ReportBytes, WritersGiveTheSameBytesAsBefore)
{
    struct Case {
        const char* name;
        std::string (*writer)(const ReportData&);
        testing::Language language;
        bool extras;  // logo, budget, decimal comma, an awkward comment
        std::size_t size;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"csv", WriteCsvExport, testing::German, true, 15663, 2258571143u},
        {"xlsx", WriteXlsxWorkbook, testing::English, false, 81939, 1964029212u},
        {"xlsx", WriteXlsxWorkbook, testing::German, true, 81942, 1026068774u},
        {"pdf", WritePdfReport, testing::English, false, 72582, 148441826u},
        {"pdf", WritePdfReport, testing::French, true, 87472, 2049862930u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.extras ? " with extras" : ""));
        LanguageScope language(c.language);
        testing::SampleOptions options = testing::WithRows(130);
        options.logo = c.extras;
        options.budget = c.extras;
        options.decimalComma = c.extras;
        ReportData report = testing::SampleReport(options);
        if (c.extras)
            report.rows[7].comment = "a & b < \"c\" >\r\nd\te;f,g";
        const std::string bytes = c.writer(report);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Crc32(bytes), c.crc);
    }
}

}  // namespace
}  // namespace korvane
