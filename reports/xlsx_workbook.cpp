/*
 * Packs the report into a workbook: the fixed workbook part, package, relationship, content-type
 * and style parts from the xlsx helpers, and one sheet, all added to a ZipWriter in the order of
 * the calls. AppendSheet writes project, rate and creation date in rows 1 to 3, headings in row 5,
 * one row per entry from row 6, the totals right after, and after one empty row a row per person.
 * Every amount is a formula of column F times $B$2, with the program's own amount passed
 * alongside.
 */
#include "reports/xlsx_workbook.h"

#include "i18n/translate.h"
#include "files/xlsx_parts.h"
#include "files/zip_writer.h"

namespace korvane {
namespace {

// Only pasted into the literals below at compile time, and undefined after them so the names do
// not spread through the rest of the file.
#define KORVANE_XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define KORVANE_OOXML "http://schemas.openxmlformats.org"

// The sheet name stays "Work log" in every language.
constexpr std::string_view kWorkbook =
    KORVANE_XML_DECLARATION
    "<workbook xmlns=\"" KORVANE_OOXML "/spreadsheetml/2006/main\" "
    "xmlns:r=\"" KORVANE_OOXML "/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Work log\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

// Eight columns, A to H; H, the comment column, is widest at 40.
constexpr std::string_view kSheetHead =
    KORVANE_XML_DECLARATION
    "<worksheet xmlns=\"" KORVANE_OOXML "/spreadsheetml/2006/main\"><cols>"
    "<col min=\"1\" max=\"1\" width=\"14\" customWidth=\"1\"/>"
    "<col min=\"2\" max=\"2\" width=\"16\" customWidth=\"1\"/>"
    "<col min=\"3\" max=\"4\" width=\"9\" customWidth=\"1\"/>"
    "<col min=\"5\" max=\"6\" width=\"11\" customWidth=\"1\"/>"
    "<col min=\"7\" max=\"7\" width=\"15\" customWidth=\"1\"/>"
    "<col min=\"8\" max=\"8\" width=\"40\" customWidth=\"1\"/>"
    "</cols><sheetData>";

constexpr std::string_view kSheetTail = "</sheetData></worksheet>";

#undef KORVANE_XML_DECLARATION
#undef KORVANE_OOXML

// Style numbers handed to the cell helpers. Row 4 stays empty and row 5 holds the headings, so
// entries start at row 6.
constexpr int kBold = 1;
constexpr int kNumber = 2;
constexpr int kBoldNumber = 3;
constexpr int kFirstDataRow = 6;

std::string AmountHeading(const ReportData& report)
{
    return std::string(Translate("Amount")) + " (" + report.sheetCurrency + ")";
}

// "F<row>*$B$2": the amount follows whatever rate the user types into B2.
std::string RateFormula(int row)
{
    // Row 8 gives "F8*$B$2": that row's hours times the rate, the dollar signs fixing the
    // reference to B2.
    return "F" + std::to_string(row) + "*$B$2";
}

// A guess of the sheet's length: its markup and the texts that vary most.
std::size_t ExpectedSheetSize(const ReportData& report)
{
    std::size_t expected = kSheetHead.size() + kSheetTail.size() + 2048;
    // Dates, clock texts and numbers fall in the fixed 600 bytes per row; only names and comments
    // vary enough to be counted.
    for (const ReportRow& line : report.rows)
        expected += 600 + line.person.size() + line.comment.size();
    for (const PersonTotal& person : report.persons)
        expected += 250 + person.name.size();
    return expected;
}

void AppendSheet(std::string& sheet, const ReportData& report)
{
    sheet += kSheetHead;

    // Columns count from 0 and rows from 1, so column 1 of row 2 is B2, the rate cell RateFormula
    // reads.
    sheet += XlsxRow(1, XlsxStyledTextCell(0, 1, Translate("Project"), kBold) +
                            XlsxStyledTextCell(1, 1, report.projectName, kBold));
    sheet += XlsxRow(2, XlsxTextCell(0, 2, Translate("Hourly rate")) +
                            XlsxNumberCell(1, 2, kNumber, report.hourlyRate) +
                            XlsxTextCell(2, 2, report.sheetCurrency));
    sheet += XlsxRow(3, XlsxTextCell(0, 3, Translate("Created")) + XlsxTextCell(1, 3, report.created));

    std::string heading;
    int column = 0;
    for (const char* key : {"Date", "Person", "Start", "End", "Duration", "Hours"})
        heading += XlsxStyledTextCell(column++, 5, Translate(key), kBold);
    heading += XlsxStyledTextCell(column++, 5, AmountHeading(report), kBold);
    heading += XlsxStyledTextCell(column, 5, Translate("Comment"), kBold);
    sheet += XlsxRow(5, heading);

    int row = kFirstDataRow;
    std::string cells;
    for (const ReportRow& line : report.rows) {
        cells.clear();
        cells += XlsxTextCell(0, row, line.date);
        cells += XlsxTextCell(1, row, line.person);
        cells += XlsxTextCell(2, row, line.startText);
        cells += XlsxTextCell(3, row, line.endText);
        cells += XlsxTextCell(4, row, line.durationText);
        cells += XlsxNumberCell(5, row, kNumber, line.hours);
        cells += XlsxFormulaCell(6, row, RateFormula(row), kNumber, line.amount);
        cells += XlsxTextCell(7, row, line.comment);
        sheet += XlsxRow(row, cells);
        ++row;
    }

    const int totalRow = row;
    cells = XlsxStyledTextCell(0, totalRow, Translate("Total"), kBold);
    cells += XlsxStyledTextCell(4, totalRow, report.totalDuration, kBold);
    // With no entries the range would end above its start, so zeros are written instead.
    if (report.rows.empty()) {
        cells += XlsxNumberCell(5, totalRow, kBoldNumber, 0);
        cells += XlsxNumberCell(6, totalRow, kBoldNumber, 0);
    } else {
        // Entries in rows 6 to 9 put the totals in row 10 with "SUM(F6:F9)" and "SUM(G6:G9)".
        const std::string range = std::to_string(kFirstDataRow) + ":";
        const std::string last = std::to_string(totalRow - 1) + ")";
        cells += XlsxFormulaCell(5, totalRow, "SUM(F" + range + "F" + last, kBoldNumber, report.totalHours);
        cells += XlsxFormulaCell(6, totalRow, "SUM(G" + range + "G" + last, kBoldNumber, report.totalAmount);
    }
    sheet += XlsxRow(totalRow, cells);

    row = totalRow + 2;
    for (const PersonTotal& person : report.persons) {
        cells = XlsxTextCell(0, row, person.name);
        cells += XlsxNumberCell(5, row, kNumber, person.hours);
        // The person's amount is also a formula over B2, so it follows a changed rate as the
        // entries do.
        cells += XlsxFormulaCell(6, row, RateFormula(row), kNumber, person.hours * report.hourlyRate);
        sheet += XlsxRow(row, cells);
        ++row;
    }
    sheet += kSheetTail;
}

}  // namespace

std::string WriteXlsxWorkbook(const ReportData& report)
{
    ZipWriter zip;
    zip.AddFile("[Content_Types].xml", XlsxContentTypes(1));
    zip.AddFile("_rels/.rels", kXlsxPackageRels);
    zip.AddFile("xl/workbook.xml", kWorkbook);
    zip.AddFile("xl/_rels/workbook.xml.rels", XlsxWorkbookRels(1));
    // The sheet, nearly all of a long log's workbook, goes into the archive
    // as it is written instead of being copied there.
    zip.AddFileWrittenBy("xl/worksheets/sheet1.xml", ExpectedSheetSize(report),
                         [&report](std::string& out) { AppendSheet(out, report); });
    zip.AddFile("xl/styles.xml", XlsxStyleSheet(kFixedTwoDecimals));
    return zip.Finish();
}

}  // namespace korvane
