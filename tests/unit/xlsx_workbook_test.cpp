/*
 * Tests the XLSX workbook writer by splitting its archive back into members: Members walks the
 * local file headers and checks each CRC against Crc32. The sheet XML is then compared with
 * strings built from the same cell helpers the writer uses. SheetRows cuts off the fixed 450-byte
 * head and the fixed tail, so tests compare only the rows. Other cases read the workbook back
 * through ReadXlsxSheet, switch the label language with LanguageScope, and check that the bytes do
 * not depend on the decimal flag or the C locale.
 */
#include "reports/xlsx_workbook.h"
#include "files/xlsx_parts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "files/xlsx_reader.h"
#include "files/zip_writer.h"
#include "tests/report_samples.h"
#include "tests/unit/comma_locale.h"
#include "tests/unit/hidden_escape_texts.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

// Reads a little-endian 32-bit value from bytes at+3 down to at. For example, the bytes 50 4B 03
// 04 give 0x04034B50.
std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Member {
    std::string name;
    std::string data;
};

// Walks the local headers of a stored archive, checking each CRC.
std::vector<Member> Members(const std::string& archive)
{
    std::vector<Member> members;
    std::size_t at = 0;
    // Stops at the first signature that is not a local header, which for a well-formed archive is
    // the start of the central directory. It also stops when fewer than the 30 header bytes
    // remain.
    while (at + 30 <= archive.size() && Read32(archive, at) == 0x04034B50u) {
        // The compressed size at offset 18 is used as the data length, which equals the plain size
        // only for stored members.
        const std::uint32_t size = Read32(archive, at + 18);
        const std::size_t nameLength = static_cast<unsigned char>(archive[at + 26]) |
                                       (static_cast<unsigned char>(archive[at + 27]) << 8);
        Member member{archive.substr(at + 30, nameLength), archive.substr(at + 30 + nameLength, size)};
        EXPECT_EQ(Crc32(member.data), Read32(archive, at + 14)) << member.name;
        members.push_back(std::move(member));
        // The extra field length at offset 28 is not added in, so each member must carry no extra
        // field for the next header to be found.
        at += 30 + nameLength + size;
    }
    return members;
}

std::map<std::string, std::string> Parts(const ReportData& report)
{
    std::map<std::string, std::string> parts;
    for (Member& member : Members(WriteXlsxWorkbook(report)))
        parts[member.name] = std::move(member.data);
    return parts;
}

// The rows between the sheet's fixed head and tail.
std::string SheetRows(const ReportData& report)
{
    // A missing part reads as an empty string through the map's operator[], which makes the size
    // check below fail rather than crash.
    const std::string sheet = Parts(report)["xl/worksheets/sheet1.xml"];
    const std::string tail = "</sheetData></worksheet>";
    EXPECT_GE(sheet.size(), 450 + tail.size());
    EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail);
    return sheet.substr(450, sheet.size() - 450 - tail.size());
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST(XlsxWorkbook, SixPartsInOrderWithTheirFixedLengths)
{
    LanguageScope english(testing::English);
    const std::vector<Member> members = Members(WriteXlsxWorkbook(testing::SampleReport(testing::WithRows(3))));
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"[Content_Types].xml", 680}, {"_rels/.rels", 296},     {"xl/workbook.xml", 286},
        {"xl/_rels/workbook.xml.rels", 424}, {"xl/worksheets/sheet1.xml", 0}, {"xl/styles.xml", 1004},
    };
    ASSERT_EQ(members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(members[i].name, expected[i].first);
        // A length of 0 marks the sheet, whose size varies with the rows, so its length goes
        // unchecked.
        if (expected[i].second != 0) {
            EXPECT_EQ(members[i].data.size(), expected[i].second) << members[i].name;
        }
        // rfind with position 0 matches only at the start, which makes this a starts-with test for
        // the XML declaration.
        EXPECT_EQ(members[i].data.rfind(kDeclaration, 0), 0u) << members[i].name;
    }
    const std::string& sheet = members[4].data;
    // The last 11 bytes of the fixed 450-byte head are the opening sheetData tag, which is where
    // SheetRows starts cutting.
    EXPECT_EQ(sheet.substr(0, 450).substr(450 - 11), "<sheetData>");
    EXPECT_NE(members[2].data.find("<sheet name=\"Work log\" sheetId=\"1\" r:id=\"rId1\"/>"), std::string::npos);
}

