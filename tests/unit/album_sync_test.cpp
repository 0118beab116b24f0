#include "core/album/album_sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/album/album_link.h"
#include "core/album/album_table_file.h"
#include "core/format.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/timer_core.h"
#include "files/xlsx_reader.h"
#include "core_test_support.h"
#include "tests/unit/album_song_project.h"
#include "reports/xlsx_workbook.h"
#include "tests/album_samples.h"
#include "tests/report_samples.h"
#include "tests/unit/language_scope.h"
#include "tests/unit/spreadsheet_package.h"

namespace korvane {
namespace {

using testing::Count;
using testing::FakeClock;
using testing::LanguageScope;
using testing::Song;
using testing::WaitFor;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<AlbumSong> TableSongs(const std::string& path)
{
    std::vector<AlbumSong> songs;
    EXPECT_EQ(ReadAlbumTable(path, songs), AlbumTableRead::Album) << path;
    return songs;
}

const AlbumSong* SongWithId(const std::vector<AlbumSong>& songs, const std::string& id)
{
    for (const AlbumSong& song : songs) {
        if (song.id == id)
            return &song;
    }
    return nullptr;
}

std::string LinkStatus(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    return StatusLineText(core.albumLink.status);
}

std::string StatusMessage(TimerCore& core)
{
    std::lock_guard lock(core.mutex);
    return core.statusMessage != nullptr ? core.statusMessage : "";
}

std::string LinkId(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    return core.albumLink.linkId;
}

class AlbumSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/korvane-album-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = root_ + "/Shared";
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        table_ = folder_ + "/Artist - Album.xlsx";
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

    // The first song makes the table, the second joins it.
    void LinkBoth(Song& first, Song& second)
    {
        first.core.LinkAlbumFile(table_, true);
        second.core.LinkAlbumFile(table_, false);
    }

    LanguageScope language_{testing::English};
    std::string root_;
    std::string folder_;
    std::string table_;
};

TEST_F(AlbumSyncTest, NewAlbumHoldsThisSongAndASecondSongJoinsIt)
{
    Song first("Opening");
    first.core.LinkAlbumFile(table_, true);
    EXPECT_EQ(StatusMessage(first.core), "ALBUM CREATED");
    EXPECT_EQ(GetAlbumPath(first.core), table_);
    const std::string firstId = LinkId(first.core);
    EXPECT_EQ(firstId.size(), 16u);
    EXPECT_EQ(LinkStatus(first.core).rfind("Saved ", 0), 0u) << LinkStatus(first.core);

    std::vector<AlbumSong> songs = TableSongs(table_);
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].id, firstId);
    EXPECT_EQ(songs[0].title, "Opening");
    EXPECT_EQ(songs[0].log, first.LogText());

    Song second("Closing");
    second.Log(30);
    second.core.LinkAlbumFile(table_, false);
    EXPECT_EQ(StatusMessage(second.core), "ADDED TO THE ALBUM");
    songs = TableSongs(table_);
    ASSERT_EQ(songs.size(), 2u);
    ASSERT_NE(SongWithId(songs, LinkId(second.core)), nullptr);
    EXPECT_EQ(SongWithId(songs, LinkId(second.core))->log, second.LogText());

    // The first song sees the second once it reads the table again.
    first.Advance(1);
    AlbumWriterStep(first.core);
    OverlaySnapshot snapshot;
    first.core.TakeOverlaySnapshot(snapshot);
    ASSERT_EQ(snapshot.albumRows.size(), 2u);
    EXPECT_EQ(snapshot.albumRows[0].title, "Closing");
    EXPECT_EQ(snapshot.albumRows[0].seconds, 90);
    EXPECT_EQ(snapshot.albumRows[1].title, "Opening");
    EXPECT_TRUE(snapshot.albumRows[1].own);
    EXPECT_EQ(snapshot.albumSeconds, 150);
}

