#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/effects/hysteresis_lanes.h"
#include "platform/avx_support.h"

namespace hysteresis_lanes_test
{
using vamba::dsp::hysteresis::HysteresisProcessing;
using vamba::dsp::hysteresis::Lane;

constexpr double oversampledRate = 96000.0;
constexpr int blockLength = 256;
constexpr int numBlocks = 4;

/** Field h of lane `lane` at sample n (counted over all blocks). */
using Signal = float (*) (int lane, int n);

float silence (int, int) { return 0.0f; }

float bias (int, int) { return 0.03f; }

float sine (int lane, int n, float level)
{
    const auto frequency = 100.0 + 37.0 * lane;
    return level * (float) std::sin (2.0 * std::numbers::pi * frequency * n / oversampledRate);
}

float sinesOfSeveralLevels (int lane, int n)
{
    constexpr float levels[] { 0.01f, 0.3f, 1.0f, 3.0f, 0.1f };
    return 0.03f + sine (lane, n, levels[lane % 5]);
}

float step (int lane, int n) { return n < 100 + 10 * lane ? 0.0f : 0.5f * (float) (lane + 1); }

/** Quiet lanes whose first correction is small beside loud square waves that take a second step. */
float quietBesideLoud (int lane, int n)
{
    if (lane % 2 == 0)
        return sine (lane, n, 0.001f);
    return ((n / 40) % 2 == 0) ? 2.0f : -2.0f;
}

/** Lane 1 gets an undefined sample, lane 2 a huge one (the guard's run-away), the rest sines. */
float brokenInput (int lane, int n)
{
    if (lane == 1 && n == 50)
        return std::numeric_limits<float>::quiet_NaN();
    if (lane == 2 && n >= 70 && n < 74)
        return 1.0e30f;
    return sine (lane, n, 0.8f);
}

/** A tone that stops halfway, so the silence after it settles the state to rest. */
float toneThenSilence (int lane, int n) { return n < blockLength * 2 ? sine (lane, n, 0.6f) : 0.0f; }

enum class Amounts
{
    same,       // every lane 0.5
    perLane,    // steady, a different one per lane
    gliding,    // every lane glides, each its own way
    mixed,      // even lanes glide, odd lanes hold still
};

struct LanesCase
{
    const char* name;
    Signal signal;
    Amounts amounts;
};

constexpr LanesCase lanesCases[] {
    { "silence", silence, Amounts::same },
    { "constant bias", bias, Amounts::perLane },
    { "sines of several levels", sinesOfSeveralLevels, Amounts::perLane },
    { "step", step, Amounts::same },
    { "gliding amounts", sinesOfSeveralLevels, Amounts::gliding },
    { "gliding beside steady amounts", sinesOfSeveralLevels, Amounts::mixed },
    { "one Newton step beside two", quietBesideLoud, Amounts::perLane },
    { "undefined and run-away input", brokenInput, Amounts::perLane },
    { "tone then silence", toneThenSilence, Amounts::mixed },
};

float steadyAmount (Amounts amounts, int lane) { return amounts == Amounts::same ? 0.5f : 0.1f + 0.2f * (float) (lane % 5); }

bool glides (Amounts amounts, int lane) { return amounts == Amounts::gliding || (amounts == Amounts::mixed && lane % 2 == 0); }

/** Lane `lane`'s amount at sample n of a gliding block: from its steady amount up and back down. */
float glidingAmount (int lane, int n)
{
    const auto start = steadyAmount (Amounts::perLane, lane);
    const auto phase = (float) (n % blockLength) / (float) blockLength;
    return start + 0.3f * phase * (1.0f - phase) * (float) (1 + lane % 3);
}

/** Equal as bit patterns, so that two NaNs of the same pattern are equal. */
bool sameBits (double a, double b) { return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b); }
bool sameBits (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); }

/** Runs `numLanes` models through the case, once by the scalar model per sample and once in
    lanes, and expects the same bits in every sample, state and coefficient. */
