/*
 * Checks the cymbal EQ effect from outside: the scratch size prepareToPlay reports, the dB-to-gain
 * helper, and what whole runs of one test signal come out as at zero, tiny, full and flat
 * settings. Every case builds its own parameters through makeParams and a fresh effect, so nothing
 * carries from one case to the next. The full-amount case feeds the effect one sample per call
 * through a lambda, so the gain measurement sees the per-sample path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/effects/cymbal_eq_effect.h"
#include "testing/set_parameter.h"
#include "tests/dsp/effects/voice_effect_runner.h"
#include "testing/filter_response.h"
#include "tests/support/sound_measures.h"

namespace cymbal_eq_effect_test
{
namespace measure = vamba::test::measure;
using vamba::dsp::CymbalEQEffect;
using vamba::dsp::CymbalEQParams;
using vamba::test::VoiceEffectRunner;

// Values go in the order amount, body, hard, bright, under the "ride_" prefix; each test keeps the
// returned parameters alive for as long as the effect built from them.
std::unique_ptr<CymbalEQParams> makeParams (float amount, float body, float hard, float bright)
{
    return std::make_unique<CymbalEQParams> (chowdsp::StringLiteral { "ride_" } + CymbalEQParams::prefix,
                                             chowdsp::StringLiteral { "ride" },
                                             amount,
                                             body,
                                             hard,
                                             bright);
}

TEST (CymbalEQEffect, ReportsTwentyScratchBytesPerSampleOfTheBlockRoundedToSixteen)
{
    struct Case
    {
        int blockSize;
        size_t bytes;
    };
    // The block is rounded up to a multiple of 16 samples, then 20 bytes each: 1 and 16 give 16 x
    // 20 = 320, 17 gives 32 x 20 = 640, 480 stays 480 for 9600, and 500 becomes 512 for 10240.
    constexpr Case cases[] = { { 1, 320 }, { 16, 320 }, { 17, 640 }, { 480, 9600 }, { 500, 10240 } };
    for (auto [blockSize, bytes] : cases)
    {
        auto params = makeParams (0.0f, 0.0f, 0.0f, 0.0f);
        // A fresh effect per case, so each reported size comes from a first prepareToPlay.
        CymbalEQEffect effect { *params };
        EXPECT_EQ (effect.prepareToPlay (48000.0, blockSize), bytes) << blockSize;
    }
}

TEST (CymbalEQEffect, BandGainIsTheExactPowerOfTen)
{
    EXPECT_EQ (CymbalEQEffect::bandGainFromDb (0.0f), 1.0f);
    // -100 dB and anything lower give exactly zero, while -99.9 dB still gives a positive gain, so
    // the cut-off sits at -100.
    EXPECT_EQ (CymbalEQEffect::bandGainFromDb (-100.0f), 0.0f);
    EXPECT_EQ (CymbalEQEffect::bandGainFromDb (-120.0f), 0.0f);
    EXPECT_GT (CymbalEQEffect::bandGainFromDb (-99.9f), 0.0f);

    for (float dB : { -22.5f, -9.0f, -0.1f, 0.05f, 3.5f, 9.0f, 17.5f, 22.5f })
    {
        // The reference is 10^(dB x 0.05) worked out in long double and then rounded to float; for
        // example, 9 dB gives about 2.818. The tolerance of 1.2e-7 relative is about one float
        // step.
        const auto exact = (float) std::pow (10.0L, (long double) (dB * 0.05f));
        EXPECT_NEAR (CymbalEQEffect::bandGainFromDb (dB), exact, exact * 1.2e-7f) << dB;
    }
}

TEST (CymbalEQEffect, PassesTheBlockBitForBitAtZeroAmount)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // The bands are set away from 0 dB, so only the zero amount can leave the signal alone;
        // comparing the whole vectors requires a bit-for-bit match.
        auto params = makeParams (0.0f, 3.5f, -7.0f, 5.5f);
        CymbalEQEffect effect { *params };
        VoiceEffectRunner runner { effect, sampleRate, 480 };

        const auto input = vamba::test::noise_and_impulses (4800, 1000);
        auto output = input;
        runner.process (output);
        EXPECT_EQ (output, input) << sampleRate;
    }
}

TEST (CymbalEQEffect, SwitchesOnJustAboveAThousandthOfTheScaledAmount)
{
    struct Case
    {
        float amount;
        bool changesTheSound;
    };
    // a = 2.5 x amount: 0.0004 gives exactly 0.001, still off.
    constexpr Case cases[] = { { 0.0004f, false }, { 0.0005f, true } };

    for (auto [amount, changesTheSound] : cases)
    {
        // All three bands are at 9 dB, so any switch-on changes the samples.
        auto params = makeParams (amount, 9.0f, 9.0f, 9.0f);
        CymbalEQEffect effect { *params };
        VoiceEffectRunner runner { effect, 48000.0, 480 };

        const auto input = vamba::test::noise_and_impulses (4800, 1000);
        auto output = input;
        runner.process (output);
        // A single differing sample anywhere counts as a change.
        EXPECT_EQ (output != input, changesTheSound) << amount;
    }
}

TEST (CymbalEQEffect, FullAmountScalesEachBandToTwoAndAHalfTimesItsSetting)
{
    struct Case
    {
        float body, hard, bright;
        double frequency;
        double expectedDb;
    };
    // 2.5 x 9 = 22.5 dB at each band's centre, and a bright setting of -9 gives -22.5; the flat
    // rows check 0 dB both at a band centre and between bands.
    constexpr Case cases[] = {
        { 9.0f, 0.0f, 0.0f, 2250.0, 22.5 },
        { 0.0f, 9.0f, 0.0f, 9000.0, 22.5 },
        { 0.0f, 0.0f, -9.0f, 18000.0, -22.5 },
        { 0.0f, 0.0f, 0.0f, 2250.0, 0.0 },
        { 0.0f, 0.0f, 0.0f, 12000.0, 0.0 },
    };

    constexpr double fs = 48000.0;
    for (const auto& c : cases)
    {
        auto params = makeParams (1.0f, c.body, c.hard, c.bright);
        CymbalEQEffect effect { *params };
        // A block size of 1, so each call of the lambda below processes exactly one sample.
        VoiceEffectRunner runner { effect, fs, 1 };
        const auto gainDb = vamba::test::measured_gain_db (
            [&] (float x)
            {
                runner.processBlock (std::span { &x, 1 });
                return x;
            },
            c.frequency,
            fs,
            0.5);
        EXPECT_NEAR (gainDb, c.expectedDb, 0.05) << c.frequency;
    }
}

TEST (CymbalEQEffect, FlatBandsRunAtUnityInsteadOfSwitchingOff)
{
    // Amount 1 with every band at 0 dB keeps the effect running at unity gain, so the output only
    // has to stay within 1e-5 of the input, not match it bit for bit.
    auto params = makeParams (1.0f, 0.0f, 0.0f, 0.0f);
    CymbalEQEffect effect { *params };
    VoiceEffectRunner runner { effect, 48000.0, 480 };

    const auto input = vamba::test::noise_and_impulses (4800, 1000);
    auto output = input;
    runner.process (output);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (output[n], input[n], 1.0e-5f) << n;
}
} // namespace cymbal_eq_effect_test
