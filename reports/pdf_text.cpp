#include "reports/pdf_text.h"

#include <algorithm>

#include "reports/fixed_number.h"

namespace korvane {
namespace {

char WinAnsiByte(unsigned codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    switch (codePoint) {
    case 0x20AC: return '\x80';  // euro sign
    case 0x201E: return '\x84';  // double low-9 quotation mark
    case 0x2026: return '\x85';  // horizontal ellipsis
    case 0x201C: return '\x93';  // left double quotation mark
    case 0x2013: return '\x96';  // en dash
    case 0x2014: return '\x97';  // em dash
    default: return '?';
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i, and returns the byte
// the standard fonts' WinAnsiEncoding shows for it. Every sequence, broken
// or not, yields exactly one byte.
char NextWinAnsiByte(std::string_view text, std::size_t& i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(text[k])); };
    const unsigned lead = at(i);
    const std::size_t left = text.size() - i - 1;
    if (lead < 0x80) {
        i += 1;
        return static_cast<char>(lead);
    }
    if ((lead & 0xE0) == 0xC0 && left >= 1) {
        const unsigned codePoint = ((lead & 0x1F) << 6) | (at(i + 1) & 0x3F);
        i += 2;
        return WinAnsiByte(codePoint);
    }
    if ((lead & 0xF0) == 0xE0 && left >= 2) {
        const unsigned codePoint = ((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
        i += 3;
        return WinAnsiByte(codePoint);
    }
    if ((lead & 0xF8) == 0xF0) {
        i += std::min<std::size_t>(4, left + 1);
        return '?';
    }
    i += 1;
    return '?';
}

}  // namespace

void PdfText(std::string& content, std::string_view text, bool bold, double x, double y, double size, double grey)
{
    AppendFixed(content, grey, 3);
    content += bold ? " g BT /F2 " : " g BT /F1 ";
    AppendFixed(content, size, 1);
    content += " Tf ";
    AppendFixed(content, x, 2);
    content += ' ';
    AppendFixed(content, y, 2);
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
    AppendFixed(content, x1, 2);
    content += ' ';
    AppendFixed(content, y, 2);
    content += " m ";
    AppendFixed(content, x2, 2);
    content += ' ';
    AppendFixed(content, y, 2);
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
        if (count == maxCodePoints)
            return std::string(text.substr(0, i)) + "...";
        ++count;
    }
    return std::string(text);
}

}  // namespace korvane
