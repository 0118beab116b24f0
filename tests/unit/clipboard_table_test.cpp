/*
 * Checks the tab-separated table that WriteClipboardTable builds for pasting: a translated header,
 * one line per report row and a Total line, each with eight fields and a closing newline. Numbers
 * get two decimals, with a comma or a point as decimalComma says. Tabs and line breaks inside text
 * become spaces, so they cannot split a field or a line.
 */
#include "reports/clipboard_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/report_samples.h"
#include "tests/unit/language_scope.h"

namespace korvane {
namespace {

using testing::LanguageScope;

TEST(ClipboardTable, WholeTable)
{
    LanguageScope english(testing::English);
    ReportData report;
    report.sheetCurrency = "EUR";
    // The Amount heading takes sheetCurrency; this value is set only to prove that it is ignored.
    report.reportCurrency = "\xE2\x82\xAC";  // never shown in the table
    report.hourlyRate = 50;
    report.rows.push_back({"05.03.2024", "Anna\tLena", "09:00", "10:30", "01:30:00", "", 1.5, 75});
    // Tab, LF and CR each become one space, while the vertical tab passes through unchanged, as
    // the expected line shows.
    report.rows.push_back({"06.03.2024", "Ben", "11:00", "11:30", "00:30:00", "a\nb\rc\td\x0B" "e", 0.5, 25});
    report.totalHours = 2;
    report.totalAmount = 100;
    report.totalDuration = "02:00:00";

    report.decimalComma = true;
    EXPECT_EQ(WriteClipboardTable(report),
              "Date\tPerson\tStart\tEnd\tDuration\tHours\tAmount (EUR)\tComment\n"
              "05.03.2024\tAnna Lena\t09:00\t10:30\t01:30:00\t1,50\t75,00\t\n"
              "06.03.2024\tBen\t11:00\t11:30\t00:30:00\t0,50\t25,00\ta b c d\x0B" "e\n"
              "Total\t\t\t\t02:00:00\t2,00\t100,00\t\n");
    // With the point, 1.5 hours prints as 1.50 and 75 as 75.00.
    report.decimalComma = false;
    const std::string pointed = WriteClipboardTable(report);
    EXPECT_NE(pointed.find("\t1.50\t75.00\t\n"), std::string::npos);
    EXPECT_NE(pointed.find("\t2.00\t100.00\t\n"), std::string::npos);
}

TEST(ClipboardTable, EmptyRecordIsHeaderAndTotal)
{
    LanguageScope english(testing::English);
    // A default ReportData has decimalComma set and an empty currency, so the heading reads
    // "Amount ()" and the totals print 0,00.
    EXPECT_EQ(WriteClipboardTable(ReportData{}),
              "Date\tPerson\tStart\tEnd\tDuration\tHours\tAmount ()\tComment\n"
              "Total\t\t\t\t\t0,00\t0,00\t\n");
}

TEST(ClipboardTable, EveryLineHasEightFieldsInEveryLanguage)
{
    ReportData report = testing::SampleReport(testing::WithRows(40));
    report.rows[3].person = "a\tb\nc\rd";
    report.rows[4].comment = "\t\n\r\r\n";
    for (const auto language : {testing::English, testing::German, testing::Spanish, testing::French,
                                testing::Italian}) {
        LanguageScope scope(language);
        const std::string table = WriteClipboardTable(report);
        // getline counts the last line whether or not it ends in a newline, so the closing newline
        // is checked here on its own.
        ASSERT_EQ(table.back(), '\n');
        std::istringstream lines(table);
        std::string line;
        std::size_t count = 0;
        while (std::getline(lines, line)) {
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos);
            ++count;
        }
        // The header and the Total line add two lines to the forty rows, giving 42.
        EXPECT_EQ(count, report.rows.size() + 2);
    }
}

TEST(ClipboardTable, GermanHeader)
{
    LanguageScope german(testing::German);
    ReportData report;
    report.sheetCurrency = "CHF";
    const std::string table = WriteClipboardTable(report);
    EXPECT_EQ(table.substr(0, table.find('\n')), "Datum\tPerson\tStart\tEnde\tDauer\tStunden\tBetrag (CHF)\tKommentar");
}

}  // namespace
}  // namespace korvane