TEST_F(AlbumSyncTest, LinkingThatFailsLeavesTheSongUnlinkedAndTheFileAlone)
{
    const std::string report = WriteXlsxWorkbook(testing::SampleReport(testing::SampleOptions{}));
    WriteBytes(folder_ + "/Report.xlsx", report);
    // A few kilobytes that open more rows than any table of ours has.
    const std::string rowBomb = testing::SpreadsheetPackage(
        "<si><t>KORVANE-ALBUM 1</t></si>",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + testing::Repeated("<row/>", MaxXlsxRows));
    WriteBytes(folder_ + "/Hostile.xlsx", rowBomb);
    struct Case {
        std::string path;
        bool create;
        const char* status;
    };
    const Case cases[] = {
        {folder_ + "/Missing.xlsx", false, "ALBUM NOT FOUND"},
        {root_ + "/Gone/Album.xlsx", false, "ALBUM NOT FOUND"},
        {folder_ + "/Report.xlsx", false, "THIS TABLE WAS NOT MADE BY KORVANE"},
        {folder_ + "/Hostile.xlsx", false, "THIS TABLE WAS NOT MADE BY KORVANE"},
        {folder_, false, "THIS TABLE WAS NOT MADE BY KORVANE"},
        {root_ + "/Gone/Album.xlsx", true, "COULD NOT CREATE THE FILE"},
    };
    for (const Case& c : cases) {
        Song song("Song");
        song.core.LinkAlbumFile(c.path, c.create);
        EXPECT_EQ(StatusMessage(song.core), c.status) << c.path;
        EXPECT_EQ(GetAlbumPath(song.core), "") << c.path;
    }
    EXPECT_EQ(ReadBytes(folder_ + "/Report.xlsx"), report);
    EXPECT_EQ(ReadBytes(folder_ + "/Hostile.xlsx"), rowBomb);
    EXPECT_FALSE(StampAlbumFile(root_ + "/Gone").exists);
}

// A NEW album on a file that is already an album of ours must not throw the
// other songs away; any other file the user chose to replace is replaced.
TEST_F(AlbumSyncTest, NewAlbumOverAnAlbumOfOursJoinsIt)
{
    Song first("One");
    first.core.LinkAlbumFile(table_, true);
    Song second("Two");
    second.core.LinkAlbumFile(table_, true);
    EXPECT_EQ(StatusMessage(second.core), "ADDED TO THE ALBUM");
    EXPECT_EQ(TableSongs(table_).size(), 2u);

    WriteBytes(folder_ + "/Old.xlsx", "not a workbook");
    Song third("Three");
    third.core.LinkAlbumFile(folder_ + "/Old.xlsx", true);
    EXPECT_EQ(StatusMessage(third.core), "ALBUM CREATED");
    EXPECT_EQ(TableSongs(folder_ + "/Old.xlsx").size(), 1u);
}

// While the song counts, only the running entry's end moves with every
// tick: that reaches the table at most once per interval. Everything else
// goes out at the writer's next step.
TEST_F(AlbumSyncTest, CountingEntryWaitsForTheIntervalEveryOtherChangeGoesOutAtOnce)
{
    Song song("Song");
    song.core.LinkAlbumFile(table_, true);
    const std::string id = LinkId(song.core);
    const auto written = [&] { return SongWithId(TableSongs(table_), id)->log == song.LogText(); };
    const auto tick = [&] {
        song.Advance(1);
        Count(song.core, 1);
        AlbumWriterStep(song.core);
    };

    tick();  // START
    EXPECT_TRUE(written());
    const AlbumFileStamp started = StampAlbumFile(table_);
    for (int second = 1; second < AlbumWriteInterval; ++second)
        tick();
    EXPECT_FALSE(written());
    EXPECT_EQ(StampAlbumFile(table_), started);
    tick();
    EXPECT_TRUE(written());

    const struct {
        const char* change;
        std::function<void(TimerCore&)> make;
    } cases[] = {
        {"comment typed",
         [](TimerCore& core) {
             WorkLogEntry row;
             {
                 std::lock_guard lock(core.mutex);
                 row = core.workLog.entries.front();
             }
             core.SetEntryText(row, 5, "Vocals");
         }},
        {"title", [](TimerCore& core) { SetSongTitle(core, "Renamed"); }},
        {"state saved", [](TimerCore& core) { WriteStateText(core); }},
        {"STOP",
         [](TimerCore& core) {
             std::lock_guard lock(core.mutex);
             core.counting = false;
         }},
        {"RESET", [](TimerCore& core) { ResetWorkLog(core); }},
    };
    for (const auto& c : cases) {
        tick();
        tick();
        ASSERT_FALSE(written()) << c.change;
        c.make(song.core);
        AlbumWriterStep(song.core);
        EXPECT_TRUE(written()) << c.change;
    }
    EXPECT_EQ(SongWithId(TableSongs(table_), id)->title, "Renamed");

    // The project opened again in a new instance: its row goes out at once.
    const std::string state = WriteStateText(song.core);
    Song reopened("");
    reopened.Advance(100);
    ReadStateText(reopened.core, state);
    reopened.Log(5);
    AlbumWriterStep(reopened.core);
    EXPECT_EQ(SongWithId(TableSongs(table_), id)->log, reopened.LogText());
    EXPECT_EQ(TableSongs(table_).size(), 1u);
}

