// The audio callback's work (copy, peak, activity stamp) against a plain
// loop that only copies and takes the peak, for the block sizes hosts use,
// in place and out of place.

#include "core/instance_registry.h"
#include "core/pass_through.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Buffers {
    Buffers(std::uint32_t frames, bool inPlace, float level) : frames(frames) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> sample(-level, level);
        for (int c = 0; c < 2; ++c) {
            in[c].resize(frames);
            out[c].resize(frames);
            for (float& s : in[c])
                s = sample(random);
            inputs[c] = in[c].data();
            outputs[c] = inPlace ? in[c].data() : out[c].data();
        }
    }
    std::uint32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
    const float* inputs[2];
    float* outputs[2];
};

// What a plug-in author would write first.
double PlainCopyAndPeak(const float* const* inputs, float* const* outputs, std::uint32_t frames) {
    double peak = 0.0;
    for (int c = 0; c < 2; ++c) {
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float s = inputs[c][i];
            outputs[c][i] = s;
            const double magnitude = std::fabs(static_cast<double>(s));
            if (magnitude > peak)
                peak = magnitude;
        }
    }
    return peak;
}

void BM_PlainLoop(benchmark::State& state) {
    Buffers buffers(static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0, 0.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainCopyAndPeak(buffers.inputs, buffers.outputs, buffers.frames));
        benchmark::ClobberMemory();
    }
}

// The callback as the plug-in runs it. A loud block while the transport
// plays reads the clock once; a silent block while stopped does not.
void Callback(benchmark::State& state, bool loud) {
    Buffers buffers(static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0, loud ? 0.5f : 0.0f);
    for (auto _ : state) {
        const double peak = korvane::PassThrough(buffers.inputs, buffers.outputs, 2, buffers.frames);
        korvane::RecordActivity(loud, peak);
        benchmark::ClobberMemory();
    }
}

void BM_CallbackPlayingLoud(benchmark::State& state) { Callback(state, true); }
void BM_CallbackStoppedSilent(benchmark::State& state) { Callback(state, false); }

void BlockSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"frames", "inplace"});
    for (int frames : {64, 512, 4096})
        for (int inPlace : {0, 1})
            bench->Args({frames, inPlace});
}

}  // namespace

BENCHMARK(BM_PlainLoop)->Apply(BlockSizes);
BENCHMARK(BM_CallbackPlayingLoud)->Apply(BlockSizes);
BENCHMARK(BM_CallbackStoppedSilent)->Apply(BlockSizes);
