/*
 * Draws the ALBUM overlay page from an OverlaySnapshot at fixed coordinates. The left column shows
 * either the linked album or, when albumName is empty, an explanation with buttons to make, choose
 * or join an album. The right column lists the album's songs in a scrolled window and a total.
 * Every button and the entry box show a hover highlight when snapshot.hoverAction equals its
 * action constant. DrawPageStatus shows the last action's result in place of the status text.
 */
#include <algorithm>
#include <string>

#include "core/status_line.h"
#include "editor/logic/overlay_action.h"
#include "editor/logic/view_text.h"
#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

void DrawLinkedAlbum(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    // The name is limited to width 310, so it ends before the cyan dot at x 392.
    DrawPageText(context, snapshot.albumName, 71, 166, 19, kBrightText, 310);
    DrawStatusDot(context, true, 392, 166, 4.5f, kAccentCyan);
    DrawPageText(context, snapshot.albumFolder, 71, 188, 13, kDimText, 330);
    DrawTrackedText(context, Translate("SONG TITLE IN THE ALBUM"), "Saira", 71, 216, 12, kDimText, 2.4f);

    // The song title sits 10 inside the entry box and is limited to 310 of its 330 width.
    DrawEntryBox(context, {71, 232, 330, 30}, snapshot.hoverAction == kActionSongTitle);
    DrawPageText(context, snapshot.songTitle, 81, 247.5f, 16, kLightText, 310);

    // The three buttons share one row, 8 apart: 66 to 174, 182 to 290 and 298 to 400.
    DrawButton(context, {66, 280, 108, 28}, Translate("OPEN"), snapshot.hoverAction == kActionOpenAlbum, false, true);
    DrawButton(context, {182, 280, 108, 28}, Translate("CSV ..."), snapshot.hoverAction == kActionAlbumCsv, false,
               true);
    DrawButton(context, {298, 280, 102, 28}, Translate("UNLINK"), snapshot.hoverAction == kActionUnlinkAlbum, false,
               true);

    // The result of the last action stands in place of the status and the hint while it lasts.
    if (DrawPageStatus(context, snapshot, 330, 330))
        return;
    // The album status is the link's own text, shown as it is.
    DrawTrackedTextFit(context, korvane::StatusLineText(snapshot.albumStatus), "Saira", 71, 330, 13, kDimText, 0.4f,
                       330);
    // The hint line sits one row below the album status, at y 348.
    DrawTrackedTextFit(context, Translate("The table is written again after every change."), "Saira", 71, 348, 13,
                       kFaintText, 0.4f, 330);
}

void DrawNoAlbum(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawPageText(context, Translate("This song is not in an album yet."), 71, 166, 16, kFaintText);
    DrawTrackedTextFit(context, Translate("The working time of all songs goes into one Excel table,"), "Saira", 71,
                       196, 13, kDimText, 0.4f, 330);
    DrawTrackedTextFit(context, Translate("e.g. \"Artist - Album.xlsx\" in iCloud Drive or Dropbox."), "Saira", 71,
                       214, 13, kDimText, 0.4f, 330);
    DrawTrackedTextFit(context, Translate("Add the other songs of the album to the same table."), "Saira", 71, 232,
                       13, kDimText, 0.4f, 330);

    DrawButton(context, {66, 268, 108, 28}, Translate("NEW ..."), snapshot.hoverAction == kActionNewAlbum, false, true);
    DrawButton(context, {182, 268, 108, 28}, Translate("CHOOSE ..."), snapshot.hoverAction == kActionChooseAlbum,
               false, true);

    // The ADD TO button appears only when the snapshot offers an album. Its label puts the offered
    // name in quote marks after the translated words.
    if (!snapshot.offeredAlbum.empty()) {
        const std::string label =
            std::string(Translate("ADD TO")) + " \xE2\x80\x9E" + snapshot.offeredAlbum + "\xE2\x80\x9C";
        // FitTextEllipsis measures with the font set here. 314 leaves 10 on each side of the
        // 334-wide button.
        context.fontFace("Saira");
        context.fontSize(15);
        DrawButton(context, {66, 304, 334, 28}, FitTextEllipsis(context, label, 314),
                   snapshot.hoverAction == kActionAddToAlbum, true, true);
    }
    // This view places the status lower, at y 350, because its button rows end further down.
    DrawPageStatus(context, snapshot, 350, 330);
}

void DrawSongs(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    // A vertical line at x 434.5 separates the album column from the song list.
    DrawPageLine(context, 434.5f, 128, 434.5f, 360, kDivider, 1);
    DrawTrackedTextFit(context, Translate("SONGS IN THE ALBUM"), "Saira", 458, 136, 15, kAccentCyan, 4, 320);

    // Capping the row count at 2^30 keeps the cast to int from overflowing.
    const int count = static_cast<int>(std::min<std::size_t>(snapshot.albumRows.size(), 1u << 30));
    if (count == 0) {
        // With no album, a dash stands in the list; a linked album without songs says so.
        DrawTrackedText(context, snapshot.albumName.empty() ? "-" : Translate("No songs yet."), "Saira", 458, 168, 15,
                        kFaintText, 0.5f);
        return;
    }
    // ScrollRowWithin turns the stored scroll row into the first row shown. `last` then stops at
    // the end of the list or after kVisibleSongRows rows, whichever comes first.
    const int first = ScrollRowWithin(snapshot.albumScrollRow, snapshot.albumRows.size(), kVisibleSongRows);
    const int last = std::min(count, first + kVisibleSongRows);
    for (int i = first; i < last; ++i) {
        const korvane::AlbumRow& row = snapshot.albumRows[static_cast<std::size_t>(i)];
        // Rows are 26 apart from y 168. A row marked own is drawn in cyan, and its time is
        // right-aligned at x 770.
        const float y = 168 + 26.0f * static_cast<float>(i - first);
        DrawPageText(context, row.title, 458, y, 16, row.own ? kAccentCyan : kLightText, 220);
        DrawTrackedTextRight(context, HoursAndMinutes(row.seconds), "Saira", 770, y, 16, kAmber, 1);
    }
    if (count > kVisibleSongRows) {
        // The 1-based range appears only when the list does not fit. For example, rows 0 to 5 of 9
        // read "1-6 / 9".
        const std::string range =
            std::to_string(first + 1) + "-" + std::to_string(last) + " / " + std::to_string(count);
        DrawTrackedTextRight(context, range, "Saira", 770, 316, 11, kFaintText, 1);
    }

    // The total row sits below a rule at y 334.5. It sums albumSeconds, not the visible rows.
    DrawPageLine(context, 458, 334.5f, 770, 334.5f, {60, 63, 68}, 1);
    DrawTrackedText(context, Translate("TOTAL"), "Saira", 458, 350, 14, kLabelGrey, 3);
    DrawTrackedTextRight(context, HoursAndMinutes(snapshot.albumSeconds) + " h", "Saira", 770, 350, 18, kAmber, 1);
}

}  // namespace

// The heading and the song list are drawn in both states. An empty album name selects the unlinked
// view.
void DrawAlbumPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawTrackedText(context, Translate("ALBUM"), "Saira", 71, 136, 15, kAccentCyan, 4);
    if (snapshot.albumName.empty())
        DrawNoAlbum(context, snapshot);
    else
        DrawLinkedAlbum(context, snapshot);
    DrawSongs(context, snapshot);
}

}  // namespace DISTRHO
