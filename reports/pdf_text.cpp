/*
 * Writes PDF content-stream operators as text onto a caller's string: colour, font, position and a
 * string to show, or a stroked line. PdfText turns UTF-8 into one WinAnsi byte per character
 * through NextWinAnsiByte and WinAnsiByte, then escapes the string delimiters, while PdfTextWidth
 * and PdfCutText let callers measure and shorten a text before placing it.
 */
#include "reports/pdf_text.h"

#include <algorithm>

#include "files/fixed_number.h"

namespace korvane {
namespace {

// WinAnsiEncoding: Latin-1 plus the 27 characters it places in 0x80 to 0x9F.
// All of them are mapped, so a closing quote or an apostrophe typed by a
// word processor shows as such rather than as "?".
char WinAnsiByte(unsigned codePoint)
{
    // ASCII and U+00A0 to U+00FF have the same value as their WinAnsi byte; U+0080 to U+009F are
    // not in the table below and become "?".
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    static constexpr struct {
        unsigned short codePoint;
        unsigned char byte;
    } kHighCharacters[] = {
        {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E},
        {0x017E, 0x9E}, {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
        {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99},
    };
    for (const auto& entry : kHighCharacters)
        if (entry.codePoint == codePoint)
            return static_cast<char>(entry.byte);
    return '?';
}

// Decodes one UTF-8 sequence at text[i], advancing i, and returns the byte
// the standard fonts' WinAnsiEncoding shows for it. Every sequence, broken
// or not, yields exactly one byte.
char NextWinAnsiByte(std::string_view text, std::size_t& i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(text[k])); };
    const unsigned lead = at(i);
    // Bytes after the lead; a multi-byte lead as the text's last byte has left 0, fails the checks
    // below and ends as a single "?".
    const std::size_t left = text.size() - i - 1;
    if (lead < 0x80) {
        i += 1;
        return static_cast<char>(lead);
    }
    if ((lead & 0xE0) == 0xC0 && left >= 1) {
        // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, "é"; the second byte is consumed whatever its top
        // bits are.
        const unsigned codePoint = ((lead & 0x1F) << 6) | (at(i + 1) & 0x3F);
        i += 2;
        return WinAnsiByte(codePoint);
    }
    if ((lead & 0xF0) == 0xE0 && left >= 2) {
        const unsigned codePoint = ((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
        i += 3;
        return WinAnsiByte(codePoint);
    }
    // Four-byte sequences lie above U+FFFF, beyond WinAnsi; up to four bytes, never past the end,
    // become one "?".
    if ((lead & 0xF8) == 0xF0) {
        i += std::min<std::size_t>(4, left + 1);
        return '?';
    }
    i += 1;
    return '?';
}

}  // namespace

void AppendPdfPoint(std::string& content, double x, double y)
{
    AppendFixed(content, x, 2);
    content += ' ';
    AppendFixed(content, y, 2);
}

void PdfText(std::string& content, std::string_view text, bool bold, double x, double y, double size, double grey)
{
    AppendFixed(content, grey, 3);
    // Each BT block starts from the identity text matrix, so Td places the text at absolute x, y;
    // "g" sets the fill grey that text is painted with.
    content += bold ? " g BT /F2 " : " g BT /F1 ";
    AppendFixed(content, size, 1);
    content += " Tf ";
    AppendPdfPoint(content, x, y);
    content += " Td (";
    for (std::size_t i = 0; i < text.size();) {
        const char byte = NextWinAnsiByte(text, i);
        if (byte == '(' || byte == ')' || byte == '\\')
            content += '\\';
        content += byte;
    }
    content += ") Tj ET\n";
}

void PdfPlainText(std::string& content, std::string_view text, double x, double y, double size, double grey)
{
    PdfText(content, text, false, x, y, size, grey);
}

void PdfRule(std::string& content, double grey, double width, double x1, double x2, double y)
{
    AppendFixed(content, grey, 3);
    content += " G ";
    AppendFixed(content, width, 2);
    content += " w ";
    AppendPdfPoint(content, x1, y);
    content += " m ";
    AppendPdfPoint(content, x2, y);
    content += " l S\n";
}

double PdfTextWidth(std::string_view text)
{
    double width = 0;
    for (const char c : text)
        width += (c == ',' || c == '.' || c == ':' || c == ' ') ? 278 : 556;
    return width;
}

std::string PdfCutText(std::string_view text, std::size_t maxCodePoints)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Only lead bytes reach here, so the cut never splits a character; with a limit of 3,
        // "Zoë!" returns "Zoë..." while "Zoë" comes back whole.
        if (count == maxCodePoints)
            return std::string(text.substr(0, i)) + "...";
        ++count;
    }
    return std::string(text);
}

}  // namespace korvane
