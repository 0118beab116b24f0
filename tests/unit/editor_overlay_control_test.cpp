/*
 * Drives the overlay panel's control logic through a recording host and checks what each press,
 * wheel notch and hover does. The host supplies the model through FillSnapshot, while the panel
 * keeps its own tab, scroll, hover, menu and list state. PrepareFrame merges the two into the
 * frame it draws, and Down, Hover and Scroll act on that drawn frame. Tests therefore draw on a
 * tab before pressing, and each press clears the call log first. Text fields are captured instead
 * of opened, so their rectangles, text and commit callbacks can be checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "editor/logic/overlay_control_logic.h"

using namespace DISTRHO;
using korvane::OverlaySnapshot;
using korvane::WorkLogEntry;

namespace {

// Writes down every operation the panel calls; its fill copies `model`.
class RecordingHost : public korvane::OverlayHost {
public:
    // Records the showDeleted the panel passed in and counts the fill. It then overwrites the
    // snapshot with the model but copies back the nine panel-owned fields, so a test can set
    // model.tab and see the panel's own tab win.
    void FillSnapshot(OverlaySnapshot& snapshot) override
    {
        filledWithShowDeleted = snapshot.showDeleted;
        ++fills;
        const OverlaySnapshot panel = snapshot;
        snapshot = model;
        // The fill leaves the panel's own fields alone.
        snapshot.tab = panel.tab;
        snapshot.scrollRow = panel.scrollRow;
        snapshot.showDeleted = panel.showDeleted;
        snapshot.albumScrollRow = panel.albumScrollRow;
        snapshot.exportMenuOpen = panel.exportMenuOpen;
        snapshot.hoverAction = panel.hoverAction;
        snapshot.hoverIndex = panel.hoverIndex;
        snapshot.hoverColumn = panel.hoverColumn;
        snapshot.languageListOpen = panel.languageListOpen;
    }
    void SelectTab(int tab) override { Log("SelectTab " + std::to_string(tab)); }
    void CloseOverlay() override { Log("CloseOverlay"); }
    void EntryTextEdited(const WorkLogEntry& row, int column, const std::string& text) override
    {
        // The row's start is logged as whole seconds, so a test can tell which drawn row a commit
        // named.
        Log("EntryTextEdited " + row.id + " " + std::to_string(static_cast<long long>(row.start)) + " " +
            std::to_string(column) + " " + text);
    }
    void EntryButtonPressed(const WorkLogEntry& entry) override { Log("EntryButtonPressed " + entry.id); }
    void AddEntryPressed() override { Log("AddEntryPressed"); }
    void UserNameEdited(const std::string& text) override { Log("UserNameEdited " + text); }
    void CreateTeamPressed() override { Log("CreateTeamPressed"); }
    void JoinTeamPressed() override { Log("JoinTeamPressed"); }
    void UnlinkTeamPressed() override { Log("UnlinkTeamPressed"); }
    void NewAlbumPressed() override { Log("NewAlbumPressed"); }
    void ChooseAlbumPressed() override { Log("ChooseAlbumPressed"); }
    void AddToAlbumPressed() override { Log("AddToAlbumPressed"); }
    void OpenAlbumPressed() override { Log("OpenAlbumPressed"); }
    void AlbumCsvPressed() override { Log("AlbumCsvPressed"); }
    void UnlinkAlbumPressed() override { Log("UnlinkAlbumPressed"); }
    void SongTitleEdited(const std::string& text) override { Log("SongTitleEdited " + text); }
    void ChooseLogoPressed() override { Log("ChooseLogoPressed"); }
    void RemoveLogoPressed() override { Log("RemoveLogoPressed"); }
    void ExportOrCopy(int format, bool copy) override
    {
        Log("ExportOrCopy " + std::to_string(format) + (copy ? " copy" : " export"));
    }
    void SetLanguage(int choice) override { Log("SetLanguage " + std::to_string(choice)); }
    void SetLanguageListOpen(bool open) override { Log(open ? "SetLanguageListOpen true" : "SetLanguageListOpen false"); }

    void Log(std::string call) { calls.push_back(std::move(call)); }

    OverlaySnapshot model;
    std::vector<std::string> calls;
    // The showDeleted the last fill received, which shows that the panel's filter reached the host
    // before the model was copied.
    bool filledWithShowDeleted = false;
    // Counts model copies, so the digest test can tell when the log was copied again.
    int fills = 0;
};

// One text field the overlay asked to open: where it goes, its text and font size, and the
// callback a test calls to send edited text on.
struct OpenedField {
    Rect rect;
    std::string text;
    float fontSize = 0;
    std::function<void(const std::string&)> commit;
};

class TestOverlay : public OverlayControlLogic {
public:
    explicit TestOverlay(korvane::OverlayHost& host) : OverlayControlLogic(host, {44, 78, 754, 305}) {}
    // Drawing does nothing, so frames are prepared and hit-tested without a NanoVG context.
    void Draw(DGL::NanoVG&) override {}

    std::vector<OpenedField> fields;

protected:
    void OpenTextField(Rect rect, const std::string& text, float fontSize,
                       std::function<void(const std::string&)> onCommit) override
    {
        // Captures the request instead of showing an editor, so a test can inspect it and call
        // commit itself.
        fields.push_back({rect, text, fontSize, std::move(onCommit)});
    }
};

// 14:05 to 15:30 UTC on 14 Nov 2023.
constexpr double kStart = 1699970700;
constexpr double kEnd = 1699975800;

class OverlayControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Pins the process time zone to UTC with the POSIX setenv and tzset, so kStart and kEnd
        // come out as 14:05 and 15:30 on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void SetEntries(int count)
    {
        // Entry i gets id, user and note ending in i, and every entry shares kStart and kEnd.
        host.model.entries.clear();
        for (int i = 0; i < count; ++i)
            host.model.entries.push_back(
                {"id" + std::to_string(i), "user" + std::to_string(i), kStart, kEnd, "note" + std::to_string(i)});
    }

    // Draws on a tab, then presses.
    void OnTab(int tab)
    {
        overlay.UiState().tab = tab;
        // PrepareFrame records the drawn frame that later presses and hovers are tested against.
        overlay.PrepareFrame();
    }

    void Press(float x, float y)
    {
        // Clearing first leaves only this press's host calls for the check.
        host.calls.clear();
        overlay.Down(x, y, false);
    }

    RecordingHost host;
    TestOverlay overlay{host};
};

// The idle check asks for the digest ten times a second; a 10,000-entry log
// must not be copied for each.
TEST_F(OverlayControlTest, DigestTakesARecordOnlyWhenTheModelOrThePanelChanged)
{
    SetEntries(20);
    overlay.UiState().tab = 1;
    // Revision 7 stands for an unchanged model. The fill count is taken after two calls, so only
    // later copies are counted.
    const std::uint64_t first = overlay.FrameDigest(7);
    overlay.FrameDigest(7);
    const int settled = host.fills;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(overlay.FrameDigest(7), first);
    EXPECT_EQ(host.fills, settled);

    // Editing the model without a new revision keeps the old digest and takes no copy. Passing
    // revision 8 takes exactly one.
    host.model.entries[0].note = "Vocals";
    EXPECT_EQ(overlay.FrameDigest(7), first) << "the model's revision says nothing changed";
    EXPECT_NE(overlay.FrameDigest(8), first);
    EXPECT_EQ(host.fills, settled + 1);

    const std::uint64_t onPage = overlay.FrameDigest(8);
    // Panel state alone changes the digest too: a new top row, and, with the pointer over the
    // panel, a hover moving from y 200 to y 230, which are different 26-high rows.
    overlay.UiState().scrollRow = 5;
    EXPECT_NE(overlay.FrameDigest(8), onPage);
    overlay.PrepareFrame();
    overlay.hovered = true;
    overlay.Hover(600, 200);
    const std::uint64_t hovering = overlay.FrameDigest(8);
    overlay.Hover(600, 230);
    EXPECT_NE(overlay.FrameDigest(8), hovering);
}

TEST_F(OverlayControlTest, DrawClampsTheWorkLogScrollToTheEntries)
{
    SetEntries(10);
    // Seven rows fit on the page, so 10 entries allow a top row of at most 3 and 5 entries only 0.
    // The clamp is written back into the panel state as well as the frame.
    overlay.UiState().scrollRow = 9;
    EXPECT_EQ(overlay.PrepareFrame().scrollRow, 3);
    EXPECT_EQ(overlay.UiState().scrollRow, 3);

    SetEntries(5);
    EXPECT_EQ(overlay.PrepareFrame().scrollRow, 0);
    EXPECT_EQ(overlay.UiState().scrollRow, 0);
}

TEST_F(OverlayControlTest, DrawTakesModelFromHostAndPanelStateFromItself)
{
    SetEntries(3);
    host.model.userName = "Ann";
    // The model's tab 2 is overwritten by the panel's tab 1 in the frame.
    host.model.tab = 2;
    overlay.UiState().tab = 1;
    overlay.UiState().showDeleted = true;
    overlay.UiState().hoverAction = kActionAddEntry;

    const OverlaySnapshot frame = overlay.PrepareFrame();
    EXPECT_TRUE(host.filledWithShowDeleted);
    EXPECT_EQ(frame.userName, "Ann");
    EXPECT_EQ(frame.tab, 1);
    EXPECT_EQ(frame.entries.size(), 3u);
    EXPECT_EQ(overlay.LastSnapshot().userName, "Ann");
    // Without the pointer over the panel nothing shows hovered this frame.
    EXPECT_EQ(frame.hoverAction, 0);
    EXPECT_EQ(frame.hoverIndex, -1);
    EXPECT_EQ(overlay.UiState().hoverAction, kActionAddEntry);

    overlay.hovered = true;
    EXPECT_EQ(overlay.PrepareFrame().hoverAction, kActionAddEntry);
}

TEST_F(OverlayControlTest, TabsAndClose)
{
    OnTab(0);
    // With the default strip, tab 2 at x 298 is hit from 290, so x 300 selects it: the panel
    // changes its own tab and tells the host.
    Press(300, 99);
    EXPECT_EQ(overlay.UiState().tab, 2);
    EXPECT_EQ(host.calls, std::vector<std::string>{"SelectTab 2"});
    // CLOSE only asks the host to close.
    Press(700, 100);
    EXPECT_EQ(host.calls, std::vector<std::string>{"CloseOverlay"});
}

TEST_F(OverlayControlTest, LanguageListTakesTheNextPressWhateverIsUnderIt)
{
    OnTab(0);
    // The language box spans x 212 to 392 and y 309 to 335, so this press opens the list.
    Press(300, 320);
    EXPECT_TRUE(overlay.UiState().languageListOpen);
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetLanguageListOpen true"});

    // y 140 is the list's row 0. The choice reaches the host before the list closes.
    Press(300, 140);
    EXPECT_FALSE(overlay.UiState().languageListOpen);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"SetLanguage 0", "SetLanguageListOpen false"}));

    Press(300, 320);
    Press(300, 300);  // below the last row
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetLanguageListOpen false"});

    Press(300, 320);
    Press(700, 100);  // CLOSE under a list that is open
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetLanguageListOpen false"});
    // The press under the list reached neither CLOSE nor the tab strip.
    EXPECT_EQ(overlay.UiState().tab, 0);
}

TEST_F(OverlayControlTest, ExportMenuRowsExportOrCopyAndAnyPressClosesIt)
{
    SetEntries(10);
    OnTab(1);
    // EXPORT opens the menu in panel state only, with no host call.
    Press(700, 350);
    EXPECT_TRUE(overlay.UiState().exportMenuOpen);
    EXPECT_TRUE(host.calls.empty());

    // Within the menu, x up to 728 exports and anything further right copies. The row gives the
    // format: y 215 falls in row 1, and y 300 further down in row 3.
    Press(728, 215);
    EXPECT_EQ(host.calls, std::vector<std::string>{"ExportOrCopy 1 export"});
    EXPECT_FALSE(overlay.UiState().exportMenuOpen);

    Press(700, 350);
    Press(729, 300);
    EXPECT_EQ(host.calls, std::vector<std::string>{"ExportOrCopy 3 copy"});

    Press(700, 350);
    Press(100, 160);  // a work-log row under the open menu
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(overlay.fields.empty());
    EXPECT_FALSE(overlay.UiState().exportMenuOpen);

    Press(700, 350);
    Press(700, 350);  // EXPORT ... again closes it
    EXPECT_FALSE(overlay.UiState().exportMenuOpen);
}

TEST_F(OverlayControlTest, EditableCellsOpenTheTextFieldOnTheirRow)
{
    SetEntries(10);
    // Rows are 26 high from y 146, so y 180 falls in screen row 1.
    overlay.UiState().scrollRow = 2;
    OnTab(1);

    struct CellCase {
        float x;
        Rect rect;
        const char* text;
    };
    // Row 1 on screen is entry 3.
    const CellCase cells[] = {
        {200, {164, 174, 102, 22}, "user3"},
        {300, {270, 174, 62, 22}, "14:05"},
        {350, {334, 174, 62, 22}, "15:30"},
        {600, {476, 174, 266, 22}, "note3"},
    };
    for (const CellCase& cell : cells) {
        overlay.fields.clear();
        Press(cell.x, 180);
        ASSERT_EQ(overlay.fields.size(), 1u) << cell.x;
        const OpenedField& field = overlay.fields[0];
        EXPECT_FLOAT_EQ(field.rect.x, cell.rect.x) << cell.x;
        EXPECT_FLOAT_EQ(field.rect.y, cell.rect.y) << cell.x;
        EXPECT_FLOAT_EQ(field.rect.w, cell.rect.w) << cell.x;
        EXPECT_FLOAT_EQ(field.rect.h, cell.rect.h) << cell.x;
        EXPECT_EQ(field.text, cell.text);
        EXPECT_FLOAT_EQ(field.fontSize, 17);
    }

    // The commit names the row as it was shown (its id and start) and the column.
    overlay.fields.back().commit("mixed");
    EXPECT_EQ(host.calls.back(), "EntryTextEdited id3 1699970700 5 mixed");

    // DATE and DURATION open nothing, though the pointer there is the caret.
    overlay.fields.clear();
    for (const float x : {100.0f, 420.0f}) {
        Press(x, 180);
        overlay.Hover(x, 180);
        EXPECT_EQ(overlay.CursorKind(), kCursorCaret);
    }
    EXPECT_TRUE(overlay.fields.empty());
}

// A press acts on the rows as they were drawn, even when the log has changed
// since; rows past the drawn ones are not there.
TEST_F(OverlayControlTest, PressesActOnTheRowsAsDrawn)
{
    SetEntries(3);
    OnTab(1);
    // Drawn with three entries, then cut to one. y 200 is screen row 2, so the press still names
    // id2 from the drawn frame.
    SetEntries(1);
    Press(760, 200);
    EXPECT_EQ(host.calls, std::vector<std::string>{"EntryButtonPressed id2"});

    RecordingHost otherHost;
    TestOverlay other(otherHost);
    // A second panel is drawn with two default entries. y 175 is row 1's button, and y 200 is row
    // 2, where nothing was drawn.
    otherHost.model.entries.resize(2);
    other.UiState().tab = 1;
    other.PrepareFrame();
    EXPECT_EQ(other.HitTest(760, 175).code, kActionRowButton);
    EXPECT_EQ(other.HitTest(760, 200).code, kActionNone);
}

// The editor's frames: the idle check's digest, then the draw. Wheel notches
// past the end of the log must leave the rows a press acts on where the
// frame drew them, and the first notch back must move the list.
TEST_F(OverlayControlTest, WheelPastTheEndKeepsPressesOnTheRowsAsDrawn)
{
    SetEntries(20);
    OnTab(1);
    // Each frame takes the digest first, as the idle check does, then KeepFrame. The returned top
    // row is what a press on row 0 must hit.
    const auto frame = [this] {
        overlay.FrameDigest(1);
        return overlay.KeepFrame().scrollRow;
    };
    int drawnTop = 0;
    for (int notch = 0; notch < 20; ++notch) {
        overlay.Scroll(400, 200, -1, false);
        drawnTop = frame();
        // y 159 is on screen row 0, so its button must name the drawn top entry.
        Press(760, 159);
        EXPECT_EQ(host.calls, std::vector<std::string>{"EntryButtonPressed id" + std::to_string(drawnTop)})
            << "after notch " << notch + 1;
    }
    // 20 entries with seven on the page stop at 13, and one notch up gives 12 at once, so the
    // extra notches left nothing to undo.
    EXPECT_EQ(drawnTop, 13);
    overlay.Scroll(400, 200, 1, false);
    EXPECT_EQ(frame(), 12);
}

TEST_F(OverlayControlTest, WorkLogButtons)
{
    SetEntries(10);
    overlay.UiState().scrollRow = 3;
    OnTab(1);
    // (760, 160) is row 0's button, which is entry 3 at this scroll.
    Press(760, 160);
    EXPECT_EQ(host.calls, std::vector<std::string>{"EntryButtonPressed id3"});

    // ADD ENTRY also puts the log back at its top.
    Press(100, 350);
    EXPECT_EQ(host.calls, std::vector<std::string>{"AddEntryPressed"});
    EXPECT_EQ(overlay.UiState().scrollRow, 0);

    // SHOW DELETED flips the panel's filter without calling the host.
    Press(250, 350);
    EXPECT_TRUE(overlay.UiState().showDeleted);
    Press(250, 350);
    EXPECT_FALSE(overlay.UiState().showDeleted);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OverlayControlTest, NameAndSongTitleBoxesOpenTheTextField)
{
    host.model.userName = "Ann";
    host.model.songTitle = "Intro";
    host.model.albumName = "Album";
    OnTab(2);
    Press(300, 160);
    ASSERT_EQ(overlay.fields.size(), 1u);
    // TEAM's name box spans 200 to 400 by 150 to 180. Its field sits 4 in and 3 down and is 192 x
    // 24, at font 16.
    EXPECT_FLOAT_EQ(overlay.fields[0].rect.x, 204);
    EXPECT_FLOAT_EQ(overlay.fields[0].rect.y, 153);
    EXPECT_FLOAT_EQ(overlay.fields[0].rect.w, 192);
    EXPECT_FLOAT_EQ(overlay.fields[0].rect.h, 24);
    EXPECT_EQ(overlay.fields[0].text, "Ann");
    EXPECT_FLOAT_EQ(overlay.fields[0].fontSize, 16);
    overlay.fields[0].commit("Ben");
    EXPECT_EQ(host.calls.back(), "UserNameEdited Ben");

    OnTab(3);
    Press(200, 240);
    ASSERT_EQ(overlay.fields.size(), 2u);
    // The song title box starts at (71, 232), and its field again sits 4 in and 3 down.
    EXPECT_FLOAT_EQ(overlay.fields[1].rect.x, 75);
    EXPECT_FLOAT_EQ(overlay.fields[1].rect.y, 235);
    EXPECT_FLOAT_EQ(overlay.fields[1].rect.w, 322);
    EXPECT_EQ(overlay.fields[1].text, "Intro");
    overlay.fields[1].commit("Outro");
    EXPECT_EQ(host.calls.back(), "SongTitleEdited Outro");
}

TEST_F(OverlayControlTest, ButtonsCallTheirHostOperation)
{
    struct ButtonCase {
        int tab;
        float x;
        float y;
        const char* call;
    };
    // The logo name brings up the remove area right of x 748, and the team display makes UNLINK
    // answer.
    host.model.logoName = "logo.png";
    host.model.teamDisplay = "Team.korvane  (x)";
    const ButtonCase buttons[] = {
        {0, 700, 220, "ChooseLogoPressed"},   {0, 760, 220, "RemoveLogoPressed"},
        {2, 100, 280, "CreateTeamPressed"},   {2, 200, 280, "JoinTeamPressed"},
        {2, 350, 280, "UnlinkTeamPressed"},
    };
    for (const ButtonCase& button : buttons) {
        OnTab(button.tab);
        Press(button.x, button.y);
        EXPECT_EQ(host.calls, std::vector<std::string>{button.call});
    }

    // With no album linked, the offer brings up ADD TO below NEW and CHOOSE.
    host.model.offeredAlbum = "Other";
    const ButtonCase unlinked[] = {
        {3, 100, 280, "NewAlbumPressed"}, {3, 200, 280, "ChooseAlbumPressed"}, {3, 200, 320, "AddToAlbumPressed"}};
    for (const ButtonCase& button : unlinked) {
        OnTab(button.tab);
        Press(button.x, button.y);
        EXPECT_EQ(host.calls, std::vector<std::string>{button.call});
    }

    // Linking an album swaps in OPEN, CSV and UNLINK. Each OnTab redraws, so the press sees the
    // changed model.
    host.model.albumName = "Album";
    const ButtonCase linked[] = {
        {3, 100, 290, "OpenAlbumPressed"}, {3, 200, 290, "AlbumCsvPressed"}, {3, 350, 290, "UnlinkAlbumPressed"}};
    for (const ButtonCase& button : linked) {
        OnTab(button.tab);
        Press(button.x, button.y);
        EXPECT_EQ(host.calls, std::vector<std::string>{button.call});
    }

    // Empty places call nothing.
    Press(600, 200);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OverlayControlTest, WheelScrollsTheWorkLogAndTheAlbum)
{
    SetEntries(10);
    OnTab(1);
    // A positive delta moves up and stops at the top; negative ones move down.
    overlay.Scroll(400, 200, 1, false);
    EXPECT_EQ(overlay.UiState().scrollRow, 0);
    for (int i = 0; i < 5; ++i)
        overlay.Scroll(400, 200, -1, false);
    EXPECT_EQ(overlay.UiState().scrollRow, 3) << "ten rows, seven on the page";
    EXPECT_EQ(overlay.PrepareFrame().scrollRow, 3);
    overlay.Scroll(400, 200, 1, false);
    EXPECT_EQ(overlay.UiState().scrollRow, 2);

    // An open export menu swallows the wheel.
    overlay.UiState().exportMenuOpen = true;
    overlay.Scroll(400, 200, -1, false);
    EXPECT_EQ(overlay.UiState().scrollRow, 2);
    overlay.UiState().exportMenuOpen = false;

    // Nine album rows reach a top of 3 after six notches. After the album shrinks to four and a
    // redraw, a notch down clamps to 0.
    host.model.albumRows.resize(9);
    OnTab(3);
    for (int i = 0; i < 6; ++i)
        overlay.Scroll(600, 200, -1, false);
    EXPECT_EQ(overlay.UiState().albumScrollRow, 3);
    overlay.Scroll(600, 200, 1, false);
    EXPECT_EQ(overlay.UiState().albumScrollRow, 2);
    host.model.albumRows.resize(4);
    overlay.PrepareFrame();
    overlay.Scroll(600, 200, -1, false);
    EXPECT_EQ(overlay.UiState().albumScrollRow, 0);

    // SETTINGS and TEAM do not scroll.
    for (const int tab : {0, 2}) {
        overlay.UiState().tab = tab;
        overlay.Scroll(400, 200, -1, false);
    }
    EXPECT_EQ(overlay.UiState().scrollRow, 2);
    EXPECT_EQ(overlay.UiState().albumScrollRow, 0);
}

TEST_F(OverlayControlTest, HoverStoresTheActionAndChoosesTheCursor)
{
    SetEntries(2);
    OnTab(1);
    // (300, 175) is START on row 1, the second entry. Later, y 300 is screen row 5, past both
    // entries, so nothing is hovered.
    overlay.Hover(300, 175);
    EXPECT_EQ(overlay.UiState().hoverAction, kActionLogCell);
    EXPECT_EQ(overlay.UiState().hoverIndex, 1);
    EXPECT_EQ(overlay.UiState().hoverColumn, 2);
    EXPECT_EQ(overlay.CursorKind(), kCursorCaret);

    overlay.Hover(760, 175);
    EXPECT_EQ(overlay.UiState().hoverAction, kActionRowButton);
    EXPECT_EQ(overlay.UiState().hoverColumn, -1);
    EXPECT_EQ(overlay.CursorKind(), kCursorHand);

    overlay.Hover(300, 300);
    EXPECT_EQ(overlay.UiState().hoverAction, kActionNone);
    EXPECT_EQ(overlay.UiState().hoverIndex, -1);
    EXPECT_EQ(overlay.CursorKind(), kCursorArrow);
}

TEST_F(OverlayControlTest, ListClosedByTheEditorStaysClosed)
{
    OnTab(0);
    Press(300, 320);
    // FollowEditorLanguageList sets the panel's list state from the editor, so a list the editor
    // closed no longer takes the next press.
    overlay.FollowEditorLanguageList(true);
    EXPECT_TRUE(overlay.UiState().languageListOpen);
    overlay.FollowEditorLanguageList(false);
    EXPECT_FALSE(overlay.UiState().languageListOpen);
    // The next press reaches the page again.
    Press(300, 320);
    EXPECT_EQ(host.calls, std::vector<std::string>{"SetLanguageListOpen true"});
}

}  // namespace
