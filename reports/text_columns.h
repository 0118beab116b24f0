#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Column helpers of the plain-text report. Widths count UTF-8 code points
// (every byte that is not a continuation byte), without validating the text.

std::size_t CodePointCount(std::string_view text);

// Spaces, then the text (right-aligned); never cuts a wider text.
std::string PadLeft(std::string text, std::size_t width);

// The text, then spaces (left-aligned); never cuts a wider text.
std::string PadRight(std::string text, std::size_t width);

// Appends a padded cell to the line that `out` ends with, one space apart
// from the text before it where the two would touch: only where a text fills
// or overruns its column, so the columns keep their widths wherever these
// suffice and a cell is never read as part of its neighbour.
void AppendCell(std::string& out, const std::string& cell);

// Translated label, ":" and spaces: 14 code points for labels up to 12,
// otherwise the label's own width plus two.
std::string ReportLabel(const char* key);

}  // namespace korvane