TEST(XlsxWorkbook, CellHelpers)
{
    struct Case {
        std::string cell;
        std::string expected;
    } cases[] = {
        {CellRef(0, 1), "A1"},
        {CellRef(6, 17), "G17"},
        {CellRef(7, 10006), "H10006"},
        {XlsxTextCell(1, 2, "x"), "<c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>"},
        {XlsxStyledTextCell(1, 2, "x", 0), XlsxTextCell(1, 2, "x")},
        {XlsxStyledTextCell(0, 5, "", 1), "<c r=\"A5\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\"></t></is></c>"},
        {XlsxNumberCell(1, 2, 2, 2.5), "<c r=\"B2\" s=\"2\"><v>2.500000</v></c>"},
        {XlsxNumberCell(5, 6, 0, -0.1234567), "<c r=\"F6\" s=\"0\"><v>-0.123457</v></c>"},
        {XlsxFormulaCell(6, 6, "F6*$B$2", 2, 75), "<c r=\"G6\" s=\"2\"><f>F6*$B$2</f><v>75.000000</v></c>"},
        {XlsxRow(4, ""), "<row r=\"4\"></row>"},
        {XlsxRow(12, "<c/>"), "<row r=\"12\"><c/></row>"},
        // Markup characters become entities; control bytes but TAB and LF go.
        {XlsxTextCell(7, 6, "a&b<c>d\"e'f\r\n\tg\x01\x7F\xC3\xA4"),
         "<c r=\"H6\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
         "a&amp;b&lt;c&gt;d&quot;e'f\n\tg\x7F\xC3\xA4</t></is></c>"},
    };
    // Columns are zero-based and rows one-based, so (7, 10006) gives H10006. Numbers keep six
    // decimals, so -0.1234567 gives -0.123457. A text cell with style 0 omits the s attribute,
    // while a number cell writes s="0".
    for (const Case& c : cases)
        EXPECT_EQ(c.cell, c.expected);
}

// The report's texts go into its cells as the album table's do: a byte XML
// cannot hold never turns an escape-like text into the character it names.
TEST(XlsxWorkbook, BytesXmlCannotHoldLeaveNoEscapeBehind)
{
    LanguageScope english(testing::English);
    for (const testing::HiddenEscapeText& c : testing::HiddenEscapeTexts()) {
        SCOPED_TRACE(c.what);
        ReportData report = testing::SampleReport(testing::WithRows(1));
        report.projectName = c.written;
        report.rows[0].comment = c.written;
        std::vector<XlsxRowText> rows;
        ASSERT_EQ(ReadXlsxSheet(WriteXlsxWorkbook(report), "Work log", rows), XlsxSheetRead::Read);
        ASSERT_GE(rows.size(), 5u);
        ASSERT_EQ(rows[0].cells.size(), 2u);
        EXPECT_EQ(rows[0].cells[1].text, c.read);
        // Row 4 is never written, so the fifth row read back is sheet row 6, the first data row.
        // Its eighth cell, column H, holds the comment.
        ASSERT_EQ(rows[4].row, 6);
        ASSERT_EQ(rows[4].cells.size(), 8u);
        EXPECT_EQ(rows[4].cells[7].text, c.read);
    }
}

TEST(XlsxWorkbook, EmptyRecordHasNumberZerosInTheTotalRow)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.sheetCurrency = "EUR";
    report.totalDuration = "00:00:00";
    // With no rows there is no range to sum, so the total row holds plain number zeros in style 3
    // where a filled report writes SUM formulas. The header row still sits at 5, and row 4 is left
    // out.
    EXPECT_EQ(SheetRows(report),
              XlsxRow(1, XlsxStyledTextCell(0, 1, "Project", 1) + XlsxStyledTextCell(1, 1, "", 1)) +
                  XlsxRow(2, XlsxTextCell(0, 2, "Hourly rate") + XlsxNumberCell(1, 2, 2, 0) + XlsxTextCell(2, 2, "EUR")) +
                  XlsxRow(3, XlsxTextCell(0, 3, "Created") + XlsxTextCell(1, 3, "")) +
                  XlsxRow(5, XlsxStyledTextCell(0, 5, "Date", 1) + XlsxStyledTextCell(1, 5, "Person", 1) +
                                 XlsxStyledTextCell(2, 5, "Start", 1) + XlsxStyledTextCell(3, 5, "End", 1) +
                                 XlsxStyledTextCell(4, 5, "Duration", 1) + XlsxStyledTextCell(5, 5, "Hours", 1) +
                                 XlsxStyledTextCell(6, 5, "Amount (EUR)", 1) +
                                 XlsxStyledTextCell(7, 5, "Comment", 1)) +
                  XlsxRow(6, XlsxStyledTextCell(0, 6, "Total", 1) + XlsxStyledTextCell(4, 6, "00:00:00", 1) +
                                 XlsxNumberCell(5, 6, 3, 0) + XlsxNumberCell(6, 6, 3, 0)));
}

