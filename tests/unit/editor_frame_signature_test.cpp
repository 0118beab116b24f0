// The signatures by which the editor's idle check decides to repaint: every
// change of a shown text changes the signature (or the window would go
// stale), and values that move without changing what is shown leave it alone
// (or the idle window would be redrawn ten times a second).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/overlay_snapshot.h"
#include "editor/logic/overlay_action.h"
#include "editor/logic/overlay_signature.h"
#include "editor/logic/text_field.h"
#include "editor/logic/view_text.h"
#include "language_scope.h"

using namespace DISTRHO;
using korvane::DisplayData;
using korvane::OverlaySnapshot;
using korvane::testing::LanguageScope;

namespace {

// Runs SignDisplay on a fresh signature so that two DisplayData values can be compared by one
// number.
std::uint64_t Signed(const DisplayData& data)
{
    FrameSignature signature;
    SignDisplay(signature, data);
    return signature.Value();
}

// The same for the overlay, through SignOverlay.
std::uint64_t Signed(const OverlaySnapshot& snapshot)
{
    FrameSignature signature;
    SignOverlay(signature, snapshot);
    return signature.Value();
}

// Everything of the view that changes while the timer counts, as the views
// write it.
std::string ShownTexts(const DisplayData& data)
{
    // Joins each shown text with '|', so a change in any one of them changes the string.
    const ClockReading clock = ProjectClock(data);
    std::string texts = std::string(clock.labelKey) + "|" + clock.text + "|" + (clock.overBudget ? "over" : "");
    // The compact view shows only the clock and the over-budget marker. The substring from the
    // last '|' is "|over" or just "|".
    if (data.compactView)
        return clock.text + texts.substr(texts.rfind('|'));
    // The budget line is shown only when a budget is set; its tone is part of what is seen.
    if (data.budgetSeconds > 0) {
        const BudgetLine line = MainBudgetLine(data);
        texts += "|" + line.text + "|" + std::to_string(static_cast<int>(line.tone));
    }
    // Earnings are the project hours times the rate; otherwise TODAY and SESSION are shown.
    if (data.showEarnings)
        texts += "|" + korvane::FormatMoney(data.currency, true, data.projectSeconds / 3600 * data.rate);
    else
        texts += "|" + korvane::FormatDuration(data.todaySeconds) + "|" + korvane::FormatDuration(data.pendingSeconds);
    return texts;
}

// TODAY and SESSION turn their seconds at other moments than the clock.
void SetProjectSeconds(DisplayData& data, double projectSeconds)
{
    data.projectSeconds = projectSeconds;
    // The offsets of .25 and .5 make TODAY and SESSION turn their whole seconds at other moments
    // than the project clock. For example, project 4000.25 gives TODAY 1000.00.
    data.todaySeconds = projectSeconds - 3000.25;
    data.pendingSeconds = projectSeconds - 3500.5;
}

// A running timer with a fixed name and version, so only the seconds vary between steps.
DisplayData Counting(double projectSeconds)
{
    DisplayData data;
    data.running = true;
    SetProjectSeconds(data, projectSeconds);
    data.projectName = "Demo Mix";
    data.versionText = "v1.3.0";
    return data;
}

TEST(DisplaySignature, ChangesWithEveryShownTextOfACountingTimer)
{
    LanguageScope english(korvane::testing::English);
    DisplayData countdown = Counting(0);
    countdown.countdown = true;
    // A countdown that crosses zero at 4010.37, inside the 10 s walk from 4000.
    countdown.budgetSeconds = 4010.37;
    DisplayData timeBudget = Counting(0);
    // From 4000 the clock passes the budget of 4003.6 during the walk.
    timeBudget.budgetSeconds = 4003.6;
    DisplayData earnings = Counting(0);
    earnings.showEarnings = true;
    // At 1000 an hour a cent passes every 3.6 s, so the money text changes a few times in 10 s.
    earnings.rate = 1000;
    DisplayData moneyBudget = earnings;
    moneyBudget.moneyBudget = 1114.3;
    moneyBudget.budgetSeconds = 4011.48;
    DisplayData compact = countdown;
    compact.compactView = true;

    struct Case {
        const char* name;
        DisplayData data;
        // Of the 2,000 steps of 5 ms, how many may change the signature
        // beyond those that change a text: the budget bar's steps.
        int barSteps;
    };
    // barSteps allows the budget bar to move the signature on steps where no text changes.
    const Case cases[] = {
        {"project clock, TODAY and SESSION", Counting(0), 0},
        {"countdown through zero into over budget", countdown, 6},
        {"time budget into the last tenth and beyond", timeBudget, 6},
        {"earnings at 1000 an hour", earnings, 0},
        {"money budget running out", moneyBudget, 6},
        {"compact countdown", compact, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayData data = c.data;
        int textChanges = 0;
        int signatureChanges = 0;
        // Every case starts at 4000 and walks in 5 ms steps, so 2000 steps cover 10 s.
        SetProjectSeconds(data, 4000);
        std::string lastTexts = ShownTexts(data);
        std::uint64_t lastSignature = Signed(data);
        for (int step = 1; step <= 2000; ++step) {
            SetProjectSeconds(data, 4000 + step * 0.005);
            const std::string texts = ShownTexts(data);
            const std::uint64_t signature = Signed(data);
            // Each step that changes a shown text must change the signature too, or the window
            // would keep a stale text.
            if (texts != lastTexts) {
                ++textChanges;
                EXPECT_NE(signature, lastSignature) << "at " << data.projectSeconds << ": " << texts;
            }
            signatureChanges += signature != lastSignature ? 1 : 0;
            lastTexts = texts;
            lastSignature = signature;
        }
        EXPECT_GT(textChanges, 0);
        // Signature changes beyond the text changes are bounded by barSteps, so values that move
        // without showing are not signed.
        EXPECT_LE(signatureChanges, textChanges + c.barSteps);
    }
}

// Each case names the views in which its change must alter the signature: full, compact and with
// the overlay open.
TEST(DisplaySignature, FollowsWhatTheViewShows)
{
    struct Case {
        const char* name;
        void (*change)(DisplayData&);
        bool fullView;
        bool compactView;
        bool overlayOpen;
    };
    const Case cases[] = {
        {"running", [](DisplayData& d) { d.running = false; }, true, true, true},
        {"status", [](DisplayData& d) { d.statusMode = 2; }, true, true, true},
        {"toggle hovered", [](DisplayData& d) { d.compactToggleHovered = true; }, true, true, true},
        {"mode", [](DisplayData& d) { d.manualMode = false; }, true, false, true},
        {"idle minutes", [](DisplayData& d) { d.idleMinutes = 7; }, true, false, true},
        {"team", [](DisplayData& d) { d.teamLinked = true; }, true, false, true},
        {"project name", [](DisplayData& d) { d.projectName = "Other Mix"; }, true, false, false},
        {"name from the DAW", [](DisplayData& d) { d.nameFromDaw = true; }, true, false, false},
        {"earnings box", [](DisplayData& d) { d.showEarnings = true; }, true, false, false},
        {"a second of TODAY", [](DisplayData& d) { d.todaySeconds += 1; }, true, false, false},
        {"a time budget", [](DisplayData& d) { d.budgetSeconds = 7200; }, true, false, false},
        {"currency", [](DisplayData& d) { d.currency = 2; }, true, false, false},
        {"a tenth of a second", [](DisplayData& d) { d.projectSeconds += 0.1; }, false, false, false},
        {"rate behind the project box", [](DisplayData& d) { d.rate = 80; }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three tuples cover the full view, the compact view and the open overlay, each paired
        // with the case's expected outcome.
        for (const auto& [compactView, overlayOpen, changes] :
             {std::tuple{false, false, c.fullView}, std::tuple{true, false, c.compactView},
              std::tuple{false, true, c.overlayOpen}}) {
            // At 4000.25 a tenth of a second stays within the same whole second, so "a tenth of a
            // second" is expected to sign alike in every view.
            DisplayData data = Counting(4000.25);
            data.compactView = compactView;
            data.overlayOpen = overlayOpen;
            DisplayData changed = data;
            c.change(changed);
            EXPECT_EQ(Signed(changed) != Signed(data), changes)
                << (compactView ? "compact view" : overlayOpen ? "overlay open" : "full view");
        }
    }
}

// Signs only the cached display layer, through SignDisplayLayer.
std::uint64_t SignedLayer(const DisplayData& data)
{
    FrameSignature signature;
    SignDisplayLayer(signature, data);
    return signature.Value();
}

// The cached layer is drawn again only when one of its texts changes, never
// because the clock moved.
TEST(DisplayLayerSignature, StaysWhileTheClockRunsUntilItsLabelChanges)
{
    // Texts are compared in English, so label changes are measured in one language.
    LanguageScope english(korvane::testing::English);
    DisplayData earnings = Counting(0);
    earnings.showEarnings = true;
    earnings.rate = 1000;
    earnings.moneyBudget = 1114.3;
    earnings.budgetSeconds = 4011.48;
    DisplayData timeBudget = Counting(0);
    timeBudget.budgetSeconds = 4003.6;
    DisplayData countdown = timeBudget;
    countdown.countdown = true;
    DisplayData compact = countdown;
    compact.compactView = true;
    // Starting at 359995, the clock reaches 360000 s, that is 100 hours, at step 1000 of the walk.
    DisplayData hundredHours = Counting(0);

    struct Case {
        const char* name;
        DisplayData data;
        double from;
        // The label over the clock turns, or the clock outgrows its panel.
        int layerChanges;
    };
    // layerChanges counts the label flip when the countdown passes zero, and the clock outgrowing
    // its panel at 100 hours. Every other case must keep the layer signature through all 2000
    // steps.
    const Case cases[] = {
        {"project clock, TODAY and SESSION", Counting(0), 4000, 0},
        {"earnings and money budget running out", earnings, 4000, 0},
        {"time budget into its last tenth and beyond", timeBudget, 4000, 0},
        {"countdown through zero into over budget", countdown, 4000, 1},
        {"compact countdown", compact, 4000, 0},
        {"clock reaching 100 hours", hundredHours, 359995, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayData data = c.data;
        SetProjectSeconds(data, c.from);
        std::uint64_t last = SignedLayer(data);
        int changes = 0;
        for (int step = 1; step <= 2000; ++step) {
            SetProjectSeconds(data, c.from + step * 0.005);
            const std::uint64_t signature = SignedLayer(data);
            changes += signature != last ? 1 : 0;
            last = signature;
        }
        // An exact count, so the layer is redrawn neither too often nor too rarely.
        EXPECT_EQ(changes, c.layerChanges);
    }
}

TEST(DisplayLayerSignature, FollowsTheTextsOfTheLayer)
{
    struct Case {
        const char* name;
        void (*change)(DisplayData&);
        bool fullView;
        bool overlayOpen;
        bool earningsShown = false;
    };
    const Case cases[] = {
        {"running", [](DisplayData& d) { d.running = false; }, true, true},
        {"status", [](DisplayData& d) { d.statusMode = 3; }, true, true},
        {"toggle hovered", [](DisplayData& d) { d.compactToggleHovered = true; }, true, true},
        {"mode", [](DisplayData& d) { d.manualMode = false; }, true, true},
        {"team", [](DisplayData& d) { d.teamLinked = true; }, true, true},
        {"project name", [](DisplayData& d) { d.projectName = "Other Mix"; }, true, false},
        {"name from the DAW", [](DisplayData& d) { d.nameFromDaw = true; }, true, false},
        {"earnings box", [](DisplayData& d) { d.showEarnings = true; }, true, false},
        {"rate line", [](DisplayData& d) { d.rate = 80; }, true, false, true},
        {"the earnings by a cent", [](DisplayData& d) { d.projectSeconds += 36; }, false, false, true},
        {"a second of TODAY", [](DisplayData& d) { d.todaySeconds += 1; }, false, false},
        {"a time budget", [](DisplayData& d) { d.budgetSeconds = 7200; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The compact view expects no layer change for any case.
        for (const auto& [compactView, overlayOpen, changes] :
             {std::tuple{false, false, c.fullView}, std::tuple{true, false, false},
              std::tuple{false, true, c.overlayOpen}}) {
            DisplayData data = Counting(4000.25);
            data.compactView = compactView;
            data.overlayOpen = overlayOpen;
            // With rate 1 and earnings shown, 36 s more is exactly one cent (36 / 3600). That is
            // why "the earnings by a cent" changes nothing in the full view's layer, while the
            // rate line does.
            data.showEarnings = c.earningsShown;
            data.rate = 1;
            DisplayData changed = data;
            c.change(changed);
            EXPECT_EQ(SignedLayer(changed) != SignedLayer(data), changes)
                << (compactView ? "compact view" : overlayOpen ? "overlay open" : "full view");
        }
    }
}

// The pages and the views sign a duration by its whole seconds instead of
// writing its text; two durations must sign alike exactly when their texts
// are the same, out of range values included.
TEST(DurationSignature, PartsDurationsAsTheirTextsDo)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The values sit on the edges where the formatted text might turn: signed zero, just under and
    // at a second, a minute, an hour and 100 hours, MaxDurationSeconds, and huge, infinite and NaN
    // values.
    const double values[] = {-inf, -5, -0.0, 0, 0.4, 0.999, 1, 59.99, 60, 3599.5, 3600, 359999.9, 360000,
                             korvane::MaxDurationSeconds, 1e19, inf, std::numeric_limits<double>::quiet_NaN()};
    const auto signed_ = [](double seconds) {
        FrameSignature signature;
        SignDuration(signature, seconds);
        return signature.Value();
    };
    // Every ordered pair is checked, so durations sign alike exactly when FormatDuration writes
    // the same text.
    for (const double a : values) {
        for (const double b : values) {
            EXPECT_EQ(signed_(a) == signed_(b), korvane::FormatDuration(a) == korvane::FormatDuration(b))
                << a << " and " << b;
        }
    }
}

// Builds a log of entries each 1800.25 s long, one hour apart going back. scrollRow 100 puts entry
// 100 at the top of the page, and the total is the sum of the entry lengths.
OverlaySnapshot WorkLog(int entries)
{
    OverlaySnapshot snapshot;
    snapshot.tab = 1;
    for (int i = 0; i < entries; ++i) {
        korvane::WorkLogEntry entry;
        entry.id = "e" + std::to_string(i);
        entry.user = "Ann";
        entry.start = 1700000000.0 - i * 3600.0;
        entry.end = entry.start + 1800.25;
        snapshot.entries.push_back(entry);
    }
    snapshot.scrollRow = 100;
    snapshot.projectSeconds = 1800.25 * entries;
    return snapshot;
}

TEST(OverlaySignature, WorkLogPageSignsItsVisibleRowsAsShown)
{
    // 10000 entries keep rows both above and below the visible page.
    const OverlaySnapshot log = WorkLog(10000);
    struct Case {
        const char* name;
        void (*change)(OverlaySnapshot&);
        bool changes;
    };
    const Case cases[] = {
        {"a visible comment", [](OverlaySnapshot& s) { s.entries[103].note = "Vocals"; }, true},
        {"a visible row deleted", [](OverlaySnapshot& s) { s.entries[100].deleted = true; }, true},
        {"the last visible row's end by a second",
         [](OverlaySnapshot& s) { s.entries[100 + kVisibleLogRows - 1].end += 1; }, true},
        {"a visible end by a tenth", [](OverlaySnapshot& s) { s.entries[100].end += 0.1; }, false},
        {"a row below the page", [](OverlaySnapshot& s) { s.entries[100 + kVisibleLogRows].note = "Mix"; }, false},
        {"a row above the page", [](OverlaySnapshot& s) { s.entries[0].user = "Bob"; }, false},
        {"one entry more", [](OverlaySnapshot& s) { s.entries.emplace_back(); }, true},
        {"scrolled", [](OverlaySnapshot& s) { s.scrollRow = 101; }, true},
        {"the total by a second", [](OverlaySnapshot& s) { s.projectSeconds += 1; }, true},
        {"the total by a tenth", [](OverlaySnapshot& s) { s.projectSeconds += 0.1; }, false},
        {"date format", [](OverlaySnapshot& s) { s.dateFormat = 1; }, true},
        {"status message", [](OverlaySnapshot& s) { s.statusMessage = "EXPORTED"; }, true},
        {"hovered cell", [](OverlaySnapshot& s) { s.hoverAction = kActionLogCell; }, true},
        {"export menu", [](OverlaySnapshot& s) { s.exportMenuOpen = true; }, true},
        {"a person's time on the TEAM page", [](OverlaySnapshot& s) { s.persons.push_back({"Ann", 5}); }, false},
    };
    // The base signature is taken once; each case changes a copy.
    const std::uint64_t before = Signed(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlaySnapshot changed = log;
        c.change(changed);
        EXPECT_EQ(Signed(changed) != before, c.changes);
    }
}

TEST(OverlaySignature, OtherPagesSignWhatTheyShow)
{
    OverlaySnapshot team;
    team.tab = 2;
    team.userName = "Ann";
    team.persons = {{"Ann", 3600.5}, {"Bob", 60}};
    OverlaySnapshot album;
    album.tab = 3;
    album.albumName = "Record";
    for (int i = 0; i < 10; ++i)
        album.albumRows.push_back({"Song " + std::to_string(i), 600.0 * i, i == 2});
    album.albumSeconds = 27000;
    OverlaySnapshot settings;
    settings.tab = 0;

    struct Case {
        const char* name;
        const OverlaySnapshot* page;
        void (*change)(OverlaySnapshot&);
        bool changes;
    };
    // The album shows song times and the total to the minute: +60 s changes the signature, +10 s
    // does not.
    const Case cases[] = {
        {"team: a person's second", &team, [](OverlaySnapshot& s) { s.persons[0].seconds += 1; }, true},
        {"team: a person's tenth", &team, [](OverlaySnapshot& s) { s.persons[0].seconds += 0.1; }, false},
        {"team: the team status", &team,
         [](OverlaySnapshot& s) { s.teamStatus = korvane::StatusLine("Synced %s", "12:00"); }, true},
        {"team: the log", &team, [](OverlaySnapshot& s) { s.entries.emplace_back(); }, false},
        {"album: a shown song's minutes", &album, [](OverlaySnapshot& s) { s.albumRows[2].seconds += 60; }, true},
        {"album: a shown song's seconds", &album, [](OverlaySnapshot& s) { s.albumRows[2].seconds += 10; }, false},
        {"album: a song below the list", &album,
         [](OverlaySnapshot& s) { s.albumRows[kVisibleSongRows].title = "Other"; }, false},
        {"album: scrolled", &album, [](OverlaySnapshot& s) { s.albumScrollRow = 2; }, true},
        {"album: the total's minutes", &album, [](OverlaySnapshot& s) { s.albumSeconds += 60; }, true},
        {"settings: the logo", &settings, [](OverlaySnapshot& s) { s.logoName = "logo.png"; }, true},
        {"settings: the hint", &settings, [](OverlaySnapshot& s) { s.manualMode = false; }, true},
        {"settings: the language list", &settings, [](OverlaySnapshot& s) { s.languageListOpen = true; }, true},
        {"settings: the album", &settings, [](OverlaySnapshot& s) { s.albumName = "Other"; }, false},
        {"any page: the tab", &settings, [](OverlaySnapshot& s) { s.tab = 1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlaySnapshot changed = *c.page;
        c.change(changed);
        EXPECT_EQ(Signed(changed) != Signed(*c.page), c.changes);
    }
}

// A closed field signs alike whatever text it holds and whenever it is signed.
TEST(TextFieldSignature, FollowsTheTextAndTheCaretsBlink)
{
    const auto signed_ = [](const InlineTextField& field, double now) {
        FrameSignature signature;
        SignTextField(signature, field, now);
        return signature.Value();
    };
    InlineTextField closed;
    InlineTextField closedWithText = closed;
    closedWithText.text = "left over";
    EXPECT_EQ(signed_(closed, 10.1), signed_(closedWithText, 10.7));

    InlineTextField field;
    field.active = true;
    field.text = "Mix";
    field.caret = 3;
    // Shown during the first 0.6 s of each second.
    EXPECT_EQ(signed_(field, 10.1), signed_(field, 10.5));
    EXPECT_NE(signed_(field, 10.5), signed_(field, 10.7));
    EXPECT_EQ(signed_(field, 10.7), signed_(field, 10.95));
    EXPECT_NE(signed_(field, 10.95), signed_(field, 11.05));

    InlineTextField typed = field;
    typed.text = "Mix2";
    InlineTextField moved = field;
    moved.caret = 2;
    InlineTextField selected = field;
    selected.selectAll = true;
    // The text, the caret position and the select-all state each change the signature on their
    // own.
    for (const InlineTextField* other : {&typed, &moved, &selected})
        EXPECT_NE(signed_(*other, 10.1), signed_(field, 10.1));
}

}  // namespace
