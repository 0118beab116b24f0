#pragma once

#include <cstdint>

namespace korvane {

// The audio callback's whole signal path: copies each input channel to its
// output unless the host processes in place (same buffer), and returns the
// largest absolute sample of all inputs as a double. NaN samples leave the
// peak unchanged; an infinite sample makes it infinite; 0 frames give 0.
// Takes no lock and allocates nothing.
double PassThrough(const float* const* inputs, float* const* outputs, int channels, std::uint32_t frames);

}  // namespace korvane
