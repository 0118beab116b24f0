#pragma once

#include <string>

#include "core/report_data.h"
#include "core/timer_core.h"
#include "editor/logic/file_request.h"
#include "editor/overlay_host.h"

namespace DISTRHO {

// What the next answer of the file browser is for.
enum class PendingFileAction {
    Nothing,
    CreateTeamFile,
    JoinTeamFile,
    Logo,
    Export,
    NewAlbum,
    ChooseAlbum,
    AlbumCsv,
};

// The editor's side of the overlay panel: the overlay state its layout reads,
// the OverlayHost operations on the core, the export and copy of the work log,
// the file requests and their answers. What needs the window (layout,
// repaint, the file browser, the clipboard) is left to the editor window.
class EditorOverlayHost : public korvane::OverlayHost {
public:
    explicit EditorOverlayHost(korvane::TimerCore& timerCore) : core(timerCore) {}

    void FillSnapshot(korvane::OverlaySnapshot& snapshot) override;
    void SelectTab(int selected) override;
    void CloseOverlay() override;
    void EntryTextEdited(const korvane::WorkLogEntry& row, int column, const std::string& text) override;
    void EntryButtonPressed(const korvane::WorkLogEntry& entry) override;
    void AddEntryPressed() override;
    void UserNameEdited(const std::string& text) override;
    void CreateTeamPressed() override;
    void JoinTeamPressed() override;
    void UnlinkTeamPressed() override;
    void NewAlbumPressed() override;
    void ChooseAlbumPressed() override;
    void AddToAlbumPressed() override;
    void OpenAlbumPressed() override;
    void AlbumCsvPressed() override;
    void UnlinkAlbumPressed() override;
    void SongTitleEdited(const std::string& text) override;
    void ChooseLogoPressed() override;
    void RemoveLogoPressed() override;
    void ExportOrCopy(int format, bool copy) override;
    void SetLanguage(int choice) override;
    void SetLanguageListOpen(bool open) override;

    // The file browser's answer: the chosen path, or null or empty when the
    // user cancelled. Serves the request made last, once.
    void FileSelected(const char* path);
    // The file chooser's answer, whichever way the dialog ended; it serves
    // only a request the chooser took.
    void FileChooserAnswered(const FileAnswer& answer);
    // The framework's dialog's answer; it serves only a request that dialog
    // took, not one asked of the chooser since.
    void FallbackFileSelected(const char* path);

    virtual void UpdateLayout() = 0;
    virtual void Repaint() = 0;

    korvane::TimerCore& core;
    bool overlayOpen = false;
    bool languageListOpen = false;
    int tab = 0;
    PendingFileAction pendingFileAction = PendingFileAction::Nothing;
    // Whether the framework's dialog, not the chooser, took the pending
    // request.
    bool pendingOnFallback = false;
    // The dialog asked for last, kept for the fallback dialog.
    FileRequest pendingRequest;
    int exportFormat = 0;
    korvane::ReportData pendingReport;

protected:
    // Asks the desktop's file chooser; false when none can be reached.
    virtual bool OpenFileBrowser(const FileRequest& request) = 0;
    // The framework's own dialog, which can only open files; false when it
    // cannot show one.
    virtual bool OpenFallbackBrowser(const FileRequest& request) = 0;
    // Puts the text on the clipboard as "text/plain"; false when that fails.
    virtual bool CopyToClipboard(const std::string& text) = 0;
    // Hands a path to the desktop's opener.
    virtual void OpenWithDesktop(const std::string& path);
    // The export file's bytes from the format's writer; a writer that cannot
    // make them (the ZIP writer's limits, no memory) throws.
    virtual std::string ExportBytes(int format, const korvane::ReportData& report) const;

private:
    void RequestFile(PendingFileAction action, FileRequest request);
    void NoFileChooser();
    // Ends the pending request with the message its action gives for a file
    // it cannot use.
    void FileRequestFailed();
    void StartExportOrCopy(int format, bool copy);
    void ActOnFile(PendingFileAction action, const std::string& path);
    // Asks again when the extension appended to the chosen path names a file
    // that exists: the chooser asked before replacing only the name it gave.
    bool AskBeforeReplacing(PendingFileAction action, const std::string& chosen, const std::string& target);
};

}  // namespace DISTRHO
