/*
 * Tests InputRouter against a fixed set of overlapping controls and a fake host. They cover hit
 * testing order, how a press captures the pointer until release, hover and cursor updates, the
 * about page taking every pointer event, scrolling, and the inline text field with its
 * asynchronous paste. RecordingControl appends every call to a log owned by the fixture, so tests
 * compare the exact sequence of calls. FakeHost only counts layout, repaint and clipboard requests
 * and keeps the last cursor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/logic/input_router.h"

using namespace DISTRHO;

namespace {

// Records what the router asks of each control.
class RecordingControl : public Control {
public:
    // The log is held by reference and must outlive the control; the fixture owns both.
    RecordingControl(Rect r, std::vector<std::string>& log, std::string name, int cursor = kCursorHand)
        : Control(r), calls(log), label(std::move(name)), cursor(cursor)
    {
    }
    void Draw(DGL::NanoVG&) override {}
    void Down(float, float, bool shift) override { calls.push_back(label + (shift ? ".Down+shift" : ".Down")); }
    // The release position is logged as whole numbers, so a test can see that Up gets the pointer
    // even outside the control.
    void Up(float x, float y) override { calls.push_back(label + ".Up@" + std::to_string(int(x)) + "," + std::to_string(int(y))); }
    void Drag(float, float) override { calls.push_back(label + ".Drag"); }
    void Hover(float, float) override { calls.push_back(label + ".Hover"); }
    void Scroll(float, float, float dy, bool) override { calls.push_back(label + ".Scroll" + (dy > 0 ? "+" : "-")); }
    int CursorKind() const override { return cursor; }

    std::vector<std::string>& calls;
    std::string label;
    int cursor;
};

class FakeHost : public InputHost {
public:
    void UpdateLayout() override { ++layouts; }
    void Repaint() override { ++repaints; }
    // The fixture starts with cursor -1, which shows the router never set a cursor.
    void SetCursor(int kind) override { cursor = kind; }
    void AskClipboard() override { ++clipboardAsks; }

    int layouts = 0;
    int repaints = 0;
    int cursor = -1;
    int clipboardAsks = 0;
};

class InputRouting : public ::testing::Test {
protected:
    // Order matters: a later control lies on top of an earlier one. The about page covers the
    // whole 840x468 window and starts hidden.
    InputRouting()
    {
        controls.push_back(std::make_unique<RecordingControl>(Rect{48, 287, 523, 94}, calls, "start"));
        controls.push_back(std::make_unique<RecordingControl>(Rect{604, 122, 184, 60}, calls, "name", kCursorCaret));
        // Overlaps the start button: later in the list, so on top.
        controls.push_back(std::make_unique<RecordingControl>(Rect{500, 300, 100, 50}, calls, "top"));
        controls.push_back(std::make_unique<RecordingControl>(Rect{818, 446, 22, 22}, calls, "grip", kCursorDiagonalResize));
        controls.push_back(std::make_unique<RecordingControl>(Rect{0, 0, 840, 468}, calls, "about"));
        about()->hidden = true;
        router.SetAboutPage(about());
    }

    RecordingControl* at(int i) { return static_cast<RecordingControl*>(controls[i].get()); }
    RecordingControl* start() { return at(0); }
    RecordingControl* top() { return at(2); }
    RecordingControl* grip() { return at(3); }
    RecordingControl* about() { return at(4); }

    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Control>> controls;
    FakeHost host;
    // Members initialise in declaration order, so host and controls exist before the router is
    // built from them.
    InputRouter router{host, controls};
};

TEST_F(InputRouting, TopmostVisibleEnabledControlWins)
{
    // (550,320) lies inside both start (48..571, 287..381) and top (500..600, 300..350); top wins.
    EXPECT_EQ(router.ControlAt(550, 320), top());
    top()->hidden = true;
    EXPECT_EQ(router.ControlAt(550, 320), start());
    start()->disabled = true;
    EXPECT_EQ(router.ControlAt(550, 320), nullptr);
    // Half-open: the right and bottom edges belong to the neighbour.
    EXPECT_EQ(router.ControlAt(818, 446), grip());
    EXPECT_EQ(router.ControlAt(840, 468), nullptr);
    EXPECT_EQ(router.ControlAt(817.99f, 467), nullptr);
}

TEST_F(InputRouting, PressAndReleaseReachThePressedControlWherever)
{
    EXPECT_TRUE(router.MouseButton(1, true, kInputShift, 100, 300));
    EXPECT_EQ(router.PressedControl(), start());
    // Motion far outside start still goes to it as Hover and Drag, because it holds the press.
    EXPECT_TRUE(router.Motion(700, 10));
    EXPECT_TRUE(router.MouseButton(1, false, 0, 700, 10));
    EXPECT_EQ(router.PressedControl(), nullptr);
    const std::vector<std::string> expected = {"start.Down+shift", "start.Hover", "start.Drag", "start.Up@700,10"};
    EXPECT_EQ(calls, expected);
    // Hover follows the pointer after the release: nothing is under (700,10).
    EXPECT_EQ(router.HoveredControl(), nullptr);
    EXPECT_FALSE(start()->hovered);
    EXPECT_EQ(host.cursor, kCursorArrow);
    // The press, the motion and the release lead to two layout requests in all.
    EXPECT_EQ(host.layouts, 2);
}

TEST_F(InputRouting, DragKeepsTheHoverAndMotionMovesIt)
{
    router.Motion(100, 300);
    EXPECT_TRUE(start()->hovered);
    EXPECT_EQ(host.cursor, kCursorHand);
    router.MouseButton(1, true, 0, 830, 460);
    EXPECT_TRUE(grip()->hovered);
    // During the drag the hover stays on the pressed grip, even over start.
    router.Motion(100, 300);
    EXPECT_TRUE(grip()->hovered);
    EXPECT_FALSE(start()->hovered);
    // After the release the hover goes to whatever is under the pointer.
    router.MouseButton(1, false, 0, 100, 300);
    EXPECT_TRUE(start()->hovered);
    EXPECT_FALSE(grip()->hovered);
    router.Motion(650, 150);
    EXPECT_EQ(host.cursor, kCursorCaret);
}

TEST_F(InputRouting, OnlyTheFirstButtonCounts)
{
    // Buttons 2 and 3 return false, so the host may handle them, and reach no control.
    for (unsigned button : {2u, 3u}) {
        EXPECT_FALSE(router.MouseButton(button, true, 0, 100, 300));
        EXPECT_FALSE(router.MouseButton(button, false, 0, 100, 300));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(host.layouts, 0);
    EXPECT_EQ(host.cursor, -1);
}

TEST_F(InputRouting, PressOnNothingClearsThePress)
{
    router.MouseButton(1, true, 0, 10, 10);
    EXPECT_EQ(router.PressedControl(), nullptr);
    // Without a pressed control the release delivers no Up; only the hover over start is logged.
    router.MouseButton(1, false, 0, 100, 300);
    EXPECT_EQ(calls, std::vector<std::string>{"start.Hover"});
}

TEST_F(InputRouting, AboutPageTakesEveryPointerEvent)
{
    about()->hidden = false;
    router.MouseButton(1, true, 0, 830, 460);
    router.MouseButton(1, false, 0, 830, 460);
    router.Motion(100, 300);
    router.Scroll(100, 300, 1, 0);
    for (const auto& call : calls)
        EXPECT_EQ(call.rfind("about.", 0), 0u) << call;
    // Down, Up, motion and scroll together make six calls, and all of them go to about.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(InputRouting, ScrollGoesToTheTargetUnlessZeroOrEditing)
{
    // A zero scroll is consumed but not delivered.
    EXPECT_TRUE(router.Scroll(100, 300, 0, 0));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(router.Scroll(100, 300, -1, 0));
    EXPECT_EQ(calls.back(), "start.Scroll-");
    EXPECT_EQ(host.layouts, 1);
    // While a field is open, scroll is swallowed.
    router.BeginTextEdit({604, 122, 184, 32}, "x", false, nullptr, 18);
    calls.clear();
    EXPECT_TRUE(router.Scroll(100, 300, 1, 0));
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputRouting, PressOutsideTheFieldCommitsAndIsNotDelivered)
{
    std::vector<std::string> commits;
    router.BeginTextEdit({604, 122, 184, 32}, "Old", false, [&](const std::string& t) { commits.push_back(t); }, 18);
    // The first press is inside the field's rect (604..788, 122..154) and leaves the edit open.
    EXPECT_TRUE(router.MouseButton(1, true, 0, 700, 140));  // inside: swallowed
    EXPECT_TRUE(router.TextField().active);
    // The press outside commits the unchanged "Old" and is consumed; the next press reaches the
    // button.
    EXPECT_TRUE(router.MouseButton(1, true, 0, 100, 300));  // outside: commit only
    EXPECT_FALSE(router.TextField().active);
    EXPECT_EQ(commits, std::vector<std::string>{"Old"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(router.PressedControl(), nullptr);
    // The second press reaches the button.
    router.MouseButton(1, true, 0, 100, 300);
    EXPECT_EQ(calls.front(), "start.Down");
}

TEST_F(InputRouting, ButtonTwoLeavesAnOpenFieldAlone)
{
    int commits = 0;
    router.BeginTextEdit({604, 122, 184, 32}, "Old", false, [&](const std::string&) { ++commits; }, 18);
    // Button 3 neither commits nor closes the field.
    EXPECT_FALSE(router.MouseButton(3, true, 0, 100, 300));
    EXPECT_TRUE(router.TextField().active);
    EXPECT_EQ(commits, 0);
}

TEST_F(InputRouting, KeysBelongToTheHostWhileNoFieldIsOpen)
{
    // With no open field, keys and characters return false for the host.
    EXPECT_FALSE(router.Key(true, 'x', kInputControl));
    EXPECT_FALSE(router.Key(true, '\t', 0));
    EXPECT_FALSE(router.Character('a', "a", 0));
    router.BeginTextEdit({0, 0, 100, 20}, "abc", false, nullptr, 18);
    EXPECT_TRUE(router.Key(true, 'x', kInputControl));
    EXPECT_TRUE(router.Key(true, 'c', kInputControl));
    EXPECT_TRUE(router.Key(true, '\t', 0));
    // A key release is consumed but does not commit.
    EXPECT_TRUE(router.Key(false, kEditEnter, 0));  // a release changes nothing
    EXPECT_TRUE(router.TextField().active);
    EXPECT_EQ(router.TextField().text, "abc");
    EXPECT_TRUE(router.TextField().selectAll);
}

TEST_F(InputRouting, EnterCommitsEscapeCancelsAndBothRelayout)
{
    std::vector<std::string> commits;
    auto remember = [&](const std::string& t) { commits.push_back(t); };
    router.BeginTextEdit({0, 0, 100, 20}, "abc", false, remember, 18);
    // The open field starts with all text selected, so typing 'x' replaces "abc" and Enter commits
    // "x".
    router.Character('x', "x", 0);
    const int layouts = host.layouts;
    router.Key(true, kEditEnter, 0);
    EXPECT_EQ(commits, std::vector<std::string>{"x"});
    EXPECT_EQ(host.layouts, layouts + 1);
    router.BeginTextEdit({0, 0, 100, 20}, "abc", false, remember, 18);
    router.Key(true, kEditEscape, 0);
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_FALSE(router.TextField().active);
    // A closed field ignores another end.
    router.EndTextEdit(true);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(InputRouting, NewEditReplacesAnOpenOneWithoutCommit)
{
    std::vector<std::string> commits;
    router.BeginTextEdit({0, 0, 100, 20}, "first", false, [&](const std::string& t) { commits.push_back("1:" + t); }, 18);
    // The second Begin drops the first field without committing. The caret goes to the end of
    // "second" (6), all is selected, true makes it centred, and the font size is 16.
    router.BeginTextEdit({0, 40, 100, 20}, "second", true, [&](const std::string& t) { commits.push_back("2:" + t); }, 16);
    EXPECT_TRUE(commits.empty());
    const InlineTextField& field = router.TextField();
    EXPECT_EQ(field.text, "second");
    EXPECT_EQ(field.caret, 6u);
    EXPECT_TRUE(field.selectAll);
    EXPECT_TRUE(field.centred);
    EXPECT_FLOAT_EQ(field.fontSize, 16);
    router.Key(true, kEditEnter, 0);
    EXPECT_EQ(commits, std::vector<std::string>{"2:second"});
}

TEST_F(InputRouting, CommitCallbackCanOpenTheNextEdit)
{
    int opened = 0;
    // The commit callback opens a new edit from inside the commit; the new field must stay open
    // after Enter.
    router.BeginTextEdit({0, 0, 100, 20}, "a", false,
                         [&](const std::string&) {
                             ++opened;
                             router.BeginTextEdit({0, 0, 100, 20}, "b", false, [&](const std::string&) { ++opened; }, 18);
                         },
                         18);
    router.Key(true, kEditEnter, 0);
    EXPECT_TRUE(router.TextField().active);
    EXPECT_EQ(router.TextField().text, "b");
    router.Key(true, kEditEnter, 0);
    EXPECT_EQ(opened, 2);
}

// The clipboard answers some time after Ctrl+V: what the user typed
// meanwhile lands after the pasted text, as typed, Enter included.
TEST_F(InputRouting, InputDuringAPasteFollowsIt)
{
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> commits;
    };
    // End puts the caret after "ab". '!' and Enter come while the clipboard answer is pending and
    // are replayed after it: "ab" + "Mix" + "!", then the commit. An empty answer gives "ab!".
    const Case cases[] = {
        {"a text", "Mix", {"abMix!"}},
        {"nothing keeps the field", "", {"ab!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> commits;
        router.BeginTextEdit({0, 0, 100, 20}, "ab", false, [&](const std::string& t) { commits.push_back(t); }, 18);
        router.Key(true, kEditEnd, 0);
        const int asks = host.clipboardAsks;
        router.Key(true, 'v', kInputControl);
        EXPECT_EQ(host.clipboardAsks, asks + 1);
        router.Character('!', "!", 0);
        router.Key(true, kEditEnter, 0);
        EXPECT_TRUE(router.TextField().active);
        EXPECT_EQ(router.TextField().text, "ab");
        router.Pasted(c.answer);
        EXPECT_EQ(commits, c.commits);
        EXPECT_FALSE(router.TextField().active);
    }
}

TEST_F(InputRouting, HeldCtrlVWaitsForItsOwnPaste)
{
    router.BeginTextEdit({0, 0, 100, 20}, "", false, nullptr, 18);
    router.Key(true, 'v', kInputControl);
    router.Character('-', "-", 0);
    router.Key(true, 'v', kInputControl);
    router.Character('+', "+", 0);
    // The first answer is inserted, then '-' is replayed. The second Ctrl+V waits for its own
    // answer before '+' is applied.
    router.Pasted("one");
    EXPECT_EQ(router.TextField().text, "one-");
    EXPECT_EQ(host.clipboardAsks, 2);
    router.Pasted("two");
    EXPECT_EQ(router.TextField().text, "one-two+");
}

// A field that closes or is replaced before its paste comes keeps what was
// typed meanwhile; the late answer goes nowhere.
TEST_F(InputRouting, APasteThatComesTooLateGoesNowhere)
{
    std::vector<std::string> commits;
    auto remember = [&](const std::string& t) { commits.push_back(t); };
    router.BeginTextEdit({0, 0, 100, 20}, "ab", false, remember, 18);
    router.Key(true, kEditEnd, 0);
    router.Key(true, 'v', kInputControl);
    router.Character('x', "x", 0);
    // Clicking outside commits "abx" at once: the typed 'x' is kept without waiting for the
    // pending paste.
    router.MouseButton(1, true, 0, 300, 300);
    EXPECT_EQ(commits, std::vector<std::string>{"abx"});
    router.BeginTextEdit({0, 0, 100, 20}, "cd", false, remember, 18);
    // The late answer is dropped, whether the field closed or another Begin replaced it.
    router.Pasted("late");
    EXPECT_EQ(router.TextField().text, "cd");
    router.Key(true, kEditEnd, 0);
    router.Key(true, 'v', kInputControl);
    router.BeginTextEdit({0, 0, 100, 20}, "ef", false, remember, 18);
    router.Pasted("late");
    EXPECT_EQ(router.TextField().text, "ef");
    EXPECT_EQ(commits.size(), 1u);
}

// Enter held for a paste commits the field when the click outside comes
// first; the edit that the commit opens stays open for the user.
TEST_F(InputRouting, AClickAfterAHeldEnterLeavesTheNextEditOpen)
{
    std::vector<std::string> commits;
    router.BeginTextEdit({0, 0, 100, 20}, "start", false,
                         [&](const std::string& t) {
                             commits.push_back(t);
                             router.BeginTextEdit({0, 40, 100, 20}, "end", false,
                                                  [&](const std::string& e) { commits.push_back(e); }, 18);
                         },
                         18);
    router.Key(true, 'v', kInputControl);
    router.Key(true, kEditEnter, 0);
    // The held Enter is not replayed: the click commits "start", and the "end" field that the
    // callback opens stays open.
    router.MouseButton(1, true, 0, 300, 300);
    EXPECT_EQ(commits, std::vector<std::string>{"start"});
    EXPECT_TRUE(router.TextField().active);
    EXPECT_EQ(router.TextField().text, "end");
}

}  // namespace
