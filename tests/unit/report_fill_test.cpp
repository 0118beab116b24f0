/*
 * Checks how TimerCore::FillReportData turns the work log, settings, language and clock into a
 * ReportData record. Each test adds entries through Add, sets settings, then calls Fill and
 * compares rows, persons, totals and texts. The time zone is pinned once for the suite. Each
 * fixture holds a fake clock that the core reads and an English scope that a test can override
 * with a nested one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/report_data.h"
#include "core/timer_core.h"
#include "tests/report_samples.h"
#include "tests/unit/core_test_support.h"
#include "tests/unit/language_scope.h"
#include "tests/unit/scoped_environment.h"

namespace korvane {
namespace {

using testing::LanguageScope;

// 2023-11-14 12:00 UTC, 13:00 in the fixed zone below.
constexpr double Now = 1699963200;

class ReportFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // CET-1 is one hour ahead of UTC with no summer rule, so Now shows as 13:00. tzset makes
        // the C time functions read it before any time is formatted.
        setenv("TZ", "CET-1", 1);
        tzset();
    }

    void Add(const char* user, double start, double end, const char* note = "", bool deleted = false)
    {
        // Ids e0, e1, ... follow the log size, so each added entry gets its own id.
        core.workLog.entries.push_back({"e" + std::to_string(core.workLog.entries.size()), user, start, end, note,
                                        deleted, 0});
    }

    ReportData Fill()
    {
        ReportData report;
        // The placeholder row checks that filling replaces the rows instead of appending to them;
        // an empty log must leave none.
        report.rows.push_back({});  // leftovers of an earlier use are replaced
        EXPECT_TRUE(core.FillReportData(report));
        return report;
    }

    testing::FakeClock clock;
    TimerCore core{false, clock};
    LanguageScope english{testing::English};
};

TEST_F(ReportFillTest, RowsAreLiveEntriesOfEveryoneInTimeOrder)
{
    core.SetSetting(Rate, 40);
    core.SetSetting(DateFormat, 1);
    Add("Ben", Now + 7200, Now + 9000, "mix");
    Add("Ann", Now, Now + 5400.4, "vocals; \"take 2\"");
    Add("Ann", Now - 86400, Now - 82800, "gone", true);
    Add("Cy", Now + 3600, Now + 3000);  // ends before it starts: no time
    Add("Ann", Now + 7200, Now + 7260);  // same start as Ben's: log order kept

    // Expected order: the deleted entry is dropped and the rest go by start. Ann is at Now and Cy
    // at Now + 3600, then Ben and Ann share Now + 7200 in log order. Ann's 5400.4 seconds print as
    // 01:30:00 yet count fully: 1.500111 hours, about 60.0044 at rate 40.
    const ReportData report = Fill();
    ASSERT_EQ(report.rows.size(), 4u);
    const ReportRow& first = report.rows[0];
    EXPECT_EQ(first.date, "2023-11-14");
    EXPECT_EQ(first.person, "Ann");
    EXPECT_EQ(first.startText, "13:00");
    EXPECT_EQ(first.endText, "14:30");
    EXPECT_EQ(first.durationText, "01:30:00");
    EXPECT_EQ(first.comment, "vocals; \"take 2\"");
    EXPECT_NEAR(first.hours, 5400.4 / 3600, 1e-6);  // Unix-second arithmetic
    EXPECT_NEAR(first.amount, 5400.4 / 3600 * 40, 1e-4);

    EXPECT_EQ(report.rows[1].person, "Cy");
    // Cy's reversed entry stays as a row, with zero time and zero amount rather than negative
    // ones.
    EXPECT_EQ(report.rows[1].durationText, "00:00:00");
    EXPECT_EQ(report.rows[1].hours, 0);
    EXPECT_EQ(report.rows[1].amount, 0);
    EXPECT_EQ(report.rows[2].person, "Ben");
    EXPECT_EQ(report.rows[3].person, "Ann");

    double hours = 0;
    double amount = 0;
    for (const ReportRow& row : report.rows) {
        hours += row.hours;
        amount += row.amount;
        EXPECT_DOUBLE_EQ(row.amount, row.hours * report.hourlyRate);
    }
    EXPECT_DOUBLE_EQ(report.totalHours, hours);
    EXPECT_DOUBLE_EQ(report.totalAmount, amount);
    EXPECT_EQ(report.totalDuration, "02:01:00");  // 5400.4 + 1800 + 60 seconds
    EXPECT_EQ(report.hourlyRate, 40);
}

TEST_F(ReportFillTest, PersonsWithTimeInByteOrder)
{
    Add("anna", Now, Now + 360);
    Add("Zo\xC3\xAB", Now, Now + 720);
    Add("\xC3\x89mile", Now, Now + 3600);
    Add("Ann", Now, Now + 1800);
    Add("Ann", Now + 4000, Now + 5800);
    Add("Idle", Now, Now);             // no time
    Add("Gone", Now, Now + 600, "", true);  // only deleted time
    const ReportData report = Fill();
    // Idle, with no time, and Gone, with only deleted time, are left out. Byte order puts
    // upper-case letters before lower-case ones and both before the byte 0xC3. That gives Ann, the
    // Zo name, anna, then the name that starts with 0xC3. Ann's two 1800-second entries add up to
    // 1.0 hour.
    ASSERT_EQ(report.persons.size(), 4u);
    EXPECT_EQ(report.persons[0].name, "Ann");
    EXPECT_DOUBLE_EQ(report.persons[0].hours, 1.0);
    EXPECT_EQ(report.persons[1].name, "Zo\xC3\xAB");
    EXPECT_EQ(report.persons[2].name, "anna");
    EXPECT_EQ(report.persons[3].name, "\xC3\x89mile");  // bytes above 0x7F sort last
    EXPECT_DOUBLE_EQ(report.persons[3].hours, 1.0);
}

TEST_F(ReportFillTest, CurrencyTexts)
{
    const char* const iso[] = {"EUR", "USD", "GBP", "CHF"};
    const char* const sign[] = {"\xE2\x82\xAC", "$", "\xC2\xA3", "CHF"};
    for (int currency = 0; currency < 4; ++currency) {
        core.SetSetting(Currency, currency);
        const ReportData report = Fill();
        EXPECT_EQ(report.sheetCurrency, iso[currency]);
        EXPECT_EQ(report.reportCurrency, sign[currency]);
    }
}

TEST_F(ReportFillTest, BudgetHoursWhileABudgetIsSet)
{
    struct Case {
        double countdown;
        double unit;
        double hours;
        double money;
        double rate;
        double expected;
    } cases[] = {
        {0, 0, 12, 0, 50, 12},    // the countdown only turns the clock round
        {1, 0, 12, 500, 50, 12},  // time budget
        {1, 0, 0, 500, 50, 0},
        {1, 1, 12, 500, 50, 10},  // money budget over the rate
        {1, 1, 12, 500, 0, 0},    // a money budget needs a rate
        {0, 1, 12, 500, 50, 10},
    };
    for (const Case& c : cases) {
        core.SetSetting(Countdown, c.countdown);
        core.SetSetting(BudgetUnit, c.unit);
        core.SetSetting(BudgetHours, c.hours);
        core.SetSetting(BudgetMoney, c.money);
        core.SetSetting(Rate, c.rate);
        // With BudgetUnit 1 the hours are money over rate, 500 / 50 = 10, or 0 without a rate.
        // With BudgetUnit 0 they are BudgetHours, whatever the Countdown.
        EXPECT_DOUBLE_EQ(Fill().budgetHours, c.expected)
            << c.countdown << " " << c.unit << " " << c.hours << " " << c.money << " " << c.rate;
    }
}

TEST_F(ReportFillTest, CreatedFooterAndDecimalCommaFollowTheLanguage)
{
    core.SetSetting(DateFormat, 0);
    clock.system = Now + 59.6;  // rounds to 13:01
    ReportData report = Fill();
    // DateFormat 0 gives day.month.year and 2 gives month/day/year. The footer's prefix follows
    // the language, its date follows the setting.
    EXPECT_EQ(report.created, "14.11.2023 13:01");
    EXPECT_EQ(report.footer, "created by QL Korvane \xC2\xB7 14.11.2023 13:01");
    EXPECT_FALSE(report.decimalComma);

    core.SetSetting(DateFormat, 2);
    {
        LanguageScope german(testing::German);
        report = Fill();
        EXPECT_EQ(report.footer, "erstellt von QL Korvane \xC2\xB7 11/14/2023 13:01");
        EXPECT_TRUE(report.decimalComma);
    }
    for (const auto language : {testing::Spanish, testing::French, testing::Italian}) {
        LanguageScope scope(language);
        EXPECT_TRUE(Fill().decimalComma) << language;
    }
}

TEST_F(ReportFillTest, SystemLanguageDecidesWhenNoneIsChosen)
{
    // The guard restores these variables and both language values when the test ends. With
    // LANGUAGE, LC_ALL and LC_MESSAGES cleared, LANG is left to decide. LanguageChoice 0 is the
    // no-choice state this test is named for.
    ScopedEnvironment environment({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        ScopedEnvironment::Set(name, nullptr);
    LanguageChoice = 0;
    SystemLanguage = -1;
    ScopedEnvironment::Set("LANG", "fr_FR.UTF-8");
    EXPECT_TRUE(Fill().decimalComma);
    // SystemLanguage is reset to -1 so that the next Fill follows en_GB rather than what fr_FR
    // gave.
    SystemLanguage = -1;
    ScopedEnvironment::Set("LANG", "en_GB.UTF-8");
    EXPECT_FALSE(Fill().decimalComma);
}

TEST_F(ReportFillTest, LogoAndProjectNameAreCopied)
{
    core.logo = testing::SampleLogo(7, 3);
    core.projectName = "Nord";
    const ReportData report = Fill();
    EXPECT_EQ(report.logo.width, 7);
    EXPECT_EQ(report.logo.height, 3);
    EXPECT_EQ(report.logo.rgb, core.logo.rgb);
    EXPECT_EQ(report.projectName, "Nord");
}

TEST_F(ReportFillTest, EmptyLogGivesAnEmptyButValidRecord)
{
    const ReportData report = Fill();
    EXPECT_TRUE(report.rows.empty());
    EXPECT_TRUE(report.persons.empty());
    EXPECT_EQ(report.totalHours, 0);
    EXPECT_EQ(report.totalAmount, 0);
    EXPECT_EQ(report.totalDuration, "00:00:00");
    EXPECT_EQ(report.budgetHours, 0);
}

}  // namespace
}  // namespace korvane
