#include "dsp/voices/hat_a.h"

#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"

#include <gtest/gtest.h>

namespace hat_a_test
{
using namespace vamba;
using HatA = dsp::HatVoiceA<dsp::HatMode::Closed>;
using HatASetup = test::VoiceUnderTest<HatA, dsp::HatAParams<dsp::HatMode::Closed>>;

TEST (HatA, SquareFrequenciesFollowToneAndPitch)
{
    struct Case
    {
        float tone, pitch;
        float expected[8];
    };
    const Case cases[] = {
        // tone 0, pitch 0: six squares times 6^0.5, bank B's last lanes at the 10 Hz floor
        { 0.0f, 0.0f, { 598.7f, 746.1f, 892.8f, 1009.4f, 1059.2f, 1479.7f, 10.0f, 10.0f } },
        // pitch -1 multiplies by 1, pitch 1 by 6
        { 0.0f, -1.0f, { 244.4f, 304.6f, 364.5f, 412.1f, 432.4f, 604.1f, 10.0f, 10.0f } },
        { 0.0f, 1.0f, { 1466.4f, 1827.6f, 2187.0f, 2472.6f, 2594.4f, 3624.6f, 10.0f, 10.0f } },
        // tone 1: t = 8; bank A's first lane falls below zero and sits at the floor
        { 1.0f, -1.0f, { 10.0f, 303.0f, 403.7f, 1293.7f, 1296.4f, 2171.3f, 10.0f, 10.0f } },
    };
    for (const auto& c : cases)
    {
        const auto [a, b] = HatA::bankFrequencies (c.tone, c.pitch);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR (a.get (lane), c.expected[lane], 0.05f + 1.0e-4f * c.expected[lane]) << c.tone << " " << c.pitch << " A" << lane;
            EXPECT_NEAR (b.get (lane), c.expected[4 + lane], 0.05f + 1.0e-4f * c.expected[4 + lane]) << c.tone << " " << c.pitch << " B" << lane;
        }
    }

    // From tone 0.0848 up bank A's first lane is at the floor whatever the pitch.
    EXPECT_EQ (HatA::bankFrequencies (0.09f, 1.0f)[0].get (0), 10.0f);
    EXPECT_GT (HatA::bankFrequencies (0.05f, -1.0f)[0].get (0), 10.0f);
}

TEST (HatA, PulseWidthGoesToTheTriggerEveryBlock)
{
    HatASetup hat;
    hat.rig.prepare (48000.0, 128);
    test::setParameter (*hat.params.pulse_width, 3.5f);
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLengthMs, 3.5, 1.0e-4);
    // The trigger turns the width into samples when its next block starts: trunc (3.5 ms x 48 kHz),
    // one less where the value reads back a hair under 3.5.
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLength, 168, 1);

    test::setParameter (*hat.params.pulse_width, 0.5f);
    hat.rig.press();
    hat.rig.render (128);
    EXPECT_NEAR (hat.voice.trigger->pulseLengthMs, 0.5, 1.0e-4);
}
} // namespace hat_a_test