// A live instance that ends while its counting entry waits for the interval
// writes it on the way out.
TEST_F(AlbumSyncTest, CountedTimeReachesTheTableWhenTheInstanceEnds)
{
    FakeClock clock;
    auto core = std::make_unique<TimerCore>(true, clock);
    core->SetSetting(AutoName, 0);
    core->SetProjectName("Live");
    Count(*core, 1);
    ASSERT_TRUE(testing::LinkAlbumFileAndWait(*core, table_, true));
    const std::string id = LinkId(*core);
    for (int second = 0; second < 5; ++second)
        Count(*core, 1);
    std::string log;
    {
        std::lock_guard lock(core->mutex);
        log = WriteWorkLog(core->workLog);
    }
    core.reset();
    EXPECT_EQ(SongWithId(TableSongs(table_), id)->log, log);
}

// One song's clock steps back an hour (an NTP step, a dual-boot machine).
// Its row's stamp still rises, so the other song's writer, which holds the
// row as it was before, does not put that back, and the song's latest time
// stays in the table.
TEST_F(AlbumSyncTest, SongsLatestTimeReachesTheTableAfterItsClockWentBack)
{
    Song first("First");
    Song second("Second");
    LinkBoth(first, second);
    const std::string secondId = LinkId(second.core);
    const auto secondRow = [&] { return *SongWithId(TableSongs(table_), secondId); };

    second.Log(600);
    second.Advance(AlbumWriteInterval);
    AlbumWriterStep(second.core);
    ASSERT_EQ(secondRow().log, second.LogText());
    const double before = secondRow().updated;
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);  // reads the second song's row

    second.clock.system -= 3600;
    second.Log(2400);
    second.Advance(AlbumWriteInterval);
    AlbumWriterStep(second.core);
    EXPECT_GT(secondRow().updated, before);

    first.Log(30);
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);  // merges what it holds of the second song
    for (int step = 0; step < 3; ++step) {
        second.Advance(AlbumWriteInterval);
        AlbumWriterStep(second.core);
        first.Advance(AlbumWriteInterval);
        AlbumWriterStep(first.core);
    }
    EXPECT_EQ(secondRow().log, second.LogText());
    EXPECT_EQ(SongWithId(TableSongs(table_), LinkId(first.core))->log, first.LogText());

    // Linked again after an unlink, with the clock still behind.
    UnlinkAlbum(second.core);
    second.Log(120);
    second.core.LinkAlbumFile(table_, false);
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);
    first.Log(30);
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);
    EXPECT_EQ(secondRow().log, second.LogText());
}

TEST_F(AlbumSyncTest, TableOpenInASpreadsheetIsLeftAloneUntilItIsClosed)
{
    Song song("Song");
    song.core.LinkAlbumFile(table_, true);
    const std::string before = ReadBytes(table_);
    const std::string lock = folder_ + "/.~lock.Artist - Album.xlsx#";
    WriteBytes(lock, ",Ann,host,01.01.2026 10:00,file:///home/ann/.config/libreoffice/4;");

    song.Log(10);
    SetSongTitle(song.core, "New title");
    AlbumWriterStep(song.core);
    EXPECT_EQ(LinkStatus(song.core), "Table open in Excel? Trying again shortly.");
    EXPECT_EQ(ReadBytes(table_), before);

    ::unlink(lock.c_str());
    song.Advance(AlbumRetryInterval - 1);
    AlbumWriterStep(song.core);
    EXPECT_EQ(ReadBytes(table_), before);
    song.Advance(1);
    AlbumWriterStep(song.core);
    EXPECT_EQ(LinkStatus(song.core).rfind("Saved ", 0), 0u);
    EXPECT_EQ(TableSongs(table_)[0].title, "New title");
}

