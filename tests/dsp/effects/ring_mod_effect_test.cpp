/*
 * Tests the ring modulator's scratch size, diode curve, mix gains, delay and state handling,
 * mostly by running blocks through VoiceEffectRunner. RingModReference rebuilds the signal path
 * one sample at a time: a coupled-form sine carrier, a four-diode ring, a cubic soft clip, a
 * linearly interpolated delay, a trapezoidal state-variable high-pass, and a sine/cosine mix. It
 * takes its rate, cut and delay once per block. It must therefore be given the same block
 * boundaries and the modulated parameter values the effect saw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/ring_mod_effect.h"
#include "testing/set_parameter.h"
#include "tests/dsp/effects/voice_effect_runner.h"
#include "tests/support/sound_measures.h"

namespace ring_mod_effect_test
{
namespace measure = vamba::test::measure;
using vamba::test::setParameter;
using vamba::dsp::RingModEffect;
using vamba::dsp::RingModParams;
using vamba::test::VoiceEffectRunner;

// Tests that depend on the rate, delay or low cut pass their own values here, as
// DelaysTheModulatedPathUpToTheLineLength does with 150 Hz, 10 ms and 100 Hz.
std::unique_ptr<RingModParams> makeParams (float rateHz = 60.5f, float delayMs = 2.5f, float lowCutHz = 1500.0f)
{
    return std::make_unique<RingModParams> (chowdsp::StringLiteral { "hat_b_" } + RingModParams::prefix,
                                            chowdsp::StringLiteral { "hat b" },
                                            rateHz,
                                            delayMs,
                                            lowCutHz);
}

/** The ring modulator written out sample by sample from its equations, at a steady knob. */
struct RingModReference
{
    float fs, dry, wet;
    // The carrier output is y, read before the update, so the first sample sees a carrier of 0;
    // ImpulseAtCarrierZeroPassesOnlyDry relies on this.
    float x = -1.0f, y = 0.0f;
    // A ring of 2048 samples; the delay is capped at 1024, so the read at age whole + 1 never
    // wraps onto new input.
    std::vector<float> history = std::vector<float> (2048, 0.0f);
    // Counts every sample ever written; older() returns 0 for ages that reach back before the
    // first sample.
    int written = 0;
    // State of the trapezoidal state-variable filter, updated at the end of each sample.
    float ic1 = 0.0f, ic2 = 0.0f;

    // sin ((1 - x/2) pi/2) equals cos (x pi/4), so at x = 1 both gains are sin (pi/4) = 0.7071068
    // and their squares always sum to 1.
    RingModReference (float sampleRate, float ringmod)
        : fs (sampleRate),
          dry (std::sin ((1.0f - 0.5f * ringmod) * (3.1415927f / 2.0f))),
          wet (std::sin (0.5f * ringmod * (3.1415927f / 2.0f)))
    {
    }

    // At 0.45 the quadratic reaches 0.09^2 / 0.18 = 0.045 with slope 2 * 0.09 / 0.18 = 1, so the
    // line that follows joins it in both value and slope.
    static float diode (float u)
    {
        if (u < 0.36f)
            return 0.0f;
        if (u < 0.45f)
            return (u - 0.36f) * (u - 0.36f) / 0.18f;
        return u - 0.45f + 0.045f;
    }

    void processBlock (std::vector<float>& block, size_t start, size_t count, float rateHz, float lowCutHz, float delayMs)
    {
        // Step size of the coupled-form oscillator: at 60.5 Hz and 48 kHz, 2 sin (pi * 60.5 /
        // 48000) is about 0.00792.
        const auto eps = 2.0f * std::sin (3.1415927f * rateHz / fs);
        const auto g = std::tan (3.1415927f * lowCutHz / fs);
        const auto k = 1.4142135f;
        // k = sqrt 2 gives the Butterworth Q that the high-pass is expected to have.
        const auto a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2, ak = (k + g) * a1;
        // Delay in samples: 2.5 ms at 48 kHz is 120.0, while 10 ms at 192 kHz would be 1920 and is
        // cut to 1024.
        const auto d = std::min (delayMs * 0.001f * fs, 1024.0f);
        const auto whole = (int) d;
        const auto fraction = d - (float) whole;

        for (size_t n = start; n < start + count; ++n)
        {
            const auto s = block[n];
            const auto c = y;
            // y is updated from the x just computed; this order is what keeps the coupled-form
            // sine at a steady amplitude.
            x += eps * y;
            y -= eps * x;
            const auto p = c + 0.5f * s, q = c - 0.5f * s;
            // With s = 0, p equals q and the terms cancel, so the ring puts out nothing in
            // silence.
            const auto r = diode (p) + diode (-p) - diode (q) - diode (-q);

            // The sample is stored before it is read, so a whole delay of 0 returns the current
            // sample.
            history[(size_t) (written++ % 2048)] = 1.5f * r - 0.5f * r * r * r;
            const auto older = [&] (int age) { return written - 1 - age >= 0 ? history[(size_t) ((written - 1 - age) % 2048)] : 0.0f; };
            // Linear interpolation between ages whole and whole + 1; 120.0 samples gives a
            // fraction of 0 and reads age 120 alone.
            const auto delayed = older (whole) + fraction * (older (whole + 1) - older (whole));

            const auto t = delayed - ic2;
            const auto band = a1 * ic1 + a2 * t;
            const auto low = ic2 + a2 * ic1 + a3 * t;
            const auto high = a1 * t - ak * ic1;
            ic1 = 2.0f * band - ic1;
            ic2 = 2.0f * low - ic2;

            // Only the high-pass output reaches the wet path.
            block[n] = s * dry + high * wet;
        }
    }
};

