#pragma once

#include <string>

namespace DISTRHO {

// What a value box of the SETTINGS page shows for the setting at `index`:
// the idle minutes as a whole number, the rate and a money budget with the
// currency sign, a time budget in hours; a budget of 0 reads as the
// translated "OFF".
std::string SettingBoxText(int index, double value, int currency);

// The value as the inline text field starts with it: the plain number with a
// point, no more digits than it needs.
std::string SettingEditText(double value);

}  // namespace DISTRHO
