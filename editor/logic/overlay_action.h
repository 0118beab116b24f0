#pragma once

#include <algorithm>
#include <cstddef>

namespace DISTRHO {

// What a point of the overlay panel is: the element's code, the item index
// that goes with it (tab, entry row, export format, language choice) and the
// WORK LOG column, -1 where they do not apply.
struct OverlayAction {
    int code = 0;
    int index = -1;
    int column = -1;
};

enum OverlayActionCode : int {
    kActionNone = 0,
    kActionTab = 1,
    kActionClose = 2,
    kActionLogCell = 3,
    kActionRowButton = 4,
    kActionAddEntry = 5,
    kActionShowDeleted = 6,
    kActionExportMenu = 7,
    kActionExportRow = 8,
    kActionCopyIcon = 9,
    kActionNameBox = 10,
    kActionCreateTeam = 11,
    kActionJoinTeam = 12,
    kActionUnlinkTeam = 13,
    kActionChooseLogo = 14,
    kActionRemoveLogo = 15,
    kActionLanguageBox = 17,
    kActionLanguageRow = 18,
    kActionNewAlbum = 20,
    kActionChooseAlbum = 21,
    kActionAddToAlbum = 22,
    kActionOpenAlbum = 23,
    kActionAlbumCsv = 24,
    kActionUnlinkAlbum = 25,
    kActionSongTitle = 26,
};

// WORK LOG columns.
enum LogColumn : int {
    kColumnDate = 0,
    kColumnPerson = 1,
    kColumnStart = 2,
    kColumnEnd = 3,
    kColumnDuration = 4,
    kColumnComment = 5,
};

// Rows of the WORK LOG page, songs of the ALBUM page and persons of the
// TEAM page shown at once.
constexpr int kVisibleLogRows = 7;
constexpr int kVisibleSongRows = 6;
constexpr int kShownPersons = 7;

// `row` as the first shown row of a list of `rows` with `visibleRows` on the
// page: the last rows fill the page, never less.
inline int ScrollRowWithin(int row, std::size_t rows, int visibleRows)
{
    const int count = static_cast<int>(std::min<std::size_t>(rows, 1u << 30));
    return std::max(std::min(row, count - visibleRows), 0);
}

}  // namespace DISTRHO
