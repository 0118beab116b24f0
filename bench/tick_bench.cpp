#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/instance_registry.h"
#include "core_bench_support.h"

// Every allocation of the process is counted, so the benchmark can show that
// a tick which only extends the current entry allocates nothing.
namespace {
std::atomic<long long> allocations{0};
}

// Kept out of line: inlined into their callers, GCC would take the
// replacement pair for a mismatched one.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* memory) noexcept
{
    std::free(memory);
}

__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace korvane {
namespace {

// The primary instance with its timer on, ticking every 100 ms; the log
// holds `range(0)` older entries before the one the timer extends. With
// `range(1)` set it counts while the transport plays, which it always does.
void BM_TickExtendingTheCurrentEntry(benchmark::State& state)
{
    bench::ManualClock clock;
    auto core = bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    SetActive(*core, true);
    core->SetSetting(Running, 1);
    core->SetSetting(Transport, static_cast<double>(state.range(1)));
    Registry().lastTransportUs.store(static_cast<std::int64_t>(clock.steady * 1e6));
    core->Tick();
    clock.steady += 0.1;
    clock.system += 0.1;
    core->Tick();  // creates the entry that the ticks below extend
    const std::size_t entries = core->workLog.entries.size();

    const long long before = allocations.load();
    for (auto _ : state) {
        clock.steady += 0.1;
        clock.system += 0.1;
        Registry().lastTransportUs.store(static_cast<std::int64_t>(clock.steady * 1e6));
        core->Tick();
    }
    const long long allocated = allocations.load() - before;

    if (core->workLog.entries.size() != entries)
        state.SkipWithError("a tick started a new entry");
    state.counters["allocations_per_tick"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
    SetActive(*core, false);
}
BENCHMARK(BM_TickExtendingTheCurrentEntry)->ArgsProduct({{0, 10000}, {0, 1}});

}  // namespace
}  // namespace korvane
