#include "core/pass_through.h"

#include <cmath>
#include <cstring>

// SSE2 is part of every x86-64 processor, the only platform this plug-in
// is built for.
#include <emmintrin.h>

namespace korvane {

namespace {

// MAXPS returns its second operand when either is NaN, so with the running
// peak second a NaN sample leaves the peak as it was; that is also why the
// compiler cannot vectorise the plain comparison loop by itself.
float ChannelPeak(const float* samples, std::uint32_t frames, float peak) {
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 peaksA = _mm_set1_ps(peak);
    __m128 peaksB = peaksA;
    std::uint32_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        peaksA = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitudeMask), peaksA);
        peaksB = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i + 4), magnitudeMask), peaksB);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_max_ps(peaksA, peaksB));
    for (const float lane : lanes)
        peak = lane > peak ? lane : peak;
    for (; i < frames; ++i) {
        const float magnitude = std::fabs(samples[i]);
        peak = magnitude > peak ? magnitude : peak;
    }
    return peak;
}

}  // namespace

double PassThrough(const float* const* inputs, float* const* outputs, int channels, std::uint32_t frames) {
    // The float maximum converts to the same double as the maximum of the
    // samples taken as doubles: the conversion is exact and keeps the order.
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        peak = ChannelPeak(inputs[c], frames, peak);
    for (int c = 0; c < channels; ++c) {
        if (outputs[c] != inputs[c] && frames != 0)
            std::memcpy(outputs[c], inputs[c], sizeof(float) * frames);
    }
    return static_cast<double>(peak);
}

}  // namespace korvane
