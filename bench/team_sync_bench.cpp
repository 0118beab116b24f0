// Sync passes over a large team file. Besides the time of a whole pass (file
// reading, merging and writing included, outside the core mutex), a probe
// thread takes and releases the core mutex over and over, as the tick does,
// and reports the longest it had to wait: the core-mutex time a pass costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/team/team_sync.h"
#include "core_bench_support.h"

namespace fs = std::filesystem;

namespace korvane {
namespace {

// Only waits for a mutex found held count: an uncontended sample would add
// nothing but the noise of this thread being descheduled.
class MutexProbe {
public:
    explicit MutexProbe(std::mutex& mutex)
        : thread([this, &mutex] {
              while (!stop) {
                  if (mutex.try_lock()) {
                      mutex.unlock();
                  } else {
                      const auto start = std::chrono::steady_clock::now();
                      mutex.lock();
                      mutex.unlock();
                      const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - start;
                      std::lock_guard<std::mutex> lock(samplesMutex);
                      samples.push_back(waited.count());
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(20));
              }
          })
    {
    }
    ~MutexProbe()
    {
        stop = true;
        thread.join();
    }
    // The longest wait, and the one that 99 % of the waits stay under: on a
    // busy machine the longest also holds the times the holder was descheduled.
    void Report(benchmark::State& state)
    {
        std::lock_guard<std::mutex> lock(samplesMutex);
        std::sort(samples.begin(), samples.end());
        state.counters["mutex_waits"] = static_cast<double>(samples.size());
        state.counters["mutex_max_ms"] = samples.empty() ? 0 : samples.back();
        state.counters["mutex_p99_ms"] = samples.empty() ? 0 : samples[samples.size() * 99 / 100];
    }

private:
    std::atomic<bool> stop{false};
    std::mutex samplesMutex;
    std::vector<double> samples;
    std::thread thread;
};

std::string BenchFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("korvane-team-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder.string();
}

// A pass while the running entry grows: one changed entry, the file written.
void BM_TeamSyncPassWithGrowingEntry(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    const std::string path = BenchFolder() + "/Grow.korvane";
    TeamSyncMemory memory;
    RunTeamPass(*core, memory, path, TeamPass::Create);
    MutexProbe probe(core->mutex.ForReading());
    for (auto _ : state) {
        {
            std::lock_guard lock(core->mutex);
            WorkLogEntry& last = core->workLog.entries.back();
            last.end += 3;
            last.modified = last.end;
        }
        RunTeamPass(*core, memory, path, TeamPass::Sync);
    }
    probe.Report(state);
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_TeamSyncPassWithGrowingEntry)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pass that finds nothing new on either side: a team that is not working
// right now, its file last written an hour ago.
void BM_TeamSyncPassUnchanged(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    const std::string path = BenchFolder() + "/Same.korvane";
    TeamSyncMemory memory;
    RunTeamPass(*core, memory, path, TeamPass::Create);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    RunTeamPass(*core, memory, path, TeamPass::Sync);
    MutexProbe probe(core->mutex.ForReading());
    for (auto _ : state)
        RunTeamPass(*core, memory, path, TeamPass::Sync);
    probe.Report(state);
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_TeamSyncPassUnchanged)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// JOIN of a large file by a member whose log is still short.
void BM_TeamJoinLargeFile(benchmark::State& state)
{
    bench::ManualClock clock;
    auto owner = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    const std::string path = BenchFolder() + "/Join.korvane";
    {
        TeamSyncMemory memory;
        RunTeamPass(*owner, memory, path, TeamPass::Create);
    }
    auto member = bench::CoreWithLog(clock, 20);
    MutexProbe probe(member->mutex.ForReading());
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard lock(member->mutex);
            member->workLog.entries.resize(20);
            member->teamPath.clear();
        }
        TeamSyncMemory memory;
        state.ResumeTiming();
        RunTeamPass(*member, memory, path, TeamPass::Join);
    }
    probe.Report(state);
    fs::remove_all(fs::path(path).parent_path());
}
BENCHMARK(BM_TeamJoinLargeFile)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvane
