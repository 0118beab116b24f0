// What the editor copies from the core: the main view's display data and the
// overlay's snapshot, taken about ten times a second while the timer counts,
// with a 10,000-entry log and with and without an album of 100,000 entries
// linked (the second argument) in songs of 10,000 entries or of one (the
// third); and what keeping the album's totals costs the writer when it reads
// the table back.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/display_data.h"
#include "core/overlay_snapshot.h"
#include "core_bench_support.h"

namespace korvane {
namespace {

void BM_FillDisplayData(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    DisplayData data;
    for (auto _ : state) {
        core->FillDisplayData(data);
        benchmark::DoNotOptimize(data.todaySeconds);
    }
}
BENCHMARK(BM_FillDisplayData)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The running entry's end moves before every snapshot, as each tick moves it.
void BM_TakeOverlaySnapshot(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    bench::LinkAlbum(*core, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    OverlaySnapshot snapshot;
    for (auto _ : state) {
        core->workLog.entries.back().end += 0.1;
        core->TakeOverlaySnapshot(snapshot);
        benchmark::DoNotOptimize(snapshot.entries.data());
    }
}
BENCHMARK(BM_TakeOverlaySnapshot)
    ->Args({10000, 0, 0})
    ->Args({10000, 100000, 10000})
    ->Args({10000, 100000, 1})
    ->Unit(benchmark::kMicrosecond);

// Another song's row changes before every snapshot, as when the writer reads
// back a table that another instance wrote: that song alone is new.
void BM_TakeOverlaySnapshotAfterAnotherSongChanged(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    bench::LinkAlbum(*core, static_cast<int>(state.range(1)), 10000);
    OverlaySnapshot snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard<std::mutex> lock(core->albumLink.mutex);
            std::vector<AlbumSong> songs = core->albumLink.songs;
            songs[0].updated += 1;
            songs[0].base += 1;
            core->albumLink.songs = std::move(songs);
        }
        state.ResumeTiming();
        core->TakeOverlaySnapshot(snapshot);
        benchmark::DoNotOptimize(snapshot.albumSeconds);
    }
}
BENCHMARK(BM_TakeOverlaySnapshotAfterAnotherSongChanged)->Args({10000, 100000})->Unit(benchmark::kMicrosecond);

// The writer's side: the rows read back from the table, one of them changed,
// put in place of the link's under its mutex.
void BM_PutAlbumRowsReadBack(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, 0);
    bench::LinkAlbum(*core, static_cast<int>(state.range(0)), 10000);
    std::vector<AlbumSong> readBack = core->albumLink.songs;
    for (auto _ : state) {
        state.PauseTiming();
        readBack[0].base += 1;
        std::vector<AlbumSong> songs = readBack;
        state.ResumeTiming();
        std::lock_guard<std::mutex> lock(core->albumLink.mutex);
        core->albumLink.songs = std::move(songs);
    }
}
BENCHMARK(BM_PutAlbumRowsReadBack)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
