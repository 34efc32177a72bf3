/*
 * Checks the toms' noise source against a double-precision model built from the same recurrences.
 * The model makes pink noise from eight rows of uniform draws, multiplies it by the level gain and
 * by an envelope follower on the input, then passes it through two one-pole lowpasses. Rig
 * prepares one TomsNoise and runs a whole input through process, using a scratch arena over its
 * own memory, and records how many bytes that arena still holds. Reference replays the generator's
 * uniform draws. Each test sets the fields and calls updateInactive before running, so the gain
 * applies at once instead of ramping.
 */
#include "dsp/voices/tom_noise.h"

#include "dsp/kit/maths/fast_db.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <vector>

namespace tom_noise_test
{
using vamba::dsp::TomsNoise;
struct Rig
{
    // The arena memory is 32768 bytes, and blocks default to 512 samples.
    explicit Rig (float fs, int blockSize = 512) : arenaMemory (8 * 4096)
    {
        noise.prepare (fs, blockSize);
    }

    std::vector<float> run (const std::vector<float>& input)
    {
        // Resetting used empties the arena for each run. usedAfter records what process leaves
        // allocated.
        used = 0;
        vamba::dsp::ScratchArena arena { std::span<std::byte> { arenaMemory }, used };
        const auto out = noise.process (chowdsp::BufferView<const float> { input.data(), (int) input.size() }, arena);
        usedAfter = used;
        // The output lives in arena memory that the next run reuses, so it is copied out here.
        return { out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples() };
    }

    TomsNoise noise;
    std::vector<std::byte> arenaMemory;
    size_t used = 0, usedAfter = 0;
};

/** The generator's uniform draws in [-0.5, 0.5), straight from the recurrence. */
struct Reference
{
    std::uint32_t x = 0x43212345u;
    float next()
    {
        // This is a 32-bit linear congruential step that wraps modulo 2^32.
        x = x * 196314165u + 907633515u;
        // The top 24 bits scaled by 2^−24 fall in [0, 1), exactly representable in float.
        // Subtracting 0.5 gives [−0.5, 0.5).
        return (float) (x >> 8) * 0x1.0p-24f - 0.5f;
    }
};

TEST (TomsNoise, FirstDrawsAndPinkSamplesOfAFreshRumble)
{
    Reference reference;
    EXPECT_NEAR (reference.next(), 0.32184243f, 1.0e-7f);
    EXPECT_NEAR (reference.next(), -0.25725675f, 1.0e-7f);
    EXPECT_NEAR (reference.next(), -0.12873656f, 1.0e-7f);

    TomsNoise noise;
    // The first step redraws all eight rows, so the first pink sample is the mean of the first
    // eight draws.
    EXPECT_NEAR (noise.pink.processSample(), 0.13249730f, 1.0e-7f);
    EXPECT_NEAR (noise.pink.processSample(), 0.05664145f, 1.0e-7f);
}

TEST (TomsNoise, RowIIsRedrawnEvery2PowISamples)
{
    // Re-derive the pink sequence from the draws: the counter goes -1 -> 0 -> ... -> 255 -> 0.
    TomsNoise noise;
    Reference reference;
    float rows[8] {};
    // Starting the counter at −1 makes the first XOR all ones. After that, bit i of counter ^ next
    // flips every 2^i steps. For example, 3 → 4 gives 011 ^ 100 = 111, which redraws rows 0 to 2,
    // and the wrap 255 → 0 redraws all eight rows.
    int counter = -1;
    for (int n = 0; n < 700; ++n)
    {
        const auto next = counter > 254 ? 0 : counter + 1;
        const auto changed = (std::uint32_t) (counter ^ next);
        counter = next;
        float sum = 0.0f;
        for (int i = 0; i < 8; ++i)
        {
            if ((changed >> i) & 1u)
                rows[i] = reference.next();
            sum += rows[i];
        }
        const auto sample = noise.pink.processSample();
        // Exact equality holds because the rows are summed in the same order and scaled by the
        // same 0.125.
        ASSERT_EQ (sample, sum * 0.125f) << n;
        ASSERT_GE (sample, -0.5f);
        ASSERT_LT (sample, 0.5f);
    }
}

struct LevelCase
{
    float amount, level, dB;
};

TEST (TomsNoise, LevelRule)
{
    // The first, second and fourth rows fit dB = level + 15 × amount − 15. Amount 0 drops to −176
    // dB, and any level at or below −100 dB has a target gain of 0.
    const LevelCase cases[] = {
        { 1.0f, 12.0f, 12.0f },
        { 0.65f, 12.0f, 12.0f + 15.0f * 0.65f - 15.0f },
        { 0.0f, 24.0f, -176.0f },
        { 0.5f, -24.0f, -31.5f },
    };
    for (auto [amount, level, dB] : cases)
    {
        TomsNoise noise;
        noise.amount = amount;
        noise.level = level;
        EXPECT_NEAR (noise.levelDb(), dB, 1.0e-5f) << amount << " " << level;
        EXPECT_EQ (noise.targetGain(), dB <= -100.0f ? 0.0f : vamba::dsp::fast_db_to_gain (dB)) << amount << " " << level;
    }
}

TEST (TomsNoise, EnvelopeCoefficients)
{
    // The attack time is 0.01 ms: exp(−1 / 0.48) ≈ 0.1245 at 48 kHz.
    EXPECT_NEAR (TomsNoise::attackCoefficient (48000.0f), 0.12451447f, 1.0e-7f);
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        // The release time is 50 × 1.5^(1 − damping) ms: 50 ms at damping 1 and 75 ms at damping
        // 0.
        EXPECT_NEAR (TomsNoise::releaseCoefficient (fs, 1.0f), std::exp (-1.0 / (fs * 0.050)), 1.0e-6) << fs;
        EXPECT_NEAR (TomsNoise::releaseCoefficient (fs, 0.0f), std::exp (-1.0 / (fs * 0.075)), 1.0e-6) << fs;
    }
}

