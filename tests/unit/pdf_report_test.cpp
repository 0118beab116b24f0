/*
 * Checks the PDF report writer by reading its output back. Parse follows the cross-reference table
 * and checks every object offset and the trailer. It then splits each page's content stream into
 * operator lines, and ParseLine turns each line into an Item holding grey level, font, size,
 * position and text. FindText and Baselines query those Items, so the tests can assert exact
 * layout positions, page breaks, logo placement, WinAnsi encoding and number formatting. Report
 * chains WritePdfReport into Parse, and Rows builds sample data with a chosen row count.
 */
#include "reports/pdf_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "reports/pdf_text.h"
#include "tests/report_samples.h"
#include "tests/unit/comma_locale.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

// One drawing operator line of a content stream, as the writer emits them.
struct Item {
    bool isText = false;
    bool bold = false;
    double size = 0;
    double grey = 0;
    double x = 0;
    double y = 0;
    std::string text;  // WinAnsi bytes, escapes removed
    // The whole operator line without its newline, kept for exact-match assertions and for failure
    // messages.
    std::string line;
};

// Text lines are split at " Td (" and the head is read token by token: grey, "g", "BT", font,
// size, "Tf", x, y. For example, "0.000 g BT /F1 9.5 Tf 50.00 662.00 Td (x) Tj ET" gives grey 0,
// regular font, size 9.5, x 50, y 662 and text "x". Lines of any other form, such as the logo's
// "cm /Logo Do", keep isText false and y 0.
Item ParseLine(const std::string& line)
{
    Item item;
    item.line = line;
    const std::size_t open = line.find(" Td (");
    if (open != std::string::npos) {
        item.isText = true;
        std::istringstream head(line.substr(0, open));
        std::string g, bt, font, tf;
        head >> item.grey >> g >> bt >> font >> item.size >> tf >> item.x >> item.y;
        item.bold = font == "/F2";
        // The text runs up to the last ") Tj ET", so an escaped ")" inside it does not end it
        // early.
        const std::size_t end = line.rfind(") Tj ET");
        for (std::size_t i = open + 5; i < end; ++i) {
            // A backslash is dropped and the byte after it is kept as is, so "\\(" reads back as
            // "(" and "\\\\" as one backslash.
            if (line[i] == '\\')
                ++i;
            item.text += line[i];
        }
    } else if (line.find(" l S") != std::string::npos) {
        std::istringstream rule(line);
        std::string op;
        double width, x1, x2, y2;
        // op swallows the operator tokens G, w, m and l. For "0.200 G 0.80 w 50.00 677.00 m 545.00
        // 677.00 l S" the item keeps grey 0.2, x 50 and y 677.
        rule >> item.grey >> op >> width >> op >> x1 >> item.y >> op >> x2 >> y2;
        item.x = x1;
    }
    return item;
}

// bytes is kept for searches of object dictionaries, and pages[k] holds page k's items in stream
// order.
struct Pdf {
    std::string bytes;
    std::vector<std::vector<Item>> pages;
};

