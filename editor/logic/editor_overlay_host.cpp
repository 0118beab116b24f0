/*
 * Forwards the overlay panel's edits and button presses to the timer core and to the album,
 * language and desktop helpers. Switching tabs and closing the overlay also clear the core's
 * status line before the layout pass runs.
 */
#include "editor/logic/editor_overlay_host.h"

#include "core/album/album_link.h"
#include "core/file_helpers.h"
#include "i18n/language.h"

namespace DISTRHO {

void EditorOverlayHost::FillSnapshot(korvane::OverlaySnapshot& snapshot)
{
    core.TakeOverlaySnapshot(snapshot);
}

void EditorOverlayHost::SelectTab(int selected)
{
    tab = selected;
    // Cleared so that a message from the tab just left does not stay on the new one.
    core.ClearStatus();
    UpdateLayout();
}

void EditorOverlayHost::CloseOverlay()
{
    overlayOpen = false;
    // Closing also folds the language list, so reopening the overlay never shows the list already
    // open.
    languageListOpen = false;
    core.ClearStatus();
    UpdateLayout();
}

void EditorOverlayHost::EntryTextEdited(const korvane::WorkLogEntry& row, int column, const std::string& text)
{
    core.SetEntryText(row, column, text);
}

void EditorOverlayHost::EntryButtonPressed(const korvane::WorkLogEntry& entry)
{
    core.EntryRowAction(entry);
}

void EditorOverlayHost::AddEntryPressed()
{
    core.AddEntry();
}

void EditorOverlayHost::UserNameEdited(const std::string& text)
{
    core.SetUserName(text);
}

void EditorOverlayHost::UnlinkTeamPressed()
{
    core.UnlinkTeam();
}

void EditorOverlayHost::AddToAlbumPressed()
{
    core.AddToAlbum();
}

void EditorOverlayHost::OpenAlbumPressed()
{
    const std::string path = korvane::GetAlbumPath(core);
    // An empty album path opens nothing.
    if (!path.empty())
        OpenWithDesktop(path);
}

void EditorOverlayHost::UnlinkAlbumPressed()
{
    korvane::UnlinkAlbum(core);
}

void EditorOverlayHost::SongTitleEdited(const std::string& text)
{
    korvane::SetSongTitle(core, text);
}

void EditorOverlayHost::RemoveLogoPressed()
{
    core.ClearLogo();
}

// The choice holds for every window at once; a file that cannot be written
// only means the next session starts with the system language again.
void EditorOverlayHost::SetLanguage(int choice)
{
    korvane::SaveLanguage(static_cast<unsigned>(choice), korvane::LanguageFilePath());
    // Only a repaint follows; the layout pass is not run again.
    Repaint();
}

void EditorOverlayHost::SetLanguageListOpen(bool open)
{
    languageListOpen = open;
    UpdateLayout();
}

void EditorOverlayHost::OpenWithDesktop(const std::string& path)
{
    korvane::OpenWithDesktop(path.c_str());
}

}  // namespace DISTRHO
