#include "core/album/album_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_song_list.h"
#include "core/album/album_sync.h"
#include "core/overlay_snapshot.h"
#include "core/timer_core.h"
#include "core_test_support.h"
#include "tests/unit/album_song_project.h"
#include "tests/unit/temp_files.h"

namespace korvane {
namespace {

using testing::FakeClock;
using testing::Song;

// A song log of one entry of `seconds`.
std::string LogOf(double seconds)
{
    return "KORVANE-LOG\t1\nE\tx\tAnn\t1700000000\t" + std::to_string(1700000000 + seconds) + "\t0\t0\t\n";
}

// The ALBUM page's rows as "Title seconds", the own one marked with "*".
std::string Shown(const OverlaySnapshot& snapshot)
{
    std::string text;
    for (const AlbumRow& row : snapshot.albumRows) {
        if (!text.empty())
            text += ", ";
        text += (row.own ? "*" : "") + row.title + " " + std::to_string(static_cast<long long>(row.seconds));
    }
    return text;
}

std::uint64_t Summaries(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    return core.albumLink.view.summaries;
}

// The rows as the writer leaves them, changed by `change` and put back whole.
void ReplaceSongs(TimerCore& core, const std::function<void(std::vector<AlbumSong>&)>& change)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    std::vector<AlbumSong> songs = core.albumLink.songs;
    change(songs);
    core.albumLink.songs = std::move(songs);
}

TEST(AlbumSongListTest, ARowKeepsItsStampExactlyWhileItStaysAsItWas)
{
    const std::vector<AlbumSong> before = {
        {"a", "Intro", 1, 0, 0, LogOf(300)},
        {"b", "Bridge", 1, 50, 0, ""},
    };
    const struct {
        const char* change;
        std::function<void(AlbumSong&)> apply;
        bool sameStamp;
    } cases[] = {
        {"nothing", [](AlbumSong&) {}, true},
        {"title", [](AlbumSong& song) { song.title += "!"; }, false},
        {"updated", [](AlbumSong& song) { song.updated += 0.001; }, false},
        {"base", [](AlbumSong& song) { song.base += 1; }, false},
        {"extra", [](AlbumSong& song) { song.extra += 1; }, false},
        {"log", [](AlbumSong& song) { song.log = LogOf(301); }, false},
        {"id", [](AlbumSong& song) { song.id = "c"; }, false},
    };
    for (const auto& c : cases) {
        AlbumSongList list;
        list = std::vector<AlbumSong>(before);
        const std::vector<std::uint64_t> stamps = list.SongStamps();
        const std::uint64_t listStamp = list.Stamp();

        // Read back in another order, with the first row changed.
        std::vector<AlbumSong> after = {before[1], before[0]};
        c.apply(after[1]);
        list = std::move(after);
        EXPECT_NE(list.Stamp(), listStamp) << c.change;
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.SongStamps()[0], stamps[1]) << c.change;
        EXPECT_EQ(list.SongStamps()[1] == stamps[0], c.sameStamp) << c.change;
    }

    AlbumSongList list;
    list = std::vector<AlbumSong>(before);
    std::vector<AlbumSong> previous = {{"c", "Coda", 1, 0, 0, ""}};
    list.swap(previous);
    EXPECT_EQ(previous.size(), before.size()) << "the rows that were there come back";
    const std::uint64_t swapped = list.Stamp();
    list.push_back(before[0]);
    EXPECT_NE(list.Stamp(), swapped);
    EXPECT_EQ(list.SongStamps().size(), 2u);
    const std::uint64_t pushed = list.Stamp();
    list.clear();
    EXPECT_NE(list.Stamp(), pushed);
    EXPECT_TRUE(list.SongStamps().empty());
}

// Shown as "Bridge 50, Intro 300, *Own 60": the table's copy of the own row
// yields to the own row.
void LinkThreeSongs(TimerCore& core)
{
    AlbumLink& link = core.albumLink;
    std::lock_guard<std::mutex> lock(link.mutex);
    link.albumPath = "/m/Artist/Album.xlsx";
    link.linkId = "own";
    link.songs = {
        {"a", "Intro", 1, 0, 0, LogOf(300)},
        {"b", "Bridge", 1, 50, 0, ""},
        {"own", "Own (table)", 1, 0, 0, LogOf(10)},
    };
    link.ownSong = {"own", "Own", 2, 0, 0, LogOf(60)};
    link.ownSongValid = true;
}

