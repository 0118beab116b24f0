#pragma once

#include <string>

#include "core/overlay_snapshot.h"
#include "core/work_log.h"

namespace korvane {

// The interface through which the overlay panel reaches the editor: it asks
// for the model it draws and hands over every press that touches the model,
// a file or the editor's layout. The editor implements it; none of the
// operations answers anything the panel uses.
class OverlayHost {
public:
    virtual ~OverlayHost() = default;

    // Fills the model fields of the record; its panel fields stay as given.
    virtual void FillSnapshot(OverlaySnapshot& snapshot) = 0;
    virtual void SelectTab(int tab) = 0;
    virtual void CloseOverlay() = 0;
    // Column 0 DATE to 5 COMMENT of the row, as the page showed it.
    virtual void EntryTextEdited(const WorkLogEntry& row, int column, const std::string& text) = 0;
    virtual void EntryButtonPressed(const WorkLogEntry& entry) = 0;
    virtual void AddEntryPressed() = 0;
    virtual void UserNameEdited(const std::string& text) = 0;
    virtual void CreateTeamPressed() = 0;
    virtual void JoinTeamPressed() = 0;
    virtual void UnlinkTeamPressed() = 0;
    virtual void NewAlbumPressed() = 0;
    virtual void ChooseAlbumPressed() = 0;
    virtual void AddToAlbumPressed() = 0;
    virtual void OpenAlbumPressed() = 0;
    virtual void AlbumCsvPressed() = 0;
    virtual void UnlinkAlbumPressed() = 0;
    virtual void SongTitleEdited(const std::string& text) = 0;
    virtual void ChooseLogoPressed() = 0;
    virtual void RemoveLogoPressed() = 0;
    // Format 0 PDF, 1 CSV, 2 Excel, 3 Numbers; a copy goes to the clipboard,
    // an export asks for a file first.
    virtual void ExportOrCopy(int format, bool copy) = 0;
    // 0 follows the system, 1 to 5 English, German, Spanish, French, Italian.
    virtual void SetLanguage(int choice) = 0;
    virtual void SetLanguageListOpen(bool open) = 0;
};

}  // namespace korvane
