/*
 * Runs each tom mode, Low and High, through the same typed tests. Expected<mode> holds the figures
 * that differ: the default pitch, its snapped value, the pitch bounds and the least ratio of the
 * early glide. Each test builds a Tom that pairs a voice with its own parameters, changes
 * parameters through setParameter, and prepares the rig where it renders. It then reads
 * currentPitch, the rendered output, the in-place output stage, or the trigger's pulse length.
 */
#include "dsp/voices/tom_voice.h"

#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tom_voice_test
{
using namespace vamba;
using dsp::TomsMode;
namespace measure = vamba::test::measure;
/** A tom on its own parameter set, as constructed. */
template <TomsMode mode>
using Tom = test::VoiceUnderTest<dsp::TomVoice<mode>, dsp::TomParams<mode>>;

/** What tells the two toms apart. */
template <TomsMode mode>
struct Expected;

template <>
struct Expected<TomsMode::Low>
{
    // 107.25 = 65 + 0.65 (130 - 65). Snapping rounds it 24.43 semitones below 440 Hz to 24 below,
    // giving 110 Hz.
    static constexpr float pitch = 107.25f, snapped = 110.0f;
    static constexpr float low = 65.0f, high = 130.0f;
    /** The ring of a loud hit some 13 ms in starts at least this far above the pitch. */
    static constexpr float glideRatio = 2.0f;
};

template <>
struct Expected<TomsMode::High>
{
    // 165 = 100 + 0.65 (200 - 100); the nearest note is 440 * 2^(-17/12), about 164.81 Hz.
    static constexpr float pitch = 165.0f, snapped = 164.81378f;
    static constexpr float low = 100.0f, high = 200.0f;
    static constexpr float glideRatio = 1.5f;
};

template <typename T>
class TomVoiceTest : public ::testing::Test
{
};

template <TomsMode m>
struct TomModeTag
{
    static constexpr TomsMode value = m;
};

using TomModes = ::testing::Types<TomModeTag<TomsMode::Low>, TomModeTag<TomsMode::High>>;
// The suite is instantiated once per tag, so each typed test runs for both modes.
TYPED_TEST_SUITE (TomVoiceTest, TomModes);

TYPED_TEST (TomVoiceTest, PitchLiesBetweenItsBoundsAndSnapsToSemitones)
{
    constexpr auto mode = TypeParam::value;
    using E = Expected<mode>;
    Tom<mode> tom;
    EXPECT_FLOAT_EQ (tom.voice.currentPitch(), E::pitch);
    // pitchSnap changes what currentPitch reports without touching the parameters. It is cleared
    // again so the cases below see unsnapped pitches.
    tom.voice.pitchSnap = true;
    EXPECT_FLOAT_EQ (tom.voice.currentPitch(), E::snapped);
    tom.voice.pitchSnap = false;

    struct Case
    {
        float position, low, high, pitch;
    };
    // The pitch is low + position (high - low), so with low 400 and high 100, position 0.5 gives
    // 250.
    const Case cases[] = {
        { 0.0f, E::low, E::high, E::low },
        { 1.0f, E::low, E::high, E::high },
        { 0.5f, 400.0f, 100.0f, 250.0f }, // low above high: the pitch falls as the position rises
        { 1.0f, 400.0f, 100.0f, 100.0f },
    };
    // Each case rewrites all three parameters, so no case depends on the one before it.
    for (auto [position, low, high, pitch] : cases)
    {
        test::setParameter (*tom.params.pitch, position);
        test::setParameter (*tom.params.pitch_low, low);
        test::setParameter (*tom.params.pitch_high, high);
        EXPECT_FLOAT_EQ (tom.voice.currentPitch(), pitch) << position << " " << low << " " << high;
    }
}

struct SnapCase
{
    float in, out;
};

TEST (TomVoice, SemitoneSnapRoundsToTheNearestNote)
{
    // 440 * 2^(1/24), about 452.89 Hz, is the midpoint between 440 and 466.16, so 452 rounds down
    // and 454 rounds up.
    const SnapCase cases[] = {
        { 440.0f, 440.0f },
        { 107.25f, 110.0f },
        { 165.0f, 164.81378f },
        { 452.0f, 440.0f },
        { 454.0f, 466.16376f },
        { 65.0f, 65.406395f },
    };
    for (auto [in, out] : cases)
        EXPECT_FLOAT_EQ (dsp::TomLowVoice::snapToSemitone (in), out) << in;
}

TYPED_TEST (TomVoiceTest, TheRingGlidesDownToThePitchAndSnapMovesIt)
{
    constexpr auto mode = TypeParam::value;
    using E = Expected<mode>;
    constexpr double fs = 48000.0;
    for (bool snap : { false, true })
    {
        Tom<mode> tom;
        tom.rig.prepare (fs, 512);
        tom.voice.pitchSnap = snap;
        tom.rig.press (127);
        // 94 blocks of 512 samples at 48 kHz make about 1.003 s, enough for the 0.5 to 0.95 s
        // window.
        const auto dry = tom.rig.renderBlocks (94, 512, false);

        const auto target = snap ? E::snapped : E::pitch;
        // Between 8 and 18 ms the loud ring sits above glideRatio times the target, for example
        // above 214.5 Hz for the low tom unsnapped.
        EXPECT_GT (measure::ringFrequency (dry, fs, 0.008, 0.018), E::glideRatio * target) << snap;
        // Once the ring is quiet the filter is linear: it rings at its pitch.
        EXPECT_NEAR (measure::ringFrequency (dry, fs, 0.5, 0.95), target, 0.08) << snap;
    }
}

TYPED_TEST (TomVoiceTest, OutputStageClipsAtAQuarter)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    tom.rig.prepare();

    struct Case
    {
        float dry, out;
    };
    // The unclipped curve: u = 8/3 x, output 1.5 (u - u^3 / 3). At |x| = 0.375, u reaches 1 and
    // the curve reaches 1. For example, 0.1 gives u = 0.2667 and an output of about 0.3905.
    const auto soft = [] (float dry)
    {
        const auto u = dry * 4.0f * 2.0f / 3.0f;
        return 1.5f * (u - u * u * u / 3.0f);
    };
    const Case cases[] = {
        { 0.375f, 1.0f }, { -0.375f, -1.0f }, { 0.5f, 1.0f }, { -7.0f, -1.0f }, { 1.0e6f, 1.0f },
        { 0.0f, 0.0f }, { 0.1f, soft (0.1f) }, { -0.3f, soft (-0.3f) },
    };
    std::vector<float> block;
    for (auto c : cases)
        block.push_back (c.dry);
    // One sample per case, processed in place over the whole block.
    tom.voice.applyOutputStage (chowdsp::BufferView<float> { block.data(), (int) block.size() });
    for (size_t i = 0; i < block.size(); ++i)
    {
        // Clipped samples must be exactly ±1; samples on the curve allow 1e-6 for float rounding.
        if (std::abs (cases[i].dry) >= 0.375f)
            EXPECT_EQ (block[i], cases[i].out) << cases[i].dry;
        else
            EXPECT_NEAR (block[i], cases[i].out, 1.0e-6f) << cases[i].dry;
    }
}