// Reads the file through its cross-reference table, checking every offset,
// and splits each page's content stream into its lines.
Pdf Parse(const std::string& bytes)
{
    Pdf pdf;
    pdf.bytes = bytes;
    // rfind at position 0 only matches when the header starts the file.
    EXPECT_EQ(bytes.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
    const std::size_t startxref = bytes.rfind("startxref\n");
    EXPECT_NE(startxref, std::string::npos);
    // The 10 skipped characters are "startxref\n", and the number after them is the offset of the
    // xref table.
    const std::size_t xref = std::strtoul(bytes.c_str() + startxref + 10, nullptr, 10);
    EXPECT_EQ(bytes.compare(xref, 7, "xref\n0 "), 0);
    const std::size_t entries = std::strtoul(bytes.c_str() + xref + 7, nullptr, 10);
    // Each entry is exactly 20 bytes, so after this line the table can be walked by fixed steps.
    // The first entry is the free object 0.
    std::size_t at = bytes.find('\n', xref + 7) + 1;
    EXPECT_EQ(bytes.substr(at, 20), "0000000000 65535 f \n");
    std::vector<std::size_t> offsets;
    for (std::size_t i = 1; i < entries; ++i) {
        at += 20;
        EXPECT_EQ(bytes.substr(at + 10, 10), " 00000 n \n");
        offsets.push_back(std::strtoul(bytes.substr(at, 10).c_str(), nullptr, 10));
        const std::string label = std::to_string(i) + " 0 obj\n";
        // Each offset must land on "i 0 obj\n" for its own object number, so a wrong offset fails
        // here rather than being used blindly.
        EXPECT_EQ(bytes.compare(offsets.back(), label.size(), label), 0) << "object " << i;
    }
    // The trailer has to follow the last entry directly and end the file, with /Size equal to the
    // entry count.
    EXPECT_EQ(bytes.substr(at + 20), "trailer\n<< /Size " + std::to_string(entries) +
                                         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    // Objects 1 to 5 are fixed and each page adds a page object and a content object. For example,
    // 14 entries give (14 - 1 - 5) / 2 = 4 pages.
    const std::size_t pageCount = (entries - 1 - 5) / 2;
    for (std::size_t k = 0; k < pageCount; ++k) {
        // offsets holds object i at index i - 1, so index 6 + 2k is object 7 + 2k.
        const std::size_t object = offsets[6 + 2 * k];  // content of page k is object 7 + 2k
        const std::size_t lengthAt = bytes.find("<< /Length ", object) + 11;
        const std::size_t length = std::strtoul(bytes.c_str() + lengthAt, nullptr, 10);
        const std::size_t data = bytes.find(" >>\nstream\n", lengthAt) + 11;
        // The stream must be exactly /Length bytes long, with "endstream" right after it.
        EXPECT_EQ(bytes.compare(data + length, 17, "endstream\nendobj\n"), 0);
        std::istringstream content(bytes.substr(data, length));
        std::vector<Item> items;
        // getline drops the newline, which is why expected lines in the tests carry no trailing
        // "\n".
        for (std::string line; std::getline(content, line);)
            items.push_back(ParseLine(line));
        pdf.pages.push_back(std::move(items));
    }
    return pdf;
}

Pdf Report(const ReportData& report)
{
    return Parse(WritePdfReport(report));
}

// Returns the first text item whose decoded text matches exactly, or nullptr when there is none.
const Item* FindText(const std::vector<Item>& page, const std::string& text)
{
    for (const Item& item : page)
        if (item.isText && item.text == text)
            return &item;
    return nullptr;
}

// Collects the y values of regular 9.5-pt text starting at column x, in stream order. Exact double
// comparison works because positions come from two-decimal text such as "50.00".
std::vector<double> Baselines(const std::vector<Item>& page, double x)
{
    std::vector<double> ys;
    for (const Item& item : page)
        if (item.isText && item.x == x && !item.bold && item.size == 9.5)
            ys.push_back(item.y);
    return ys;
}

ReportData Rows(int rows, bool comments, bool budget)
{
    testing::SampleOptions options = testing::WithRows(rows);
    options.comments = comments;
    options.budget = budget;
    return testing::SampleReport(options);
}

// Grey prints with three decimals, size with one and positions with two. Bold picks /F2, and a
// rule uses G and w for stroke grey and width.
TEST(PdfText, OperatorLines)
{
    std::string content;
    PdfText(content, "x", false, 50, 662, 9.5, 0);
    PdfText(content, "", true, 50, 40, 8, 0.55);
    PdfRule(content, 0.2, 0.8, 50, 545, 677);
    PdfPlainText(content, "a", 1.005, 2, 10, 0.4);
    EXPECT_EQ(content,
              "0.000 g BT /F1 9.5 Tf 50.00 662.00 Td (x) Tj ET\n"
              "0.550 g BT /F2 8.0 Tf 50.00 40.00 Td () Tj ET\n"
              "0.200 G 0.80 w 50.00 677.00 m 545.00 677.00 l S\n"
              "0.400 g BT /F1 10.0 Tf 1.00 2.00 Td (a) Tj ET\n");
}

// Each case feeds UTF-8 to PdfPlainText and compares the bytes written between the parentheses.
// Parentheses and backslashes come out with a backslash before them, and malformed or unmappable
// input comes out as "?".
TEST(PdfText, WinAnsiConversionAndEscapes)
{
    struct Case {
        std::string utf8;
        std::string shown;  // bytes between the parentheses
    } cases[] = {
        {"\xE2\x82\xAC", "\x80"},                   // euro sign
        {"\xC3\xBC", "\xFC"},                       // u with diaeresis
        {"\xC2\xA0", "\xA0"},                       // no-break space
        {"\xF0\x9F\x8E\xB5", "?"},                  // emoji: one "?" for four bytes
        {"ab\xC3", "ab?"},                          // lone two-byte lead at the end
        {"(a)\\", "\\(a\\)\\\\"},
        {"\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\x9C", "\x84\x85\x93"},
        {"\xE2\x80\x93\xE2\x80\x94", "\x96\x97"},  // en and em dash
        // Closing quotes, apostrophes and the other WinAnsi characters of 0x80 to 0x9F.
        {"\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99", "\x94\x91\x92"},
        {"Du\xC5\xA1" "an \xC5\x92uvre \xE2\x84\xA2 \xE2\x80\xA2 \xC5\xB8", "Du\x9A" "an \x8C" "uvre \x99 \x95 \x9F"},
        {"\xC2\x80\xC2\x9F", "??"},                 // C1 controls
        {"\xC0\xA8", "\\("},                        // overlong "(" still escaped
        {"\xE2\x82", "??"},                         // cut three-byte sequence
        {"\xF0\x9F\x8E", "?"},                      // cut four-byte sequence
        {"\x80\xF8\xFF", "???"},
        {"\xE4\xB8\xAD", "?"},                      // beyond Latin-1
    };
    for (const Case& c : cases) {
        std::string content;
        // Zero position, zero grey and size 1 make the head of every case the same fixed string.
        PdfPlainText(content, c.utf8, 0, 0, 1, 0);
        const std::string head = "0.000 g BT /F1 1.0 Tf 0.00 0.00 Td (";
        EXPECT_EQ(content, head + c.shown + ") Tj ET\n") << c.utf8;
    }
}

TEST(PdfText, WidthEstimateAndCutting)
{
    // Widths are in thousandths of the font size: 2502 at 9.5 pt is 23.769 pt, and right-aligning
    // at 420 gives 396.231. That value shows as 396.23 in RowCellsAndPageObjects.
    EXPECT_EQ(PdfTextWidth("12.50"), 2502);
    EXPECT_DOUBLE_EQ(420 - PdfTextWidth("12.50") * 9.5 / 1000, 396.231);
    EXPECT_EQ(PdfTextWidth(""), 0);
    EXPECT_EQ(PdfTextWidth("\xE2\x82\xAC"), 3 * 556);  // bytes, not characters

    // This string has 18 characters in 19 bytes and stays whole at limit 18, so the limit counts
    // characters. Adding one more character cuts it to 18 characters followed by "...".
    const std::string eighteen = "\xC3\xA4" + std::string(17, 'b');
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {eighteen, 18, eighteen},
        {eighteen + "\xC3\xB6", 18, eighteen + "..."},
        {std::string(85, 'c'), 85, std::string(85, 'c')},
        {std::string(86, 'c'), 85, std::string(85, 'c') + "..."},
        {"", 18, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfCutText(c.text, c.limit), c.expected) << c.text;
}

// A default ReportData with an empty footer still yields one full page: title, project, table
// header, Total and footer, with object 5 left as an empty dictionary because there is no logo.
TEST(PdfReport, EmptyRecordLayout)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.footer = "";
    const Pdf pdf = Report(report);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const std::vector<Item>& page = pdf.pages[0];
    const Item* title = FindText(page, "Work Report");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->size, 22);
    EXPECT_EQ(title->y, 780);
    const Item* project = FindText(page, "-");  // an empty name shows "-" in bold
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->bold);
    EXPECT_EQ(project->x, 130);
    EXPECT_EQ(project->y, 750);
    EXPECT_EQ(FindText(page, "Time budget"), nullptr);
    EXPECT_EQ(FindText(page, "Date")->y, 684);
    EXPECT_EQ(page.back().line, "0.550 g BT /F1 8.0 Tf 50.00 40.00 Td () Tj ET");  // empty footer still drawn
    std::vector<double> rules;
    for (const Item& item : page)
        if (!item.isText)
            rules.push_back(item.y);
    // With no rows, the two rules at 677 and 671 are the only non-text lines on the page.
    EXPECT_EQ(rules, (std::vector<double>{677, 671}));
    const Item* total = FindText(page, "Total");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->y, 656);
    EXPECT_EQ(total->size, 11);
    EXPECT_NE(pdf.bytes.find("5 0 obj\n<< >>\nendobj\n"), std::string::npos);
    EXPECT_EQ(pdf.bytes.find("/XObject"), std::string::npos);
}

