#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Drawing operators of the PDF report's content streams. Coordinates are PDF
// points from the bottom left; grey runs from 0 (black) to 1 (white).

// Appends a point as "x y", to the hundredth of a point.
void AppendPdfPoint(std::string& content, double x, double y);

// Appends one text-showing line: the UTF-8 text in WinAnsi bytes ("?" for
// what WinAnsi cannot show) with "(", ")" and "\" escaped, in F2
// (Helvetica-Bold) when bold, else F1 (Helvetica).
void PdfText(std::string& content, std::string_view text, bool bold, double x, double y, double size, double grey);
void PdfPlainText(std::string& content, std::string_view text, double x, double y, double size, double grey);

// Appends one stroked horizontal line from x1 to x2 at y.
void PdfRule(std::string& content, double grey, double width, double x1, double x2, double y);

// Estimated width of a text in thousandths of the font size: 278 for each of
// ",", ".", ":" and space, 556 for every other UTF-8 byte.
double PdfTextWidth(std::string_view text);

// The text whole when it has at most maxCodePoints code points, else its
// first maxCodePoints code points followed by "...".
std::string PdfCutText(std::string_view text, std::size_t maxCodePoints);

}  // namespace korvane
