/*
 * Measures the four tab labels at the default font size and tracking. It shrinks both when the
 * strip is too wide, then places the labels left to right from x 66. The resulting TabLayout
 * serves both drawing and the hit test.
 */
#include "editor/logic/tab_layout.h"

namespace DISTRHO {

namespace {

constexpr float kStripLimit = 600;
constexpr float kStripGaps = 84;  // three gaps of 28 between the labels
constexpr float kLabelGap = 28;
constexpr float kHitExtra = 14;

float MeasureLabels(TextMeasurer& measurer, const std::array<std::string_view, 4>& labels, float size,
                    float tracking, std::array<float, 4>& widths)
{
    measurer.SetFontSize(size);
    float total = kStripGaps;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        widths[i] = TrackedWidth(measurer, labels[i], tracking);
        total += widths[i];
    }
    return total;
}

}  // namespace

TabLayout& SharedTabLayout()
{
    // One static table per loaded module, created on first call.
    static TabLayout layout;
    return layout;
}

TabLayout FitTabLabels(TextMeasurer& measurer, const std::array<std::string_view, 4>& labels)
{
    TabLayout layout;
    std::array<float, 4> widths{};
    // total includes the three fixed gaps, so only the label part scales.
    float total = MeasureLabels(measurer, labels, layout.fontSize, layout.tracking, widths);
    for (int scaling = 0; scaling < 2 && total > kStripLimit; ++scaling) {
        // Example: a total of 700 gives 516 / 616 ≈ 0.838, so font 15.5 becomes about 13.0 and
        // tracking 3 about 2.5. Measuring again catches widths that do not scale exactly.
        const float factor = (kStripLimit - kStripGaps) / (total - kStripGaps);
        layout.fontSize *= factor;
        layout.tracking *= factor;
        total = MeasureLabels(measurer, labels, layout.fontSize, layout.tracking, widths);
    }

    float x = 66;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        layout.x[i] = x;
        // The hit width adds 14 to the text. The step to the next label adds the 28-unit gap.
        layout.width[i] = widths[i] + kHitExtra;
        x += widths[i] + kLabelGap;
    }
    // rightEnd is where the last label's text ends, without its hit extra.
    layout.rightEnd = layout.x[3] + widths[3];
    return layout;
}

}  // namespace DISTRHO
