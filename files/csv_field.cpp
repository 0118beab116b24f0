/*
 * Writes one CSV field, bare unless it holds a character that would end or split the field;
 * QuoteCsvField builds a fresh string through the appending form.
 */
#include "files/csv_field.h"

namespace korvane {

void AppendCsvField(std::string& out, char separator, std::string_view text)
{
    const char special[] = {separator, '"', '\n', '\r'};
    if (text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        // Example: say "hi" becomes "say ""hi""".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string QuoteCsvField(char separator, std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    AppendCsvField(quoted, separator, text);
    return quoted;
}

}  // namespace korvane
