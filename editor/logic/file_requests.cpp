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

void EditorOverlayHost::FileSelected(const char* path)
{
    const PendingFileAction action = pendingFileAction;
    pendingFileAction = PendingFileAction::Nothing;
    if (path == nullptr || path[0] == '\0')
        return;

    const std::string chosen(path);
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
        core.ShowStatus(
            WriteExportFile(WithExtension(chosen, extension), WriteExportBytes(exportFormat, pendingReport)));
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
    UpdateLayout();
}

}  // namespace DISTRHO
