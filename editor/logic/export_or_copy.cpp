/*
 * Turns a press in the export menu into one of two things: clipboard text, copied at once, or a
 * save dialog whose answer later writes the file.
 */
#include "core/file_helpers.h"
#include "core/timer_core.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/export_files.h"

namespace DISTRHO {

void EditorOverlayHost::ExportOrCopy(int format, bool copy)
{
    // Called from the framework's mouse handling: a failure becomes the
    // action's failure message, never an exception in the host.
    try {
        StartExportOrCopy(format, copy);
    } catch (...) {
        // Only the export path sets a pending action, so a failed copy leaves any earlier request
        // in place.
        if (!copy)
            pendingFileAction = PendingFileAction::Nothing;
        core.ShowStatus(copy ? "COPY FAILED" : "EXPORT FAILED");
    }
}

std::string EditorOverlayHost::ExportBytes(int format, const korvane::ReportData& report) const
{
    return WriteExportBytes(format, report);
}

void EditorOverlayHost::StartExportOrCopy(int format, bool copy)
{
    korvane::ReportData report;
    // Without report data nothing is copied and no dialog is asked for.
    if (!core.FillReportData(report))
        return;

    if (copy) {
        const bool copied = CopyToClipboard(WriteCopyText(format, report));
        if (!copied)
            core.ShowStatus("COPY FAILED");
        else if (format == 0)
            core.ShowStatus("REPORT COPIED - PASTE IT INTO AN E-MAIL");
        else
            core.ShowStatus("TABLE COPIED - PASTE IT INTO EXCEL OR NUMBERS");
        return;
    }

    // Stored before the dialog is asked for, so the answer, whenever it comes, writes this format
    // and the log as it was at the press.
    exportFormat = format;
    pendingReport = std::move(report);
    const char* extension = ExportExtension(format);
    RequestFile(PendingFileAction::Export,
                FileDialog(true, "Export the work log", korvane::ExportFileName(core, extension), {}, {extension}));
}

}  // namespace DISTRHO
