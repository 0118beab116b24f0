#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_sync.h"
#include "core/album/album_table_file.h"
#include "core/timer_core.h"
#include "core/work_log.h"
#include "core_test_support.h"
#include "tests/unit/temp_files.h"

namespace korvane {
namespace {

// A row's "updated" as a shared table may hold it, and what it reads as.
struct StampCase {
    const char* text;
    bool kept;    // a row that is not finite is skipped
    double read;
};

const StampCase kStampCases[] = {
    {"1767300000.125", true, 1767300000.125},
    {"253402300800.000", true, FurthestStamp},  // the end of the year 9999
    {"-253402300800.000", true, -FurthestStamp},
    {"253402300800.001", true, 0},
    {"300000000000.000", true, 0},
    {"1e16", true, 0},  // no millisecond can be added to it
    {"1e300", true, 0},
    {"-3e11", true, 0},
    {"nan", false, 0},
    {"inf", false, 0},
    {"-inf", false, 0},
};

TEST(AlbumStampTest, StampBeyondAnyClockReadsAsNeverChanged)
{
    const std::string header = "KORVANE-ALBUM 1\n";
    const std::string real = "S\tid\tReal\t1000.000\t0\t0\t\n";
    for (const StampCase& c : kStampCases) {
        SCOPED_TRACE(c.text);
        const std::string row = std::string("S\tid\tStamped\t") + c.text + "\t0\t0\t\n";
        const std::vector<AlbumSong> songs = ReadAlbum(header + row);
        ASSERT_EQ(songs.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(songs[0].updated, c.read);
        }
        // Of two rows with one id a real change wins over it, in either order.
        const char* winner = c.kept && c.read > 1000 ? "Stamped" : "Real";
        for (const std::string& rows : {row + real, real + row}) {
            const std::vector<AlbumSong> merged = ReadAlbum(header + rows);
            ASSERT_EQ(merged.size(), 1u);
            EXPECT_EQ(merged[0].title, winner);
        }
    }
}

class AlbumStampTableTest : public testing::TempFolderTest {};

// A table whose row of this song is stamped far ahead: every later write of
// the song stamps its row with the time of that write, as it would any other.
TEST_F(AlbumStampTableTest, RowStampedFarAheadTakesTheTimeOfEachLaterWrite)
{
    const std::string id = "00000000000000f1";
    int tableNumber = 0;
    for (const double far : {3e11, 1e16, 1e300}) {
        SCOPED_TRACE(far);
        const std::string table = (dir_ / ("Album " + std::to_string(++tableNumber) + ".xlsx")).string();
        ASSERT_EQ(SaveAlbumTable(table, AlbumTable{"Album", 0, 1, {{id, "Song", far, 0, 0, ""}}}),
                  AlbumTableSave::Saved);
        const auto rowStamp = [&] {
            std::vector<AlbumSong> songs;
            EXPECT_EQ(ReadAlbumTable(table, songs), AlbumTableRead::Album);
            return songs.size() == 1 ? songs[0].updated : -1.0;
        };

        testing::FakeClock clock;
        TimerCore core(false, clock);
        core.SetSetting(AutoName, 0);
        core.SetProjectName("Song");
        {
            std::lock_guard<std::mutex> lock(core.albumLink.mutex);
            core.albumLink.linkId = id;
        }
        core.LinkAlbumFile(table, false);
        EXPECT_EQ(rowStamp(), clock.system);

        for (int write = 0; write < 2; ++write) {
            clock.Advance(AlbumWriteInterval);
            {
                std::lock_guard lock(core.mutex);
                core.workLog.AddWorkedTime(core.userName, 60, clock.system);
                core.workLog.ClearCurrentEntry();
            }
            AlbumWriterStep(core);
            EXPECT_EQ(rowStamp(), clock.system) << "write " << write;
        }
    }
}

}  // namespace
}  // namespace korvane