// The shared folder goes away (a network drive, a sync service) and comes
// back empty: the table is written again with every song this instance has
// seen, the other songs included.
TEST_F(AlbumSyncTest, FolderThatDisappearsLosesNoSong)
{
    Song first("First");
    first.core.LinkAlbumFile(table_, true);
    Song second("Second");
    second.core.LinkAlbumFile(table_, false);
    first.Advance(1);
    AlbumWriterStep(first.core);

    ASSERT_EQ(std::system(("rm -rf '" + folder_ + "'").c_str()), 0);
    first.Log(20);
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);
    EXPECT_EQ(LinkStatus(first.core), "Album folder not found - is it available?");

    ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    first.Advance(AlbumRetryInterval);
    AlbumWriterStep(first.core);
    EXPECT_EQ(LinkStatus(first.core).rfind("Saved ", 0), 0u);
    const std::vector<AlbumSong> songs = TableSongs(table_);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(SongWithId(songs, LinkId(first.core))->log, first.LogText());
    EXPECT_EQ(SongWithId(songs, LinkId(second.core))->log, second.LogText());
}

// A file that is not one of our tables, or that cannot be read, is never
// written over: the rows in it would be lost.
TEST_F(AlbumSyncTest, TableReplacedByAForeignFileIsNotOverwritten)
{
    Song song("Song");
    song.core.LinkAlbumFile(table_, true);
    const std::string report = WriteXlsxWorkbook(testing::SampleReport(testing::SampleOptions{}));
    WriteBytes(table_, report);
    SetSongTitle(song.core, "Other");
    AlbumWriterStep(song.core);
    EXPECT_EQ(LinkStatus(song.core), "Could not save the album - trying again shortly.");
    EXPECT_EQ(ReadBytes(table_), report);
    EXPECT_EQ(song.core.AlbumCsvText(), "");
}

// Runs `work` on a thread of its own and tells whether it ended within the
// deadline. One that hangs on opening the FIFO is let go by opening the other
// end, so that a fault fails the test instead of hanging it.
bool EndsWithoutWaitingOnFifo(const std::string& fifo, const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread runner([&] {
        work();
        done = true;
    });
    // Far beyond what the work takes on a loaded machine: only a wait on the
    // FIFO runs out of it.
    const bool ended = WaitFor([&] { return done.load(); }, std::chrono::seconds(20));
    while (!done) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runner.join();
    return ended;
}

