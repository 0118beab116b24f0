#include "core/album_link.h"
#include "core/file_helpers.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/export_files.h"
#include "i18n/translate.h"

namespace DISTRHO {

void EditorOverlayHost::RequestFile(PendingFileAction action, bool save, const char* titleKey,
                                    const std::string& proposedName)
{
    pendingFileAction = action;
    if (OpenFileBrowser({save, korvane::Translate(titleKey), proposedName}))
        return;
    // No dialog will answer: nothing stays pending, and an export says it
    // failed instead of doing nothing.
    pendingFileAction = PendingFileAction::Nothing;
    if (action == PendingFileAction::Export || action == PendingFileAction::AlbumCsv)
        core.ShowStatus("EXPORT FAILED");
}

void EditorOverlayHost::CreateTeamPressed()
{
    RequestFile(PendingFileAction::CreateTeamFile, true, "Create team file", korvane::TeamFileName(core));
}

void EditorOverlayHost::JoinTeamPressed()
{
    RequestFile(PendingFileAction::JoinTeamFile, false, "Join a team file (.korvane)", {});
}

void EditorOverlayHost::NewAlbumPressed()
{
    RequestFile(PendingFileAction::NewAlbum, true, "New album (Excel table)", korvane::AlbumFileName(core));
}

void EditorOverlayHost::ChooseAlbumPressed()
{
    RequestFile(PendingFileAction::ChooseAlbum, false, "Choose an album (.xlsx)", {});
}

void EditorOverlayHost::AlbumCsvPressed()
{
    if (korvane::GetAlbumPath(core).empty())
        return;
    RequestFile(PendingFileAction::AlbumCsv, true, "Save the album as CSV", korvane::AlbumCsvFileName(core));
}

void EditorOverlayHost::ChooseLogoPressed()
{
    RequestFile(PendingFileAction::Logo, false, "Logo for the PDF report (PNG or JPG)", {});
}

namespace {

// What the user is told when acting on a chosen file fails unexpectedly: the
// message the action gives for a file it cannot use.
const char* FailureStatus(PendingFileAction action)
{
    switch (action) {
    case PendingFileAction::CreateTeamFile:
    case PendingFileAction::NewAlbum:
        return "COULD NOT CREATE THE FILE";
    case PendingFileAction::JoinTeamFile:
        return "THIS IS NOT A KORVANE TEAM FILE";
    case PendingFileAction::Logo:
        return "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)";
    case PendingFileAction::ChooseAlbum:
        return "ALBUM NOT FOUND";
    case PendingFileAction::Export:
    case PendingFileAction::AlbumCsv:
        return "EXPORT FAILED";
    case PendingFileAction::Nothing:
        break;
    }
    return nullptr;
}

}  // namespace

void EditorOverlayHost::FileSelected(const char* path)
{
    const PendingFileAction action = pendingFileAction;
    pendingFileAction = PendingFileAction::Nothing;
    if (path == nullptr || path[0] == '\0')
        return;
    // Every answer of a file dialog ends here, inside a callback of the
    // framework: no exception may leave it.
    try {
        ActOnFile(action, path);
    } catch (...) {
        if (const char* status = FailureStatus(action))
            core.ShowStatus(status);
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
        const char* extension = ExportExtension(exportFormat);
        core.ShowStatus(WriteExportFile(WithExtension(chosen, extension), ExportBytes(exportFormat, pendingReport)));
        break;
    }
    case PendingFileAction::AlbumCsv: {
        const std::string text = core.AlbumCsvText();
        core.ShowStatus(text.empty() ? "EXPORT FAILED" : WriteExportFile(WithExtension(chosen, "csv"), text));
        break;
    }
    case PendingFileAction::Nothing:
        break;
    }
}

}  // namespace DISTRHO
