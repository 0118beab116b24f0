#include "core/pass_through.h"

#include <cmath>
#include <cstring>

namespace korvane {

namespace {

// Written as "take x only when it is larger" so that a NaN comparison keeps
// the running peak, and so that the compiler can vectorise it as a max.
float ChannelPeak(const float* samples, std::uint32_t frames, float peak) {
    for (std::uint32_t i = 0; i < frames; ++i) {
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