TEST (RingModEffect, ReportsThreeAlignedSampleBuffers)
{
    struct Case
    {
        int blockSize;
        size_t bytes;
    };
    // 12 bytes a sample, each of the three buffers counted in whole groups of four samples.
    constexpr Case cases[] = { { 1, 48 }, { 5, 96 }, { 64, 768 }, { 480, 5760 }, { 2048, 24576 } };
    for (auto [blockSize, bytes] : cases)
    {
        auto params = makeParams();
        RingModEffect effect { *params };
        EXPECT_EQ (effect.prepareToPlay (48000.0, blockSize), bytes) << blockSize;
    }
}

TEST (RingModEffect, DiodeIsDeadBelowTurnOnThenSquareThenLinear)
{
    struct Case
    {
        float u, expected;
    };
    // 0.40 lands on the quadratic at 0.04^2 / 0.18; 1.0 and 1.5 land on the line u - 0.405.
    constexpr Case cases[] = {
        { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.35f, 0.0f }, { 0.36f, 0.0f }, { 0.40f, 0.0016f / 0.18f }, { 0.45f, 0.045f }, { 1.0f, 0.595f }, { 1.5f, 1.095f },
    };
    for (auto [u, expected] : cases)
        EXPECT_NEAR (RingModEffect::diode (u), expected, 2.0e-6f) << u;
}

TEST (RingModEffect, KnobRunsFromDryToEqualPowerHalfAndHalf)
{
    EXPECT_EQ (RingModEffect::dryGain (0.0f), 1.0f);
    EXPECT_EQ (RingModEffect::wetGain (0.0f), 0.0f);
    EXPECT_NEAR (RingModEffect::dryGain (1.0f), 0.7071068f, 1.0e-7f);
    EXPECT_NEAR (RingModEffect::wetGain (1.0f), 0.7071068f, 1.0e-7f);
    for (float x : { 0.1f, 0.5f, 0.9f })
        EXPECT_NEAR (RingModEffect::dryGain (x) * RingModEffect::dryGain (x) + RingModEffect::wetGain (x) * RingModEffect::wetGain (x), 1.0f, 1.0e-6f) << x;
}

// The ring mod knob is not set here, and the output must match the input bit for bit at each rate.
TEST (RingModEffect, PassesTheBlockBitForBitAtZero)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto params = makeParams();
        RingModEffect effect { *params };
        VoiceEffectRunner runner { effect, sampleRate, 480 };

        const auto input = vamba::test::noise_and_impulses (4800, 1000);
        auto output = input;
        runner.process (output);
        EXPECT_EQ (output, input) << sampleRate;
    }
}

TEST (RingModEffect, ImpulseAtCarrierZeroPassesOnlyDry)
{
    // The carrier starts at 0: p = s/2 and q = -s/2, so the four diodes cancel and only the dry
    // impulse at 0.7071068 remains; silence after it stays silent (p = q).
    auto params = makeParams();
    setParameter (*params->ringmod, 1.0f);
    RingModEffect effect { *params };
    VoiceEffectRunner runner { effect, 48000.0, 256 };

    std::vector<float> block (256, 0.0f);
    block[0] = 1.0f;
    runner.process (block);

    EXPECT_NEAR (block[0], 0.7071068f, 1.0e-7f);
    for (size_t n = 1; n < block.size(); ++n)
        ASSERT_EQ (block[n], 0.0f) << n;
}

