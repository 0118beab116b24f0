// What one member who counts costs a shared folder: the member is linked to
// a team file of 10,000 entries and counts for ten minutes of a hand-set
// clock, a tick each second and a sync pass every three, as the threads do.
// Reported: rewrites of the file per minute, bytes written per hour and the
// share of one core that the passes take.

#include <benchmark/benchmark.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "core/team/team_sync.h"
#include "core_bench_support.h"

namespace fs = std::filesystem;

namespace korvane {
namespace {

struct stat Stat(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

void BM_OneMemberCounting(benchmark::State& state)
{
    constexpr int Seconds = 600;
    const fs::path folder = fs::temp_directory_path() / ("korvane-team-writes-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Team.korvane").string();

    double rewrites = 0;
    double bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        bench::ManualClock clock;
        auto core = bench::CoreWithLog(clock, 10000);
        TeamSyncMemory memory;
        RunTeamPass(*core, memory, path, TeamPass::Create);
        rewrites = bytes = cpu = 0;
        for (int second = 1; second <= Seconds; ++second) {
            clock.steady += 1;
            clock.system += 1;
            const double started = bench::ThreadCpuSeconds();
            {
                std::lock_guard lock(core->mutex);
                core->counting = true;
                core->workLog.AddWorkedTime(core->userName, 1, clock.system);
            }
            if (second % 3 == 0) {
                const ino_t before = Stat(path).st_ino;
                RunTeamPass(*core, memory, path, TeamPass::Sync);
                const struct stat after = Stat(path);
                cpu += bench::ThreadCpuSeconds() - started;
                if (after.st_ino != before) {
                    rewrites += 1;
                    bytes += static_cast<double>(after.st_size);
                    // By the next pass a real clock would have moved on by
                    // three seconds: the new file is old enough to be trusted.
                    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 10, 0}};
                    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
                }
            } else {
                cpu += bench::ThreadCpuSeconds() - started;
            }
        }
    }
    state.counters["rewrites_per_min"] = rewrites * 60 / Seconds;
    state.counters["MB_per_hour"] = bytes * 3600 / Seconds / 1e6;
    state.counters["cpu_percent"] = cpu * 100 / Seconds;
    fs::remove_all(folder);
}
BENCHMARK(BM_OneMemberCounting)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