TEST(XlsxWorkbook, RowsFormulasTotalsAndPersons)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.hourlyRate = 40;
    report.rows.push_back({"05.03.2024", "Anna", "09:00", "10:30", "01:30:00", "a & b", 1.5, 60});
    report.persons = {{"Anna", 1.5}, {"Ben", 0}};
    report.totalHours = 1.5;
    report.totalAmount = 60;
    report.totalDuration = "01:30:00";
    const std::string rows = SheetRows(report);

    // The amount is a formula over the hours in F and the rate in B2, with B2 anchored absolutely.
    // The cached value 60 is written alongside the formula so that readers which do not
    // recalculate still show it.
    EXPECT_NE(rows.find(XlsxRow(6, XlsxTextCell(0, 6, "05.03.2024") + XlsxTextCell(1, 6, "Anna") +
                                       XlsxTextCell(2, 6, "09:00") + XlsxTextCell(3, 6, "10:30") +
                                       XlsxTextCell(4, 6, "01:30:00") + XlsxNumberCell(5, 6, 2, 1.5) +
                                       XlsxFormulaCell(6, 6, "F6*$B$2", 2, 60) + XlsxTextCell(7, 6, "a & b"))),
              std::string::npos);
    EXPECT_NE(rows.find(XlsxRow(7, XlsxStyledTextCell(0, 7, "Total", 1) +
                                       XlsxStyledTextCell(4, 7, "01:30:00", 1) +
                                       XlsxFormulaCell(5, 7, "SUM(F6:F6)", 3, 1.5) +
                                       XlsxFormulaCell(6, 7, "SUM(G6:G6)", 3, 60))),
              std::string::npos);
    // Persons start two rows below the total; the row between is not written.
    EXPECT_EQ(rows.find("<row r=\"8\""), std::string::npos);
    const std::string persons = XlsxRow(9, XlsxTextCell(0, 9, "Anna") + XlsxNumberCell(5, 9, 2, 1.5) +
                                               XlsxFormulaCell(6, 9, "F9*$B$2", 2, 60)) +
                                XlsxRow(10, XlsxTextCell(0, 10, "Ben") + XlsxNumberCell(5, 10, 2, 0) +
                                                XlsxFormulaCell(6, 10, "F10*$B$2", 2, 0));
    // The person rows close the sheet. Each uses the same hours-times-rate formula as the data
    // rows, referring to its own row.
    EXPECT_EQ(rows.substr(rows.size() - persons.size()), persons);
    EXPECT_EQ(rows.find("<row r=\"4\""), std::string::npos);
}

TEST(XlsxWorkbook, ManyRowsSumTheWholeRange)
{
    LanguageScope english(testing::English);
    const ReportData report = testing::SampleReport(testing::WithRows(250));
    const std::string rows = SheetRows(report);
    // 250 rows fill sheet rows 6 to 255, and the total row is 256. The first person row is 258,
    // two below the total.
    EXPECT_NE(rows.find("<f>SUM(F6:F255)</f>"), std::string::npos);
    EXPECT_NE(rows.find("<f>SUM(G6:G255)</f>"), std::string::npos);
    EXPECT_NE(rows.find("<row r=\"258\"><c r=\"A258\""), std::string::npos);  // first person
}

TEST(XlsxWorkbook, SameBytesWhateverTheDecimalFlagOrLocale)
{
    LanguageScope english(testing::English);
    testing::SampleOptions options = testing::WithRows(20);
    options.decimalComma = true;
    const std::string withComma = WriteXlsxWorkbook(testing::SampleReport(options));
    options.decimalComma = false;
    const std::string withPoint = WriteXlsxWorkbook(testing::SampleReport(options));
    EXPECT_EQ(withComma, withPoint);
    // When no comma locale can be set, the test skips the locale half after the flag half has
    // passed.
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no comma locale available";
    const std::string underCommaLocale = WriteXlsxWorkbook(testing::SampleReport(options));
    // The C locale is restored before the check, so the tests that follow run under it whatever
    // the outcome.
    testing::RestoreCLocale();
    EXPECT_EQ(underCommaLocale, withPoint);
}

TEST(XlsxWorkbook, LabelsFollowTheLanguageButNotTheSheetName)
{
    LanguageScope german(testing::German);
    ReportData report;
    report.sheetCurrency = "CHF";
    const std::map<std::string, std::string> parts = Parts(report);
    const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find(">Stundensatz</t>"), std::string::npos);
    EXPECT_NE(sheet.find(">Betrag (CHF)</t>"), std::string::npos);
    // The sheet name in the workbook part stays English even while the labels inside the sheet are
    // German.
    EXPECT_NE(parts.at("xl/workbook.xml").find("name=\"Work log\""), std::string::npos);
}

}  // namespace
}  // namespace korvane
