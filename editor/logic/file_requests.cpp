/*
 * Builds the requests for the overlay's file dialogs and sends each to the desktop's file chooser,
 * falling back to the framework's dialog for open requests. It then acts on the chosen path. One
 * request is pending at a time, held in pendingFileAction, pendingOnFallback and pendingRequest,
 * and a new request replaces the old one. pendingOnFallback routes the answers: the chooser's
 * answers are dropped while the fallback holds the request, and the fallback's answers are dropped
 * while it does not.
 */
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/album/album_link.h"
#include "core/file_helpers.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/export_files.h"
#include "i18n/translate.h"

namespace DISTRHO {

namespace {

std::string FolderOf(const std::string& path)
{
    // "/a/b/x.csv" gives "/a/b"; a bare name or a file in the root gives empty, which leaves the
    // start folder to the chooser.
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos || separator == 0 ? std::string() : path.substr(0, separator);
}

}  // namespace

// Upper-case patterns beside the lower-case ones: the chooser's globs are
// case-sensitive, and cameras and old tools write "LOGO.JPG".
FileRequest FileDialog(bool save, const char* titleKey, std::string proposedName, std::string folder,
                       std::initializer_list<const char*> extensions)
{
    FileRequest request;
    request.save = save;
    request.title = korvane::Translate(titleKey);
    request.proposedName = std::move(proposedName);
    request.folder = std::move(folder);
    for (const char* extension : extensions) {
        const std::string lower = std::string("*.") + extension;
        std::string upper = lower;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // For {"png", "jpg"} the name reads "*.png, *.jpg" and the patterns are *.png, *.PNG,
        // *.jpg and *.JPG.
        request.filterName += (request.filterName.empty() ? "" : ", ") + lower;
        request.filterPatterns.push_back(lower);
        request.filterPatterns.push_back(upper);
    }
    return request;
}

namespace {

// What the user sees when the chosen file cannot be used or acting on it
// fails: the message the action's own failure gives.
const char* FailureMessage(PendingFileAction action)
{
    switch (action) {
    case PendingFileAction::Export:
    case PendingFileAction::AlbumCsv:
        return "EXPORT FAILED";
    case PendingFileAction::CreateTeamFile:
    case PendingFileAction::NewAlbum:
        return "COULD NOT CREATE THE FILE";
    case PendingFileAction::JoinTeamFile:
        return "THIS IS NOT A KORVANE TEAM FILE";
    case PendingFileAction::ChooseAlbum:
        return "ALBUM NOT FOUND";
    case PendingFileAction::Logo:
        return "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)";
    case PendingFileAction::Nothing:
        break;
    }
    // Nothing maps to null, and callers then show no message.
    return nullptr;
}

}  // namespace

void EditorOverlayHost::RequestFile(PendingFileAction action, FileRequest request)
{
    pendingFileAction = action;
    // A new request always starts on the chooser, so the chooser's answers count again even if the
    // last request went to the fallback.
    pendingOnFallback = false;
    pendingRequest = std::move(request);
    if (!OpenFileBrowser(pendingRequest))
        NoFileChooser();
}

void EditorOverlayHost::NoFileChooser()
{
    // The framework's own dialog can open a file but not save one.
    if (!pendingRequest.save) {
        // When the fallback cannot show a dialog either, the request is dropped with no message
        // and no layout pass.
        pendingOnFallback = OpenFallbackBrowser(pendingRequest);
        if (!pendingOnFallback)
            pendingFileAction = PendingFileAction::Nothing;
        return;
    }
    FileRequestFailed();
}

void EditorOverlayHost::FileRequestFailed()
{
    const PendingFileAction action = pendingFileAction;
    pendingFileAction = PendingFileAction::Nothing;
    if (const char* message = FailureMessage(action))
        core.ShowStatus(message);
    UpdateLayout();
}

void EditorOverlayHost::FileChooserAnswered(const FileAnswer& answer)
{
    // The fallback took the request, so a chooser answer arriving now cannot be for it.
    if (pendingOnFallback)
        return;
    switch (answer.kind) {
    case FileAnswerKind::Chosen:
        FileSelected(answer.path.c_str());
        break;
    case FileAnswerKind::Cancelled:
        // A cancel goes through FileSelected as null, which clears the pending request and shows
        // nothing.
        FileSelected(nullptr);
        break;
    case FileAnswerKind::Refused:
        FileRequestFailed();
        break;
    case FileAnswerKind::NoDialog:
        // A chooser that reports no dialog is handled like one that could not be reached at all.
        NoFileChooser();
        break;
    }
}

void EditorOverlayHost::FallbackFileSelected(const char* path)
{
    // A dialog left open while the chooser took a later request: picking a
    // file in it must not act for that request.
    if (!pendingOnFallback) {
        UpdateLayout();
        return;
    }
    FileSelected(path);
}

void EditorOverlayHost::CreateTeamPressed()
{
    RequestFile(PendingFileAction::CreateTeamFile, FileDialog(true, "Create team file", korvane::TeamFileName(core),
                                                          FolderOf(core.TeamFilePath()), {"korvane"}));
}

void EditorOverlayHost::JoinTeamPressed()
{
    RequestFile(PendingFileAction::JoinTeamFile,
                FileDialog(false, "Join a team file (.korvane)", {}, FolderOf(core.TeamFilePath()), {"korvane"}));
}

void EditorOverlayHost::NewAlbumPressed()
{
    RequestFile(PendingFileAction::NewAlbum, FileDialog(true, "New album (Excel table)", korvane::AlbumFileName(core),
                                                    FolderOf(korvane::GetAlbumPath(core)), {"xlsx"}));
}

void EditorOverlayHost::ChooseAlbumPressed()
{
    RequestFile(PendingFileAction::ChooseAlbum,
                FileDialog(false, "Choose an album (.xlsx)", {}, FolderOf(korvane::GetAlbumPath(core)), {"xlsx"}));
}

void EditorOverlayHost::AlbumCsvPressed()
{
    const std::string albumPath = korvane::GetAlbumPath(core);
    // Without a linked album there is nothing to save, and no dialog opens.
    if (albumPath.empty())
        return;
    RequestFile(PendingFileAction::AlbumCsv, FileDialog(true, "Save the album as CSV", korvane::AlbumCsvFileName(core),
                                                    FolderOf(albumPath), {"csv"}));
}

void EditorOverlayHost::ChooseLogoPressed()
{
    // The logo dialog gives no folder and no proposed name, so both are left to the chooser.
    RequestFile(PendingFileAction::Logo,
                FileDialog(false, "Logo for the PDF report (PNG or JPG)", {}, {}, {"png", "jpg", "jpeg"}));
}

void EditorOverlayHost::FileSelected(const char* path)
{
    const PendingFileAction action = pendingFileAction;
    // Cleared before acting, because ActOnFile may ask again through RequestFile and that new
    // pending request must survive.
    pendingFileAction = PendingFileAction::Nothing;
    pendingOnFallback = false;
    // A cancel returns before the layout pass as well.
    if (path == nullptr || path[0] == '\0')
        return;
    // Every answer of a file dialog ends here, inside a callback of the
    // framework: no exception may leave it.
    try {
        ActOnFile(action, path);
    } catch (...) {
        if (const char* message = FailureMessage(action))
            core.ShowStatus(message);
    }
    UpdateLayout();
}

void EditorOverlayHost::ActOnFile(PendingFileAction action, const std::string& chosen)
{
    switch (action) {
    case PendingFileAction::CreateTeamFile:
        core.CreateTeamFile(chosen);
        break;
    case PendingFileAction::JoinTeamFile:
        core.JoinTeamFile(chosen);
        break;
    case PendingFileAction::Logo:
        core.SetLogoFile(chosen);
        break;
    case PendingFileAction::NewAlbum:
        core.LinkAlbumFile(chosen, true);
        break;
    case PendingFileAction::ChooseAlbum:
        core.LinkAlbumFile(chosen, false);
        break;
    case PendingFileAction::Export: {
        const std::string target = WithExtension(chosen, ExportExtension(exportFormat));
        // Choosing "/m/log" while "/m/log.pdf" exists asks again; an answer of "/m/log.pdf" then
        // equals its target and is written.
        if (!AskBeforeReplacing(action, chosen, target))
            core.ShowStatus(WriteExportFile(target, ExportBytes(exportFormat, pendingReport)));
        break;
    }
    case PendingFileAction::AlbumCsv: {
        const std::string target = WithExtension(chosen, "csv");
        if (AskBeforeReplacing(action, chosen, target))
            break;
        const std::string text = core.AlbumCsvText();
        // An empty CSV text counts as a failed export and writes no file.
        core.ShowStatus(text.empty() ? "EXPORT FAILED" : WriteExportFile(target, text));
        break;
    }
    case PendingFileAction::Nothing:
        break;
    }
}

bool EditorOverlayHost::AskBeforeReplacing(PendingFileAction action, const std::string& chosen,
                                           const std::string& target)
{
    std::error_code error;
    // symlink_status makes a link at the target count as existing even when what it points to is
    // gone; a chosen path that already ends in the extension never asks again.
    if (target == chosen || !std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return false;
    // Offered as the file itself, so that the chooser's own question about
    // replacing it comes; a cancel then writes nothing.
    FileRequest again = pendingRequest;
    again.existingFile = target;
    // The file's own folder, not the one the first dialog started in.
    again.folder.clear();
    // The same action is pending again and exportFormat and pendingReport are untouched, so the
    // second answer writes the same bytes.
    RequestFile(action, std::move(again));
    return true;
}

}  // namespace DISTRHO
