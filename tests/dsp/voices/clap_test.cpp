/*
 * Checks the clap voice's parts against hand-worked numbers: where `ClapHands` places each hand's
 * delay, where those hands actually start in a rendered gate, its envelope followers'
 * coefficients, and the rounding of the hand-count knob. The `ClapTest` fixture then runs the
 * whole voice model without a trigger to check what it reads from its parameters each block, its
 * resonator's component values, that the output stays silent, and the pulse that a pad press
 * produces. `handOnsets` and `gateOfOnePulse` turn one rendered pulse into the onset indices the
 * hand tests compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/voices/clap.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace clap_test
{
using namespace vamba;
using dsp::ClapHands;
using test::setParameter;
namespace checks = test::voice_checks;

struct ClapTest : ::testing::Test, test::VoiceUnderTest<dsp::ClapVoice, dsp::ClapParams>
{
    ClapTest() : VoiceUnderTest (Voice::Clap) {}

    /** Runs the model alone over `block`, as the voice's block does after its trigger. */
    void renderModel (std::vector<float>& block)
    {
        // The arena's size grows with the block length, and a new one is made for each render, so
        // no scratch data carries from one block to the next.
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 8 * block.size() + 64 };
        voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), (int) block.size() }, dsp::DrumVoice::ScratchArena { scratch });
    }
};

/** Sample indices where the gate starts to rise steeply: the hands' onsets. */
std::vector<int> handOnsets (const std::vector<float>& gate, float threshold)
{
    std::vector<int> onsets;
    bool rising = false;
    for (size_t i = 0; i < gate.size(); ++i)
    {
        // At i = 0 the step is measured from 0, so a gate that is already high at the first sample
        // counts as an onset.
        const auto step = gate[i] - (i > 0 ? gate[i - 1] : 0.0f);
        // Only the first sample of each steep run is recorded, so one hand's climb gives one
        // onset; `rising` clears as soon as the step drops back to the threshold.
        if (step > threshold && ! rising)
            onsets.push_back ((int) i);
        rising = step > threshold;
    }
    return onsets;
}

/** The gate of one 1 ms pulse of height 1 (after its asinh), rendered in blocks of 100 samples so
    the hands' delays carry across block ends. */
std::vector<float> gateOfOnePulse (ClapHands& hands, float sampleRate, int length)
{
    hands.prepare (sampleRate);
    std::vector<float> shaped ((size_t) length, 0.0f);
    // 0.001 x 48000 gives a 48-sample pulse.
    std::fill_n (shaped.begin(), (int) (0.001f * sampleRate), std::asinh (1.0f));
    std::vector<float> gate ((size_t) length), work (100);
    // The last block is shortened by `std::min`: for 4096 samples, the final call renders 96.
    for (int start = 0; start < length; start += 100)
        hands.process (shaped.data() + start, gate.data() + start, work.data(), std::min (100, length - start));
    return gate;
}

TEST (ClapHands, DelaysFollowTheSpacingAndTheGapRatios)
{
    struct Case
    {
        int hands;
        float spreadMs, sampleRate;
        std::vector<float> delays;
    };
    const Case cases[] = {
        // spacing 40.01 ms x 48 / 4 = 480.12; gaps 1, 1, 1.1, 1.2 spacings
        { 5, 40.01f, 48000.0f, { 480.12f, 960.24f, 1488.372f, 2064.516f } },
        // two hands: the first and the last, one spread apart
        { 2, 40.01f, 48000.0f, { 1920.48f } },
        // eight hands, spacing 240: gaps 1, 1, 1.1, 1.2, 0.985, 1.05, 1
        { 8, 35.0f, 48000.0f, { 240.0f, 480.0f, 744.0f, 1032.0f, 1268.4f, 1520.4f, 1760.4f } },
        // 9600 samples would run past the delay line
        { 2, 50.0f, 192000.0f, { 8191.0f } },
    };
    const ClapHands::GapRatios ratios { 1.0f, 1.1f, 1.2f, 0.985f, 1.05f, 1.0f };
    for (const auto& c : cases)
    {
        const auto delays = ClapHands::computeHandDelays (c.hands, c.spreadMs, c.sampleRate, ratios);
        // The loop runs over the expected delays only, so any extra entries in the result are not
        // checked.
        for (size_t h = 0; h < c.delays.size(); ++h)
            EXPECT_NEAR (delays[h], c.delays[h], 0.01f) << c.hands << " hands, hand " << h + 1;
    }
}

