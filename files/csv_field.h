#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The text quoted only when it holds the separator, a double quote, LF or CR;
// inner double quotes are doubled.
std::string QuoteCsvField(char separator, std::string_view text);
// The same, appended to `out`.
void AppendCsvField(std::string& out, char separator, std::string_view text);

}  // namespace korvane