// A FIFO chosen as the table, or put in the place of a linked one, is no
// table: opening it for reading would wait for a writer that never comes.
TEST_F(AlbumSyncTest, FifoInThePlaceOfTheTableIsRefusedWithoutWaiting)
{
    const std::string fifo = folder_ + "/Pipe.xlsx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Song chooser("Chooser");
    EXPECT_TRUE(EndsWithoutWaitingOnFifo(fifo, [&] { chooser.core.LinkAlbumFile(fifo, false); }));
    EXPECT_EQ(StatusMessage(chooser.core), "THIS TABLE WAS NOT MADE BY KORVANE");
    EXPECT_EQ(GetAlbumPath(chooser.core), "");

    Song linked("Linked");
    linked.core.LinkAlbumFile(table_, true);
    ASSERT_EQ(std::rename(fifo.c_str(), table_.c_str()), 0);
    linked.Advance(1);
    EXPECT_TRUE(EndsWithoutWaitingOnFifo(table_, [&] { AlbumWriterStep(linked.core); }));
    SetSongTitle(linked.core, "Renamed");
    EXPECT_TRUE(EndsWithoutWaitingOnFifo(table_, [&] { AlbumWriterStep(linked.core); }));
    struct stat info {};
    ASSERT_EQ(::stat(table_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A song whose row would make the table more than its reader takes leaves
// the table as it is and says that the table is full; the other songs in it
// stay readable for everybody.
TEST_F(AlbumSyncTest, TableThatWouldGrowPastItsReaderStaysAsItIsAndSaysItIsFull)
{
    Song first("First");
    Song second("Second");
    LinkBoth(first, second);
    const std::string before = ReadBytes(table_);
    {
        std::lock_guard lock(second.core.mutex);
        second.core.workLog.entries.push_back({"long", "Ann", second.clock.system - 60, second.clock.system,
                                               std::string(MaxXlsxInlineSheetBytes, 'n'), false,
                                               second.clock.system});
    }
    SetSongTitle(second.core, "Second, now long");
    AlbumWriterStep(second.core);
    EXPECT_EQ(LinkStatus(second.core), "Album table full - new time stays in this song only.");
    EXPECT_EQ(ReadBytes(table_), before);
    EXPECT_EQ(TableSongs(table_).size(), 2u);
}

// Write access is taken away; as root that means running as nobody, in a
// child process of the test.
TEST_F(AlbumSyncTest, ReadOnlyFolderKeepsTheTableAsItWas)
{
    Song first("First");
    Song second("Second");
    LinkBoth(first, second);
    const std::string before = ReadBytes(table_);

    const auto scenario = [&] {
        first.Log(20);
        SetSongTitle(first.core, "Changed");
        AlbumWriterStep(first.core);
        const bool ok = LinkStatus(first.core) == "Could not save the album - trying again shortly." &&
                        ReadBytes(table_) == before && TableSongs(table_).size() == 2;
        std::fprintf(stderr, "status: %s\n", LinkStatus(first.core).c_str());
        return ok;
    };
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        EXPECT_EXIT(
            {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    std::_Exit(2);
                std::_Exit(scenario() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "status: Could not save");
    } else {
        ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
        EXPECT_TRUE(scenario());
        ::chmod(folder_.c_str(), 0755);
    }
}

// Two instances read the table at the same time; the second write carries
// the first song's previous row. The first instance sees its row lost when
// it reads the table again and puts it back.
TEST_F(AlbumSyncTest, RowLostToAnotherWriterIsWrittenAgain)
{
    Song first("First");
    first.core.LinkAlbumFile(table_, true);
    Song second("Second");
    second.core.LinkAlbumFile(table_, false);
    const std::string staleTable = ReadBytes(table_);

    first.Log(40);
    first.Advance(AlbumWriteInterval);
    AlbumWriterStep(first.core);
    ASSERT_EQ(SongWithId(TableSongs(table_), LinkId(first.core))->log, first.LogText());

    const std::string temporary = folder_ + "/stale";
    WriteBytes(temporary, staleTable);
    ASSERT_EQ(std::rename(temporary.c_str(), table_.c_str()), 0);
    first.Advance(1);
    AlbumWriterStep(first.core);  // reads the table, finds its row behind
    AlbumWriterStep(first.core);  // writes it again
    const std::vector<AlbumSong> songs = TableSongs(table_);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(SongWithId(songs, LinkId(first.core))->log, first.LogText());

    // Once the row is in, the instance leaves the table alone.
    const AlbumFileStamp settled = StampAlbumFile(table_);
    first.Advance(1);
    AlbumWriterStep(first.core);
    AlbumWriterStep(first.core);
    EXPECT_EQ(StampAlbumFile(table_), settled);
}

TEST_F(AlbumSyncTest, CsvTextIsTheSummaryOfTheTable)
{
    Song song("Song, the first");
    EXPECT_EQ(song.core.AlbumCsvText(), "");
    song.core.LinkAlbumFile(table_, true);
    std::string csv = song.core.AlbumCsvText();
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" "Album,Artist - Album\r\nAs of,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\r\n\"Song, the first\",00:01:00,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nTotal,00:01:00\r\n"), std::string::npos) << csv;

    LanguageScope german(testing::German);
    csv = song.core.AlbumCsvText();
    EXPECT_NE(csv.find("\r\nSong;Arbeitszeit;Tage;"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nSong, the first;00:01:00;1;"), std::string::npos) << csv;

    ::unlink(table_.c_str());
    EXPECT_EQ(song.core.AlbumCsvText(), "");
}

// Kept as what happened and when, the status line reads in the language of
// the moment it is shown.
TEST_F(AlbumSyncTest, StatusLineFollowsALanguageSwitch)
{
    Song song("Opening");
    song.core.LinkAlbumFile(table_, true);
    const std::string time = FormatClockTime(song.clock.system);
    const struct {
        testing::Language language;
        std::string saved;
    } cases[] = {
        {testing::English, "Saved " + time},   {testing::German, "Gespeichert " + time},
        {testing::Spanish, "Guardado " + time}, {testing::French, "Enregistr\xc3\xa9 " + time},
        {testing::Italian, "Salvato " + time},
    };
    for (const auto& c : cases) {
        const LanguageScope shown(c.language);
        EXPECT_EQ(LinkStatus(song.core), c.saved) << c.language;
        OverlaySnapshot snapshot;
        song.core.TakeOverlaySnapshot(snapshot);
        EXPECT_EQ(StatusLineText(snapshot.albumStatus), c.saved) << c.language;
    }
}

TEST_F(AlbumSyncTest, AlbumLinkedByOneInstanceIsOfferedToTheOthers)
{
    Song first("First");
    Song second("Second");
    const std::uint64_t secondRevision = second.core.mutex.Revision();
    const std::uint64_t linkedChanges = LinkedAlbumsChanges();
    first.core.LinkAlbumFile(table_, true);
    // The second song's record stays as it was: an open ALBUM page learns of
    // the offer from the changes of the linked albums.
    EXPECT_EQ(second.core.mutex.Revision(), secondRevision);
    EXPECT_NE(LinkedAlbumsChanges(), linkedChanges);
    OverlaySnapshot snapshot;
    second.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.offeredAlbum, "Artist - Album");

    const std::string other = folder_ + "/Other.xlsx";
    second.core.LinkAlbumFile(other, true);
    first.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.offeredAlbum, "Other");
    second.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.offeredAlbum, "Artist - Album");

    Song third("Third");
    third.core.TakeOverlaySnapshot(snapshot);
    EXPECT_EQ(snapshot.offeredAlbum, "Other");
    third.core.AddToAlbum();
    EXPECT_EQ(StatusMessage(third.core), "ADDED TO THE ALBUM");
    EXPECT_EQ(GetAlbumPath(third.core), other);
    EXPECT_EQ(TableSongs(other).size(), 2u);
}

// Live instances write from their own thread while the editor and the host
// use the core; unlinking ends the thread, destruction joins it.
TEST_F(AlbumSyncTest, WriterThreadOfALiveInstance)
{
    TimerCore core(true);
    core.SetSetting(AutoName, 0);
    core.SetProjectName("Live");
    core.LinkAlbumFile(table_, true);
    {
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        EXPECT_TRUE(core.albumLink.writer->running);
    }

    const auto limit = std::chrono::seconds(5);
    ASSERT_TRUE(WaitFor([&] { return GetAlbumPath(core) == table_; }, limit));
    const std::string id = LinkId(core);
    OverlaySnapshot snapshot;
    for (int i = 0; i < 20; ++i) {
        SetSongTitle(core, "Live " + std::to_string(i));
        core.TakeOverlaySnapshot(snapshot);
        ReadStateText(core, WriteStateText(core));
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            std::vector<AlbumSong> songs;
            return ReadAlbumTable(table_, songs) == AlbumTableRead::Album && songs.size() == 1 &&
                   songs[0].title == "Live 19";
        },
        limit));

    UnlinkAlbum(core);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(core.albumLink.mutex);
            return !core.albumLink.writer->running;
        },
        limit));
    EXPECT_EQ(TableSongs(table_)[0].id, id);

    core.LinkAlbumFile(table_, false);
    SetSongTitle(core, "Again");
}

