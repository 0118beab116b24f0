/*
 * Turns a setting's value into the text of its SETTINGS value box, by setting index, and into the
 * plain number an inline edit starts from.
 */
#include "editor/logic/setting_value_text.h"

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "core/settings.h"
#include "i18n/translate.h"

namespace DISTRHO {

std::string SettingBoxText(int index, double value, int currency)
{
    switch (index) {
    case korvane::Idle:
        // Idle minutes are truncated toward zero: 7.9 shows "7".
        return SettingEditText(std::trunc(value));
    case korvane::Rate:
        return korvane::FormatMoney(currency, true, value);
    case korvane::BudgetHours:
        // Any budget of zero or below reads as the translated "OFF".
        return value > 0 ? SettingEditText(value) + " h" : korvane::Translate("OFF");
    case korvane::BudgetMoney:
        return value > 0 ? korvane::FormatMoney(currency, true, value) : korvane::Translate("OFF");
    default:
        return SettingEditText(value);
    }
}

std::string SettingEditText(double value)
{
    // NaN and infinities start the edit as "0".
    if (!std::isfinite(value))
        return "0";
    // Fixed notation, shortest round trip: 1000000 rather than 1e+06.
    char buffer[400];
    // Fixed shortest form: 0.5 gives "0.5" and 1e6 gives "1000000". The buffer holds any finite
    // double this way.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace DISTRHO
