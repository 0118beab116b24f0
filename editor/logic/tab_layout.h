#pragma once

#include <array>
#include <string_view>

#include "editor/logic/text_fit.h"

namespace DISTRHO {

// Where the overlay's four tab labels lie: drawn by the panel, read by the
// hit test. Each label is hit from 8 units left of its text to `width`
// (its text width + 14) right of its x.
struct TabLayout {
    std::array<float, 4> x{66, 180, 298, 376};
    std::array<float, 4> width{100, 104, 64, 74};
    float fontSize = 15.5f;
    float tracking = 3;
    float rightEnd = 380;
};

// One table per loaded deliverable, shared by its editor windows: the labels
// depend only on the shared language choice, so every window writes the same.
TabLayout& SharedTabLayout();

// Fits the four labels into the tab strip: when the strip (84 units plus the
// tracked label widths) is wider than 600, font size and tracking shrink
// together by the ratio that would make it fit, measured again and shrunk
// once more at most. Labels follow each other 28 units apart from x 66.
TabLayout FitTabLabels(TextMeasurer& measurer, const std::array<std::string_view, 4>& labels);

}  // namespace DISTRHO
