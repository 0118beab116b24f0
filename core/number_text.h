#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Number conversions of the text formats. They always use "." as the
// decimal point, whatever locale the host process has set.

// As printf "%.17g".
void AppendG17(std::string& out, double value);
// As printf "%.3f".
void AppendFixed3(std::string& out, double value);
void AppendInteger(std::string& out, long long value);

// As strtod reads the text in the "C" locale: leading blanks skipped,
// the longest numeric prefix used (hex, nan and inf spellings included),
// the rest ignored, 0 when there is none.
double ReadNumber(std::string_view text);

// A number the user typed: blanks around it, an optional sign, digits with at
// most one decimal mark, "," or "."; nothing else (no exponent, no
// spellings of infinity). False, with `value` untouched, for anything else.
bool ReadTypedNumber(std::string_view text, double& value);

}  // namespace korvane
