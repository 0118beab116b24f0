// What one member's counting costs an album table in a shared folder: a song
// counts for ten minutes of its clock while its writer takes a step every
// second, linked to an album of 10 songs of 1,000 entries each and to one of
// 10 songs of 10,000 entries. Reported per iteration (ten minutes counted):
// rewrites of the table per minute, bytes written per hour, and the share of
// one core that the writer's steps took.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "bench/core_bench_support.h"
#include "core/album/album_sync.h"
#include "core/album/album_table_file.h"
#include "core/album/album_sheet.h"
#include "core/timer_core.h"
#include "core/work_log.h"
#include "i18n/language.h"
#include "tests/album_samples.h"

namespace korvane {
namespace {

constexpr int kCountedSeconds = 600;

void BM_CountingWhileLinked(benchmark::State& state)
{
    LanguageChoice = 2;
    const int songs = static_cast<int>(state.range(0));
    const int entries = static_cast<int>(state.range(1));
    char folder[] = "/tmp/korvane-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/Album.xlsx";
    AlbumTable album{"Album", 1767312000.0, 0, {}};
    for (int i = 1; i < songs; ++i)
        album.songs.push_back({"id" + std::to_string(i), "Track " + std::to_string(i + 1), 1767300000.0 + i, 600, 0,
                               testing::SampleSongLog(entries, 1800)});
    if (SaveAlbumTable(path, album) != AlbumTableSave::Saved) {
        state.SkipWithError("cannot write the album");
        return;
    }

    bench::ManualClock clock;
    TimerCore core(false, clock);
    core.SetSetting(AutoName, 0);
    core.SetProjectName("Track 1");
    ReadWorkLog(core.workLog, testing::SampleSongLog(entries, 1800, clock.system - entries * 3600.0 - 7200));
    core.LinkAlbumFile(path, false);

    double rewrites = 0;
    double bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::ThreadCpuSeconds();
        for (int second = 0; second < kCountedSeconds; ++second) {
            clock.steady += 1;
            clock.system += 1;
            {
                std::lock_guard lock(core.mutex);
                core.counting = true;
                core.workLog.AddWorkedTime(core.userName, 1, clock.system);
            }
            const AlbumFileStamp before = StampAlbumFile(path);
            AlbumWriterStep(core);
            const AlbumFileStamp after = StampAlbumFile(path);
            if (after != before) {
                rewrites += 1;
                bytes += static_cast<double>(after.size);
            }
        }
        cpu += bench::ThreadCpuSeconds() - cpuBefore;
    }
    const double minutes = static_cast<double>(state.iterations()) * kCountedSeconds / 60.0;
    state.counters["rewrites_per_min"] = rewrites / minutes;
    state.counters["MB_per_hour"] = bytes / 1e6 / minutes * 60.0;
    state.counters["cpu_percent"] = cpu / (minutes * 60.0) * 100.0;
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}
BENCHMARK(BM_CountingWhileLinked)->Args({10, 1000})->Args({10, 10000})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korvane