// The table holds one song already; a song that chooses it while it is
// full, open in a spreadsheet or gone with its folder is linked, and the
// writer tries again, but the message says that the row is not in it.
TEST_F(AlbumSyncTest, MessageOfAChoiceIsItsOutcome)
{
    const struct {
        const char* table;
        std::function<void(const std::string& folder, Song&)> make;
        const char* message;
    } cases[] = {
        {"full",
         [](const std::string&, Song& song) {
             std::lock_guard lock(song.core.mutex);
             song.core.workLog.entries.push_back({"long", "Ann", song.clock.system - 60, song.clock.system,
                                                  std::string(MaxXlsxInlineSheetBytes, 'n'), false,
                                                  song.clock.system});
         },
         "Album table full - new time stays in this song only."},
        {"open in a spreadsheet",
         [](const std::string& folder, Song&) { WriteBytes(folder + "/~$Artist - Album.xlsx", "Ann"); },
         "Table open in Excel? Trying again shortly."},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Song first("First");
        first.core.LinkAlbumFile(table_, true);
        const std::string before = ReadBytes(table_);
        Song second("Second");
        c.make(folder_, second);
        second.core.LinkAlbumFile(table_, false);
        EXPECT_EQ(StatusMessage(second.core), c.message) << c.table;
        EXPECT_EQ(LinkStatus(second.core), c.message) << c.table;
        EXPECT_EQ(GetAlbumPath(second.core), table_) << c.table;
        EXPECT_EQ(ReadBytes(table_), before) << c.table;
    }

    // Once the spreadsheet lets the table go, the row goes in.
    TearDown();
    SetUp();
    Song first("First");
    first.core.LinkAlbumFile(table_, true);
    const std::string lock = folder_ + "/~$Artist - Album.xlsx";
    WriteBytes(lock, "Ann");
    Song second("Second");
    second.core.LinkAlbumFile(table_, false);
    ::unlink(lock.c_str());
    second.Advance(AlbumRetryInterval);
    AlbumWriterStep(second.core);
    EXPECT_EQ(SongWithId(TableSongs(table_), LinkId(second.core))->log, second.LogText());
}