TEST (TomsNoise, IsPinkNoiseTimesGainAndEnvelopeThroughTwoLowpasses)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        Rig rig { fs };
        auto& noise = rig.noise;
        noise.amount = 1.0f;
        noise.level = 6.0f;
        noise.damping = 0.3f;
        noise.cutoff1 = 154.0f;
        noise.cutoff2 = 10000.0f;
        noise.updateInactive(); // gain set without a ramp, as in the silent blocks before a hit

        std::vector<float> input (512, 0.0f);
        for (size_t n = 0; n < input.size(); ++n)
            input[n] = n < 86 ? 0.8f : 0.0f;
        const auto out = rig.run (input);

        // The same from the equations, in double.
        Reference reference;
        double rows[8] {};
        int counter = -1;
        const double gain = vamba::dsp::fast_db_to_gain (6.0f);
        const double ca = std::exp (-1.0 / (fs * 0.01 * 0.001));
        // Damping 0.3 gives a release of 50 × 1.5^0.7 ≈ 66 ms.
        const double cr = std::exp (-1.0 / (fs * 0.001 * 50.0 * std::pow (1.5, 0.7)));
        const auto design = [fs] (double fc)
        {
            const double w = 2.0 * std::numbers::pi * fc;
            // This is the bilinear transform with the corner prewarped: K = w / tan(w / 2fs). It
            // yields a one-pole lowpass with b on both taps and feedback coefficient a.
            const double K = w / std::tan (w / (2.0 * fs));
            return std::pair { 1.0 / (1.0 + K / w), (1.0 - K / w) / (1.0 + K / w) };
        };
        const auto [b1, a1] = design (154.0);
        const auto [b2, a2] = design (10000.0);
        double envelope = 0.0, z1 = 0.0, z2 = 0.0;
        for (size_t n = 0; n < input.size(); ++n)
        {
            const auto next = counter > 254 ? 0 : counter + 1;
            const auto changed = (std::uint32_t) (counter ^ next);
            counter = next;
            double sum = 0.0;
            for (int i = 0; i < 8; ++i)
            {
                if ((changed >> i) & 1u)
                    rows[i] = reference.next();
                sum += rows[i];
            }
            const double v = std::abs (input[n]);
            // The follower uses the attack coefficient while the input is above the envelope and
            // the release coefficient otherwise.
            envelope += (1.0 - (v > envelope ? ca : cr)) * (v - envelope);
            const double x = sum * 0.125 * gain * envelope;
            // Each lowpass runs in transposed direct form with one state, z1 and z2. The second
            // filter takes the first filter's output.
            const double y1 = b1 * x + z1;
            z1 = b1 * x - a1 * y1;
            const double y2 = b2 * y1 + z2;
            z2 = b2 * y1 - a2 * y2;
            // The 1e−4 tolerance covers float against double rounding.
            ASSERT_NEAR (out[n], y2, 1.0e-4) << fs << " " << n;
        }

        // Only the noise block stays in the arena: 512 floats.
        EXPECT_LE (rig.usedAfter, 512 * sizeof (float) + 16) << fs;
    }
}

TEST (TomsNoise, CutoffsAboveTheLimitAreHeldAt0p49Fs)
{
    // At a 16 kHz rate a 10 kHz corner would lie above Nyquist; it is held at 7840 Hz.
    Rig high { 16000.0f }, held { 16000.0f };
    for (auto* rig : { &high, &held })
    {
        rig->noise.amount = 1.0f;
        rig->noise.cutoff1 = 5000.0f;
        rig->noise.updateInactive();
    }
    high.noise.cutoff2 = 10000.0f;
    held.noise.cutoff2 = 0.49f * 16000.0f;
    // A constant input of 1 drives the envelope fully open.
    const std::vector<float> input (256, 1.0f);
    const auto a = high.run (input);
    const auto b = held.run (input);
    for (size_t n = 0; n < a.size(); ++n)
    {
        ASSERT_TRUE (std::isfinite (a[n]));
        ASSERT_EQ (a[n], b[n]) << n;
    }
}

TEST (TomsNoise, AmountZeroIsSilentAndTheBlockAllocatesNothing)
{
    Rig rig { 48000.0f };
    rig.noise.amount = 0.0f;
    rig.noise.level = 24.0f;
    rig.noise.updateInactive();
    const std::vector<float> input (512, 1.0f);

    // The arena is built directly over the rig's memory so that only process runs while the
    // counter is live. At amount 0 the level rule gives −176 dB, hence a gain of 0, even at +24
    // dB.
    vamba::dsp::ScratchArena arena { std::span<std::byte> { rig.arenaMemory }, rig.used };
    vamba::test::AllocationCounter counter;
    const auto out = rig.noise.process (chowdsp::BufferView<const float> { input.data(), 512 }, arena);
    EXPECT_EQ (counter.count(), 0u);
    for (int n = 0; n < out.getNumSamples(); ++n)
        ASSERT_EQ (out.getReadPointer (0)[n], 0.0f);
}
} // namespace tom_noise_test
