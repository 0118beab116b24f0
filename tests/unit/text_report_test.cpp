/*
 * Checks the plain-text work report: a title, three label lines, a blank line, a 70-code-point
 * header over columns 12, 14, 7, 7, 10, 8 and 12 wide, a rule, row lines each followed by their
 * comment lines, a second rule, the total and one hours line per person. Expected text is compared
 * whole, measured in code points, or split into words to show that an overlong cell pushes the
 * rest of its line right yet stays one space apart.
 */
#include "reports/text_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/format.h"
#include "reports/text_columns.h"
#include "tests/report_samples.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

std::string Spaces(std::size_t n)
{
    return std::string(n, ' ');
}

// A trailing line feed yields no empty last element, so the count equals the number of lines
// written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::string kRule(70, '-');
const std::string kEuro = "\xE2\x82\xAC";

// Two rows, the first with a one-line comment and the second with a 17-code-point name that
// overruns the 14-wide person column; persons and totals are set by hand to match the rows.
ReportData SmallReport()
{
    ReportData report;
    report.projectName = "Demo";
    report.reportCurrency = kEuro;
    report.sheetCurrency = "EUR";  // never shown in this report
    report.hourlyRate = 50;
    report.created = "05.03.2024 14:30";
    report.decimalComma = false;
    report.rows.push_back({"05.03.2024", "Anna", "09:00", "10:30", "01:30:00", "Vocals", 1.5, 75});
    report.rows.push_back({"06.03.2024", "Bartholomew Smith", "11:00", "11:30", "00:30:00", "", 0.5, 25});
    report.persons = {{"Anna", 1.5}, {"Bartholomew Smith", 0.5}};
    report.totalHours = 2;
    report.totalAmount = 100;
    report.totalDuration = "02:00:00";
    return report;
}

TEST(TextReport, WholeReport)
{
    LanguageScope english(testing::English);
    const std::string expected =
        "WORK REPORT\n"
        "Project:      Demo\n"
        "Hourly rate:  50.00 " + kEuro + " / h\n"
        "Created:      05.03.2024 14:30\n"
        "\n"
        "Date        Person        Start  End      Duration   Hours      Amount\n" +
        kRule + "\n"
        "05.03.2024  Anna          09:00  10:30    01:30:00    1.50       75.00\n"
        "            Vocals\n"
        // The 17-code-point name shifts the rest of its own line by 3, and
        // one space keeps it apart from the start.
        "06.03.2024  Bartholomew Smith 11:00  11:30    00:30:00    0.50       25.00\n" +
        kRule + "\n"
        "Total" + Spaces(35) + "  02:00:00    2.00    100.00 " + kEuro + "\n"
        "  Anna" + Spaces(34) + Spaces(12) + "1.50 h\n"
        "  Bartholomew Smith" + Spaces(21) + Spaces(12) + "0.50 h\n";
    // In the total line the amount is right-aligned so that it, a space and the euro sign fill the
    // 12-wide column; row amounts carry no currency.
    EXPECT_EQ(WriteTextReport(SmallReport()), expected);
}

TEST(TextReport, ColumnsLineUpInCodePoints)
{
    LanguageScope english(testing::English);
    const std::vector<std::string> lines = Lines(WriteTextReport(SmallReport()));
    // Title, three labels, blank, header, rule, two rows with one comment line between them (the
    // second comment is empty), rule, total and two person lines.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(CodePointCount(lines[5]), 70u);   // header
    EXPECT_EQ(CodePointCount(lines[7]), 70u);   // a row
    // 70 plus the 3 code points of overrun plus the one separating space.
    EXPECT_EQ(CodePointCount(lines[9]), 74u);   // the shifted row
    EXPECT_EQ(CodePointCount(lines[11]), 70u);  // total with the euro sign
    // 40 for the first four columns, then 10 for duration and 8 for hours, with the trailing " h"
    // inside the hours width.
    EXPECT_EQ(CodePointCount(lines[12]), 58u);  // person hours end under the hours column
}

// Splits on any run of whitespace, so cells read back correctly only while no cell contains a
// space, as holds for every case below.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A text that fills or overruns its column is still one space apart from the
// next, however large the amounts: every line reads back as its cells.
TEST(TextReport, ColumnsStayApartAtAnyAmount)
{
    LanguageScope english(testing::English);
    struct Case {
        const char* what;
        const char* person;
        const char* duration;
        double hours;
        double amount;
        const char* currency;
    };
    // Durations, hours and amounts far wider than their 10, 8 and 12 code-point columns, plus
    // names that fill or overrun the person column.
    const Case cases[] = {
        {"10,500.00 CHF over 168 hours", "Anna", "168:00:00", 168, 10500, "CHF"},
        {"a million euros", "Anna", "20000:00:00", 20000, 1e6, "\xE2\x82\xAC"},
        {"dollars by the trillion", "Anna", "20000000000:00:00", 2e10, 1e12, "$"},
        {"a name that fills its column", "Fourteen-chars", "01:00:00", 1, 50, "CHF"},
        {"a name past the person lines' hours", "Maximiliane-Alexandra-von-Hohenzollern-X", "01:00:00", 1e16, 5e17,
         "CHF"},
    };
    for (const Case& c : cases) {
        ReportData report;
        report.decimalComma = false;
        report.reportCurrency = c.currency;
        report.rows.push_back({"05.03.2024", c.person, "09:00", "10:00", c.duration, "", c.hours, c.amount});
        report.persons = {{c.person, c.hours}};
        report.totalDuration = c.duration;
        report.totalHours = c.hours;
        report.totalAmount = c.amount;
        const std::string hours = FormatAmount(false, c.hours);
        const std::string amount = FormatAmount(false, c.amount);
        const std::vector<std::string> lines = Lines(WriteTextReport(report));
        // An empty comment writes no comment line, so the row sits at index 7, the total at 9 and
        // the person at 10.
        ASSERT_EQ(lines.size(), 11u) << c.what;
        using Cells = std::vector<std::string>;
        EXPECT_EQ(Words(lines[5]), (Cells{"Date", "Person", "Start", "End", "Duration", "Hours", "Amount"}));
        EXPECT_EQ(Words(lines[7]), (Cells{"05.03.2024", c.person, "09:00", "10:00", c.duration, hours, amount}))
            << c.what;
        EXPECT_EQ(Words(lines[9]), (Cells{"Total", c.duration, hours, amount, c.currency})) << c.what;
        EXPECT_EQ(Words(lines[10]), (Cells{c.person, hours, "h"})) << c.what;
    }
    // Where the widths suffice, they stay: only the amount moves.
    const std::vector<std::string> lines = Lines(WriteTextReport([] {
        ReportData report;
        report.decimalComma = false;
        report.reportCurrency = "CHF";
        report.totalDuration = "168:00:00";
        report.totalHours = 168;
        report.totalAmount = 10500;
        return report;
    }()));
    // Without rows or persons the total is at index 8; 168:00:00 and 168.00 fit their 10 and 8
    // columns, while 10500.00 with a space and CHF fills all 12 and so gets a separating space,
    // overhanging by one.
    EXPECT_EQ(lines[8], "Total" + Spaces(35) + " 168:00:00  168.00 10500.00 CHF");
}