// Making the workbook of a large table takes long enough that the user may
// move on meanwhile: it is given up at whichever question comes after, and
// nothing is written.
TEST_F(AlbumSyncTest, LargeTableIsGivenUpWhileItIsMade)
{
    AlbumTable table{"Artist - Album", 1767312000.0, 0, {}};
    for (int i = 0; i < 10; ++i)
        table.songs.push_back({"id" + std::to_string(i), "Track " + std::to_string(i + 1), 1767300000.0 + i, 0, 0,
                               testing::SampleSongLog(3000, 1800)});
    int questions = 0;
    const auto count = [&] {
        ++questions;
        return true;
    };
    ASSERT_EQ(SaveAlbumTable(table_, table, count), AlbumTableSave::Saved);
    const std::string saved = ReadBytes(table_);
    // Asked along the work log too, not only once the workbook is whole.
    ASSERT_GT(questions, 4);

    for (const int last : {1, questions / 2, questions}) {
        int asked = 0;
        EXPECT_EQ(SaveAlbumTable(table_, table, [&] { return ++asked < last; }), AlbumTableSave::Unwanted) << last;
        EXPECT_EQ(asked, last);
        EXPECT_EQ(ReadBytes(table_), saved) << last;
    }
}

// A live song's NEW or CHOOSE, held by the test at one point of the writer's
// work while a later action overtakes it.
class OvertakenLink {
public:
    explicit OvertakenLink(AlbumLinkPoint at) : at_(at)
    {
        core->SetSetting(AutoName, 0);
        core->SetProjectName("Overtaken");
    }

    // Runs `overtake` on the writer thread when the writer first reaches the
    // point, and counts its waits for a busy folder.
    void Link(const std::string& path, bool create, std::function<void(TimerCore&)> overtake)
    {
        core->albumLink.writer->reached = [this, overtake](AlbumLinkPoint point) {
            if (point == AlbumLinkPoint::FolderBusy)
                ++folderWaits_;
            if (point != at_ || overtaken_.exchange(true))
                return;
            overtake(*core);
            overtakeDone_ = true;
        };
        core->LinkAlbumFile(path, create);
    }

    // For the instance's removal, which cannot come from its own writer
    // thread: the writer waits at the point until removal has begun.
    void LinkAndRemove(const std::string& path, bool create)
    {
        std::atomic<bool> waiting{false};
        Link(path, create, [&waiting](TimerCore& overtaken) {
            waiting = true;
            WaitFor(
                [&] {
                    std::lock_guard<std::mutex> lock(overtaken.albumLink.mutex);
                    return overtaken.albumLink.writer->stop;
                },
                std::chrono::seconds(30));
        });
        ASSERT_TRUE(WaitFor([&] { return waiting.load(); }, std::chrono::seconds(30)));
        core.reset();
    }

    // The writer has left the overtaken request behind: its thread ended, or
    // it linked the later choice.
    bool Settled(const std::string& laterPath)
    {
        return WaitFor(
            [&] {
                if (!core)
                    return true;
                std::lock_guard<std::mutex> lock(core->albumLink.mutex);
                return (!core->albumLink.writer->running && overtakeDone_) ||
                       (!laterPath.empty() && core->albumLink.albumPath == laterPath);
            },
            std::chrono::seconds(30));
    }

    int FolderWaits() const { return folderWaits_; }

private:
    // Before the core: its writer thread calls back into them until it ends.
    const AlbumLinkPoint at_;
    std::atomic<int> folderWaits_{0};
    std::atomic<bool> overtaken_{false};
    std::atomic<bool> overtakeDone_{false};
    FakeClock clock_;

public:
    std::unique_ptr<TimerCore> core = std::make_unique<TimerCore>(true, clock_);
};