TEST (RingModEffect, DelaysTheModulatedPathUpToTheLineLength)
{
    struct Case
    {
        double sampleRate;
        size_t expectedDelay;
    };
    // 10 ms gives 480 and 960 samples; at 192 kHz, 1920 is capped at 1024.
    constexpr Case cases[] = { { 48000.0, 480 }, { 96000.0, 960 }, { 192000.0, 1024 } };

    for (auto [sampleRate, expectedDelay] : cases)
    {
        auto params = makeParams (150.0f, 10.0f, 100.0f);
        setParameter (*params->ringmod, 1.0f);
        setParameter (*params->delay, 10.0f);
        RingModEffect effect { *params };
        VoiceEffectRunner runner { effect, sampleRate, 512 };

        // One sample where the carrier is near its peak, so the ring passes it.
        const auto spikeAt = (size_t) (sampleRate / (4.0 * 150.0));
        std::vector<float> signal (4096, 0.0f);
        signal[spikeAt] = 0.5f;
        runner.process (signal);

        size_t firstAfterSpike = 0;
        // The loop stops at the first nonzero sample after the spike, which is where the delayed
        // wet copy starts.
        for (size_t n = spikeAt + 1; n < signal.size() && firstAfterSpike == 0; ++n)
            if (signal[n] != 0.0f)
                firstAfterSpike = n;
        EXPECT_EQ (firstAfterSpike - spikeAt, expectedDelay) << sampleRate;
    }
}

TEST (RingModEffect, FollowsItsEquationsAcrossRateChangesWithoutAPhaseJump)
{
    constexpr float fs = 48000.0f;
    constexpr size_t blockSize = 64;
    auto params = makeParams (60.5f, 2.5f, 1500.0f);
    setParameter (*params->ringmod, 1.0f);
    RingModEffect effect { *params };
    VoiceEffectRunner runner { effect, fs, (int) blockSize };
    RingModReference reference { fs, 1.0f };

    const auto input = vamba::test::noise_and_impulses (64 * 40, 500);
    auto output = input;
    auto expected = input;
    const float rates[] = { 60.5f, 149.0f, 1.0f, 90.0f };
    for (size_t b = 0; b < 40; ++b)
    {
        // The rate changes every 10 blocks, through 60.5, 149, 1 and 90 Hz across the 40 blocks.
        const auto rate = rates[(b / 10) % 4];
        setParameter (*params->rate, rate);
        // The reference gets the value the parameter reports, not the number that was requested.
        const auto actualRate = params->rate->get_modulated_value();
        runner.processBlock (std::span { output }.subspan (b * blockSize, blockSize));
        reference.processBlock (expected, b * blockSize, blockSize, actualRate, params->lowcut->get_modulated_value(), params->delay->get_modulated_value());
    }

    // A carrier phase jump at a rate change would leave a gap far wider than 2e-5.
    for (size_t n = 0; n < output.size(); ++n)
        ASSERT_NEAR (output[n], expected[n], 2.0e-5f) << n;
}

TEST (RingModEffect, ZeroAmountClearsSoTheNextHitStartsTheCarrierFromZero)
{
    constexpr int blockSize = 128;
    const auto noise = vamba::test::noise_and_impulses (48000, 700);

    // Effect A sounds, then sits at zero long enough to finish its glide down.
    auto paramsA = makeParams();
    setParameter (*paramsA->ringmod, 1.0f);
    RingModEffect a { *paramsA };
    VoiceEffectRunner runnerA { a, 48000.0, blockSize };
    auto scratchSignal = noise;
    // 9600 samples of sound at full knob, then 9600 at zero, as the comment above asks.
    runnerA.process (std::span { scratchSignal }.first (9600));
    setParameter (*paramsA->ringmod, 0.0f);
    runnerA.process (std::span { scratchSignal }.subspan (9600, 9600));

    // Effect B has never sounded.
    auto paramsB = makeParams();
    RingModEffect b { *paramsB };
    VoiceEffectRunner runnerB { b, 48000.0, blockSize };
    std::vector<float> silentBlock (blockSize, 0.0f);
    // B runs one silent block so that, like A, it has already processed before the comparison.
    runnerB.process (silentBlock);

    setParameter (*paramsA->ringmod, 1.0f);
    setParameter (*paramsB->ringmod, 1.0f);
    auto outA = std::vector<float> (noise.begin(), noise.begin() + 4800);
    auto outB = outA;
    runnerA.process (outA);
    runnerB.process (outB);
    // Exact equality holds only if A's carrier, delay history and filter state went back to their
    // starting values while its knob was at zero.
    EXPECT_EQ (outA, outB);
}

TEST (RingModEffect, LeavesTheVoiceAsItIsWhenTheScratchArenaHasNoRoom)
{
    auto params = makeParams();
    setParameter (*params->ringmod, 1.0f);
    RingModEffect effect { *params };
    effect.prepareToPlay (48000.0, 256);

    const auto input = vamba::test::noise_and_impulses (256, 100);
    auto output = input;
    // An arena of zero bytes cannot hold the scratch, so the output is expected to stay equal to
    // the input.
    chowdsp::ArenaAllocator<std::vector<std::byte>> empty { 0 };
    effect.processBlock (chowdsp::BufferView<float> { output.data(), 256 }, vamba::dsp::VoiceEffect::ScratchArena { empty });
    EXPECT_EQ (output, input);
}
} // namespace ring_mod_effect_test