TEST (ClapHands, HandsStartWhereTheirDelaysSay)
{
    struct Case
    {
        int hands;
        float thirdOffset;
        std::vector<int> onsets;
    };
    const Case cases[] = {
        { 5, 0.985f, { 0, 480, 960, 1488, 2064 } }, // the defaults
        { 5, 2.0f, { 0, 480, 960, 1488, 2064 } },   // the third offset needs six hands
        { 6, 0.985f, { 0, 384, 768, 1190, 1651, 2029 } },
        { 6, 2.0f, { 0, 384, 768, 1190, 1651, 2419 } },
        { 2, 0.985f, { 0, 1920 } },
    };
    for (const auto& c : cases)
    {
        ClapHands hands;
        hands.settings.numHands = c.hands;
        // Index 3 only comes into play with six hands: at 2.0 instead of 0.985, the last onset
        // moves from 2029 to 2419, that is (2.0 - 0.985) x 384 ≈ 390 samples later.
        hands.settings.gapRatios[3] = c.thirdOffset;
        const auto gate = gateOfOnePulse (hands, 48000.0f, 4096);
        EXPECT_EQ (handOnsets (gate, 0.05f), c.onsets) << c.hands << " hands, third offset " << c.thirdOffset;
    }
}

TEST (ClapHands, FollowerCoefficientsAtTheDefaults)
{
    struct Case
    {
        float ms, coefficient;
    };
    // These values match 1 - e^(-1 / (T fs)). For example, 7.4 ms is 355.2 samples, and 1 - e^(-1
    // / 355.2) = 0.0028114. The tolerance is relative, 1e-4 of each value.
    constexpr Case cases[] = { { 0.051f, 0.33535f }, { 7.4f, 0.0028114f }, { 35.01f, 0.00059489f } };
    for (auto [ms, coefficient] : cases)
        EXPECT_NEAR (ClapHands::followerCoefficient (ms, 48000.0f), coefficient, coefficient * 1.0e-4f) << ms;
}

TEST (ClapVoice, HandCountRoundsHalvesToEven)
{
    struct Case
    {
        float value;
        int hands;
    };
    // Exact halves round to the even neighbour (2.5 to 2, 3.5 to 4, 5.5 to 6); every other value
    // rounds to the nearest count.
    constexpr Case cases[] = { { 2.0f, 2 }, { 2.5f, 2 }, { 3.5f, 4 }, { 4.49f, 4 }, { 5.5f, 6 }, { 7.6f, 8 } };
    for (auto [value, hands] : cases)
        EXPECT_EQ (dsp::ClapVoice::roundHandCount (value), hands) << value;
}

TEST_F (ClapTest, ReadsTheHandCountOfItsParameterEachBlock)
{
    rig.prepare (48000.0, 256);
    // The count goes up and then down, so the second block shows the value is read again each
    // block and not kept from the first.
    for (auto [value, hands] : { std::pair { 3.5f, 4 }, std::pair { 2.5f, 2 } })
    {
        setParameter (*params.numHands, value);
        std::vector<float> block (256, 0.0f);
        renderModel (block);
        EXPECT_EQ (voice.getHands().settings.numHands, hands) << value;
    }
}

TEST_F (ClapTest, ResonatorIsTunedToThePitchAtTheDefaults)
{
    rig.prepare (48000.0, 256);
    std::vector<float> block (256, 0.0f);
    renderModel (block);

    const auto& resonator = voice.getResonator();
    EXPECT_FLOAT_EQ (resonator.rfb.getResistanceValue(), 80000.0f);
    EXPECT_NEAR (resonator.rg.getResistanceValue(), 11487.0f, 0.5f) << "5 kohm x 2^1.2";
    EXPECT_NEAR (resonator.c1.getCapacitanceValue(), 5.2502e-9f, 0.0001e-9f);
    EXPECT_EQ (resonator.c2.getCapacitanceValue(), resonator.c1.getCapacitanceValue());
    EXPECT_NEAR (resonator.c1.wdf.R, 1984.07f, 0.05f) << "1 / (2 C fs)";
}

TEST_F (ClapTest, NoiseNeverReachesTheOutputWithoutAHand)
{
    rig.prepare (48000.0, 512);
    // The second pass runs after `resetVoice`, so the silence has to hold after a reset as well.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<float> block (512, 0.0f);
        renderModel (block);
        EXPECT_TRUE (std::all_of (block.begin(), block.end(), [] (float x) { return x == 0.0f; })) << pass;
        voice.resetVoice();
    }
}

TEST_F (ClapTest, PadPressAtVelocity64HasTheClapsHeight)
{
    rig.prepare (48000.0, 512);
    const auto [height, length] = checks::padPulse (voice);
    EXPECT_NEAR (height, 0.5177f, 1.0e-4f) << "floor 0.25^0.75 raised by (64/127)^2";
    // 48 samples is 1 ms at 48 kHz.
    EXPECT_EQ (length, 48);
}
} // namespace clap_test
