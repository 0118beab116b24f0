/*
 * Checks the two texts shown for a setting. SettingBoxText formats a value for display with its
 * unit, currency or off state. SettingEditText gives the plain number put into the edit field,
 * which must read back unchanged through TimerCore::SetSettingText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "editor/logic/setting_value_text.h"
#include "language_scope.h"

namespace DISTRHO {
namespace {

using korvane::testing::English;
using korvane::testing::German;
using korvane::testing::LanguageScope;

TEST(SettingValueTextTest, BoxesShowMinutesMoneyHoursOrOff)
{
    LanguageScope english(English);
    struct Case {
        int index;
        double value;
        int currency;
        const char* shown;
    };
    // Rate rounds to two decimals (12.345 shows 12.35) and keeps 0.00, while both budgets show the
    // off word at 0. The currency index decides whether the symbol goes before or after the
    // number.
    const Case cases[] = {
        {korvane::Idle, 5, 0, "5"},
        {korvane::Idle, 60, 0, "60"},
        {korvane::Rate, 50, 0, "50.00 \xe2\x82\xac"},
        {korvane::Rate, 12.345, 1, "$12.35"},
        {korvane::Rate, 0, 3, "0.00 CHF"},
        {korvane::BudgetHours, 12.5, 0, "12.5 h"},
        {korvane::BudgetHours, 1000, 2, "1000 h"},
        {korvane::BudgetHours, 0, 0, "OFF"},
        {korvane::BudgetMoney, 1500.75, 2, "\xc2\xa3" "1500.75"},
        {korvane::BudgetMoney, 1e6, 0, "1000000.00 \xe2\x82\xac"},
        {korvane::BudgetMoney, 0, 1, "OFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingBoxText(c.index, c.value, c.currency), c.shown) << c.index << " " << c.value;

    LanguageScope german(German);
    // The off word follows the active language, so the same value reads AUS under German.
    EXPECT_EQ(SettingBoxText(korvane::BudgetMoney, 0, 0), "AUS");
}

TEST(SettingValueTextTest, EditTextIsThePlainNumberThatReadsBackUnchanged)
{
    korvane::testing::FakeClock clock;
    korvane::TimerCore core(true, clock);
    struct Case {
        int index;
        double value;
        const char* text;
    };
    // Edit text carries only the digits the value needs, with no trailing zeros or currency: 50
    // gives 50 and 1e6 gives 1000000.
    const Case cases[] = {
        {korvane::Rate, 12.345, "12.345"}, {korvane::Rate, 50, "50"},
        {korvane::BudgetMoney, 1e6, "1000000"}, {korvane::BudgetHours, 0.1, "0.1"},
        {korvane::Idle, 5, "5"},
    };
    for (const Case& c : cases) {
        core.SetSetting(c.index, c.value);
        const std::string text = SettingEditText(core.GetSetting(c.index));
        EXPECT_EQ(text, c.text);
        // Committing the field untouched changes nothing.
        core.SetSettingText(c.index, text);
        EXPECT_EQ(core.GetSetting(c.index), c.value) << text;
    }
    EXPECT_EQ(SettingEditText(NAN), "0");
}

}  // namespace
}  // namespace DISTRHO
