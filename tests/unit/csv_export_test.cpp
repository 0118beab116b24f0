/*
 * Checks WriteCsvExport and QuoteCsvField. The export starts with three fixed leading bytes, ends
 * each line with CR LF, and writes a heading, one line per row and a Total line, ten fields each.
 * The decimal comma sets both the number format and the separator: ';' with the comma, ',' with
 * the point. Only a field that holds the separator, a double quote or a line break is quoted, and
 * numbers do not follow the process locale.
 */
#include "reports/csv_export.h"
#include "files/csv_field.h"

#include <gtest/gtest.h>

#include "tests/unit/comma_locale.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

// Ben's 3.14159 hours and 157.0795 amount test rounding to two places (3,14 and 157,08), and the
// totals give 4,64 and 232,08. The rate of 50 is repeated on every line, Total included.
ReportData TwoRows(bool decimalComma)
{
    ReportData report;
    report.projectName = "Demo";
    report.sheetCurrency = "EUR";
    report.hourlyRate = 50;
    report.decimalComma = decimalComma;
    report.rows.push_back({"05.03.2024", "Anna", "09:00", "10:30", "01:30:00", "", 1.5, 75});
    report.rows.push_back({"05.03.2024", "Ben", "11:00", "14:08", "03:08:30", "Mix, take 2", 3.14159, 157.0795});
    report.totalHours = 4.64159;
    report.totalAmount = 232.0795;
    report.totalDuration = "04:38:30";
    return report;
}

TEST(CsvExport, WholeFileWithCommaOrPoint)
{
    LanguageScope english(testing::English);
    EXPECT_EQ(WriteCsvExport(TwoRows(true)),
              "\xEF\xBB\xBF"
              "Date;Project;Person;Start;End;Duration;Hours;Rate (EUR/h);Amount (EUR);Comment\r\n"
              "05.03.2024;Demo;Anna;09:00;10:30;01:30:00;1,50;50,00;75,00;\r\n"
              "05.03.2024;Demo;Ben;11:00;14:08;03:08:30;3,14;50,00;157,08;Mix, take 2\r\n"
              "Total;Demo;;;;04:38:30;4,64;50,00;232,08;\r\n");
    // With ',' as separator the comment holding a comma needs quotes, which it did not need with
    // ';'.
    EXPECT_EQ(WriteCsvExport(TwoRows(false)),
              "\xEF\xBB\xBF"
              "Date,Project,Person,Start,End,Duration,Hours,Rate (EUR/h),Amount (EUR),Comment\r\n"
              "05.03.2024,Demo,Anna,09:00,10:30,01:30:00,1.50,50.00,75.00,\r\n"
              "05.03.2024,Demo,Ben,11:00,14:08,03:08:30,3.14,50.00,157.08,\"Mix, take 2\"\r\n"
              "Total,Demo,,,,04:38:30,4.64,50.00,232.08,\r\n");
}

TEST(CsvExport, EmptyRecordIsMarkHeadingAndTotal)
{
    LanguageScope english(testing::English);
    const ReportData empty;  // as the editor creates it: decimal comma set
    // An empty record still writes the Total line, with zeros for hours, rate and amount, while
    // its project and duration fields stay empty.
    EXPECT_EQ(WriteCsvExport(empty),
              "\xEF\xBB\xBF"
              "Date;Project;Person;Start;End;Duration;Hours;Rate (/h);Amount ();Comment\r\n"
              "Total;;;;;;0,00;0,00;0,00;\r\n");
}

TEST(CsvExport, QuotesOnlyWhatBreaksTheLine)
{
    // Each case pairs a separator with a text. The other separator, a tab and the empty string
    // pass unquoted, and a lone quote becomes four: an opening quote, the doubled one and a
    // closing quote.
    struct Case {
        char separator;
        std::string text;
        std::string expected;
    } cases[] = {
        {';', "a\"b", "\"a\"\"b\""},
        {';', "a;b", "\"a;b\""},
        {';', "a,b", "a,b"},
        {',', "a,b", "\"a,b\""},
        {',', "a;b", "a;b"},
        {';', "line\nbreak", "\"line\nbreak\""},
        {';', "cr\rhere", "\"cr\rhere\""},
        {';', "tab\there", "tab\there"},
        {';', "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"},
        {';', "", ""},
        {',', "\"", "\"\"\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteCsvField(c.separator, c.text), c.expected) << c.text;
}

TEST(CsvExport, ProjectNameIsQuotedInEveryRowAndTheTotal)
{
    LanguageScope english(testing::English);
    ReportData report = TwoRows(true);
    report.projectName = "Nord; \"Live\"";
    const std::string csv = WriteCsvExport(report);
    const std::string quoted = ";\"Nord; \"\"Live\"\"\";";
    std::size_t count = 0;
    // Each search starts one past the last match, so every occurrence is counted: one for each of
    // the two rows and one for Total.
    for (std::size_t at = csv.find(quoted); at != std::string::npos; at = csv.find(quoted, at + 1))
        ++count;
    EXPECT_EQ(count, 3u);  // two rows and the Total line
    EXPECT_NE(csv.find("Total;\"Nord; \"\"Live\"\"\";;;;04:38:30;"), std::string::npos);
}

TEST(CsvExport, HeadingIsNeverQuoted)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.sheetCurrency = "A;B";
    const std::string csv = WriteCsvExport(report);
    // The currency "A;B" appears raw, so a heading field may hold the separator.
    EXPECT_NE(csv.find(";Rate (A;B/h);Amount (A;B);"), std::string::npos);
}

TEST(CsvExport, GermanHeadings)
{
    LanguageScope german(testing::German);
    ReportData report;
    report.sheetCurrency = "EUR";
    const std::string csv = WriteCsvExport(report);
    EXPECT_EQ(csv.substr(0, csv.find('\r')),
              "\xEF\xBB\xBF"
              "Datum;Projekt;Person;Start;Ende;Dauer;Stunden;Satz (EUR/h);Betrag (EUR);Kommentar");
}

TEST(CsvExport, NumbersIgnoreTheProcessLocale)
{
    if (!testing::UseCommaLocale())
        GTEST_SKIP() << "no comma locale available";
    LanguageScope english(testing::English);
    const std::string csv = WriteCsvExport(TwoRows(false));
    // The C locale is put back straight after the write, before any expectation runs.
    testing::RestoreCLocale();
    EXPECT_NE(csv.find(",3.14,50.00,157.08,"), std::string::npos);
}

}  // namespace
}  // namespace korvane
