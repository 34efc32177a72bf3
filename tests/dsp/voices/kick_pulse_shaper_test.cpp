/*
 * Tests the wave-digital pulse shaper's preparation, its nonlinear helper and its behaviour in
 * time. prepare() derives each port resistance from the sample rate, going from the capacitor up
 * through the adaptor tree to the diode, which takes the outer parallel's resistance and diode
 * constants scaled by it. The tests check those resistances, the helper's branches, settling from
 * an unsettled start, a one-sample pulse latency, charge surviving reset() and processing with no
 * heap use.
 */
#include "dsp/voices/kick_pulse_shaper.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kick_pulse_shaper_test
{
using vamba::dsp::KickPulseShaper;
// Hands the whole vector to the shaper as one block, processed in place.
void process (KickPulseShaper& shaper, std::vector<float>& samples)
{
    shaper.processBlock (chowdsp::BufferView<float> { samples.data(), (int) samples.size() });
}

/** Port resistances from their formulas: capacitor 1 / ((1 + alpha) C fs), the rest by the tree. */
struct Expected
{
    // At 48 kHz the capacitor gives 1 / (1.029 x 1.5e-8 x 48000) = 1349.75 ohms, and its parallel
    // with 100 k gives 1331.77. The series adds 1e-9, which is too small to move a float. Its
    // parallel with 4.7 k gives 1037.73, the diode's port.
    explicit Expected (double fs)
    {
        capacitor = 1.0 / ((1.0 + 0.029) * 1.5e-8 * fs);
        innerParallel = 1.0 / (1.0 / capacitor + 1.0 / 100000.0);
        series = innerParallel + 1.0e-9;
        outerParallel = 1.0 / (1.0 / 4700.0 + 1.0 / series);
        // The diode's terms are computed from the outer parallel's resistance, so the rate reaches
        // them through the tree.
        twoRIs = 2.0 * outerParallel * 2.52e-9;
        rIsOverVt = outerParallel * 2.52e-9 / 0.02585;
    }
    double capacitor, innerParallel, series, outerParallel, twoRIs, rIsOverVt;
};

TEST (KickPulseShaper, PortResistancesAndDiodeValuesAt48kHz)
{
    KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    EXPECT_NEAR (shaper.capacitor.wdf.R, 1349.74622f, 1.0e-3f);
    EXPECT_NEAR (shaper.innerParallel.wdf.R, 1331.77063f, 1.0e-3f);
    EXPECT_NEAR (shaper.series.wdf.R, 1331.77063f, 1.0e-3f);
    EXPECT_NEAR (shaper.outerParallel.wdf.R, 1037.72546f, 1.0e-3f);
    // The diode sits on the outer parallel's port, so it must see exactly that resistance.
    EXPECT_FLOAT_EQ (shaper.diode.wdf.R, shaper.outerParallel.wdf.R);
    EXPECT_NEAR (shaper.diode.getTwoRIs(), 5.23013614e-06f, 1.0e-11f);
    EXPECT_NEAR (shaper.diode.getRIsOverVt(), 0.000101163176f, 1.0e-10f);
    // This is log (0.000101163) = -9.19878, the logarithm of the value checked on the line before.
    EXPECT_NEAR (shaper.diode.getLogRIsOverVt(), -9.19877529f, 1.0e-5f);
}

TEST (KickPulseShaper, PreparationCarriesTheRateUpToTheDiode)
{
    // Each rate gets a fresh shaper, so no earlier preparation can leak into the checks. The
    // tolerances are relative, 1e-6 of each value.
    for (double fs : { 44100.0, 96000.0, 48000.0 })
    {
        KickPulseShaper shaper;
        shaper.prepare ((float) fs);
        const Expected e { fs };
        EXPECT_NEAR (shaper.capacitor.wdf.R, e.capacitor, 1.0e-6 * e.capacitor) << fs;
        EXPECT_NEAR (shaper.innerParallel.wdf.R, e.innerParallel, 1.0e-6 * e.innerParallel) << fs;
        EXPECT_NEAR (shaper.outerParallel.wdf.R, e.outerParallel, 1.0e-6 * e.outerParallel) << fs;
        EXPECT_NEAR (shaper.diode.getTwoRIs(), e.twoRIs, 1.0e-6 * e.twoRIs) << fs;
        EXPECT_NEAR (shaper.diode.getRIsOverVt(), e.rIsOverVt, 1.0e-6 * e.rIsOverVt) << fs;
        EXPECT_NEAR (shaper.diode.getLogRIsOverVt(), std::log (e.rIsOverVt), 1.0e-5) << fs;
    }
    // The capacitor's resistance is inversely proportional to the rate, so doubling to 96 kHz
    // halves 1349.75 to 674.87.
    KickPulseShaper at96k;
    at96k.prepare (96000.0f);
    EXPECT_NEAR (at96k.capacitor.wdf.R, 674.87f, 5.0e-3f);
}

// The expected values are zero exactly at and below the lowest point, and a fixed value at z = 0.
// They agree within 1e-5 on either side of 8, so the two branches meet there. They approach z -
// log z by 16, and a NaN input must come out as NaN.
TEST (KickPulseShaper, OmegaFunctionPieces)
{
    struct Case
    {
        float z, omega, tolerance;
    };
    const Case cases[] = {
        { -3.34146f, 0.0f, 0.0f },
        { -10.0f, 0.0f, 0.0f },
        { 0.0f, 0.63131833f, 0.0f },
        { 8.0f, 5.92056f, 1.0e-5f }, // from the logarithm branch
        { 7.9999995f, 5.92056f, 1.0e-5f }, // the cubic reaches the same value
        { 16.0f, 16.0f - std::log (16.0f), 1.0e-3f },
    };
    const KickPulseShaper::O omega;
    for (auto [z, expected, tolerance] : cases)
        EXPECT_NEAR (omega (z), expected, tolerance) << z;
    EXPECT_TRUE (std::isnan (omega (std::numeric_limits<float>::quiet_NaN())));
}

// No settle() is called here, so the first output carries the circuit's starting offset. It must
// fall below 1e-7 within twenty samples and stay there for the next 4800.
TEST (KickPulseShaper, SettlesToZeroFromSilence)
{
    KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    std::vector<float> block (21, 0.0f);
    process (shaper, block);

    EXPECT_NEAR (block[0], 2.26246e-05f, 1.0e-9f); // nothing has passed yet: only the offset shows
    EXPECT_LT (std::abs (block[20]), 1.0e-7f); // twenty samples later

    std::vector<float> later (4800, 0.0f);
    process (shaper, later);
    for (float y : later)
        ASSERT_LT (std::abs (y), 1.0e-7f);
}

// The 4800 silent samples let the start-up offset die away first. The pulse is high from sample 10
// to 57, yet samples 0 to 10 stay below 1e-6, and only sample 11 rises above 0.1.
TEST (KickPulseShaper, APulseArrivesOneSampleLate)
{
    KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    shaper.setInputCutoff (10000.0f);
    std::vector<float> silence (4800, 0.0f);
    process (shaper, silence);

    constexpr int start = 10, width = 48;
    std::vector<float> block (200, 0.0f);
    for (int n = start; n < start + width; ++n)
        block[(size_t) n] = 1.0f;
    process (shaper, block);

    for (int n = 0; n <= start; ++n)
        EXPECT_LT (std::abs (block[(size_t) n]), 1.0e-6f) << n;
    EXPECT_GT (block[start + 1], 0.1f);
}

// reset() must not discharge the circuit. After a 48-sample pulse, the first silent sample is
// still above 1e-3, and it decays to under 1 % of that within 4800 samples.
TEST (KickPulseShaper, ResetLeavesAChargedCircuitToDecayByItself)
{
    KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    shaper.setInputCutoff (10000.0f);
    std::vector<float> pulse (48, 1.0f);
    process (shaper, pulse);

    shaper.reset();
    std::vector<float> after (4800, 0.0f);
    process (shaper, after);
    EXPECT_GT (std::abs (after[0]), 1.0e-3f);
    EXPECT_LT (std::abs (after.back()), 1.0e-2f * std::abs (after[0]));
}

TEST (KickPulseShaper, ProcessingAllocatesNothing)
{
    KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    std::vector<float> block (512, 1.0f);
    // The counter starts after prepare(), so only the processing of the block is counted.
    vamba::test::AllocationCounter counter;
    process (shaper, block);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace kick_pulse_shaper_test
