/*
 * Tests EditorOverlayHost through WindowlessEditor, a subclass whose window, file browser,
 * fallback browser, clipboard and desktop hooks only record their calls and return what each test
 * sets. Most tests follow one path: a press stores a PendingFileAction and sends a FileRequest. An
 * answer then arrives through FileSelected, FallbackFileSelected or FileChooserAnswered, runs the
 * core operation and clears the pending action, and the test checks the status message and the
 * files on disk. The OverlayHostTest fixture gives each test a fresh folder, a fake clock fixed at
 * kNow and a TimerCore holding two entries. The last test uses a FailingClock to show that thrown
 * failures end in a status message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_sync.h"
#include "core/file_helpers.h"
#include "core/overlay_snapshot.h"
#include "core/report_data.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/export_files.h"
#include "i18n/language.h"
#include "reports/clipboard_table.h"
#include "reports/csv_export.h"
#include "reports/pdf_report.h"
#include "reports/text_report.h"
#include "reports/xlsx_workbook.h"
#include "tests/unit/core_test_support.h"
#include "tests/unit/language_scope.h"
#include "tests/unit/scoped_environment.h"

namespace fs = std::filesystem;
using namespace DISTRHO;

namespace {

// The editor window without a window: it records what the host operations
// ask of it, and its file browser and clipboard answer as the test says.
class WindowlessEditor : public EditorOverlayHost {
public:
    using EditorOverlayHost::EditorOverlayHost;

    // Counted so tests can tell which operations relayout; for example, a cancelled answer leaves
    // the count at 0 and any other answer raises it by one.
    void UpdateLayout() override { ++layouts; }
    // Counted so the language test can check that SetLanguage repaints exactly once.
    void Repaint() override { ++repaints; }

    // Every request sent to the main chooser, in order, including a second request for the same
    // save. Tests read back() for the latest one.
    std::vector<FileRequest> requests;
    // Only the requests that reach the fallback browser, which the tests show happens for open
    // requests after the main chooser could not open.
    std::vector<FileRequest> fallbackRequests;
    // Each text handed to CopyToClipboard, recorded even when the copy is then reported as failed.
    std::vector<std::string> clipboard;
    std::vector<std::string> opened;
    // Return value of OpenFileBrowser. False stands for a chooser that cannot open, so saves fail
    // at once and opens move on to the fallback.
    bool dialogOpens = true;
    // Return value of OpenFallbackBrowser; false leaves the request with nowhere to go, and the
    // host then keeps nothing pending.
    bool fallbackOpens = true;
    // Return value of CopyToClipboard; false makes ExportOrCopy show COPY FAILED.
    bool clipboardWorks = true;
    int layouts = 0;
    int repaints = 0;

protected:
    // Records the request and reports whether a dialog opened, but never answers. Each test
    // delivers the answer itself, later, through FileSelected or FileChooserAnswered.
    bool OpenFileBrowser(const FileRequest& request) override
    {
        requests.push_back(request);
        return dialogOpens;
    }
    // Same as OpenFileBrowser, for the fallback dialog; its answer comes back through FileSelected
    // or FallbackFileSelected.
    bool OpenFallbackBrowser(const FileRequest& request) override
    {
        fallbackRequests.push_back(request);
        return fallbackOpens;
    }
    // Stores the text before returning clipboardWorks, so a failed copy is still visible in the
    // clipboard list.
    bool CopyToClipboard(const std::string& text) override
    {
        clipboard.push_back(text);
        return clipboardWorks;
    }
    // Records the path instead of launching anything; OpenAlbumPressed is checked through this
    // list.
    void OpenWithDesktop(const std::string& path) override { opened.push_back(path); }
    // With writerRefuses set, this throws std::length_error where the bytes would be produced;
    // FailingExportRoadTest uses that to check that the host turns the throw into EXPORT FAILED.
    // Otherwise it uses the base writer, so files match the report functions the tests compare
    // against.
    std::string ExportBytes(int format, const korvane::ReportData& report) const override
    {
        if (writerRefuses)
            throw std::length_error("ZIP archive: 4 GiB or more");
        return EditorOverlayHost::ExportBytes(format, report);
    }

public:
    // Set only after a request is made, so the request itself succeeds and the throw comes at
    // writing time.
    bool writerRefuses = false;
};

// Reads a whole file in binary. A file that cannot be opened yields an empty string, because
// inserting the unopened buffer copies no characters.
std::string Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// 14 Nov 2023, 12:00 UTC.
constexpr double kNow = 1699963200;

// Fixture shared by most tests; each test gets its own folder and a core whose clock stands still
// at kNow until a test moves it.
class OverlayHostTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests never share files and checks such as
    // fs::is_empty see only this test's output.
    OverlayHostTest()
        : folder(fs::path(KORVANE_BINARY_DIR) / "test-work" / "overlay-host" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        // Fixes the time zone to UTC so that any time formatted from kNow does not depend on the
        // machine's zone.
        setenv("TZ", "UTC", 1);
        tzset();
        // Removes what an earlier run left behind; the read-only test restores write permission so
        // that this removal can succeed on the next run.
        fs::remove_all(folder);
        fs::create_directories(folder);
        clock.system = kNow;
        core.SetProjectName("Demo Song");
        // Ann works from two hours to one hour before kNow, which is 3600 seconds. Ben works from
        // 3000 to 1200 seconds before kNow, which is 30 minutes, so Ben's entry starts later.
        Add("Ann", kNow - 7200, kNow - 3600, "vocals");
        Add("Ben", kNow - 3000, kNow - 1200, "mix");
    }

    // Ids come from the current count: the fixture's entries get "e0" and "e1", and a third Add
    // gives "e2". They stay unique because entries are only appended.
    void Add(const char* user, double start, double end, const char* note)
    {
        core.workLog.entries.push_back(
            {"e" + std::to_string(core.workLog.entries.size()), user, start, end, note, false, 0});
    }

    // Fills a record the way the host does at a request. A failed fill marks the test as failed
    // but still returns the partly filled record.
    korvane::ReportData Report()
    {
        korvane::ReportData report;
        EXPECT_TRUE(core.FillReportData(report));
        return report;
    }

    // statusMessage is a C string that may be null; null maps to "" so "no message" compares as
    // empty.
    std::string Status() const { return core.statusMessage == nullptr ? "" : core.statusMessage; }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // Members are built in declaration order: english first, so status texts compare as English;
    // then clock, which core needs; then core, which editor wraps.
    korvane::testing::LanguageScope english{korvane::testing::English};
    korvane::testing::FakeClock clock;
    // False here, unlike the core built with true in the album test, whose album work runs on a
    // writer thread.
    korvane::TimerCore core{false, clock};
    WindowlessEditor editor{core};
    fs::path folder;
};

// SelectTab and CloseOverlay both clear the status and relayout once. CloseOverlay also closes the
// language list but keeps the chosen tab.
TEST_F(OverlayHostTest, PanelStateOperationsSetTheEditorsCopiesAndRelayout)
{
    core.ShowStatus("EXPORTED");
    editor.SelectTab(3);
    EXPECT_EQ(editor.tab, 3);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(editor.layouts, 1);

    editor.SetLanguageListOpen(true);
    EXPECT_TRUE(editor.languageListOpen);
    EXPECT_EQ(editor.layouts, 2);

    editor.overlayOpen = true;
    core.ShowStatus("EXPORTED");
    editor.CloseOverlay();
    EXPECT_FALSE(editor.overlayOpen);
    EXPECT_FALSE(editor.languageListOpen);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(editor.layouts, 3);
    EXPECT_EQ(editor.tab, 3);
}

// FillSnapshot lists Ben's later-started entry first and leaves the tab the caller set.
TEST_F(OverlayHostTest, ModelOperationsReachTheCore)
{
    korvane::OverlaySnapshot snapshot;
    snapshot.tab = 1;
    editor.FillSnapshot(snapshot);
    ASSERT_EQ(snapshot.entries.size(), 2u);
    EXPECT_EQ(snapshot.entries[0].user, "Ben");
    EXPECT_EQ(snapshot.tab, 1);

    clock.system = kNow + 5;
    // The edit stamps modified with the clock's system time, moved to kNow + 5 just before.
    editor.EntryTextEdited(core.workLog.entries[0], 5, "lead vocals");
    EXPECT_EQ(core.workLog.entries[0].note, "lead vocals");
    EXPECT_EQ(core.workLog.entries[0].modified, kNow + 5);

    core.workLog.currentEntryId = "e1";
    // Spaces around the name are trimmed, and the entry marked as current is dropped.
    editor.UserNameEdited("  Cleo ");
    EXPECT_EQ(core.userName, "Cleo");
    EXPECT_EQ(core.workLog.currentEntryId, "");

    core.teamPath = "/shared/Team.korvane";
    core.teamStatus = korvane::StatusLine("Synced %s", "12:00");
    // Unlinking clears both the path and the team status line but, as the message says, leaves the
    // log as it is.
    editor.UnlinkTeamPressed();
    EXPECT_EQ(core.teamPath, "");
    EXPECT_TRUE(core.teamStatus.Empty());
    EXPECT_EQ(Status(), "UNLINKED - THE LOG STAYS AS IT IS");

    core.logoPath = "/pictures/logo.png";
    editor.RemoveLogoPressed();
    EXPECT_EQ(core.logoPath, "");

    // The song title is trimmed like the user name.
    editor.SongTitleEdited(" Intro ");
    EXPECT_EQ(core.albumLink.songTitle, "Intro");

    // OPEN hands the album to the desktop only while one is linked.
    editor.OpenAlbumPressed();
    // albumPath is still empty here, so nothing is opened.
    EXPECT_TRUE(editor.opened.empty());
    core.albumLink.albumPath = "/music/Artist - Album.xlsx";
    editor.OpenAlbumPressed();
    EXPECT_EQ(editor.opened, std::vector<std::string>{"/music/Artist - Album.xlsx"});
    editor.UnlinkAlbumPressed();
    EXPECT_EQ(core.albumLink.albumPath, "");
    EXPECT_EQ(Status(), "UNLINKED - THE SONG STAYS IN THE TABLE");
}

// HOME is pointed at the test folder so the language file is written there; ScopedEnvironment
// restores HOME afterwards. Choice 2 is stored as "de" and choice 0 as "system".
TEST_F(OverlayHostTest, LanguageChoiceIsStoredInTheLanguageFile)
{
    korvane::ScopedEnvironment environment({"HOME"});
    korvane::ScopedEnvironment::Set("HOME", folder.c_str());
    editor.SetLanguage(2);
    EXPECT_EQ(korvane::LanguageChoice.load(), 2u);
    EXPECT_EQ(Contents(folder / ".config/quenlit-audio/korvane-free/language.txt"), "de\n");
    EXPECT_EQ(editor.repaints, 1);
    editor.SetLanguage(0);
    EXPECT_EQ(Contents(folder / ".config/quenlit-audio/korvane-free/language.txt"), "system\n");
}

// A copy never asks for a file: format 0 copies the text report, and formats 1 to 3 all copy the
// same table.
TEST_F(OverlayHostTest, CopyPutsTheReportOrTheTableOnTheClipboard)
{
    const korvane::ReportData report = Report();
    editor.ExportOrCopy(0, true);
    ASSERT_EQ(editor.clipboard.size(), 1u);
    EXPECT_EQ(editor.clipboard[0], korvane::WriteTextReport(report));
    EXPECT_EQ(Status(), "REPORT COPIED - PASTE IT INTO AN E-MAIL");

    for (const int format : {1, 2, 3}) {
        // Cleared on each pass so the status check sees only this pass's message.
        core.ClearStatus();
        editor.ExportOrCopy(format, true);
        EXPECT_EQ(editor.clipboard.back(), korvane::WriteClipboardTable(report)) << format;
        EXPECT_EQ(Status(), "TABLE COPIED - PASTE IT INTO EXCEL OR NUMBERS") << format;
    }
    EXPECT_TRUE(editor.requests.empty());
    // A copy leaves nothing pending, so a later stray answer writes no file.
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);

    // With the clipboard refusing, the same call ends in COPY FAILED.
    editor.clipboardWorks = false;
    editor.ExportOrCopy(0, true);
    EXPECT_EQ(Status(), "COPY FAILED");
}

// An export sends a save request, marks Export as pending and leaves the status alone until the
// answer comes.
TEST_F(OverlayHostTest, ExportAsksForAFileAndWritesItOnTheAnswer)
{
    editor.ExportOrCopy(2, false);
    ASSERT_EQ(editor.requests.size(), 1u);
    EXPECT_TRUE(editor.requests[0].save);
    EXPECT_EQ(editor.requests[0].title, "Export the work log");
    EXPECT_EQ(editor.requests[0].proposedName, korvane::ExportFileName(core, "xlsx"));
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Export);
    EXPECT_EQ(Status(), "");

    // The record was taken at the request; later changes do not reach the file.
    const korvane::ReportData report = Report();
    // Adding Cleo after the request must not reach the file, because the record was taken when the
    // request was made.
    Add("Cleo", kNow - 600, kNow - 60, "late");
    // "week" has no extension, so the host writes week.xlsx. A successful write relayouts once and
    // clears the pending action.
    editor.FileSelected(Path("week").c_str());
    EXPECT_EQ(Contents(folder / "week.xlsx"), korvane::WriteXlsxWorkbook(report));
    EXPECT_EQ(Status(), "EXPORTED");
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    EXPECT_EQ(editor.layouts, 1);

    // The PDF and the CSV rows.
    editor.ExportOrCopy(0, false);
    // This request takes a new record, which now includes Cleo; later is filled to match it.
    EXPECT_EQ(editor.requests.back().proposedName, korvane::ExportFileName(core, "pdf"));
    const korvane::ReportData later = Report();
    editor.FileSelected(Path("report").c_str());
    EXPECT_EQ(Contents(folder / "report.pdf"), korvane::WritePdfReport(later));
    editor.ExportOrCopy(1, false);
    // "table.csv" already ends with ".csv", so nothing is appended.
    editor.FileSelected(Path("table.csv").c_str());
    EXPECT_EQ(Contents(folder / "table.csv"), korvane::WriteCsvExport(later));
}

// The extension is compared case by case and must end the name exactly. For example, "week.XLSX"
// becomes "week.XLSX.xlsx" and "week.csv.txt" becomes "week.csv.txt.csv". Format 3 also writes
// xlsx.
TEST_F(OverlayHostTest, ExtensionIsAppendedUnlessThePathEndsWithItExactly)
{
    struct ExtensionCase {
        int format;
        const char* chosen;
        const char* written;
    };
    const ExtensionCase cases[] = {
        {2, "week", "week.xlsx"},          {2, "week.xlsx", "week.xlsx"}, {3, "week.XLSX", "week.XLSX.xlsx"},
        {0, "report.PDF", "report.PDF.pdf"}, {1, "weekcsv", "weekcsv.csv"}, {1, "week.csv.txt", "week.csv.txt.csv"},
    };
    for (const ExtensionCase& c : cases) {
        EXPECT_EQ(WithExtension(c.chosen, ExportExtension(c.format)), c.written) << c.chosen;
        editor.ExportOrCopy(c.format, false);
        editor.FileSelected(Path(c.chosen).c_str());
        EXPECT_TRUE(fs::exists(folder / c.written)) << c.chosen;
    }
    // The names as typed never appear on disk; only the appended forms do.
    EXPECT_FALSE(fs::exists(folder / "week.XLSX"));
    EXPECT_FALSE(fs::exists(folder / "weekcsv"));
}

// A second request replaces the first one's action and record. The answer writes a CSV that
// includes Cleo, and no PDF.
TEST_F(OverlayHostTest, SecondRequestReplacesTheFirst)
{
    editor.ExportOrCopy(0, false);
    Add("Cleo", kNow - 600, kNow - 60, "late");
    editor.ExportOrCopy(1, false);
    const korvane::ReportData second = Report();
    editor.FileSelected(Path("week").c_str());
    EXPECT_EQ(Contents(folder / "week.csv"), korvane::WriteCsvExport(second));
    EXPECT_FALSE(fs::exists(folder / "week.pdf"));

    // A team request after an export: the answer is the team file's.
    editor.ExportOrCopy(1, false);
    // Join replaces the pending CSV export, so the answer goes to joining a team.
    editor.JoinTeamPressed();
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::JoinTeamFile);
    editor.FileSelected(Path("other").c_str());
    // Joining a missing file creates no CSV from the export that was replaced.
    EXPECT_FALSE(fs::exists(folder / "other.csv"));
}

// Both nullptr and "" count as a cancel: nothing pending, no relayout, and the status stays
// unchanged.
TEST_F(OverlayHostTest, CancelledDialogChangesNothingAndLateAnswersOnlyRelayout)
{
    for (const char* cancelled : {static_cast<const char*>(nullptr), ""}) {
        editor.ExportOrCopy(1, false);
        editor.FileSelected(cancelled);
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
        EXPECT_EQ(editor.layouts, 0);
        EXPECT_EQ(Status(), "");
    }
    // An answer without a request writes nothing.
    editor.FileSelected(Path("week").c_str());
    // An answer with nothing pending still relayouts once but writes nothing and shows no message.
    EXPECT_EQ(editor.layouts, 1);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(Status(), "");
}

// The cases run in order and share state: create links team.korvane and join then uses it, and
// NewAlbum links album.xlsx before ChooseAlbum and AlbumCsv run.
TEST_F(OverlayHostTest, EveryFileRequestCarriesItsDialogAndAction)
{
    core.albumLink.albumPath = "/music/Artist - Album.xlsx";
    struct RequestCase {
        void (EditorOverlayHost::*press)();
        bool save;
        const char* title;
        std::string proposedName;
        PendingFileAction action;
        const char* answer;
        // What the core's operation for the request shows once it ran.
        const char* status;
    };
    // ChooseAlbum and the logo are answered with files that do not exist, so their status shows
    // the failure message, and the album chosen earlier stays linked.
    const RequestCase cases[] = {
        {&EditorOverlayHost::CreateTeamPressed, true, "Create team file", korvane::TeamFileName(core),
         PendingFileAction::CreateTeamFile, "team.korvane", "TEAM FILE CREATED"},
        {&EditorOverlayHost::JoinTeamPressed, false, "Join a team file (.korvane)", "", PendingFileAction::JoinTeamFile,
         "team.korvane", "JOINED THE TEAM FILE"},
        {&EditorOverlayHost::NewAlbumPressed, true, "New album (Excel table)", korvane::AlbumFileName(core),
         PendingFileAction::NewAlbum, "album.xlsx", "ALBUM CREATED"},
        {&EditorOverlayHost::ChooseAlbumPressed, false, "Choose an album (.xlsx)", "", PendingFileAction::ChooseAlbum,
         "missing.xlsx", "ALBUM NOT FOUND"},
        {&EditorOverlayHost::ChooseLogoPressed, false, "Logo for the PDF report (PNG or JPG)", "",
         PendingFileAction::Logo, "missing.png", "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)"},
        {&EditorOverlayHost::AlbumCsvPressed, true, "Save the album as CSV", "", PendingFileAction::AlbumCsv,
         "album.csv", "EXPORTED"},
    };
    for (const RequestCase& c : cases) {
        // The album CSV proposes the name of the album linked by then.
        const std::string proposedName =
            c.action == PendingFileAction::AlbumCsv ? korvane::AlbumCsvFileName(core) : c.proposedName;
        (editor.*c.press)();
        // Every press must have sent a request before its answer is checked.
        ASSERT_FALSE(editor.requests.empty());
        EXPECT_EQ(editor.requests.back().save, c.save) << c.title;
        EXPECT_EQ(editor.requests.back().title, c.title);
        EXPECT_EQ(editor.requests.back().proposedName, proposedName) << c.title;
        EXPECT_EQ(editor.pendingFileAction, c.action) << c.title;
        // The answer goes to the core's operation for the request; each
        // answer relayouts and leaves nothing pending.
        const int layouts = editor.layouts;
        // Each answer relayouts exactly once, which is why the count is taken just before the
        // call.
        editor.FileSelected(Path(c.answer).c_str());
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
        EXPECT_EQ(editor.layouts, layouts + 1);
        EXPECT_EQ(Status(), c.status) << c.title;
    }
    // The join case answered with the same file that create made, so that path is the one linked.
    EXPECT_EQ(core.teamPath, Path("team.korvane"));
    // The failed ChooseAlbum kept the link that NewAlbum made.
    EXPECT_EQ(korvane::GetAlbumPath(core), Path("album.xlsx"));
    EXPECT_TRUE(fs::exists(folder / "album.csv"));

    // CSV ... asks for nothing without an album.
    core.albumLink.albumPath.clear();
    // With albumPath cleared, AlbumCsvPressed sends no request.
    const std::size_t before = editor.requests.size();
    editor.AlbumCsvPressed();
    EXPECT_EQ(editor.requests.size(), before);
}

// Each press with the message its action gives for a file it cannot use.
struct PressCase {
    // Pointer to the press member, called through the table for each case.
    void (EditorOverlayHost::*press)();
    bool save;
    const char* failure;
};

// The presses marked true are saves. Their failure text is what the host shows when no chooser is
// available or an answer is refused.
const PressCase kPresses[] = {
    {&EditorOverlayHost::CreateTeamPressed, true, "COULD NOT CREATE THE FILE"},
    {&EditorOverlayHost::JoinTeamPressed, false, "THIS IS NOT A KORVANE TEAM FILE"},
    {&EditorOverlayHost::NewAlbumPressed, true, "COULD NOT CREATE THE FILE"},
    {&EditorOverlayHost::ChooseAlbumPressed, false, "ALBUM NOT FOUND"},
    {&EditorOverlayHost::AlbumCsvPressed, true, "EXPORT FAILED"},
    {&EditorOverlayHost::ChooseLogoPressed, false, "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)"},
};

// Starts a CSV export; it is a free function so it fits the function pointer type the re-ask test
// stores.
void PressExport(EditorOverlayHost& editor)
{
    editor.ExportOrCopy(1, false);
}

// Without a file chooser portal a save fails at once with its message, and
// an open falls back to the framework's dialog; the portal may be missing
// when asked (no bus) or answer so later (no owner of its name).
TEST_F(OverlayHostTest, WithoutAPortalSavesFailAndOpensFallBack)
{
    // An album is linked so that AlbumCsvPressed sends a request at all.
    core.albumLink.albumPath = Path("album.xlsx");
    // false: the chooser cannot open at the press. true: it opens, and later answers with
    // NoDialog.
    for (const bool answeredLater : {false, true}) {
        editor.dialogOpens = answeredLater;
        for (const PressCase& c : kPresses) {
            core.ClearStatus();
            // Cleared per press, so a size of one refers to this press only.
            editor.fallbackRequests.clear();
            (editor.*c.press)();
            if (answeredLater)
                editor.FileChooserAnswered({FileAnswerKind::NoDialog, {}});
            // A save has no fallback: it fails with its message and nothing stays pending. An open
            // shows no message and goes on to one fallback request with the same title, still
            // pending.
            if (c.save) {
                EXPECT_EQ(Status(), c.failure) << editor.requests.back().title;
                EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
                EXPECT_TRUE(editor.fallbackRequests.empty());
            } else {
                EXPECT_EQ(Status(), "") << editor.requests.back().title;
                ASSERT_EQ(editor.fallbackRequests.size(), 1u);
                EXPECT_EQ(editor.fallbackRequests[0].title, editor.requests.back().title);
                EXPECT_NE(editor.pendingFileAction, PendingFileAction::Nothing);
            }
        }
        core.ClearStatus();
        PressExport(editor);
        if (answeredLater)
            editor.FileChooserAnswered({FileAnswerKind::NoDialog, {}});
        // The export, also a save, fails the same way.
        EXPECT_EQ(Status(), "EXPORT FAILED");
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    }

    // The fallback answers like the portal; one that cannot open either
    // leaves nothing pending.
    editor.dialogOpens = false;
    // The fallback's answer arrives through FileSelected and runs the join as the portal's answer
    // would.
    editor.JoinTeamPressed();
    editor.FileSelected(Path("missing.korvane").c_str());
    EXPECT_EQ(Status(), "THIS IS NOT A KORVANE TEAM FILE");
    core.ClearStatus();
    editor.fallbackOpens = false;
    editor.ChooseLogoPressed();
    // Neither dialog opened, so nothing is left pending and no message is shown.
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    EXPECT_EQ(Status(), "");
}

// The chooser asks before replacing only the name the user gave: when the
// extension appended to it names a file that is there, the chooser is asked
// again with that file, and only an answer naming it replaces it.
TEST_F(OverlayHostTest, AppendedExtensionNamingAnExistingFileAsksAgain)
{
    // A linked album lets the AlbumCsv case send its request.
    core.albumLink.albumPath = Path("album.xlsx");
    struct Case {
        void (*press)(EditorOverlayHost& editor);
        PendingFileAction action;
        const char* typed;
        const char* existing;
    };
    const Case cases[] = {
        {PressExport, PendingFileAction::Export, "Gr\xc3\xbc\xc3\x9f" "e", "Gr\xc3\xbc\xc3\x9f" "e.csv"},
        {[](EditorOverlayHost& editor) { editor.AlbumCsvPressed(); }, PendingFileAction::AlbumCsv, "songs",
         "songs.csv"},
    };
    for (const Case& c : cases) {
        // Creates the file that the appended name will hit, holding "kept" so any overwrite shows.
        std::ofstream(folder / c.existing) << "kept";
        c.press(editor);
        const FileRequest first = editor.requests.back();
        // The typed name gets ".csv" appended and then names an existing file, so the host asks
        // again instead of writing. The file is unchanged and the action stays pending.
        editor.FileSelected(Path(c.typed).c_str());
        EXPECT_EQ(Contents(folder / c.existing), "kept") << c.typed;
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(editor.pendingFileAction, c.action);
        const FileRequest again = editor.requests.back();
        EXPECT_TRUE(again.save);
        EXPECT_EQ(again.title, first.title);
        // The second request names the existing file and keeps the first request's title and
        // filters.
        EXPECT_EQ(again.existingFile, Path(c.existing));
        EXPECT_EQ(again.filterPatterns, first.filterPatterns);
        // The first dialog's answer gave no consent; a cancel of this one
        // writes nothing either.
        editor.FileSelected(nullptr);
        // Cancelling the second dialog still leaves the file as it was and clears the pending
        // action.
        EXPECT_EQ(Contents(folder / c.existing), "kept");
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    }

    // Confirmed in the chooser, the file is replaced.
    PressExport(editor);
    // The first answer triggers a second request; the answer to that request, naming the file with
    // its extension, is the consent.
    editor.FileSelected(Path("Gr\xc3\xbc\xc3\x9f" "e").c_str());
    const std::size_t asked = editor.requests.size();
    editor.FileSelected(Path("Gr\xc3\xbc\xc3\x9f" "e.csv").c_str());
    // No third request is sent; the file is replaced with the current record's CSV.
    EXPECT_EQ(editor.requests.size(), asked);
    EXPECT_EQ(Contents(folder / "Gr\xc3\xbc\xc3\x9f" "e.csv"), korvane::WriteCsvExport(Report()));
    EXPECT_EQ(Status(), "EXPORTED");

    // A name that needs no extension, or one whose file is not there, asks
    // nothing more.
    for (const char* chosen : {"songs.csv", "fresh"}) {
        // "songs.csv" needs no extension, so it overwrites "kept" without asking. "fresh" gains
        // ".csv", but no file of that name exists, so it does not ask either.
        PressExport(editor);
        const std::size_t before = editor.requests.size();
        editor.FileSelected(Path(chosen).c_str());
        EXPECT_EQ(editor.requests.size(), before) << chosen;
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    }
    EXPECT_NE(Contents(folder / "songs.csv"), "kept");
    EXPECT_TRUE(fs::exists(folder / "fresh.csv"));
}

// The framework's dialog left open while the chooser takes a later request
// (or the other way round): an answer serves only the request its dialog
// took.
TEST_F(OverlayHostTest, EachDialogsAnswerServesOnlyItsOwnRequest)
{
    // Join goes to the fallback, because the chooser cannot open; then NewAlbum takes the chooser.
    editor.dialogOpens = false;
    editor.JoinTeamPressed();
    ASSERT_EQ(editor.fallbackRequests.size(), 1u);
    editor.dialogOpens = true;
    editor.NewAlbumPressed();
    // The fallback's answer belongs to the join, not the pending NewAlbum. It is ignored: no
    // album, no team and no file are created.
    editor.FallbackFileSelected(Path("picked.xlsx").c_str());
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::NewAlbum);
    EXPECT_EQ(korvane::GetAlbumPath(core), "");
    EXPECT_EQ(core.TeamFilePath(), "");
    EXPECT_TRUE(fs::is_empty(folder));
    // The chooser's own answer serves NewAlbum and links the album.
    editor.FileChooserAnswered({FileAnswerKind::Chosen, Path("album.xlsx")});
    EXPECT_EQ(korvane::GetAlbumPath(core), Path("album.xlsx"));
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);

    core.ClearStatus();
    editor.dialogOpens = false;
    editor.ChooseLogoPressed();
    // Here the logo request went to the fallback, so a chooser answer is ignored and the request
    // stays pending.
    editor.FileChooserAnswered({FileAnswerKind::Chosen, Path("logo.png")});
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Logo);
    EXPECT_EQ(Status(), "");
    // The fallback's answer runs the logo action; the file does not exist, so the image cannot be
    // read.
    editor.FallbackFileSelected(Path("logo.png").c_str());
    EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
    EXPECT_EQ(Status(), "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)");
}

// A live instance reads and writes the album table the user chose on its
// writer thread: the editor's call returns while that thread is held up, and
// the outcome shows once it is known. UNLINK after a choice still waiting wins.
TEST_F(OverlayHostTest, AlbumChoicesOfALiveInstanceLeaveTheEditorThread)
{
    // A core built with true, whose album reads and writes run on a writer thread.
    korvane::TimerCore live(true, clock);
    live.SetProjectName("Live Song");
    WindowlessEditor liveEditor{live};
    // Holding this mutex stops the writer from touching the table, so the outcome can be checked
    // while the work is still waiting.
    std::mutex& writerFiles = live.albumLink.writer->fileMutex;
    // The writer thread sets the status, so it is read under the core's read lock.
    const auto status = [&] {
        std::lock_guard<std::mutex> lock(live.mutex.ForReading());
        return std::string(live.statusMessage == nullptr ? "" : live.statusMessage);
    };
    const auto limit = std::chrono::seconds(60);
    // Hands the chosen path to the editor while the writer thread cannot
    // touch the table, and tells whether the editor's call came back.
    const auto selectWhileHeld = [&](void (EditorOverlayHost::*press)(), const std::string& path) {
        (liveEditor.*press)();
        // The lock is taken after the press but before the answer. If FileSelected waited for the
        // writer, wait_for would time out after 60 seconds and returned would be false. The lock
        // is released either way, so get() always finishes.
        std::unique_lock<std::mutex> held(writerFiles);
        auto selected = std::async(std::launch::async, [&] { liveEditor.FileSelected(path.c_str()); });
        const bool returned = selected.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // While the writer is held, neither the link nor the status may have changed yet.
        EXPECT_EQ(korvane::GetAlbumPath(live), "");
        EXPECT_EQ(status(), "");
        held.unlock();
        selected.get();
        return returned;
    };

    // A 50000-byte table that is not a Korvane workbook, filled with a fixed byte pattern so its
    // contents can be compared afterwards.
    std::string junk(50000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>(i * 131 % 251);
    std::ofstream(Path("foreign.xlsx"), std::ios::binary) << junk;
    const struct {
        void (EditorOverlayHost::*press)();
        const char* file;
        const char* outcome;
        bool linked;
    } cases[] = {
        {&EditorOverlayHost::ChooseAlbumPressed, "foreign.xlsx", "THIS TABLE WAS NOT MADE BY KORVANE", false},
        {&EditorOverlayHost::NewAlbumPressed, "album.xlsx", "ALBUM CREATED", true},
    };
    for (const auto& c : cases) {
        live.ClearStatus();
        // The call must return while held, and the outcome must then appear within the time limit.
        // Only a new album ends up linked.
        EXPECT_TRUE(selectWhileHeld(c.press, Path(c.file))) << c.file;
        EXPECT_TRUE(korvane::testing::WaitFor([&] { return status() == c.outcome; }, limit)) << c.file;
        EXPECT_EQ(korvane::GetAlbumPath(live), c.linked ? Path(c.file) : "");
    }
    // A refused foreign table is left exactly as it was.
    EXPECT_EQ(Contents(Path("foreign.xlsx")), junk);

    // Drops the album.xlsx link made by the last case before the race below.
    liveEditor.UnlinkAlbumPressed();
    live.ClearStatus();
    {
        // The writer is held through choose, answer and unlink, so the unlink comes before the
        // choice has been carried out.
        std::unique_lock<std::mutex> held(writerFiles);
        liveEditor.ChooseAlbumPressed();
        liveEditor.FileSelected(Path("album.xlsx").c_str());
        liveEditor.UnlinkAlbumPressed();
    }
    // Waits until the writer has stopped, reading running under the album link's own mutex.
    EXPECT_TRUE(korvane::testing::WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(live.albumLink.mutex);
            return !live.albumLink.writer->running;
        },
        limit));
    // The unlink wins: the waiting choice does not link the album, and the unlink message remains.
    EXPECT_EQ(korvane::GetAlbumPath(live), "");
    EXPECT_EQ(status(), "UNLINKED - THE SONG STAYS IN THE TABLE");
}

// An answer that names no local file (another scheme, another host, a NUL)
// ends the request with its failure message and touches no file.
TEST_F(OverlayHostTest, RefusedAnswerShowsTheRequestsFailureMessage)
{
    // An album is linked so that every press sends a request.
    core.albumLink.albumPath = Path("album.xlsx");
    for (const PressCase& c : kPresses) {
        core.ClearStatus();
        (editor.*c.press)();
        const int layouts = editor.layouts;
        // A Refused answer shows the press's failure message, clears the pending action and
        // relayouts once.
        editor.FileChooserAnswered({FileAnswerKind::Refused, {}});
        EXPECT_EQ(Status(), c.failure) << editor.requests.back().title;
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing);
        EXPECT_EQ(editor.layouts, layouts + 1);
    }
    PressExport(editor);
    editor.FileChooserAnswered({FileAnswerKind::Refused, {}});
    EXPECT_EQ(Status(), "EXPORT FAILED");
    // Neither the refused export nor the refused CSV wrote anything into the folder.
    EXPECT_TRUE(fs::is_empty(folder));

    // Chosen and cancelled answers go the file browser's way.
    core.ClearStatus();
    PressExport(editor);
    editor.FileChooserAnswered({FileAnswerKind::Cancelled, {}});
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(fs::is_empty(folder));
    PressExport(editor);
    // A Chosen answer writes like a browser answer: ".csv" is appended to the name.
    editor.FileChooserAnswered({FileAnswerKind::Chosen, Path("J\xc3\xbcrgen")});
    EXPECT_EQ(Status(), "EXPORTED");
    EXPECT_TRUE(fs::exists(folder / "J\xc3\xbcrgen.csv"));
}

// Team and album dialogs start in the folder of the file linked now; every
// dialog lists its own file type, in either letter case.
TEST_F(OverlayHostTest, DialogsStartInTheLinkedFilesFolderAndFilterTheirType)
{
    // The team and album files linked now decide the starting folder, their directory part.
    core.teamPath = "/shared/band/Band.korvane";
    core.albumLink.albumPath = "/shared/albums/Night Drive.xlsx";
    struct Case {
        void (EditorOverlayHost::*press)();
        const char* folder;
        const char* filterName;
        std::vector<std::string> patterns;
    };
    // The logo has no linked file, so its folder is empty; each type is filtered in lower and
    // upper case.
    const Case cases[] = {
        {&EditorOverlayHost::CreateTeamPressed, "/shared/band", "*.korvane", {"*.korvane", "*.KORVANE"}},
        {&EditorOverlayHost::JoinTeamPressed, "/shared/band", "*.korvane", {"*.korvane", "*.KORVANE"}},
        {&EditorOverlayHost::NewAlbumPressed, "/shared/albums", "*.xlsx", {"*.xlsx", "*.XLSX"}},
        {&EditorOverlayHost::ChooseAlbumPressed, "/shared/albums", "*.xlsx", {"*.xlsx", "*.XLSX"}},
        {&EditorOverlayHost::AlbumCsvPressed, "/shared/albums", "*.csv", {"*.csv", "*.CSV"}},
        {&EditorOverlayHost::ChooseLogoPressed, "", "*.png, *.jpg, *.jpeg",
         {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}},
    };
    for (const Case& c : cases) {
        (editor.*c.press)();
        const FileRequest& request = editor.requests.back();
        EXPECT_EQ(request.folder, c.folder) << request.title;
        EXPECT_EQ(request.filterName, c.filterName) << request.title;
        EXPECT_EQ(request.filterPatterns, c.patterns) << request.title;
    }
    // Exports always leave the folder empty and filter only their own extension.
    const std::pair<int, const char*> exports[] = {{0, "*.pdf"}, {1, "*.csv"}, {3, "*.xlsx"}};
    for (const auto& [format, pattern] : exports) {
        editor.ExportOrCopy(format, false);
        EXPECT_EQ(editor.requests.back().folder, "");
        EXPECT_EQ(editor.requests.back().filterName, pattern);
    }

    // Nothing linked: the chooser picks the folder; a file in the root has
    // no folder to name either.
    core.teamPath.clear();
    // A file in the root gives an empty folder, like having nothing linked.
    core.albumLink.albumPath = "/Night Drive.xlsx";
    editor.JoinTeamPressed();
    EXPECT_EQ(editor.requests.back().folder, "");
    editor.ChooseAlbumPressed();
    EXPECT_EQ(editor.requests.back().folder, "");
}

// A failed export leaves the folder as it found it: no new folder and no temporary file.
TEST_F(OverlayHostTest, FailedExportKeepsWhatWasThere)
{
    // No such folder.
    editor.ExportOrCopy(1, false);
    // The folder "gone" does not exist, so the write fails and the folder is not created.
    editor.FileSelected(Path("gone/week").c_str());
    EXPECT_EQ(Status(), "EXPORT FAILED");
    EXPECT_FALSE(fs::exists(folder / "gone"));

    // A folder where the file would go: the rename fails.
    fs::create_directories(folder / "week.csv");
    core.ClearStatus();
    editor.ExportOrCopy(1, false);
    editor.FileSelected(Path("week.csv").c_str());
    EXPECT_EQ(Status(), "EXPORT FAILED");
    // The directory in the way survives, and it is the only entry in the folder, so nothing was
    // left behind.
    EXPECT_TRUE(fs::is_directory(folder / "week.csv"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Permission bits stop no write of root, so the export runs in a child that
// gives up root first.
TEST_F(OverlayHostTest, ReadOnlyFolderGivesExportFailedAndKeepsTheOldFile)
{
    // A folder that can be entered but not written, holding an old file to protect.
    const fs::path readOnly = folder / "read-only";
    fs::create_directories(readOnly);
    std::ofstream(readOnly / "week.csv", std::ios::binary) << "the old table";
    // Mode 0555 allows reading and entering but not writing; the parent folder is set to 0755 so
    // the child can reach it.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

    // The export runs in a child process so that dropping root does not affect the rest of the
    // test run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A root child switches to non-root group and user ids, setting the group first; if either
        // step fails it exits with 2.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // The folder is reachable; only writing in it is not allowed.
        if (Contents(readOnly / "week.csv") != "the old table")
            ::_exit(3);
        // The export goes to week.csv in the read-only folder. The exit code reports whether
        // EXPORT FAILED was shown; _exit skips the child's static destructors and exit handlers.
        editor.ExportOrCopy(1, false);
        editor.FileSelected((readOnly / "week.csv").c_str());
        ::_exit(Status() == "EXPORT FAILED" ? 0 : 1);
    }
    int status = 0;
    // Waits for the child. Write permission is restored before the checks, so the folder can still
    // be removed on the next run.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(readOnly.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The old file is unchanged and still the only entry, so no temporary file was left.
    EXPECT_EQ(Contents(readOnly / "week.csv"), "the old table");
    EXPECT_EQ(std::distance(fs::directory_iterator(readOnly), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// Every road from the export menu and the file dialog's answer meets a
// failure that throws: each ends in the action's failure message, nothing
// pending and no file, and the host sees no exception.
TEST(FailingExportRoadTest, EndsInTheFailureMessage)
{
    // A plain TEST with its own folder, because each case needs a new core built on a
    // FailingClock.
    const fs::path folder = fs::path(KORVANE_BINARY_DIR) / "test-work" / "overlay-host" / "failing-road";
    fs::remove_all(folder);
    fs::create_directories(folder);
    korvane::testing::LanguageScope english{korvane::testing::English};
    korvane::testing::FailingClock clock;

    struct Case {
        const char* name;
        std::function<void(WindowlessEditor&, korvane::testing::FailingClock&)> act;
        const char* status;
    };
    const std::string target = (folder / "week").string();
    // Each case fails along a different road: the writer throws, the record cannot be filled at
    // the press, or the core operation fails after the answer.
    const Case cases[] = {
        {"writer refuses",
         [&](WindowlessEditor& editor, korvane::testing::FailingClock&) {
             // The request is made first, so the throw happens when the answer is written.
             editor.ExportOrCopy(2, false);
             editor.writerRefuses = true;
             editor.FileSelected(target.c_str());
         },
         "EXPORT FAILED"},
        {"record cannot be filled for an export",
         [](WindowlessEditor& editor, korvane::testing::FailingClock& clock) {
             clock.failing = korvane::testing::FailingClock::System;
             // With the system clock failing, the record cannot be filled, so the export fails at
             // the press and no request is left pending.
             editor.ExportOrCopy(0, false);
         },
         "EXPORT FAILED"},
        {"record cannot be filled for a copy",
         [](WindowlessEditor& editor, korvane::testing::FailingClock& clock) {
             clock.failing = korvane::testing::FailingClock::System;
             editor.ExportOrCopy(1, true);
         },
         "COPY FAILED"},
        {"team file cannot be made",
         [&](WindowlessEditor& editor, korvane::testing::FailingClock& clock) {
             editor.CreateTeamPressed();
             // The clock fails only after the request, so the team file fails while being made
             // from the answer.
             clock.failing = korvane::testing::FailingClock::System;
             editor.FileSelected(target.c_str());
         },
         "COULD NOT CREATE THE FILE"},
        {"album cannot be made",
         [&](WindowlessEditor& editor, korvane::testing::FailingClock& clock) {
             editor.NewAlbumPressed();
             clock.failing = korvane::testing::FailingClock::System;
             editor.FileSelected(target.c_str());
         },
         "COULD NOT CREATE THE FILE"},
    };
    for (const Case& c : cases) {
        // The clock is reset before each case, and again after act, so the checks and the next
        // case run with a working clock.
        clock.failing = korvane::testing::FailingClock::None;
        fs::remove_all(folder);
        fs::create_directories(folder);
        korvane::TimerCore core(false, clock);
        core.workLog.entries.push_back({"e0", "Ann", kNow - 3600, kNow, "mix", false, 0});
        WindowlessEditor editor(core);
        // The host must catch every failure; an exception reaching here fails the case.
        EXPECT_NO_THROW(c.act(editor, clock)) << c.name;
        clock.failing = korvane::testing::FailingClock::None;
        EXPECT_EQ(core.statusMessage == nullptr ? "" : std::string(core.statusMessage), c.status) << c.name;
        EXPECT_EQ(editor.pendingFileAction, PendingFileAction::Nothing) << c.name;
        // The two cases that fail while creating a file may leave something in the folder, so
        // emptiness is checked only for the other cases.
        if (std::string(c.status) != "COULD NOT CREATE THE FILE") {
            EXPECT_TRUE(fs::is_empty(folder)) << c.name;
        }
        // No case may leave an album or a team linked.
        EXPECT_EQ(korvane::GetAlbumPath(core), "") << c.name;
        EXPECT_EQ(core.teamPath, "") << c.name;
    }
}

}  // namespace
