#include <benchmark/benchmark.h>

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

void BM_TakeOverlaySnapshot(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    OverlaySnapshot snapshot;
    for (auto _ : state) {
        core->TakeOverlaySnapshot(snapshot);
        benchmark::DoNotOptimize(snapshot.entries.data());
    }
}
BENCHMARK(BM_TakeOverlaySnapshot)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
