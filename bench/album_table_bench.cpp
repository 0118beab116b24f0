// The album table: writing and reading the workbook for an album of twelve
// songs of 1,000 entries each, for one song of 10,000 entries and for ten
// songs of 10,000 entries (a few months of counting for an album), and the
// writer's step once a second while nothing changed (its look at the song
// holds the core mutex, which the worker's tick waits for).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/core_bench_support.h"
#include "core/album/album_sync.h"
#include "core/timer_core.h"
#include "i18n/language.h"
#include "core/album/album_workbook.h"
#include "tests/album_samples.h"

namespace korvane {
namespace {

AlbumTable Album(int songs, int entries)
{
    AlbumTable table{"Artist - Album", 1767312000.0, 0, {}};
    for (int i = 0; i < songs; ++i)
        table.songs.push_back({"id" + std::to_string(i), "Track " + std::to_string(i + 1), 1767300000.0 + i, 600, 0,
                               testing::SampleSongLog(entries, 1800)});
    return table;
}

void BM_WriteAlbumWorkbook(benchmark::State& state)
{
    LanguageChoice = 2;
    const AlbumTable table = Album(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = WriteAlbumWorkbook(table);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteAlbumWorkbook)->Args({12, 1000})->Args({1, 10000})->Args({10, 10000})->Unit(benchmark::kMillisecond);

void BM_ReadAlbumWorkbook(benchmark::State& state)
{
    LanguageChoice = 2;
    const std::string bytes =
        WriteAlbumWorkbook(Album(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        std::vector<AlbumSong> songs;
        benchmark::DoNotOptimize(ReadAlbumWorkbook(bytes, songs));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadAlbumWorkbook)->Args({12, 1000})->Args({1, 10000})->Args({10, 10000})->Unit(benchmark::kMillisecond);

// A linked song with a 10,000-entry log whose row is in the table already.
void BM_WriterStepWithoutChange(benchmark::State& state)
{
    char folder[] = "/tmp/korvane-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    bench::ManualClock clock;
    TimerCore core(false, clock);
    for (int i = 0; i < 10000; ++i) {
        const double start = clock.system - (10000 - i) * 3 * 3600.0;
        core.workLog.entries.push_back({"e" + std::to_string(i), i % 3 ? "Ann" : "Bob", start, start + 600,
                                        "Mixing verse " + std::to_string(i), false, start + 600});
    }
    core.LinkAlbumFile(std::string(folder) + "/Album.xlsx", true);
    clock.steady += 1;
    AlbumWriterStep(core);  // reads its own write back once
    for (auto _ : state) {
        clock.steady += 1;
        AlbumWriterStep(core);
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}
BENCHMARK(BM_WriterStepWithoutChange)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
