/*
 * Times writing the core's state text for a log of 10,000 and of 100,000 entries, and reading that
 * text back into another core, with the output size and the entry count as counters.
 */
#include <benchmark/benchmark.h>

#include "core/state_text.h"
#include "core_bench_support.h"

namespace korvane {
namespace {

void BM_WriteStateText(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = WriteStateText(*core);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteStateText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadStateText(benchmark::State& state)
{
    bench::ManualClock clock;
    // The text is written once, outside the loop, from its own core, so each timed iteration only
    // parses the same input into the second core.
    const std::string text = WriteStateText(*bench::CoreWithLog(clock, static_cast<int>(state.range(0))));
    TimerCore core(true, clock);
    for (auto _ : state) {
        ReadStateText(core, text);
        benchmark::DoNotOptimize(core.workLog.entries.data());
    }
    // Reports how many entries the last read left in the core.
    state.counters["entries"] = static_cast<double>(core.workLog.entries.size());
}
BENCHMARK(BM_ReadStateText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