// However late in the writer's work the user moves on (UNLINK, another
// CHOOSE, a state restore, removing the instance), the table the user left
// keeps no row of this song, the restored project no new link id, and no
// outcome of the old choice shows.
TEST_F(AlbumSyncTest, ChoiceOvertakenByALaterActionWritesNothing)
{
    enum class Action { Unlink, Choose, Restore, Remove };
    const struct {
        const char* name;
        Action action;
        bool linksLater;      // the action links a table of its own
        const char* message;  // the message in the end
    } actions[] = {
        {"UNLINK", Action::Unlink, false, "UNLINKED - THE SONG STAYS IN THE TABLE"},
        {"CHOOSE", Action::Choose, true, "ALBUM CREATED"},
        {"restore", Action::Restore, false, ""},
        {"removal", Action::Remove, false, nullptr},
    };
    const struct {
        const char* name;
        AlbumLinkPoint point;
    } points[] = {
        {"folder busy", AlbumLinkPoint::FolderBusy},
        {"table read", AlbumLinkPoint::TableRead},
        {"row drafted", AlbumLinkPoint::RowDrafted},
    };
    Song neverLinked("Never linked");
    const std::string unlinkedProject = WriteStateText(neverLinked.core);
    for (const bool create : {false, true}) {
        for (const auto& point : points) {
            for (const auto& action : actions) {
                TearDown();
                SetUp();
                const std::string where =
                    std::string(create ? "NEW " : "CHOOSE ") + action.name + " at " + point.name;
                Song other("Other");
                other.core.LinkAlbumFile(table_, true);
                const std::string before = ReadBytes(table_);
                const std::string chosen = create ? folder_ + "/New.xlsx" : table_;
                const std::string later = root_ + "/Later/Later.xlsx";
                ASSERT_EQ(::mkdir((root_ + "/Later").c_str(), 0755), 0);
                std::optional<AlbumFolderLock> otherWriter;
                if (point.point == AlbumLinkPoint::FolderBusy)
                    otherWriter.emplace(table_);

                OvertakenLink link(point.point);
                switch (action.action) {
                case Action::Unlink: link.Link(chosen, create, [](TimerCore& core) { UnlinkAlbum(core); }); break;
                case Action::Choose:
                    link.Link(chosen, create, [&](TimerCore& core) { core.LinkAlbumFile(later, true); });
                    break;
                case Action::Restore:
                    link.Link(chosen, create,
                              [&](TimerCore& core) { ReadStateText(core, unlinkedProject); });
                    break;
                case Action::Remove: link.LinkAndRemove(chosen, create); break;
                }
                ASSERT_TRUE(link.Settled(action.linksLater ? later : "")) << where;
                otherWriter.reset();

                EXPECT_EQ(ReadBytes(table_), before) << where;
                EXPECT_FALSE(StampAlbumFile(folder_ + "/New.xlsx").exists) << where;
                // Waited no more for the busy folder once overtaken.
                EXPECT_EQ(link.FolderWaits(), point.point == AlbumLinkPoint::FolderBusy ? 1 : 0) << where;
                if (action.action != Action::Remove) {
                    EXPECT_EQ(GetAlbumPath(*link.core), action.linksLater ? later : "") << where;
                    EXPECT_EQ(LinkId(*link.core).empty(), !action.linksLater) << where;
                    EXPECT_EQ(StatusMessage(*link.core), action.message) << where;
                }
            }
        }
    }
}

// A choice that fails shows its failure only while it is the user's latest.
TEST_F(AlbumSyncTest, FailureOfAnOvertakenChoiceIsNotShown)
{
    const struct {
        std::string path;
        bool create;
        AlbumLinkPoint point;
    } cases[] = {
        {folder_ + "/Missing.xlsx", false, AlbumLinkPoint::TableRead},
        {root_ + "/Gone/Album.xlsx", true, AlbumLinkPoint::RowDrafted},
    };
    for (const auto& c : cases) {
        OvertakenLink link(c.point);
        link.Link(c.path, c.create, [](TimerCore& core) { UnlinkAlbum(core); });
        ASSERT_TRUE(link.Settled("")) << c.path;
        EXPECT_EQ(StatusMessage(*link.core), "UNLINKED - THE SONG STAYS IN THE TABLE") << c.path;
    }
}

}  // namespace
}  // namespace korvane
