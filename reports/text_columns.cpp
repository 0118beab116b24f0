/*
 * Lays out the plain-text report's columns by counting code points, so "ë" takes one column like
 * "e"; PadLeft and PadRight fill to a width without cutting, AppendCell joins cells with a space
 * only where they would touch, and ReportLabel aligns the labels of the report's head.
 */
#include "reports/text_columns.h"

#include "i18n/translate.h"

namespace korvane {

std::size_t CodePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string PadLeft(std::string text, std::size_t width)
{
    const std::size_t count = CodePointCount(text);
    if (count >= width)
        return text;
    text.insert(0, width - count, ' ');
    return text;
}

std::string PadRight(std::string text, std::size_t width)
{
    const std::size_t count = CodePointCount(text);
    if (count >= width)
        return text;
    text.append(width - count, ' ');
    return text;
}

void AppendCell(std::string& out, const std::string& cell)
{
    const bool touches =
        !out.empty() && out.back() != ' ' && out.back() != '\n' && !cell.empty() && cell.front() != ' ';
    if (touches)
        out += ' ';
    out += cell;
}

std::string ReportLabel(const char* key)
{
    // A label of 7 code points plus ":" pads to 13, and the space makes 14.
    std::string label = PadRight(std::string(Translate(key)) + ":", 13);
    label += ' ';
    return label;
}

}  // namespace korvane