void expectLanesMatchTheModel (const LanesCase& testCase, int numLanes, bool useAvx)
{
    const auto lanes = (size_t) numLanes;
    std::vector<HysteresisProcessing> scalar (lanes), vector (lanes);
    for (size_t l = 0; l < lanes; ++l)
    {
        for (auto* model : { &scalar[l], &vector[l] })
        {
            model->set_sample_rate (oversampledRate);
            model->set_saturation (steadyAmount (testCase.amounts, (int) l));
        }
    }

    std::vector<std::vector<float>> expected (lanes, std::vector<float> (blockLength)), actual = expected, amounts = expected;
    for (int block = 0; block < numBlocks; ++block)
    {
        std::vector<Lane> vectorLanes;
        for (size_t l = 0; l < lanes; ++l)
        {
            const auto lane = (int) l;
            const auto gliding = glides (testCase.amounts, lane) && block % 2 == 1;
            for (int i = 0; i < blockLength; ++i)
            {
                const auto n = block * blockLength + i;
                expected[l][(size_t) i] = actual[l][(size_t) i] = testCase.signal (lane, n);
                amounts[l][(size_t) i] = glidingAmount (lane, n);
            }

            // The model's own loop: the amount before its sample while it glides.
            auto& model = scalar[l];
            for (int i = 0; i < blockLength; ++i)
            {
                if (gliding)
                    model.set_saturation (amounts[l][(size_t) i]);
                expected[l][(size_t) i] = (float) model.process_sample ((double) expected[l][(size_t) i]);
            }
            model.settle();

            vectorLanes.push_back ({ &vector[l], actual[l].data(), blockLength, gliding ? amounts[l].data() : nullptr });
        }

        vamba::dsp::hysteresis::run_lanes (vectorLanes, useAvx);

        for (size_t l = 0; l < lanes; ++l)
        {
            for (int i = 0; i < blockLength; ++i)
                ASSERT_TRUE (sameBits (actual[l][(size_t) i], expected[l][(size_t) i]))
                    << testCase.name << ", " << numLanes << " lanes, lane " << l << ", block " << block << ", sample " << i
                    << ": " << actual[l][(size_t) i] << " instead of " << expected[l][(size_t) i];

            const auto want = scalar[l].get_state();
            const auto got = vector[l].get_state();
            EXPECT_TRUE (sameBits (got.m, want.m) && sameBits (got.h, want.h) && sameBits (got.h_rate, want.h_rate))
                << testCase.name << ", " << numLanes << " lanes, lane " << l << ", block " << block;
            EXPECT_TRUE (sameBits (vector[l].m_s, scalar[l].m_s) && sameBits (vector[l].a, scalar[l].a)
                         && sameBits (vector[l].alpha2_c_ms_over_a2, scalar[l].alpha2_c_ms_over_a2))
                << testCase.name << ", " << numLanes << " lanes, lane " << l << ", block " << block;
        }
    }
}

TEST (HysteresisLanes, TwoLanesAVectorGiveTheModelsOwnSamples)
{
    for (const auto& testCase : lanesCases)
        for (int numLanes = 1; numLanes <= 5; ++numLanes)
            expectLanesMatchTheModel (testCase, numLanes, false);
}

TEST (HysteresisLanes, FourLanesAVectorGiveTheModelsOwnSamples)
{
    if (! vamba::avx_acceleration_available())
        GTEST_SKIP() << "no AVX here";

    for (const auto& testCase : lanesCases)
        for (int numLanes = 1; numLanes <= 9; ++numLanes)
            expectLanesMatchTheModel (testCase, numLanes, true);
}

TEST (HysteresisLanes, LanesOfUnequalLengthEachRunTheirOwn)
{
    // Lengths 64, 64, 32, 64: the first two share a vector, the others run apart.
    constexpr int lengths[] { 64, 64, 32, 64 };
    std::vector<HysteresisProcessing> scalar (4), vector (4);
    std::vector<std::vector<float>> expected (4), actual (4);
    std::vector<Lane> lanes;
    for (size_t l = 0; l < 4; ++l)
    {
        for (auto* model : { &scalar[l], &vector[l] })
        {
            model->set_sample_rate (oversampledRate);
            model->set_saturation (0.4f);
        }
        for (int i = 0; i < lengths[l]; ++i)
            expected[l].push_back (sine ((int) l, i, 0.7f));
        actual[l] = expected[l];
        for (auto& x : expected[l])
            x = (float) scalar[l].process_sample ((double) x);
        scalar[l].settle();
        lanes.push_back ({ &vector[l], actual[l].data(), lengths[l], nullptr });
    }

    vamba::dsp::hysteresis::run_lanes (lanes);

    for (size_t l = 0; l < 4; ++l)
        for (size_t i = 0; i < expected[l].size(); ++i)
            EXPECT_TRUE (sameBits (actual[l][i], expected[l][i])) << "lane " << l << ", sample " << i;
}
} // namespace hysteresis_lanes_test
