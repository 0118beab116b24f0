/*
 * Paints the compact face in two shares. The layer is the window fill, the rounded body and the
 * inset panel. The live share is the clock, the status dot and the toggle back to the full view.
 */
#include "editor/compact_view.h"

#include "editor/logic/view_text.h"

namespace DISTRHO {

namespace {

void DrawBackground(NanoVG& context)
{
    context.beginPath();
    context.rect(0, 0, 330, 96);
    SetFill(context, kCanvasBlack);
    context.fill();

    PathRoundedRect(context, {0, 0, 330, 96}, 10);
    context.fillPaint(context.linearGradient(0, 0, 0, 96, ToColor({45, 47, 51}), ToColor({35, 37, 40})));
    context.fill();

    DrawPanel(context, {8, 8, 314, 80});
}

}  // namespace

void DrawCompactView(NanoVG& context, const korvane::DisplayData& data, DrawParts parts)
{
    if (Paints(parts, DrawParts::Layer))
        DrawBackground(context);
    if (!Paints(parts, DrawParts::Live))
        return;

    const ClockReading clock = ProjectClock(data);
    // The clock is red over budget and amber otherwise, and it drops to alpha 170 while the timer
    // is stopped.
    const Rgba colour = clock.overBudget ? kOverBudgetRed : kAmber;
    DrawClockText(context, clock.text, 66, 1.5f, 159, 50, WithAlpha(colour, data.running ? 255 : 170));

    Rgba dot = kDimText;
    // A statusMode of 0 gives cyan and 1 gives amber. Any other value leaves the dim colour.
    if (data.statusMode == 0)
        dot = kAccentCyan;
    else if (data.statusMode == 1)
        dot = kAmber;
    DrawStatusDot(context, false, 22, 21, 3.5f, dot);

    // Outward arrows are drawn here; this face is not hovered-pressed, only hovered.
    DrawCompactToggle(context, {294, 14, 22, 22}, false, data.compactToggleHovered);
}

}  // namespace DISTRHO