// Rows step down 20 pt from the first baseline: 662 - 27 * 20 = 122 for 28 rows. The budget line
// moves the start to 646, so 27 rows fit, ending at 126. Later pages start at 768 and hold 33
// rows, down to 768 - 32 * 20 = 128, so 61 rows fill two pages and 62 need three.
TEST(PdfReport, PageCapacityAndRepeatedHeader)
{
    LanguageScope english(testing::English);
    struct Case {
        int rows;
        bool budget;
        std::size_t pages;
        std::size_t firstPageRows;
        double firstBaseline;
        double lastBaseline;
    } cases[] = {
        {28, false, 1, 28, 662, 122},
        {29, false, 2, 28, 662, 122},
        {27, true, 1, 27, 646, 126},
        {28, true, 2, 27, 646, 126},
        {28 + 33, false, 2, 28, 662, 122},
        {28 + 34, false, 3, 28, 662, 122},
    };
    for (const Case& c : cases) {
        ReportData report = Rows(c.rows, false, c.budget);
        // Clearing persons removes the per-person block, so its lines neither add pages nor add
        // baselines at x 50.
        report.persons.clear();
        const Pdf pdf = Report(report);
        ASSERT_EQ(pdf.pages.size(), c.pages) << c.rows;
        const std::vector<double> first = Baselines(pdf.pages[0], 50);
        // Page 1 baselines at x 50 and 9.5 pt: the rows only.
        ASSERT_EQ(first.size(), c.firstPageRows) << c.rows;
        EXPECT_EQ(first.front(), c.firstBaseline);
        EXPECT_EQ(first.back(), c.lastBaseline);
        for (std::size_t p = 1; p < pdf.pages.size(); ++p) {
            const std::vector<Item>& page = pdf.pages[p];
            EXPECT_EQ(FindText(page, "Date")->y, 790);
            EXPECT_EQ(FindText(page, "Work Report"), nullptr);
            // On a continuation page, item 7 is the rule under the repeated header, at 783.
            EXPECT_EQ(page[7].line, "0.200 G 0.80 w 50.00 783.00 m 545.00 783.00 l S");
            const std::vector<double> rows = Baselines(page, 50);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.front(), 768);
            if (p + 1 < pdf.pages.size()) {
                EXPECT_EQ(rows.size(), 33u);
            }
            EXPECT_GE(rows.back(), 128);
        }
        // Every page, the last included, ends with the footer line.
        for (const std::vector<Item>& page : pdf.pages)
            EXPECT_EQ(page.back().line.rfind("0.550 g BT /F1 8.0 Tf 50.00 40.00 Td (created by", 0), 0u);
    }
}

