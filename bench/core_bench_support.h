#pragma once

// Benchmark support: a hand-set clock, a core with a work log of a given size
// and an album linked to it.

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/clock.h"
#include "core/timer_core.h"
#include "core/work_log.h"
#include "tests/album_samples.h"

namespace korvane::bench {

// The processor time the calling thread has used, in seconds.
inline double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class ManualClock final : public Clock {
public:
    double steady = 1000.0;
    double system = 1700000000.0;

    double SteadySeconds() const override { return steady; }
    double SystemSeconds() const override { return system; }
};

// A log of `entries` spans of ten minutes, a few hours apart, by three users,
// ending near the clock's system time, each with a short comment.
inline std::unique_ptr<TimerCore> CoreWithLog(const Clock& clock, int entries)
{
    auto core = std::make_unique<TimerCore>(true, clock);
    core->SetSetting(AutoName, 0);
    core->userName = "Ann";
    static const char* const users[] = {"Ann", "Bob", "Carla"};
    const double first = clock.SystemSeconds() - entries * 3 * 3600.0;
    for (int i = 0; i < entries; ++i) {
        const double start = first + i * 3 * 3600.0;
        core->workLog.entries.push_back({core->workLog.instanceId + "-" + std::to_string(i) + "-" +
                                             std::to_string(i + 1),
                                         users[i % 3], start, start + 600, "Mixing verse " + std::to_string(i),
                                         i % 50 == 0, start + 600});
    }
    return core;
}

// Links `core` to an album of songs of `perSong` entries each, `entries` in
// all (none: no album), with the core's own log as its own row, as the writer
// leaves the link after its last write. Nothing is read or written.
inline void LinkAlbum(TimerCore& core, int entries, int perSong)
{
    if (entries <= 0)
        return;
    AlbumLink& link = core.albumLink;
    std::lock_guard<std::mutex> lock(link.mutex);
    link.albumPath = "/srv/share/Artist/Album.xlsx";
    link.linkId = "0000000000000000";
    std::vector<AlbumSong> songs;
    for (int song = 0; song * perSong < entries; ++song)
        songs.push_back({"id" + std::to_string(song), "Track " + std::to_string(song + 1), 1767300000.0 + song,
                         600, 0, testing::SampleSongLog(std::min(perSong, entries - song * perSong), 1800)});
    link.songs = std::move(songs);
    link.ownSong = {link.linkId, "Own song", 1767400000.0, 0, 0, WriteWorkLog(core.workLog)};
    link.ownSongValid = true;
}

}  // namespace korvane::bench
