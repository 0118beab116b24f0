/*
 * Finds which overlay element lies under a point, in design units. Rectangles are half-open and
 * the first rule that matches wins. An open language list or export menu takes every point, so the
 * rest of the panel cannot be hit while one is open. Without an open menu, the close button comes
 * first, then the tab strip, then the page of the selected tab. That page reads the model for what
 * is there and the panel for the scroll row.
 */
#include "editor/logic/overlay_hit_test.h"

namespace DISTRHO {

namespace {

// Half-open on both axes, like every hit area of the editor.
bool Inside(float x, float y, float left, float right, float top, float bottom)
{
    return left <= x && x < right && top <= y && y < bottom;
}

// Rows count from the first row's top; points just above it still truncate
// to row 0.
int RowAt(float y, float top, float pitch)
{
    // Truncation toward zero: y 200 with top 146 and pitch 26 gives 54 / 26 = 2.07, so row 2.
    return static_cast<int>((y - top) / pitch);
}

OverlayAction Action(int code, int index = -1, int column = -1)
{
    return {code, index, column};
}

int LogColumnAt(float x)
{
    if (x < 164)
        return kColumnDate;
    if (x < 270)
        return kColumnPerson;
    if (x < 334)
        return kColumnStart;
    if (x < 396)
        return kColumnEnd;
    if (x < 476)
        return kColumnDuration;
    return kColumnComment;
}

OverlayAction SettingsPage(const korvane::OverlaySnapshot& model, float x, float y)
{
    if (Inside(x, y, 212, 392, 309, 335))
        return Action(kActionLanguageBox);
    // The same box chooses a logo, except its part right of x 748, which removes the logo only
    // while one is set.
    if (Inside(x, y, 640, 774, 213, 239))
        return Action(x > 748 && !model.logoName.empty() ? kActionRemoveLogo : kActionChooseLogo);
    return {};
}

OverlayAction WorkLogPage(const korvane::OverlaySnapshot& model, const korvane::OverlaySnapshot& panel, float x,
                          float y)
{
    if (Inside(x, y, 60, 188, 340, 368))
        return Action(kActionAddEntry);
    if (Inside(x, y, 196, 346, 340, 368))
        return Action(kActionShowDeleted);
    if (Inside(x, y, 654, 782, 340, 368))
        return Action(kActionExportMenu);
    if (Inside(x, y, 56, 786, 146, 328)) {
        // The visible row is offset by the panel's scroll row. For example, y 200 with scrollRow
        // 10 gives entry 12. With 12 entries that is past the end, so the point hits nothing.
        const long row = static_cast<long>(RowAt(y, 146, 26)) + panel.scrollRow;
        if (row < static_cast<long>(model.entries.size())) {
            // The row button strip is tested before the columns. The comment column therefore runs
            // from 476 only up to 750.
            if (x >= 750)
                return Action(kActionRowButton, static_cast<int>(row));
            return Action(kActionLogCell, static_cast<int>(row), LogColumnAt(x));
        }
    }
    return {};
}

OverlayAction TeamPage(const korvane::OverlaySnapshot& model, float x, float y)
{
    if (Inside(x, y, 200, 400, 150, 180))
        return Action(kActionNameBox);
    if (Inside(x, y, 66, 174, 268, 296))
        return Action(kActionCreateTeam);
    if (Inside(x, y, 182, 290, 268, 296))
        return Action(kActionJoinTeam);
    // The unlink button is hit only while a team is shown.
    if (Inside(x, y, 298, 400, 268, 296) && !model.teamDisplay.empty())
        return Action(kActionUnlinkTeam);
    return {};
}

OverlayAction AlbumPage(const korvane::OverlaySnapshot& model, float x, float y)
{
    // A linked album shows its own buttons lower down (280..308). Those replace the new, choose
    // and add buttons of the unlinked page.
    if (!model.albumName.empty()) {
        if (Inside(x, y, 71, 401, 232, 262))
            return Action(kActionSongTitle);
        if (Inside(x, y, 66, 174, 280, 308))
            return Action(kActionOpenAlbum);
        if (Inside(x, y, 182, 290, 280, 308))
            return Action(kActionAlbumCsv);
        if (Inside(x, y, 298, 400, 280, 308))
            return Action(kActionUnlinkAlbum);
        return {};
    }
    if (Inside(x, y, 66, 174, 268, 296))
        return Action(kActionNewAlbum);
    if (Inside(x, y, 182, 290, 268, 296))
        return Action(kActionChooseAlbum);
    if (Inside(x, y, 66, 400, 304, 332) && !model.offeredAlbum.empty())
        return Action(kActionAddToAlbum);
    return {};
}

}  // namespace

OverlayAction OverlayHitTest(const korvane::OverlaySnapshot& model, const korvane::OverlaySnapshot& panel,
                             const TabLayout& tabs, float x, float y)
{
    if (panel.languageListOpen) {
        if (Inside(x, y, 212, 392, 139, 303)) {
            // Rows count from 143 while the list box starts at 139. So y 139 truncates to row 0. y
            // 302.9 gives 159.9 / 26 = 6.15, row 6, which the test below rejects, leaving rows
            // 0..5.
            const int row = RowAt(y, 143, 26);
            if (row <= 5)
                return Action(kActionLanguageRow, row);
        }
        return {};
    }

    if (panel.exportMenuOpen) {
        if (Inside(x, y, 470, 782, 168, 332)) {
            // y 331 gives 161 / 40 = 4.02, row 4, which is refused but still swallowed by the open
            // menu.
            const int row = RowAt(y, 170, 40);
            if (row <= 3)
                return Action(x > 728 ? kActionCopyIcon : kActionExportRow, row);
            return {};
        }
        // The export button stays live while the menu is open, so a second press can reach it.
        if (Inside(x, y, 654, 782, 340, 368))
            return Action(kActionExportMenu);
        return {};
    }

    // The close button is tested before the tab strip.
    if (Inside(x, y, 690, 786, 86, 112))
        return Action(kActionClose);

    if (85 <= y && y < 113) {
        for (int i = 0; i < 4; ++i) {
            // Each tab is hit from 8 units left of its x to its x plus its width from TabLayout.
            if (tabs.x[i] - 8 <= x && x < tabs.x[i] + tabs.width[i])
                return Action(kActionTab, i);
        }
    }

    switch (panel.tab) {
    case 0:
        return SettingsPage(model, x, y);
    case 1:
        return WorkLogPage(model, panel, x, y);
    case 2:
        return TeamPage(model, x, y);
    case 3:
        return AlbumPage(model, x, y);
    // A tab number outside 0..3 hits nothing below the strip.
    default:
        return {};
    }
}

}  // namespace DISTRHO
