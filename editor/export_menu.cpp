/*
 * Draws the export popup: one 40-unit row for each of the four formats, each with a title, a
 * smaller detail and a copy icon at the right. Which row is lit, and whether the row or its icon
 * is lit, comes from the snapshot's hoverIndex and hoverAction. Dividers separate the rows.
 */
#include <cstring>

#include "editor/logic/overlay_action.h"
#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

// `translated` decides only whether the title goes through Translate; the detail always does.
struct MenuRow {
    const char* title;
    bool translated;
    const char* detail;
};

// By export format: 0 PDF, 1 CSV, 2 Excel, 3 Numbers.
constexpr MenuRow kRows[4] = {
    {"PDF report", true, "for the client"},
    {"CSV", false, "Excel, Numbers, Sheets"},
    {"Excel (.xlsx)", false, "with formulas"},
    {"Numbers (.xlsx)", false, "opens in Numbers"},
};

// The front square is filled with the popup body colour before it is stroked, so it hides the back
// square's lines where they overlap.
void DrawCopyIcon(NanoVG& context, float top, bool hovered)
{
    if (hovered) {
        PathRoundedRect(context, {734, top + 6, 38, 28}, 5);
        SetFill(context, {14, 60, 66});
        context.fill();
    }
    SetStroke(context, hovered ? kAccentCyan : kLabelGrey);
    context.strokeWidth(1.6f);
    PathRoundedRect(context, {746, top + 13, 10, 11}, 2);
    context.stroke();
    PathRoundedRect(context, {750, top + 17, 10, 11}, 2);
    SetFill(context, kPopupBody);
    context.fill();
    context.stroke();
}

}  // namespace

void DrawExportMenu(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    // The panel's height of 164 is four 40-unit rows plus 2 units above and below.
    DrawPopupPanel(context, {470, 168, 312, 164}, 10);

    for (int i = 0; i < 4; ++i) {
        const float top = 170 + 40.0f * static_cast<float>(i);
        const bool onRow = snapshot.hoverIndex == i;
        const bool rowHovered = onRow && snapshot.hoverAction == kActionExportRow;
        const bool copyHovered = onRow && snapshot.hoverAction == kActionCopyIcon;
        // Either hover lights the row's background, but only hovering the row itself turns its
        // title cyan.
        if (rowHovered || copyHovered) {
            PathRoundedRect(context, {474, top + 2, 304, 36}, 6);
            SetFill(context, kHighlight);
            context.fill();
        }

        const char* title = kRows[i].translated ? Translate(kRows[i].title) : kRows[i].title;
        DrawTrackedText(context, title, "Saira", 488, top + 19, 17, rowHovered ? kAccentCyan : kLightText, 1);
        // The detail starts after the title's plain width plus one unit per byte.
        NanoTextMeasurer measurer(context);
        const float titleWidth = measurer.Advance(title);
        // For example, the title "CSV" at 30 units wide puts its detail at 496 + 30 + 3 = 529.
        const float detailX = 496 + titleWidth + static_cast<float>(std::strlen(title));
        DrawTrackedText(context, Translate(kRows[i].detail), "Saira", detailX, top + 20.5f, 13.5f, kFaintText, 0.4f);

        DrawCopyIcon(context, top, copyHovered);
        // A divider is drawn under each of the first three rows only.
        if (i < 3)
            DrawPageLine(context, 482, top + 40.5f, 770, top + 40.5f, kRowDivider, 1);
    }
}

}  // namespace DISTRHO
