/*
 * Checks apply_gain and add_with_gain against one shared table of cases. With a ramp, each sample
 * is multiplied by its own ramp entry; without one, the single gain multiplies every sample. Each
 * test runs every case, whether out of place, in place or accumulating onto existing values. A -99
 * sentinel just past the block shows that nothing is written beyond count.
 */
#include "platform/vector_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace vector_ops_gain_test
{
constexpr float source[] = { 1.0f, -2.0f, 0.5f, 4.0f, -0.25f };
constexpr float ramp[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
constexpr int count = 5;

// One row per mode. In the ramp row the gain is 9, yet the expected values are only src x ramp
// (for example -2 x 0.25 = -0.5), which shows the gain is ignored whenever a ramp is given.
struct GainCase
{
    const char* name;
    const float* ramp;
    float gain;
    float expected[count];
};

// dest[i] = src[i] x ramp[i] with a ramp, src[i] x gain without one.
constexpr GainCase gainCases[] = {
    { "along the ramp", ramp, 9.0f, { 0.0f, -0.5f, 0.25f, 3.0f, -0.25f } },
    { "settled gain", nullptr, 0.5f, { 0.5f, -1.0f, 0.25f, 2.0f, -0.125f } },
    { "settled at zero", nullptr, 0.0f, { 0.0f, -0.0f, 0.0f, 0.0f, -0.0f } },
};

TEST (VectorOpsApplyGain, MultipliesByTheRampOrByTheSettledGain)
{
    for (const auto& c : gainCases)
    {
        // The sixth element is a sentinel that the call must leave at -99.
        std::vector<float> dest (count + 1, -99.0f);
        vamba::vec::apply_gain (dest.data(), source, c.ramp, c.gain, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (dest[(size_t) i], c.expected[i]) << c.name << " i=" << i;
        EXPECT_EQ (dest[count], -99.0f) << c.name << ": wrote past the end";
    }
}

TEST (VectorOpsApplyGain, WorksInPlace)
{
    for (const auto& c : gainCases)
    {
        std::vector<float> data (source, source + count);
        // dest and src are the same buffer, so each sample must be read before it is overwritten.
        vamba::vec::apply_gain (data.data(), data.data(), c.ramp, c.gain, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (data[(size_t) i], c.expected[i]) << c.name << " i=" << i;
    }
}

TEST (VectorOpsAddWithGain, AddsTheGainedBlockOntoTheDestination)
{
    constexpr float start[] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    for (const auto& c : gainCases)
    {
        std::vector<float> dest (start, start + count);
        dest.push_back (-99.0f);
        vamba::vec::add_with_gain (dest.data(), source, c.ramp, c.gain, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (dest[(size_t) i], start[i] + c.expected[i]) << c.name << " i=" << i;
        EXPECT_EQ (dest[count], -99.0f) << c.name << ": wrote past the end";
    }
}

TEST (VectorOpsApplyGain, AnEmptyBlockIsLeftAlone)
{
    float data[] = { 3.0f };
    vamba::vec::apply_gain (data, data, nullptr, 2.0f, 0);
    // A negative count is expected to act like zero, touching nothing even though a ramp is
    // passed.
    vamba::vec::apply_gain (data, data, ramp, 2.0f, -1);
    vamba::vec::add_with_gain (data, data, nullptr, 2.0f, 0);
    EXPECT_EQ (data[0], 3.0f);
}
} // namespace vector_ops_gain_test