// One row checks the cells end to end: the right-aligned amount, the name cut in the table but
// whole in the per-person block, the euro as one WinAnsi byte, and the Pages and Page dictionaries
// pointing at objects 3, 4, 6 and 7.
TEST(PdfReport, RowCellsAndPageObjects)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.hourlyRate = 50;
    report.reportCurrency = "\xE2\x82\xAC";
    report.rows.push_back({"05.03.2024", "Bartholomew Smithers", "09:00", "21:30", "12:30:00", "", 12.5, 625});
    report.persons = {{"Bartholomew Smithers", 0.25}};
    report.decimalComma = false;
    const Pdf pdf = Report(report);
    const std::vector<Item>& page = pdf.pages[0];
    const Item* amount = FindText(page, "12.50");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->line.substr(0, 46), "0.000 g BT /F1 9.5 Tf 396.23 662.00 Td (12.50)");
    EXPECT_NE(FindText(page, "Bartholomew Smithe..."), nullptr);  // cut to 18 in the table
    EXPECT_NE(FindText(page, "Bartholomew Smithers"), nullptr);   // not cut per person
    EXPECT_NE(FindText(page, "Amount (\x80)"), nullptr);
    EXPECT_NE(FindText(page, "12.50 \x80"), nullptr);              // the person's amount
    EXPECT_NE(FindText(page, "0.25 h"), nullptr);
    EXPECT_NE(pdf.bytes.find("2 0 obj\n<< /Type /Pages /Kids [6 0 R ] /Count 1 >>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.bytes.find("6 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                             "<< /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents 7 0 R >>\nendobj\n"),
              std::string::npos);

    // The same data with decimalComma set switches both the row amount and the hourly rate to a
    // comma.
    report.decimalComma = true;
    const Pdf comma = Report(report);
    EXPECT_NE(FindText(comma.pages[0], "12,50"), nullptr);
    EXPECT_NE(FindText(comma.pages[0], "50,00 \x80 / h"), nullptr);
}

