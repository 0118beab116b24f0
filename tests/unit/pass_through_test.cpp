/*
 * Tests PassThrough, which copies each input channel's block to its output and returns the largest
 * sample magnitude, and RecordActivity, which stamps the shared registry from that peak. A
 * parameterised suite runs blocks of several shapes and checks the peak, the exact copy and that
 * nothing past the block is written. Further tests cover copying in place and where the audio
 * threshold falls.
 */
#include "core/instance_registry.h"
#include "core/pass_through.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// 19 samples of 0.125 with one sample set: long enough for the vector part
// of the peak loop and a tail.
std::vector<float> LongBlock(std::size_t index, float sample) {
    std::vector<float> block(19, 0.125f);
    block[index] = sample;
    return block;
}

// left and right must have the same length, since only the left size is passed as the frame count.
struct PeakCase {
    std::string name;
    std::vector<float> left;
    std::vector<float> right;
    double peak;
};

class PassThroughPeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(PassThroughPeak, IsTheLargestMagnitudeOfBothInputs) {
    PeakCase c = GetParam();
    // One extra 9.0f past each block is a sentinel: still being 9.0f afterwards shows the copy
    // stopped at the frame count.
    std::vector<float> outLeft(c.left.size() + 1, 9.0f);
    std::vector<float> outRight(c.right.size() + 1, 9.0f);
    const float* inputs[2] = {c.left.data(), c.right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // Two channels; the peak covers both of them.
    const double peak = PassThrough(inputs, outputs, 2, static_cast<std::uint32_t>(c.left.size()));
    if (std::isinf(c.peak))
        EXPECT_EQ(peak, c.peak);
    else
        EXPECT_DOUBLE_EQ(peak, c.peak);
    // The copy is exact, NaN payloads included, and stops at the block's end.
    EXPECT_EQ(std::memcmp(outLeft.data(), c.left.data(), sizeof(float) * c.left.size()), 0);
    EXPECT_EQ(std::memcmp(outRight.data(), c.right.data(), sizeof(float) * c.right.size()), 0);
    // The sentinel after each copied block is untouched.
    EXPECT_EQ(outLeft.back(), 9.0f);
    EXPECT_EQ(outRight.back(), 9.0f);
}

// NaN samples count as nothing, so AllNaN gives 0 and NaNs beside signal leave the signal's peak,
// while infinity of either sign wins. Expected peaks such as 0.9f are cast floats because the
// result is the float sample widened to double, not the decimal value. The last lambda names each
// instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PassThroughPeak,
    ::testing::Values(PeakCase{"NoFrames", {}, {}, 0.0},
                      PeakCase{"Silence", {0.0f, -0.0f}, {0.0f, 0.0f}, 0.0},
                      PeakCase{"AllNaN", {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}, 0.0},
                      PeakCase{"NaNBeforeAndAfterSignal", {kNaN, 0.5f, kNaN}, {0.25f, kNaN, -0.75f}, 0.75},
                      PeakCase{"QuietSample", {0.0f, 0.0004f, 0.0f}, {0.0f, 0.0f, 0.0f}, static_cast<double>(0.0004f)},
                      PeakCase{"NegativeRightChannelWins", {0.1f, 0.2f}, {-0.9f, 0.3f}, static_cast<double>(0.9f)},
                      PeakCase{"InfinityWins", {1.0f, -kInf}, {kNaN, 2.0f}, std::numeric_limits<double>::infinity()},
                      PeakCase{"LongNaNInVectorPart", LongBlock(2, kNaN), LongBlock(5, kNaN), 0.125},
                      PeakCase{"LongPeakInSecondLanes", LongBlock(3, 0.25f), LongBlock(13, -0.5f), 0.5},
                      PeakCase{"LongPeakInTail", LongBlock(18, -0.75f), LongBlock(9, kNaN), 0.75},
                      PeakCase{"LongInfinityInVectorPart", LongBlock(0, 0.5f), LongBlock(7, kInf),
                               std::numeric_limits<double>::infinity()}),
    [](const ::testing::TestParamInfo<PeakCase>& info) { return info.param.name; });

// Inputs and outputs point at the same buffers; a bitwise compare shows copying onto itself alters
// nothing, a NaN and a tiny 1e-30f included.
TEST(PassThrough, InPlaceLeavesTheBuffersAlone) {
    std::vector<float> left = {0.5f, kNaN, -0.25f};
    std::vector<float> right = {kInf, 0.0f, 1e-30f};
    const std::vector<float> leftBefore = left;
    const std::vector<float> rightBefore = right;
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    PassThrough(inputs, outputs, 2, 3);
    EXPECT_EQ(std::memcmp(left.data(), leftBefore.data(), sizeof(float) * 3), 0);
    EXPECT_EQ(std::memcmp(right.data(), rightBefore.data(), sizeof(float) * 3), 0);
}

// The block's peak decides the shared audio stamp: strictly above 0.0003.
// A float sample of 0.0003 is a little more than 0.0003 as a double, so it
// counts as audio.
TEST(PassThrough, PeakAgainstTheAudioThreshold) {
    struct Case {
        float sample;
        bool stamps;
    };
    // 0.00029f is below the threshold, NaN gives a peak of 0 and so no stamp, and a negative
    // sample counts by its magnitude.
    for (const Case c : {Case{0.00029f, false}, Case{0.0003f, true}, Case{0.0004f, true}, Case{kNaN, false},
                         Case{-0.0004f, true}}) {
        SCOPED_TRACE(c.sample);
        // One set sample at index 17 of the right channel among 64 silent frames.
        std::vector<float> left(64, 0.0f);
        std::vector<float> right(64, 0.0f);
        right[17] = c.sample;
        const float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {left.data(), right.data()};
        // Both stamps start at -1, so any value of 0 or more afterwards means this call stamped
        // it.
        Registry().lastAudioUs.store(-1);
        Registry().lastTransportUs.store(-1);
        // With false as the first argument, only the audio stamp may change; the transport stamp
        // must stay at -1.
        RecordActivity(false, PassThrough(inputs, outputs, 2, 64));
        EXPECT_EQ(Registry().lastAudioUs.load() >= 0, c.stamps);
        EXPECT_EQ(Registry().lastTransportUs.load(), -1);
    }
}

}  // namespace
}  // namespace korvane
