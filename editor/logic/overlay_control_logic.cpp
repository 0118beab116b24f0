/*
 * Drives the overlay panel as one control. Panel-only state lives in uiState. Each frame is built
 * by copying that state into frame and letting the host fill the model fields. KeepFrame stores a
 * copy in lastSnapshot, which hit tests and presses read. Presses become host calls, tab or menu
 * changes, or an inline text field, and scrolls move the log or song rows. FrameDigest hashes the
 * model revision, the hover flag and the panel fields as a key, and refills and signs the frame
 * only when that key changes.
 */
#include "editor/logic/overlay_control_logic.h"

#include <algorithm>

#include "core/format.h"
#include "editor/logic/overlay_hit_test.h"
#include "editor/logic/overlay_signature.h"
#include "editor/logic/tab_layout.h"

namespace DISTRHO {

namespace {

// Left edges of the WORK LOG columns in design units, indexed by LogColumn. An edit field opens 4
// units left of its column's edge.
constexpr float kLogColumnX[6] = {62, 168, 274, 338, 462, 480};

// Calls `visit` with each field of the record that only the panel writes.
// The copy into a fresh record and the digest's key both walk this one list:
// a field the key left out would keep showing a stale frame.
template <typename Visit>
void ForEachPanelField(Visit visit)
{
    using Snapshot = korvane::OverlaySnapshot;
    // A new panel field added here is both copied and keyed; a field left out would neither carry
    // over nor trigger a repaint.
    visit(&Snapshot::tab);
    visit(&Snapshot::scrollRow);
    visit(&Snapshot::showDeleted);
    visit(&Snapshot::albumScrollRow);
    visit(&Snapshot::exportMenuOpen);
    visit(&Snapshot::hoverAction);
    visit(&Snapshot::hoverIndex);
    visit(&Snapshot::hoverColumn);
    visit(&Snapshot::languageListOpen);
}

void CopyPanelState(const korvane::OverlaySnapshot& from, korvane::OverlaySnapshot& to)
{
    ForEachPanelField([&](auto field) { to.*field = from.*field; });
}

}  // namespace

OverlayControlLogic::OverlayControlLogic(korvane::OverlayHost& overlayHost, Rect r) : Control(r), host(overlayHost) {}

const korvane::OverlaySnapshot& OverlayControlLogic::RefreshFrame()
{
    // The fill replaces every model field, so this is the panel's state in a
    // fresh record.
    CopyPanelState(uiState, frame);
    host.FillSnapshot(frame);

    // The clamp uses the fresh entry count and is written back, so the next scroll starts from a
    // valid row. Example: 10 entries, 7 visible, row 5 becomes 3.
    uiState.scrollRow = ScrollRowWithin(uiState.scrollRow, frame.entries.size(), kVisibleLogRows);
    frame.scrollRow = uiState.scrollRow;

    // uiState keeps the last hover after the pointer leaves, so the frame drops it here.
    if (!hovered) {
        frame.hoverAction = kActionNone;
        frame.hoverIndex = -1;
        frame.hoverColumn = -1;
    }
    return frame;
}

// Only the hit test reads the kept record, and never its hover fields.
const korvane::OverlaySnapshot& OverlayControlLogic::KeepFrame()
{
    // This is a copy, so the RefreshFrame calls that FrameDigest makes never change what the hit
    // test reads.
    lastSnapshot = frame;
    return frame;
}

const korvane::OverlaySnapshot& OverlayControlLogic::PrepareFrame()
{
    RefreshFrame();
    return KeepFrame();
}

std::uint64_t OverlayControlLogic::FrameDigest(std::uint64_t modelRevision)
{
    FrameSignature key;
    key.Add(modelRevision);
    key.Add(hovered);
    ForEachPanelField([&](auto field) { key.Add(uiState.*field); });
    // With an unchanged key, the cached digest returns without asking the host for a fill.
    if (digestTaken && key.Value() == digestKey)
        return digest;
    FrameSignature signature;
    // This refills frame but not lastSnapshot, which only KeepFrame updates.
    SignOverlay(signature, RefreshFrame());
    digestKey = key.Value();
    digest = signature.Value();
    digestTaken = true;
    return digest;
}

OverlayAction OverlayControlLogic::HitTest(float x, float y) const
{
    return OverlayHitTest(lastSnapshot, uiState, SharedTabLayout(), x, y);
}

void OverlayControlLogic::FollowEditorLanguageList(bool editorListOpen)
{
    // This only closes the list; opening it follows a press on the panel itself.
    if (!editorListOpen)
        uiState.languageListOpen = false;
}

void OverlayControlLogic::Hover(float x, float y)
{
    const OverlayAction action = HitTest(x, y);
    uiState.hoverAction = action.code;
    uiState.hoverIndex = action.index;
    uiState.hoverColumn = action.column;
}

int OverlayControlLogic::CursorKind() const
{
    // Log cells show a text caret, other actions a hand, and empty space an arrow.
    if (uiState.hoverAction == kActionLogCell)
        return kCursorCaret;
    return uiState.hoverAction != kActionNone ? kCursorHand : kCursorArrow;
}

void OverlayControlLogic::Down(float x, float y, bool)
{
    const OverlayAction action = HitTest(x, y);

    // An open list or menu takes the press whatever lies under it, and closes.
    if (uiState.languageListOpen) {
        // The list closes before SetLanguage, so a press on a row both chooses and closes.
        uiState.languageListOpen = false;
        if (action.code == kActionLanguageRow)
            host.SetLanguage(action.index);
        host.SetLanguageListOpen(false);
        return;
    }
    if (uiState.exportMenuOpen) {
        uiState.exportMenuOpen = false;
        // A press anywhere else closes the menu without an action.
        if (action.code == kActionExportRow)
            host.ExportOrCopy(action.index, false);
        else if (action.code == kActionCopyIcon)
            host.ExportOrCopy(action.index, true);
        return;
    }

    switch (action.code) {
    case kActionTab:
        uiState.tab = action.index;
        host.SelectTab(action.index);
        break;
    case kActionClose:
        host.CloseOverlay();
        break;
    case kActionLogCell:
        PressLogCell(action.index, action.column);
        break;
    case kActionRowButton:
        // The index is checked against the kept frame's entries, the rows the user saw.
        if (action.index >= 0 && static_cast<std::size_t>(action.index) < lastSnapshot.entries.size())
            host.EntryButtonPressed(lastSnapshot.entries[static_cast<std::size_t>(action.index)]);
        break;
    case kActionAddEntry:
        host.AddEntryPressed();
        // After an entry is added, the log scrolls back to its first row.
        uiState.scrollRow = 0;
        break;
    case kActionShowDeleted:
        uiState.showDeleted = !uiState.showDeleted;
        break;
    case kActionExportMenu:
        uiState.exportMenuOpen = true;
        break;
    case kActionNameBox:
        // The rectangle is x, y, width, height in design units, and 16 is the font size.
        OpenTextField({204, 153, 192, 24}, lastSnapshot.userName, 16,
                      [this](const std::string& text) { host.UserNameEdited(text); });
        break;
    case kActionSongTitle:
        OpenTextField({75, 235, 322, 24}, lastSnapshot.songTitle, 16,
                      [this](const std::string& text) { host.SongTitleEdited(text); });
        break;
    case kActionLanguageBox:
        uiState.languageListOpen = true;
        host.SetLanguageListOpen(true);
        break;
    case kActionCreateTeam:
        host.CreateTeamPressed();
        break;
    case kActionJoinTeam:
        host.JoinTeamPressed();
        break;
    case kActionUnlinkTeam:
        host.UnlinkTeamPressed();
        break;
    case kActionChooseLogo:
        host.ChooseLogoPressed();
        break;
    case kActionRemoveLogo:
        host.RemoveLogoPressed();
        break;
    case kActionNewAlbum:
        host.NewAlbumPressed();
        break;
    case kActionChooseAlbum:
        host.ChooseAlbumPressed();
        break;
    case kActionAddToAlbum:
        host.AddToAlbumPressed();
        break;
    case kActionOpenAlbum:
        host.OpenAlbumPressed();
        break;
    case kActionAlbumCsv:
        host.AlbumCsvPressed();
        break;
    case kActionUnlinkAlbum:
        host.UnlinkAlbumPressed();
        break;
    default:
        break;
    }
}

// Opens the text field on an editable cell: PERSON, START, END or COMMENT.
void OverlayControlLogic::PressLogCell(int index, int column)
{
    if (index < 0 || static_cast<std::size_t>(index) >= lastSnapshot.entries.size())
        return;
    const korvane::WorkLogEntry& entry = lastSnapshot.entries[static_cast<std::size_t>(index)];
    // Column is 0 to 5 as kLogColumnX expects; the switch below leaves out the columns that cannot
    // be edited.
    const float x = kLogColumnX[column] - 4;
    std::string text;
    float right = 0;
    switch (column) {
    case kColumnPerson:
        text = entry.user;
        // PERSON and COMMENT fields end at fixed right edges, while START and END fields are 62
        // units wide.
        right = 266;
        break;
    case kColumnStart:
        text = korvane::FormatClockTime(entry.start);
        right = x + 62;
        break;
    case kColumnEnd:
        text = korvane::FormatClockTime(entry.end);
        right = x + 62;
        break;
    case kColumnComment:
        text = entry.note;
        right = 742;
        break;
    default:
        return;
    }
    // The entry is copied, so the commit refers to the row as it was pressed even if later frames
    // change lastSnapshot.
    editingEntry = entry;
    // Rows are 26 units apart from 146 down. Example: index 5 with scrollRow 3 gives 2 * 26 + 146
    // = 198, and the field at 200.
    const float y = static_cast<float>(index - uiState.scrollRow) * 26 + 146;
    OpenTextField({x, y + 2, right - x, 22}, text, 17, [this, column](const std::string& edited) {
        if (!editingEntry.id.empty())
            host.EntryTextEdited(editingEntry, column, edited);
    });
}

void OverlayControlLogic::Scroll(float, float, float dy, bool)
{
    // A positive dy moves one row up, and any other value one row down.
    const int step = dy > 0 ? -1 : 1;
    if (uiState.tab == 1) {
        // Within the rows drawn last, at once: the hit test reads this row,
        // and a row past the end would stay until a frame clamped it.
        if (!uiState.exportMenuOpen)
            uiState.scrollRow =
                ScrollRowWithin(uiState.scrollRow + step, lastSnapshot.entries.size(), kVisibleLogRows);
    } else if (uiState.tab == 3) {
        // Song rows scroll even while the export menu is open, clamped to the rows drawn last.
        uiState.albumScrollRow =
            ScrollRowWithin(uiState.albumScrollRow + step, lastSnapshot.albumRows.size(), kVisibleSongRows);
    }
}

}  // namespace DISTRHO