// 100 rows take 28 + 33 + 33 on the first three pages, leaving 6 for a fourth. Kids lists page
// objects 6, 8, 10 and 12 in that order.
TEST(PdfReport, KidsListPagesInOrder)
{
    LanguageScope english(testing::English);
    const Pdf pdf = Report(Rows(100, false, false));
    ASSERT_EQ(pdf.pages.size(), 4u);
    EXPECT_NE(pdf.bytes.find("<< /Type /Pages /Kids [6 0 R 8 0 R 10 0 R 12 0 R ] /Count 4 >>"), std::string::npos);
}

// A budget above zero adds a grey line at 718 and pushes the table header down 16 pt, from 684 to
// 668. A negative budget leaves the line out.
TEST(PdfReport, TimeBudgetFactOnlyAboveZero)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.budgetHours = 12.5;
    report.decimalComma = false;
    const Pdf pdf = Report(report);
    const Item* label = FindText(pdf.pages[0], "Time budget");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y, 718);
    EXPECT_EQ(label->grey, 0.45);
    EXPECT_NE(FindText(pdf.pages[0], "12.50 h"), nullptr);
    EXPECT_EQ(FindText(pdf.pages[0], "Date")->y, 668);
    report.budgetHours = -1;
    EXPECT_EQ(FindText(Report(report).pages[0], "Time budget"), nullptr);
}

