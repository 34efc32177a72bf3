#include <gtest/gtest.h>

#include "dsp/mix/output_meter.h"
#include "testing/mixer_rig.h"
#include "tests/support/alloc_counter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vamba::test
{
namespace output_meter_recovery_test
{
using dsp::OutputMeter;

// The meter on its own runs at the mixer rig's rate and block length.
constexpr double fs = MixerRig::sampleRate;
constexpr int blockSize = MixerRig::blockSize;

const float bad_samples[] = {
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
};

/** Feeds the meter one block of stereo `value`, with `planted` at sample 7 of both channels. */
void run_meter (OutputMeter& meter, float value, float planted)
{
    std::array<std::vector<float>, 2> channels { std::vector<float> (blockSize, value), std::vector<float> (blockSize, value) };
    for (auto& channel : channels)
        channel[7] = planted;
    float* pointers[] = { channels[0].data(), channels[1].data() };
    meter.process ({ pointers, 2, blockSize }, true);
}

// On its own (no guard around it) the meter keeps its envelopes finite: after one bad sample the
// next full-scale block reads 0 dB again instead of the floor for ever.
TEST (OutputMeter, ABadSampleDoesNotFreezeTheLevel)
{
    for (auto bad : bad_samples)
    {
        OutputMeter meter;
        meter.prepare (fs);
        run_meter (meter, 0.0f, bad);
        EXPECT_TRUE (std::isfinite (meter.get_level_db())) << bad;
        EXPECT_GE (meter.get_level_db(), OutputMeter::floor_db) << bad;

        // Ten attack time constants in the block: full scale reads 0 dB.
        run_meter (meter, 1.0f, 1.0f);
        EXPECT_NEAR (meter.get_level_db(), 0.0f, 0.01f) << bad;
    }
}

TEST (OutputMeter, ResetForgetsTheEnvelopesAndPublishesTheFloor)
{
    OutputMeter meter;
    meter.prepare (fs);
    run_meter (meter, 1.0f, 1.0f);
    ASSERT_NEAR (meter.get_level_db(), 0.0f, 0.01f);

    meter.reset();
    EXPECT_EQ (meter.get_level_db(), OutputMeter::floor_db);
    // Without the envelopes' memory, a silent block reads the floor at once.
    run_meter (meter, 0.0f, 0.0f);
    EXPECT_EQ (meter.get_level_db(), OutputMeter::floor_db);
}

// The level an open editor shows comes back after the output guard has cleared a broken block:
// the guard's block itself reads the silence it left, and the sound after it reads as before.
TEST (Mixer, OutputLevelRecoversAfterTheGuardClearsABadBlock)
{
    for (auto bad : bad_samples)
    {
        MixerRig rig;
        rig.editorOpen = true;
        rig.levels[0] = 0.5f;
        rig.settled_mix();
        const auto before = rig.mixer->get_output_level_db();
        ASSERT_GT (before, OutputMeter::floor_db) << bad;

        rig.levels[0] = bad;
        AllocationCounter counter;
        rig.mixed_block();
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_EQ (rig.mixer->get_output_guard_trips(), 1u) << bad;
        EXPECT_EQ (rig.mixer->get_output_level_db(), OutputMeter::floor_db) << bad;

        rig.levels[0] = 0.5f;
        rig.settled_mix();
        EXPECT_TRUE (std::isfinite (rig.mixer->get_output_level_db())) << bad;
        EXPECT_NEAR (rig.mixer->get_output_level_db(), before, 0.1f) << bad;
    }
}
} // namespace output_meter_recovery_test
} // namespace vamba::test
