#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/album_link.h"
#include "core/display_data.h"
#include "core/instance_registry.h"
#include "core/overlay_snapshot.h"
#include "core/state_text.h"
#include "core/timer_core.h"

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
            const std::string id = overlay.entries.empty() ? "" : overlay.entries[0].id;
            core.SetEntryText(id, 5, "note");
            core.SetEntryText(id, 3, i % 2 == 0 ? "23:59" : "0:01");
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

}  // namespace
}  // namespace korvane