// The logo is scaled by min(150 / width, 60 / height) and placed with its right edge at 545 and
// its top at 800. For example, 600x200 scales by 0.25 to 150x50 at x 395 and y 750, while 10x1
// scales by 15 to 150x15 at y 785.
TEST(PdfReport, Logo)
{
    LanguageScope english(testing::English);
    struct Case {
        int width;
        int height;
        std::string line;
    } cases[] = {
        {600, 200, "q 150.00 0 0 50.00 395.00 750.00 cm /Logo Do Q"},
        {100, 100, "q 60.00 0 0 60.00 485.00 740.00 cm /Logo Do Q"},
        {10, 1, "q 150.00 0 0 15.00 395.00 785.00 cm /Logo Do Q"},  // scaled up
    };
    for (const Case& c : cases) {
        // 40 rows make two pages, so the second page's resources and first line can be checked
        // too.
        ReportData report = Rows(40, false, false);
        report.logo = testing::SampleLogo(c.width, c.height);
        const Pdf pdf = Report(report);
        ASSERT_EQ(pdf.pages.size(), 2u);
        EXPECT_EQ(pdf.pages[0].front().line, c.line);
        EXPECT_EQ(pdf.pages[1].front().line.find("/Logo Do"), std::string::npos);  // named, not drawn
        const std::string image = "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(c.width) +
                                  " /Height " + std::to_string(c.height) +
                                  " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
                                  std::to_string(report.logo.rgb.size()) + " >>\nstream\n";
        const std::size_t at = pdf.bytes.find(image);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(pdf.bytes.compare(at + image.size(), report.logo.rgb.size(),
                                    reinterpret_cast<const char*>(report.logo.rgb.data()), report.logo.rgb.size()),
                  0);
        // The /Logo resource appears once per page, two here, even though only page 1 draws it.
        std::size_t resources = 0;
        for (std::size_t p = pdf.bytes.find(" /XObject << /Logo 5 0 R >> >>"); p != std::string::npos;
             p = pdf.bytes.find(" /XObject << /Logo 5 0 R >> >>", p + 1))
            ++resources;
        EXPECT_EQ(resources, 2u);
    }
}

// An rgb buffer one byte short, a zero width and negative sizes each make the writer drop the logo
// completely: object 5 stays empty and /Logo is never named.
TEST(PdfReport, InvalidLogoIsLeftOut)
{
    LanguageScope english(testing::English);
    LogoImage shortBytes = testing::SampleLogo(10, 10);
    shortBytes.rgb.pop_back();
    LogoImage zeroWidth;
    zeroWidth.height = 5;
    zeroWidth.rgb.resize(15);
    LogoImage negative;
    negative.width = -1;
    negative.height = -3;
    negative.rgb.resize(9);
    for (const LogoImage& logo : {shortBytes, zeroWidth, negative}) {
        ReportData report;
        report.logo = logo;
        const Pdf pdf = Report(report);
        EXPECT_NE(pdf.bytes.find("5 0 obj\n<< >>\nendobj\n"), std::string::npos);
        EXPECT_EQ(pdf.bytes.find("/XObject"), std::string::npos);
        EXPECT_EQ(pdf.bytes.find("/Logo"), std::string::npos);
    }
}

// Nothing but the footer may stand below the rows' lowest point (92).
void ExpectNothingBelowTheMargin(const Pdf& pdf)
{
    // The last item of each page is skipped because it is the footer at y 40.
    for (std::size_t p = 0; p < pdf.pages.size(); ++p)
        for (std::size_t i = 0; i + 1 < pdf.pages[p].size(); ++i)
            EXPECT_GE(pdf.pages[p][i].y, 92) << "page " << p + 1 << ": " << pdf.pages[p][i].line;
}

TEST(PdfReport, NothingButTheFooterSinksBelowTheRows)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.persons = {{"A", 1}, {"B", 2}};
    // The report is rebuilt after each added row, every third with a comment, so each possible
    // break point from 1 to 90 rows is checked. Across all pages there must be exactly one Total,
    // and the last person must be on the last page.
    for (int i = 0; i < 90; ++i) {
        report.rows.push_back({"01.01.2024", "A", "09:00", "10:00", "01:00:00", i % 3 ? "" : "note", 1, 50});
        const Pdf pdf = Report(report);
        ExpectNothingBelowTheMargin(pdf);
        std::size_t totals = 0;
        for (const std::vector<Item>& page : pdf.pages)
            totals += FindText(page, "Total") != nullptr;
        EXPECT_EQ(totals, 1u) << report.rows.size();
        EXPECT_NE(FindText(pdf.pages.back(), "B"), nullptr) << report.rows.size();
    }
}