// Each kind of change reaches the ALBUM page's rows, and only a song that
// changed is summarised again: a summary parses the song's whole log.
TEST(AlbumViewRowsTest, RowsFollowEveryChangeAndOnlyChangedSongsAreSummarisedAgain)
{
    const struct {
        const char* change;
        std::function<void(TimerCore&)> apply;
        const char* rows;
        std::uint64_t summarised;
    } cases[] = {
        {"a tick of the counting entry", [](TimerCore& core) { testing::Count(core, 1); },
         "Bridge 50, Intro 300, *Own 60", 0},
        {"the table read back as it was", [](TimerCore& core) { ReplaceSongs(core, [](auto&) {}); },
         "Bridge 50, Intro 300, *Own 60", 0},
        {"another song's log read back longer",
         [](TimerCore& core) { ReplaceSongs(core, [](auto& songs) { songs[0].log = LogOf(400); }); },
         "Bridge 50, Intro 400, *Own 60", 1},
        {"another song's earlier time",
         [](TimerCore& core) { ReplaceSongs(core, [](auto& songs) { songs[1].base = 80; }); },
         "Bridge 80, Intro 300, *Own 60", 1},
        {"another song retitled",
         [](TimerCore& core) { ReplaceSongs(core, [](auto& songs) { songs[0].title = "Alpha"; }); },
         "Alpha 300, Bridge 50, *Own 60", 1},
        {"the own row written",
         [](TimerCore& core) {
             std::lock_guard<std::mutex> lock(core.albumLink.mutex);
             core.albumLink.ownSong.log = LogOf(90);
         },
         "Bridge 50, Intro 300, *Own 90", 1},
        {"the own row marked newer in the table",
         [](TimerCore& core) { ReplaceSongs(core, [](auto& songs) { songs[2].updated = 1e300; }); },
         "Bridge 50, Intro 300, *Own (table) 10", 1},
        {"a song joins",
         [](TimerCore& core) {
             std::lock_guard<std::mutex> lock(core.albumLink.mutex);
             core.albumLink.songs.push_back({"c", "Coda", 1, 0, 0, LogOf(20)});
         },
         "Bridge 50, Coda 20, Intro 300, *Own 60", 1},
        {"a song leaves",
         [](TimerCore& core) { ReplaceSongs(core, [](auto& songs) { songs.erase(songs.begin()); }); },
         "Bridge 50, *Own 60", 0},
        {"the state restored", [](TimerCore& core) { ReadAlbumLink(core.albumLink, WriteAlbumLink(core.albumLink)); },
         "Bridge 50, Intro 300, *Own (table) 10", 1},
        {"unlinked", [](TimerCore& core) { UnlinkAlbum(core); }, "", 0},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        TimerCore core(false, clock);
        LinkThreeSongs(core);
        OverlaySnapshot snapshot;
        core.TakeOverlaySnapshot(snapshot);
        ASSERT_EQ(Shown(snapshot), "Bridge 50, Intro 300, *Own 60");
        const std::uint64_t before = Summaries(core);
        EXPECT_EQ(before, 3u) << "each song shown once, the own row's old copy not at all";

        c.apply(core);
        core.TakeOverlaySnapshot(snapshot);
        EXPECT_EQ(Shown(snapshot), c.rows) << c.change;
        core.TakeOverlaySnapshot(snapshot);
        EXPECT_EQ(Summaries(core) - before, c.summarised) << c.change;
    }
}

// While the timer counts the overlay is filled ten times a second: a fill
// after a tick copies none of the album's rows again.
TEST(AlbumViewRowsTest, RowsTheSnapshotHoldsAreNotCopiedAgain)
{
    FakeClock clock;
    TimerCore core(false, clock);
    LinkThreeSongs(core);
    OverlaySnapshot snapshot;
    core.TakeOverlaySnapshot(snapshot);
    const std::uint64_t held = snapshot.albumRowsStamp;
    testing::Count(core, 1);
    core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.albumRowsStamp, held);

    // Rows built again, or those of another core, are copied.
    ReplaceSongs(core, [](auto& songs) { songs[1].base = 80; });
    core.TakeOverlaySnapshot(snapshot);
    EXPECT_NE(snapshot.albumRowsStamp, held);
    EXPECT_EQ(Shown(snapshot), "Bridge 80, Intro 300, *Own 60");
    TimerCore other(false, clock);
    LinkThreeSongs(other);
    other.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(Shown(snapshot), "Bridge 50, Intro 300, *Own 60");
}

// Through the writer and a real table: another song's row that the writer
// reads back and this song's own row that it writes, the counting entry's
// too, show their new totals.
using AlbumViewRowsWriterTest = testing::TempFolderTest;

// Each song's writer takes its step a second after the last.
void Step(Song& song)
{
    song.Advance(1);
    AlbumWriterStep(song.core);
}

TEST_F(AlbumViewRowsWriterTest, SongsChangedThroughTheTableShowTheirNewTotals)
{
    const std::string table = (dir_ / "Album.xlsx").string();
    Song mine("Mine");
    Song other("Other");
    mine.core.LinkAlbumFile(table, true);
    other.core.LinkAlbumFile(table, false);
    Step(mine);
    OverlaySnapshot snapshot;
    mine.core.TakeOverlaySnapshot(snapshot);
    ASSERT_EQ(Shown(snapshot), "*Mine 60, Other 60");
    std::uint64_t summaries = Summaries(mine.core);

    other.Log(30);
    Step(other);
    Step(mine);
    mine.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(Shown(snapshot), "*Mine 60, Other 90");
    EXPECT_EQ(Summaries(mine.core) - summaries, 1u) << "only the other song is summarised again";
    summaries = Summaries(mine.core);

    mine.Log(45);
    Step(mine);
    mine.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(Shown(snapshot), "*Mine 105, Other 90");
    EXPECT_EQ(snapshot.albumSeconds, 195);
    EXPECT_EQ(Summaries(mine.core) - summaries, 1u) << "only the own song is summarised again";

    // The counting entry's growth reaches the table, and the page, at the
    // writer's interval.
    testing::Count(mine.core, 10);
    Step(mine);
    testing::Count(mine.core, 20);
    mine.Advance(AlbumWriteInterval);
    Step(mine);
    mine.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(Shown(snapshot), "*Mine 135, Other 90");
}

}  // namespace
}  // namespace korvane
