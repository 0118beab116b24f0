/*
 * Checks the views read from a TimerCore: FillDisplayData for the timer display,
 * TakeOverlaySnapshot for the overlay panel, and the album helpers BuildAlbumView and
 * SummariseSong. The time zone is pinned once for the suite. Each fixture sets its fake clock to
 * Now and Ann as the user, so today and per-user figures are hers. Tests push entries straight
 * into the work log, set settings, take a view and compare fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/album/album_view.h"
#include "core/display_data.h"
#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

using testing::FakeClock;

// 2023-11-14 07:00 in a zone five hours behind UTC, whose midnight is Midnight.
constexpr double Now = 1699963200;
// Now - Midnight is 25200 seconds, the seven hours from local midnight to 07:00.
constexpr double Midnight = 1699938000;

class SnapshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // EST5 is five hours behind UTC with no summer rule; tzset applies it at once.
        setenv("TZ", "EST5", 1);
        tzset();
    }

    SnapshotTest()
    {
        clock.system = Now;
        core.userName = "Ann";
    }

    void Add(const char* user, double start, double end, bool deleted = false, const char* id = "i")
    {
        core.workLog.entries.push_back({id, user, start, end, "", deleted, 0});
    }

    FakeClock clock;
    TimerCore core{true, clock};
};

TEST_F(SnapshotTest, EmptyLogShowsTheBaseSecondsOnly)
{
    core.baseSeconds = 3600;
    DisplayData data;
    core.FillDisplayData(data);
    EXPECT_EQ(data.projectSeconds, 3600);
    EXPECT_EQ(data.todaySeconds, 0);
    EXPECT_STREQ(data.versionText, "v1.3.0");
    EXPECT_TRUE(data.manualMode);
    EXPECT_FALSE(data.showEarnings);
    EXPECT_EQ(data.budgetSeconds, 0);
}

TEST_F(SnapshotTest, TodayCountsThisUsersLiveEntriesThatBeganToday)
{
    Add("Ann", Midnight + 60, Midnight + 660);          // 600 today
    Add("Ann", Midnight - 0.4, Midnight + 99.6);         // rounds onto today: 100
    Add("Ann", Midnight - 60, Midnight + 1800);          // began yesterday 23:59
    Add("Ann", Midnight + 100, Midnight + 50);           // ends before it starts
    Add("Ann", Midnight + 200, Midnight + 300, true);    // deleted
    Add("Bob", Midnight + 300, Midnight + 400);          // another user
    Add("Ann", Midnight + 86400, Midnight + 86500);      // tomorrow
    Add("Ann", 1e300, 1e300 + 1);                        // far from any calendar
    DisplayData data;
    core.FillDisplayData(data);
    // Today is 600 plus the 100-second entry whose start, 0.4 seconds before midnight, rounds onto
    // today. The project total counts every user and day: 600 + 100 + 1860 + Bob's 100 +
    // tomorrow's 100 = 2760. The reversed and deleted entries add nothing. Since 1e300 + 1 equals
    // 1e300 in a double, the last entry lasts zero seconds.
    EXPECT_DOUBLE_EQ(data.todaySeconds, 700);
    EXPECT_DOUBLE_EQ(data.projectSeconds, 600 + 100 + 1860 + 100 + 100);
}

TEST_F(SnapshotTest, CopiesSettingsAndFlags)
{
    core.SetSetting(Currency, 3);
    core.SetSetting(Idle, 60);
    core.SetSetting(BudgetMoney, 500);
    core.SetSetting(Countdown, 1);
    core.projectName = "Song";
    core.pendingSeconds = 42;
    core.teamPath = "/t";
    DisplayData data;
    core.FillDisplayData(data);
    EXPECT_EQ(data.currency, 3);
    EXPECT_EQ(data.idleMinutes, 60);
    // Rate reads 50 though it is never set here, and the money budget shows only while BudgetUnit
    // is on.
    EXPECT_EQ(data.moneyBudget, 0);  // BudgetUnit off
    EXPECT_TRUE(data.countdown);
    EXPECT_EQ(data.rate, 50);
    EXPECT_EQ(data.projectName, "Song");
    EXPECT_EQ(data.pendingSeconds, 42);
    EXPECT_TRUE(data.teamLinked);
    EXPECT_TRUE(data.nameFromDaw);

    core.SetSetting(BudgetUnit, 1);
    core.customName = true;
    core.FillDisplayData(data);
    EXPECT_EQ(data.moneyBudget, 500);
    EXPECT_FALSE(data.nameFromDaw);
}

TEST_F(SnapshotTest, BudgetInTimeOrMoneyAndTheEarningsBoxThatLocksTheName)
{
    struct Case {
        double unit;
        double hours;
        double money;
        double rate;
        double countdown;
        double budgetSeconds;
        bool earnings;
    };
    // Unit 0 gives hours × 3600, so 12.5 × 3600 = 45000. Unit 1 gives money over rate, 500 / 50 =
    // 10 hours = 36000, or 0 without money or rate. The earnings box and the name lock follow the
    // unit alone.
    const Case cases[] = {
        {0, 12.5, 500, 50, 1, 45000, false},
        {0, 12.5, 500, 50, 0, 45000, false},  // the countdown only turns the clock round
        {0, 0, 500, 50, 1, 0, false},
        {1, 12.5, 500, 50, 1, 36000, true},    // 500 at 50 an hour
        {1, 12.5, 500, 0, 1, 0, true},         // no rate: no time budget
        {1, 12.5, 0, 50, 1, 0, true},
        {0.4, 2, 500, 50, 1, 7200, false},     // 0.4 rounds to 0
    };
    for (const Case& c : cases) {
        core.SetSetting(BudgetUnit, c.unit);
        core.SetSetting(BudgetHours, c.hours);
        core.SetSetting(BudgetMoney, c.money);
        core.SetSetting(Rate, c.rate);
        core.SetSetting(Countdown, c.countdown);
        DisplayData data;
        core.FillDisplayData(data);
        EXPECT_DOUBLE_EQ(data.budgetSeconds, c.budgetSeconds) << c.unit << " " << c.rate;
        EXPECT_EQ(data.showEarnings, c.earnings) << c.unit;
        EXPECT_EQ(core.IsNameLocked(), c.earnings) << c.unit;
        OverlaySnapshot overlay;
        core.TakeOverlaySnapshot(overlay);
        // The overlay asks for a rate only with the countdown on, a money unit, a positive money
        // budget and no positive rate.
        EXPECT_EQ(overlay.budgetNeedsRate, c.countdown > 0.5 && c.unit > 0.5 && c.money > 0 && c.rate <= 0);
    }
}

TEST_F(SnapshotTest, StatusModeFollowsTheLastTickAndActivation)
{
    struct Case {
        bool primary;
        int counterState;
        bool active;
        bool running;
        int statusMode;
    };
    // By row: a primary core maps counterState 2, 1, 0 to modes 0, 1, 2. An active secondary shows
    // 3. An inactive secondary shows 1 with counterState 1 while running, and 2 with counterState
    // 0 when stopped.
    const Case cases[] = {
        {true, 2, true, true, 0},    {true, 1, true, true, 1},    {true, 0, true, false, 2},
        {false, 1, true, true, 3},   {false, 0, true, false, 3},  {false, 1, false, true, 1},
        {false, 0, false, false, 2},
    };
    for (const Case& c : cases) {
        core.primary = c.primary;
        core.counterState = c.counterState;
        core.active = c.active;
        core.SetSetting(Running, c.running ? 1 : 0);
        DisplayData data;
        core.FillDisplayData(data);
        EXPECT_EQ(data.statusMode, c.statusMode)
            << c.primary << " " << c.counterState << " " << c.active << " " << c.running;
    }
}

TEST_F(SnapshotTest, OverlayListsNewestFirstAndDeletedOnRequest)
{
    // Starts run from 0 to 400 in steps of 100, ten seconds each. The entries at 100 and 300 are
    // deleted, and the newest gets its own id.
    for (int i = 0; i < 5; ++i)
        Add("Ann", 100 * i, 100 * i + 10, i == 1 || i == 3, "x");
    core.workLog.entries[4].id = "last";
    OverlaySnapshot snapshot;
    snapshot.tab = 2;
    snapshot.hoverIndex = 7;
    core.TakeOverlaySnapshot(snapshot);
    ASSERT_EQ(snapshot.entries.size(), 3u);
    EXPECT_EQ(snapshot.entries[0].id, "last");
    EXPECT_EQ(snapshot.entries[2].start, 0);
    EXPECT_EQ(snapshot.tab, 2);  // the panel's own fields stay
    EXPECT_EQ(snapshot.hoverIndex, 7);

    snapshot.showDeleted = true;
    core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.entries.size(), 5u);
    // projectSeconds stays at 30, the three live entries only, even while deleted ones are listed.
    EXPECT_EQ(snapshot.projectSeconds, 30);
}

TEST_F(SnapshotTest, PersonsInByteOrderWithZeroRows)
{
    Add("anna", 0, 600);
    Add("Anna", 0, 10);
    Add("Ann", 10, 5);
    Add("Bob", 0, 1000, true);
    OverlaySnapshot snapshot;
    core.TakeOverlaySnapshot(snapshot);
    // Byte order gives Ann, Anna, anna. Ann stays in the list with zero seconds from a reversed
    // entry, while Bob, with only deleted time, is left out.
    ASSERT_EQ(snapshot.persons.size(), 3u);
    EXPECT_EQ(snapshot.persons[0].user, "Ann");
    EXPECT_EQ(snapshot.persons[0].seconds, 0);
    EXPECT_EQ(snapshot.persons[1].user, "Anna");
    EXPECT_EQ(snapshot.persons[2].user, "anna");
    EXPECT_EQ(snapshot.persons[2].seconds, 600);
}

TEST_F(SnapshotTest, TeamDisplayShowsFileAndFolder)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    // The text shown is the file name, two spaces, then the folder that holds it in brackets.
    // Either slash kind splits the path, and an empty path shows nothing.
    for (const Case& c : {Case{"/home/x/Team.korvane", "Team.korvane  (x)"},
                          Case{"Team.korvane", "Team.korvane  ()"},
                          Case{"C:\\Share\\T.korvane", "T.korvane  (Share)"},
                          Case{"", ""}}) {
        core.teamPath = c.path;
        OverlaySnapshot snapshot;
        core.TakeOverlaySnapshot(snapshot);
        EXPECT_EQ(snapshot.teamDisplay, c.shown) << c.path;
    }
}

TEST_F(SnapshotTest, BudgetNeedsRateAndOtherCopies)
{
    core.SetSetting(Countdown, 1);
    core.SetSetting(BudgetUnit, 1);
    core.SetSetting(BudgetMoney, 100);
    core.SetSetting(Rate, 0);
    core.SetSetting(DateFormat, 2);
    core.logoPath = "/pics/logo.png";
    core.statusMessage = "EXPORTED";
    OverlaySnapshot snapshot;
    core.TakeOverlaySnapshot(snapshot);
    // Countdown on, a money budget of 100 and rate 0 meet every condition for the overlay's rate
    // request.
    EXPECT_TRUE(snapshot.budgetNeedsRate);
    EXPECT_EQ(snapshot.dateFormat, 2);
    EXPECT_EQ(snapshot.logoName, "logo.png");
    EXPECT_STREQ(snapshot.statusMessage, "EXPORTED");

    // A NaN rate fails any comparison, so it is not taken as missing and the request turns off.
    core.settings[Rate] = NAN;
    core.TakeOverlaySnapshot(snapshot);
    EXPECT_FALSE(snapshot.budgetNeedsRate);
}

TEST_F(SnapshotTest, OfferedAlbumAloneFillsOnlyThatField)
{
    core.offeredAlbumPath = "/share/Best Of.xlsx";
    OverlaySnapshot snapshot;
    core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.offeredAlbum, "Best Of");
    EXPECT_EQ(snapshot.albumName, "");
    EXPECT_EQ(snapshot.songTitle, "");
    EXPECT_TRUE(snapshot.albumRows.empty());
}

TEST(AlbumViewTest, FolderDisplayUsesTheLastTwoFolders)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // The folder text joins the last two folders with " / " and shows an iCloud path under its
    // drive name. A bare or root file gives empty text, empty segments are skipped and backslashes
    // work as separators.
    const Case cases[] = {
        {"/Users/ann/Music/Album.xlsx", "ann / Music"},
        {"/Users/ann/Library/Mobile Documents/com~apple~CloudDocs/Albums/A.xlsx", "iCloud Drive / Albums"},
        {"A.xlsx", ""},
        {"/A.xlsx", ""},
        {"Music//A.xlsx", "Music"},
        {"C:\\Share\\Music\\A.xlsx", "Share / Music"},
    };
    for (const Case& c : cases) {
        AlbumLink link;
        link.albumPath = c.path;
        EXPECT_EQ(BuildAlbumView(link, "", "").albumFolder, c.folder) << c.path;
    }
}

TEST(AlbumViewTest, SongSummaryCountsEntriesOfASecondOrMoreAndPositiveBase)
{
    AlbumSong song;
    song.base = -10;
    // A header line comes first, then one E line per entry: id, user, start, end and further
    // fields. Entry a lasts 0.5 seconds and is too short. Entry c has 1 in the first further field
    // and is left out. So only b's 3 seconds count, and the negative base adds nothing.
    song.log = "KORVANE-LOG\t1\n"
               "E\ta\tAnn\t1700000000\t1700000000.5\t0\t0\t\n"
               "E\tb\tAnn\t1700000100\t1700000103\t0\t0\t\n"
               "E\tc\tBob\t1700000200\t1700000900\t1\t0\t\n";
    SongSummary summary = SummariseSong(song);
    EXPECT_DOUBLE_EQ(summary.total, 3);
    EXPECT_EQ(summary.dayCount, 1);
    EXPECT_EQ(summary.firstStart, 1700000100);
    EXPECT_EQ(summary.lastEnd, 1700000103);
    EXPECT_EQ(summary.perUser.size(), 1u);

    song.base = 60;
    song.log += "E\td\tBob\t1700090000\t1700090010\t0\t0\t\n";
    summary = SummariseSong(song);
    // Base 60 now counts: 60 + 3 + 10 = 73. Entry d starts about a day after b, which adds a
    // second day, and only its 10 seconds reach Bob.
    EXPECT_DOUBLE_EQ(summary.total, 73);
    EXPECT_EQ(summary.dayCount, 2);
    EXPECT_EQ(summary.perUser["Bob"], 10);
}

// A start far from today still has its local date, so its day counts.
TEST(AlbumViewTest, DaysCountForEveryStartThatHasALocalDate)
{
    struct Case {
        double start;
        int days;
    } cases[] = {{1767225600, 2}, {2e12, 2}, {-2e12, 2}, {1e17, 0}};
    // Each case logs three entries at start, start + 60 and start + 86400, which fall on two local
    // dates. At 1e17 the test expects no day to be counted.
    for (const Case& c : cases) {
        AlbumSong song;
        song.log = "KORVANE-LOG\t1\n";
        for (const double start : {c.start, c.start + 60, c.start + 86400}) {
            song.log += "E\t" + std::to_string(start) + "\tAnn\t" + std::to_string(start) + "\t" +
                        std::to_string(start + 10) + "\t0\t0\t\n";
        }
        EXPECT_EQ(SummariseSong(song).dayCount, c.days) << c.start;
    }
}

TEST(AlbumViewTest, RowsInNaturalOrderWithTheOwnSongInPlace)
{
    AlbumLink link;
    link.albumPath = "/m/Album.xlsx";
    link.linkId = "own";
    link.status = StatusLine("Saved %s", "12:00");
    link.songs = {
        {"a", "Track 10", 1, 10, 0, ""},
        {"own", "track 2", 1, 0, 0, ""},
        {"c", "Intro", 1, 5, 0, ""},
    };
    link.ownSong = {"own", "track 2 (new)", 2, 20, 0, ""};
    link.ownSongValid = true;
    const AlbumView view = BuildAlbumView(link, "Project", "");
    EXPECT_EQ(view.albumName, "Album");
    EXPECT_EQ(StatusLineText(view.albumStatus), "Saved 12:00");
    EXPECT_EQ(view.songTitle, "Project");
    // Rows sort naturally: Intro first, then track 2 before Track 10 because 2 < 10, with case
    // ignored. The row with the link's id takes the own song's title and 20 seconds, so the album
    // total is 5 + 20 + 10 = 35. The empty link song title falls back to the passed Project.
    ASSERT_EQ(view.albumRows.size(), 3u);
    EXPECT_EQ(view.albumRows[0].title, "Intro");
    EXPECT_EQ(view.albumRows[1].title, "track 2 (new)");
    EXPECT_TRUE(view.albumRows[1].own);
    EXPECT_EQ(view.albumRows[1].seconds, 20);
    EXPECT_EQ(view.albumRows[2].title, "Track 10");
    EXPECT_FALSE(view.albumRows[2].own);
    EXPECT_EQ(view.albumSeconds, 35);
}

TEST(AlbumViewTest, OwnSongIsAppendedOrYieldsToARowMarkedAsOwn)
{
    AlbumLink link;
    link.albumPath = "/m/Album.xlsx";
    link.songTitle = "Mine";
    link.ownSong = {"new", "New", 1, 0, 0, ""};
    link.ownSongValid = true;
    AlbumView view = BuildAlbumView(link, "Project", "");
    // A song title on the link beats the passed name, and an own song with no matching row is
    // appended.
    EXPECT_EQ(view.songTitle, "Mine");
    ASSERT_EQ(view.albumRows.size(), 1u);
    EXPECT_EQ(view.albumRows[0].title, "New");

    link.songs = {{"new", "Kept", 1e300, 0, 0, ""}};
    // Once a row with the own song's id is in the list, that row's title is shown and the own song
    // is not added.
    view = BuildAlbumView(link, "Project", "");
    ASSERT_EQ(view.albumRows.size(), 1u);
    EXPECT_EQ(view.albumRows[0].title, "Kept");

    link.ownSong.id.clear();  // an own song without id is ignored
    link.songs.clear();
    EXPECT_TRUE(BuildAlbumView(link, "Project", "").albumRows.empty());
}

}  // namespace
}  // namespace korvane
