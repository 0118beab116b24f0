/*
 * Paints the overlay panel from a single snapshot. It draws the frame, then the four tab labels
 * fitted to their current translations, the CLOSE button and the selected page, and last any open
 * popup on top. Fitting the labels also writes the shared tab layout, so the tab hit areas always
 * come from the latest draw.
 */
#include <array>
#include <string_view>

#include "editor/logic/overlay_action.h"
#include "editor/logic/tab_layout.h"
#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

void DrawOverlayPanel(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawPanel(context, {44, 78, 754, 305});

    const std::array<std::string_view, 4> labels{Translate("SETTINGS"), Translate("WORK LOG"), Translate("TEAM"),
                                                 Translate("ALBUM")};
    context.fontFace("Saira");
    NanoTextMeasurer measurer(context);
    // Rewritten on every draw, so the hit areas follow a language change.
    TabLayout& tabs = SharedTabLayout();
    tabs = FitTabLabels(measurer, labels);
    for (int i = 0; i < 4; ++i) {
        // Selected wins over hover: a hovered tab that is already selected stays cyan.
        const bool selected = snapshot.tab == i;
        Rgba colour = kDimText;
        if (selected)
            colour = kAccentCyan;
        else if (snapshot.hoverAction == kActionTab && snapshot.hoverIndex == i)
            colour = kLightText;
        DrawTrackedText(context, labels[i], "Saira", tabs.x[i], 99, tabs.fontSize, colour, tabs.tracking);
        if (selected) {
            context.beginPath();
            // The underline is 14 px shorter than the tab's width and rests on the page line at
            // 113.5.
            context.rect(tabs.x[i], 111, tabs.width[i] - 14, 2);
            SetFill(context, kAccentCyan);
            context.fill();
        }
    }
    DrawPageLine(context, 56, 113.5f, 786, 113.5f, {40, 42, 46}, 1);
    DrawButton(context, {690, 86, 96, 26}, Translate("CLOSE"), snapshot.hoverAction == kActionClose, true, true);

    switch (snapshot.tab) {
    case 0:
        DrawSettingsPage(context, snapshot);
        break;
    case 1:
        DrawWorkLogPage(context, snapshot);
        break;
    case 2:
        DrawTeamPage(context, snapshot);
        break;
    // Any tab other than 0 to 2 shows the ALBUM page.
    default:
        DrawAlbumPage(context, snapshot);
        break;
    }

    // Popups are drawn last so they lie over the page. The language list appears only on tab 0,
    // even while it is flagged open on another tab.
    if (snapshot.exportMenuOpen)
        DrawExportMenu(context, snapshot);
    if (snapshot.languageListOpen && snapshot.tab == 0)
        DrawLanguageList(context, snapshot);
}

}  // namespace DISTRHO
