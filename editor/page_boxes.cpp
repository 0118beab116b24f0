/*
 * Draws the two framed boxes the overlay pages share: a popup body with its drop shadow, and an
 * entry box whose border turns cyan while hovered.
 */
#include "editor/overlay_pages.h"

namespace DISTRHO {

void DrawPopupPanel(NanoVG& context, const Rect& box, float radius)
{
    context.beginPath();
    // The shadow's rect reaches 20 px past the box on every side, so the 18 px feather, shifted 4
    // px down, isn't cut off.
    context.rect(box.x - 20, box.y - 20, box.w + 40, box.h + 40);
    context.fillPaint(context.boxGradient(box.x, box.y + 4, box.w, box.h, radius, 18, ToColor({0, 0, 0, 170}),
                                          ToColor({0, 0, 0, 0})));
    context.fill();

    PathRoundedRect(context, box, radius);
    SetFill(context, kPopupBody);
    context.fill();
    SetStroke(context, WithAlpha(kAccentCyan, 150));
    context.strokeWidth(1.4f);
    context.stroke();
}

void DrawEntryBox(NanoVG& context, const Rect& box, bool hovered)
{
    PathRoundedRect(context, box, 6);
    SetFill(context, {24, 26, 29});
    context.fill();
    SetStroke(context, hovered ? WithAlpha(kAccentCyan, 220) : Rgba{70, 73, 78});
    context.strokeWidth(1.4f);
    context.stroke();
}

}  // namespace DISTRHO
