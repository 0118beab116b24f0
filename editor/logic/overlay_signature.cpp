/*
 * Feeds a FrameSignature with what the overlay panel shows, so that an unchanged signature can
 * skip a redraw. SignOverlay adds the panel state every tab shares. It then adds only the contents
 * of the selected tab's page. Values are signed in the form they are drawn in, such as a formatted
 * date, a clock time or hours and minutes. A change that does not alter the drawn text then leaves
 * the signature unchanged.
 */
#include "editor/logic/overlay_signature.h"

#include <algorithm>
#include <cstddef>

#include "core/format.h"
#include "editor/logic/overlay_action.h"
#include "editor/logic/view_text.h"

namespace DISTRHO {

namespace {

// As kept, not as drawn: the language the line is drawn in is signed with
// the whole frame.
void SignStatusLine(FrameSignature& signature, const korvane::StatusLine& line)
{
    // Key and valueKey go in as text and the value as kept. A language change shows up through the
    // frame's language instead.
    signature.AddText(line.key);
    signature.Add(line.value);
    signature.AddText(line.valueKey);
}

void SignSettingsPage(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot)
{
    signature.Add(snapshot.logoName);
    signature.Add(snapshot.manualMode);
    signature.Add(snapshot.budgetNeedsRate);
    signature.Add(snapshot.countdown);
}

void SignWorkLogPage(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot)
{
    const std::size_t count = snapshot.entries.size();
    // The entry count is signed on its own, since it changes the scrollbar even when the visible
    // rows do not.
    signature.Add(count);
    signature.Add(snapshot.scrollRow);
    signature.Add(snapshot.showDeleted);
    signature.Add(snapshot.dateFormat);
    for (int k = 0; k < kVisibleLogRows; ++k) {
        // Only indices inside the log are signed. With 3 entries and scrollRow 1, only entries 1
        // and 2 go in.
        const long index = static_cast<long>(k) + snapshot.scrollRow;
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            continue;
        const korvane::WorkLogEntry& entry = snapshot.entries[static_cast<std::size_t>(index)];
        signature.Add(entry.deleted);
        signature.Add(entry.user);
        signature.Add(entry.note);
        // The date is signed as formatted with the chosen format, so a format change alters the
        // signature.
        signature.Add(korvane::FormatLocalDate(entry.start, snapshot.dateFormat));
        signature.Add(korvane::FormatClockTime(entry.start));
        signature.Add(korvane::FormatClockTime(entry.end));
        SignDuration(signature, entry.end - entry.start);
    }
    // The project total is signed apart from the rows.
    SignDuration(signature, snapshot.projectSeconds);
}

void SignTeamPage(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot)
{
    signature.Add(snapshot.userName);
    signature.Add(snapshot.teamDisplay);
    SignStatusLine(signature, snapshot.teamStatus);
    // Only the first kShownPersons persons are drawn, so only they are signed. Their count is
    // signed first.
    const std::size_t shown = std::min(snapshot.persons.size(), static_cast<std::size_t>(kShownPersons));
    signature.Add(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        signature.Add(snapshot.persons[i].user);
        SignDuration(signature, snapshot.persons[i].seconds);
    }
}

void SignAlbumPage(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot)
{
    signature.Add(snapshot.albumName);
    signature.Add(snapshot.albumFolder);
    SignStatusLine(signature, snapshot.albumStatus);
    signature.Add(snapshot.songTitle);
    signature.Add(snapshot.offeredAlbum);
    // The row count is held to 1 << 30 so that it fits an int.
    const int count = static_cast<int>(std::min<std::size_t>(snapshot.albumRows.size(), 1u << 30));
    // The first row is clamped like the drawn list, so an out-of-range albumScrollRow signs the
    // rows actually shown.
    const int first = ScrollRowWithin(snapshot.albumScrollRow, snapshot.albumRows.size(), kVisibleSongRows);
    const int last = std::min(count, first + kVisibleSongRows);
    signature.Add(count);
    signature.Add(first);
    for (int i = first; i < last; ++i) {
        const korvane::AlbumRow& row = snapshot.albumRows[static_cast<std::size_t>(i)];
        signature.Add(row.title);
        signature.Add(row.own);
        // Durations are signed as hours-and-minutes text, so a running timer changes the signature
        // only when the shown minute does.
        signature.Add(HoursAndMinutes(row.seconds));
    }
    signature.Add(HoursAndMinutes(snapshot.albumSeconds));
}

}  // namespace

void SignOverlay(FrameSignature& signature, const korvane::OverlaySnapshot& snapshot)
{
    // These fields change the panel on every tab: tab, hover, open menus and status message.
    signature.Add(snapshot.tab);
    signature.Add(snapshot.hoverAction);
    signature.Add(snapshot.hoverIndex);
    signature.Add(snapshot.hoverColumn);
    signature.Add(snapshot.exportMenuOpen);
    signature.Add(snapshot.languageListOpen);
    signature.AddText(snapshot.statusMessage);
    switch (snapshot.tab) {
    case 0:
        SignSettingsPage(signature, snapshot);
        break;
    case 1:
        SignWorkLogPage(signature, snapshot);
        break;
    case 2:
        SignTeamPage(signature, snapshot);
        break;
    // Tab 3 and any other tab number sign the album page.
    default:
        SignAlbumPage(signature, snapshot);
        break;
    }
}

}  // namespace DISTRHO