TYPED_TEST (TomVoiceTest, PulseWidthIsWrittenIntoTheTriggerEveryBlock)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    tom.rig.prepare (48000.0, 256);
    // prepare already writes the pulse width into the trigger; the default is 1.8 ms.
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    EXPECT_NEAR (tom.voice.trigger->pulseLengthMs, 1.8, 1.0e-6);

    test::setParameter (*tom.params.pulse_width, 5.0f);
    // The width is updated even while the voice is silent. After the next block the length in
    // samples is (int) (ms * 0.001 * 48000), so 5 ms gives 240.
    tom.rig.render (256); // silent
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    tom.rig.render (256);
    EXPECT_EQ (tom.voice.trigger->pulseLength, (int) (tom.voice.trigger->pulseLengthMs * 0.001 * 48000.0));

    test::setParameter (*tom.params.pulse_width, 0.5f);
    tom.rig.press();
    // The first element of the render result reports that the voice is sounding, so the update is
    // also checked during a hit.
    ASSERT_TRUE (tom.rig.render (256).first); // sounding
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    EXPECT_NEAR (tom.voice.trigger->pulseLengthMs, 0.5, 1.0e-6);
}

TYPED_TEST (TomVoiceTest, TenKilohertzCornersAreHeldBelowNyquistAtALowRate)
{
    // At 16 kHz the 10 kHz pulse, rumble and makeup corners lie above Nyquist: the 0.49 fs
    // limit keeps every filter stable.
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    test::setParameter (*tom.params.pulse_cutoff, 10000.0f);
    test::setParameter (*tom.params.rumble_high_cut, 10000.0f);
    test::setParameter (*tom.params.makeup_cutoff, 10000.0f);
    test::setParameter (*tom.params.makeup_gain, 12.0f);
    // prepare follows the parameter changes so the corners are set for 16 kHz.
    tom.rig.prepare (16000.0, 256);
    tom.rig.press (127);
    // 125 blocks of 256 samples at 16 kHz make 2 s.
    const auto samples = tom.rig.renderBlocks (125, 256, false);
    for (auto v : samples)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_LE (measure::peak (samples), 1.0f);
    // The peak stays at or under the clip ceiling of 1, yet above 0.5, so the hit actually sounds.
    EXPECT_GT (measure::peak (samples), 0.5f);
}
} // namespace tom_voice_test