TEST(PdfReport, TotalsAndPersonsMoveToANewPage)
{
    LanguageScope english(testing::English);
    const ReportRow plain{"01.01.2024", "A", "09:00", "10:00", "01:00:00", "", 1, 50};
    ReportRow noted = plain;
    noted.comment = "note";
    struct Case {
        const char* what;
        std::vector<ReportRow> rows;
        std::size_t totalPage;
        double totalY;
        std::size_t personsPage;
        double personsY;
    } cases[] = {
        // 662 - 32 - 26 * 20 = 110: the last row, with its comment, starts
        // at the break line; the total would land at 72.
        {"last row at 110 with a comment", {noted}, 2, 762, 2, 734},
        // The last row at 122 leaves the total at 96, but the heading and
        // its first person would reach 52: they move together.
        {"28 plain rows", {plain}, 1, 96, 2, 768},
        {"one row", {plain}, 1, 636, 1, 608},
    };
    // The initializer holds only one row per case, so the rest are added here: case 0 becomes
    // noted, 26 plain and noted (28 rows), and case 1 becomes 28 plain rows.
    cases[0].rows.insert(cases[0].rows.end(), 26, plain);
    cases[0].rows.push_back(noted);
    cases[1].rows.insert(cases[1].rows.end(), 27, plain);
    for (const Case& c : cases) {
        ReportData report;
        report.rows = c.rows;
        report.persons = {{"Kim", 2}};
        const Pdf pdf = Report(report);
        ExpectNothingBelowTheMargin(pdf);
        ASSERT_EQ(pdf.pages.size(), std::max(c.totalPage, c.personsPage)) << c.what;
        const Item* total = FindText(pdf.pages[c.totalPage - 1], "Total");
        ASSERT_NE(total, nullptr) << c.what;
        EXPECT_EQ(total->y, c.totalY) << c.what;
        const Item* heading = FindText(pdf.pages[c.personsPage - 1], "Per person");
        ASSERT_NE(heading, nullptr) << c.what;
        EXPECT_EQ(heading->y, c.personsY) << c.what;
        // The first person sits 16 pt below the "Per person" heading.
        EXPECT_EQ(FindText(pdf.pages[c.personsPage - 1], "Kim")->y, c.personsY - 16) << c.what;
        if (pdf.pages.size() > 1) {
            EXPECT_EQ(FindText(pdf.pages[1], "Date")->y, 790) << c.what;
        }
    }
}

// 150 persons overflow the page, so the block continues on new pages, each with the header at 790.
// Every name must appear exactly once and every page must keep its footer.
TEST(PdfReport, LongPerPersonBlockContinuesOnNewPages)
{
    LanguageScope english(testing::English);
    ReportData report = Rows(20, false, false);
    for (int i = 0; i < 150; ++i)
        report.persons.push_back({"Person " + std::to_string(i), 1});
    const Pdf pdf = Report(report);
    ExpectNothingBelowTheMargin(pdf);
    std::size_t shown = 0;
    for (const std::vector<Item>& page : pdf.pages)
        for (const Item& item : page)
            if (item.isText && item.text.rfind("Person ", 0) == 0)
                ++shown;
    EXPECT_EQ(shown, 150u);
    const std::vector<Item>& last = pdf.pages.back();
    EXPECT_EQ(FindText(last, "Date")->y, 790);
    for (std::size_t p = 0; p < pdf.pages.size(); ++p)
        EXPECT_EQ(pdf.pages[p].back().line.rfind("0.550 g BT /F1 8.0 Tf 50.00 40.00 Td (created by", 0), 0u) << p;
}

TEST(PdfReport, NumbersIgnoreTheProcessLocale)
{
    LanguageScope english(testing::English);
    ReportData report = Rows(40, true, true);
    report.logo = testing::SampleLogo(30, 7);
    report.decimalComma = false;
    // The expected bytes are written before the locale changes, so both runs differ only in the
    // process locale.
    const std::string expected = WritePdfReport(report);
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no comma locale available";
    const std::string underCommaLocale = WritePdfReport(report);
    // The C locale is restored before the comparison so that a failure does not leave the comma
    // locale set for later tests.
    testing::RestoreCLocale();
    EXPECT_EQ(underCommaLocale, expected);
}

}  // namespace
}  // namespace korvane
