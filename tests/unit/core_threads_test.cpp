#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/album/album_link.h"
#include "core/display_data.h"
#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/album/album_table_file.h"
#include "core/timer_core.h"
#include "core_test_support.h"

namespace korvane {
namespace {

// The worker ticks while the editor and the host's state calls use the same
// core, as they do in a host. Under ThreadSanitizer this checks the locking
// and the lock order of the core and album-link mutexes.
TEST(CoreThreadsTest, TickEditorAndStateCallsShareTheCore)
{
    TimerCore core(true);
    core.SetSetting(AutoName, 0);
    core.SetSetting(Running, 1);
    SetActive(core, true);
    {
        std::lock_guard lock(core.mutex);
        core.teamPath = "/share/Team.korvane";
    }
    ReadStateText(core, "KORVANE-STATE=1\nalbum=ALBUMLINK 1\\n/a/Album.xlsx\\n\\nSong\\nKORVANE-ALBUM 1\\n"
                        "S\tid\tSong\t1\t0\t0\tKORVANE-LOG\\\\t1\\\\n\\n");

    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            core.SetSetting(Running, 1);
            core.Tick();
        }
    });
    // The host's audio thread stamps activity, which the automatic modes read.
    std::thread audio([&] {
        while (!stop)
            RecordActivity(true, 0.5);
    });
    std::thread editor([&] {
        DisplayData display;
        OverlaySnapshot overlay;
        for (int i = 0; i < 200; ++i) {
            core.FillDisplayData(display);
            core.TakeOverlaySnapshot(overlay);
            const WorkLogEntry row = overlay.entries.empty() ? WorkLogEntry{} : overlay.entries[0];
            core.SetEntryText(row, 5, "note");
            core.SetEntryText(row, 3, i % 2 == 0 ? "23:59" : "0:01");
            if (!overlay.entries.empty() && i % 10 == 0)
                core.EntryRowAction(overlay.entries[0]);
            if (i % 20 == 0)
                core.AddEntry();
            core.SetSettingText(Transport, i % 4 < 2 ? "1" : "0");
            SetSongTitle(core, "Song");
            core.ShowStatus("EXPORTED");
            if (i % 50 == 0)
                ResetWorkLog(core);
            if (i % 50 == 25)
                UnlinkAlbum(core);
        }
    });
    for (int i = 0; i < 50; ++i)
        ReadStateText(core, WriteStateText(core));
    editor.join();
    stop = true;
    worker.join();
    audio.join();
    SetActive(core, false);

    // The restores above may bring the album back after the editor unlinked
    // it; once every thread is done, an unlink must stick.
    UnlinkAlbum(core);
    EXPECT_EQ(GetAlbumPath(core), "");
}

// A pass of either sync thread that throws (here the clock) ends neither the
// thread nor the host: once the failure is gone, the next pass does its work.
TEST(CoreThreadsTest, SyncThreadsGoOnAfterAPassThatThrows)
{
    char pattern[] = "/tmp/korvane-threads-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string table = folder + "/Album.xlsx";
    testing::FailingClock clock;
    const auto limit = std::chrono::seconds(10);
    {
        TimerCore core(true, clock);
        core.SetSetting(AutoName, 0);
        core.SetProjectName("Song");
        ASSERT_TRUE(testing::CreateTeamFileAndWait(core, folder + "/Band.korvane"));
        // The writer thread links the album.
        ASSERT_TRUE(testing::LinkAlbumFileAndWait(core, table, true));

        clock.failing = testing::FailingClock::System;
        {
            std::lock_guard lock(core.mutex);
            core.teamStatus = {};
            core.changed = true;
        }
        SetSongTitle(core, "Renamed");
        // Both threads meet the failure: a team pass every half second, an
        // album step every second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        clock.failing = testing::FailingClock::None;

        EXPECT_TRUE(testing::WaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(core.mutex.ForReading());
                return StatusLineText(core.teamStatus).rfind("Synced ", 0) == 0;
            },
            limit));
        EXPECT_TRUE(testing::WaitFor(
            [&] {
                std::vector<AlbumSong> songs;
                return ReadAlbumTable(table, songs) == AlbumTableRead::Album && songs.size() == 1 &&
                       songs[0].title == "Renamed";
            },
            limit));
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace korvane
