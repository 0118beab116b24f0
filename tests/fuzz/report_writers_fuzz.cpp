// Free texts of a report (project, persons, comments, footer) and the logo's
// size are whatever the user typed or loaded: every writer must take any
// bytes without reading out of bounds, and keep its own structure intact.
// Every XML part of both workbooks must be well-formed whatever the texts
// hold: an ill-formed sheet loses all its rows in a spreadsheet program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include <expat.h>

#include "core/report_data.h"
#include "core/work_log.h"
#include "core/album/album_workbook.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"
#include "files/zip_reader.h"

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

// Aborts unless every named member of the archive is there and parses as
// well-formed XML.
void ExpectWellFormedParts(const std::string& archive, std::initializer_list<const char*> parts)
{
    const ZipReader reader(archive);
    for (const char* name : parts) {
        std::string xml;
        if (!reader.Extract(name, xml))
            std::abort();
        XML_Parser parser = XML_ParserCreate(nullptr);
        const bool wellFormed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!wellFormed)
            std::abort();
    }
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
    ExpectWellFormedParts(book, {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                 "xl/worksheets/sheet1.xml", "xl/styles.xml"});

    // The same texts as an album's titles, people and comments.
    AlbumTable album{report.projectName, 0, 0, {}};
    for (const ReportRow& row : report.rows) {
        WorkLog log;
        log.entries.push_back({"e", row.person, 1700000000, 1700003600, row.comment, false, 0});
        album.songs.push_back({row.person + "-id", row.comment, 0, 0, 0, WriteWorkLog(log)});
    }
    ExpectWellFormedParts(WriteAlbumWorkbook(album),
                          {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                           "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml",
                           "xl/styles.xml"});
    return 0;
}
