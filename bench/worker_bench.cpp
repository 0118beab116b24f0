// CPU time of the worker threads of 16 idle plug-in instances over 30 s:
// the built korvane.clap, created and activated through its clap_entry,
// with no audio. Reported as percent of one core per instance.

#include "clap_test_host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_IdleWorkers(benchmark::State& state) {
    using namespace korvane::testhost;
    constexpr int kInstances = 16;
    constexpr double kSeconds = 30.0;
    ClapModule module(KORVANE_CLAP_FILE);
    for (auto _ : state) {
        std::vector<std::unique_ptr<PluginInstance>> instances;
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(std::make_unique<PluginInstance>(module, "audio.quenlit.korvane-free"));
            if (!instances.back()->Init() || !instances.back()->Activate()) {
                state.SkipWithError("an instance did not start");
                return;
            }
        }
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu_ms_total"] = cpu * 1e3;
        state.counters["core_percent_per_instance"] = cpu / wall / kInstances * 100.0;
    }
}

}  // namespace

BENCHMARK(BM_IdleWorkers)->Iterations(1)->Unit(benchmark::kSecond);