TEST(TextReport, EmptyRecordHasTwoRulesThenTotal)
{
    LanguageScope english(testing::English);
    // The expected 0,00 below shows that a default ReportData formats with a decimal comma.
    const std::vector<std::string> lines = Lines(WriteTextReport(ReportData{}));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "Project:      ");
    // An empty currency still keeps its separating space, giving two spaces before the slash.
    EXPECT_EQ(lines[2], "Hourly rate:  0,00  / h");
    EXPECT_EQ(lines[6], kRule);
    EXPECT_EQ(lines[7], kRule);
    // The empty total duration pads to 10 spaces, and the amount is right-aligned to 11 so that
    // it, a space and the empty currency fill 12.
    EXPECT_EQ(lines[8], "Total" + Spaces(35) + Spaces(10) + "    0,00       0,00 ");
}

TEST(TextReport, DecimalCommaAndFreeTexts)
{
    LanguageScope english(testing::English);
    ReportData report = SmallReport();
    report.decimalComma = true;
    report.rows[0].comment = "first\nsecond";
    // Kim appears in no row, so person lines print ReportData.persons as given rather than summing
    // rows.
    report.persons = {{"Kim", 2.5}};
    const std::string text = WriteTextReport(report);
    EXPECT_NE(text.find("Hourly rate:  50,00 " + kEuro + " / h\n"), std::string::npos);
    EXPECT_NE(text.find("    1,50       75,00\n"), std::string::npos);
    // A line feed inside a comment continues without the indent.
    EXPECT_NE(text.find("\n            first\nsecond\n"), std::string::npos);
    EXPECT_NE(text.find("\n  Kim" + Spaces(35) + Spaces(12) + "2,50 h\n"), std::string::npos);
}

TEST(TextReport, WidthsCountCodePointsInEveryLanguage)
{
    // The row check below steps by 2, so it expects exactly one comment line after each of the
    // five sample rows.
    ReportData report = testing::SampleReport(testing::WithRows(5));
    for (const auto language : {testing::English, testing::German, testing::Spanish, testing::French,
                                testing::Italian}) {
        LanguageScope scope(language);
        const std::vector<std::string> lines = Lines(WriteTextReport(report));
        for (int label = 1; label <= 3; ++label) {
            const std::string& line = lines[label];
            const std::size_t colon = line.find(':');
            ASSERT_NE(colon, std::string::npos) << line;
            // Labels up to 12 code points take exactly 14 before the value.
            const std::size_t labelWidth = CodePointCount(line.substr(0, colon));
            const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            const std::size_t prefix = CodePointCount(line.substr(0, valueStart));
            // Up to 12 code points, the label and colon are padded to 14; a longer label gets the
            // colon and one space.
            EXPECT_EQ(prefix, labelWidth <= 12 ? 14u : labelWidth + 2) << line;
        }
        EXPECT_EQ(CodePointCount(lines[5]), 70u) << lines[5];
        EXPECT_EQ(lines[6], kRule);
        for (std::size_t i = 7; i < 7 + 2 * report.rows.size(); i += 2)
            EXPECT_EQ(CodePointCount(lines[i]), 70u) << lines[i];
    }
}

TEST(TextReport, TranslatedLabels)
{
    ReportData report;
    {
        LanguageScope spanish(testing::Spanish);
        const std::vector<std::string> lines = Lines(WriteTextReport(report));
        // "Duración": 8 code points in 9 bytes, right-aligned to 10 after
        // "Fin" padded to 7.
        EXPECT_NE(lines[5].find("Fin    " "  Duraci\xC3\xB3n"), std::string::npos) << lines[5];
        EXPECT_EQ(CodePointCount(lines[5]), 70u);
    }
    {
        LanguageScope french(testing::French);
        const std::vector<std::string> lines = Lines(WriteTextReport(report));
        // Index 3 holds the Created label, and the empty created value leaves only its padding.
        EXPECT_EQ(lines[3], "Cr\xC3\xA9\xC3\xA9 le:      ");
    }
}

}  // namespace
}  // namespace korvane
