/*
 * Checks the wave-digital hat resonator on four fronts: its junction scattering matrix against
 * exact tables, the port resistances that preparing at a rate gives, the tuning rule mapping
 * brightness and scale to Rg and C, and its response measured by driving sines through it.
 * Preparing at a rate fills the port resistances and the matrix, tuning sets the components, and
 * processSample then runs one sample at a time. The reset tests fix what survives a reset: the two
 * tuning capacitors are cleared, while the input capacitor and the junction keep their waves
 * unless the state has gone non-finite.
 */
#include "dsp/voices/hat_resonator.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace hat_resonator_test
{
using vamba::dsp::HatResonatorWDF;
using Matrix = HatResonatorWDF::Matrix;
/** Port resistances and the exact scattering of the junction there (rows leaving, columns arriving). */
struct ScatteringCase
{
    // Port order as the tables use it: 0 is Cin plus the 22 kohm source (10416.667 + 22000), 1 is
    // Rfb, 2 and 3 are the two tuning capacitors, and 4 is Rg.
    std::array<float, 5> R;
    // Held in double, while the resonator's matrix is float, so the tolerance must absorb float
    // rounding.
    double S[5][5];
    // An absolute bound on each entry, not a relative one.
    double tolerance;
};

// The construction values prepared at 48 kHz: Cin 10416.667 + Vin 22000, C1 = C2 = 27 nF.
const ScatteringCase constructionAt48k {
    { 32416.668f, 820000.0f, 385.80249f, 385.80249f, 680.0f },
    { { 0.999999, -0.000000, 0.000001, 0.000001, 0.000000 },
      { 1.115863, -0.997600, -3.113464, -1.986441, -1.127022 },
      { 0.000525, -0.000940, 0.998535, -0.000935, -0.000530 },
      { -1.116388, -0.001460, 1.114929, 0.987376, 1.127553 },
      { 1.968627, 0.000916, -1.967711, 0.020603, -0.988314 } },
    1.0e-6
};

// Further operating points, solved exactly from the five port equations: the low and high ends of
// the tuning, and a bright default tuning at 96 kHz.
const ScatteringCase furtherCases[] = {
    { { 32416.668f, 10000.0f, 100.0f, 100.0f, 711.0f },
      { { 0.99999927, -1.3433948e-08, 7.1578782e-07, 6.2760696e-07, 8.818086e-08 },
        { 0.27230095, -0.95814139, -2.2304423, -1.9554183, -0.27502405 },
        { 0.0027230118, -0.019581414, 0.97769557, -0.019554185, -0.0027502408 },
        { -0.27502396, -0.022277192, 0.25274677, 0.97497248, 0.27777429 },
        { 1.974781, 0.019166986, -1.955614, 0.038915438, -0.99452944 } },
      1.0e-6 },
    { { 32416.668f, 100000.0f, 1.2e6f, 1.2e6f, 4.9e6f },
      { { 0.99999935, -6.1888396e-07, 2.8599935e-08, 2.2973729e-08, 5.6262062e-09 },
        { 0.017354032, 0.92824571, -0.089108324, -0.071578818, -0.017529506 },
        { 0.20827236, -0.8610286, -0.069300951, -0.85894667, -0.21035429 },
        { -0.22562639, -1.0672171, -0.84159072, -0.069474516, 0.22788379 },
        { 1.7717532, 0.84193644, -0.92981676, 0.85965539, -0.78947215 } },
      1.0e-6 },
    { { 32416.668f, 82000.0f, 52.5f, 52.5f, 4524.0f },
      { { 0.99999935, -8.2556539e-10, 6.4843958e-07, 6.4101493e-07, 7.4246463e-09 },
        { 0.022947556, -0.99742777, -2.0203753, -1.9971983, -0.023177041 },
        { 1.4693084e-05, -0.001278841, 0.99870647, -0.0012786951, -1.4838971e-05 },
        { -0.022962249, -0.0012933861, 0.021668863, 0.99847698, 0.02319188 },
        { 1.9799559, 0.0012533728, -1.9787025, 0.021053575, -0.99975612 } },
      1.0e-6 },
};

// Compares all 25 entries separately, so a failure names the exact row and column.
void expectMatrix (const Matrix& S, const ScatteringCase& expected)
{
    for (size_t row = 0; row < 5; ++row)
        for (size_t col = 0; col < 5; ++col)
            EXPECT_NEAR (S[row][col], expected.S[row][col], expected.tolerance) << "S[" << row << "][" << col << "]";
}

/** Drives a prepared resonator with a sine and returns the output's projection onto the input
    (the signed gain) over the second half of the run, after the start-up has died away. */
double sineGain (HatResonatorWDF& resonator, double frequency, double fs)
{
    // 0.4 s of input; at 48 kHz that is 19200 samples, of which the last 9600 are measured.
    const auto total = (int) (0.4 * fs);
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (int n = 0; n < total; ++n)
    {
        const auto x = (float) std::sin (2.0 * std::numbers::pi * frequency * n / fs);
        const auto y = resonator.processSample (x);
        // Starting from rest, the ringing of a high-peak tuning would otherwise bias both the
        // power ratio and its sign.
        if (n >= total / 2)
        {
            xy += (double) x * y;
            xx += (double) x * x;
            yy += (double) y * y;
        }
    }
    // The magnitude from the power ratio, the sign from the projection.
    return std::copysign (std::sqrt (yy / xx), xy);
}

// Drops the sign, so an inverted output and an upright one of the same size give the same figure.
double gainDb (double gain) { return 20.0 * std::log10 (std::abs (gain)); }

TEST (HatResonator, ScatteringMatchesTheCheckTableAfterPreparationAt48k)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    expectMatrix (resonator.getSMatrix(), constructionAt48k);
}

TEST (HatResonator, ScatteringSolvesTheJunctionAtFurtherOperatingPoints)
{
    for (const auto& c : furtherCases)
    {
        // scattering is called without a resonator, so these cases check the solver alone for any
        // resistances.
        Matrix S {};
        HatResonatorWDF::scattering (c.R, S);
        expectMatrix (S, c);
    }
}

TEST (HatResonator, MatrixIsZeroUntilPrepared)
{
    // Never prepared, so every entry must be exactly zero, not merely small.
    HatResonatorWDF resonator;
    for (const auto& row : resonator.getSMatrix())
        for (auto entry : row)
            EXPECT_EQ (entry, 0.0f);
}

TEST (HatResonator, UnchangedComponentValuesGiveTheSameMatrix)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    const auto before = resonator.getSMatrix();
    // The construction values again (820 kohm, 680 ohm, 27 nF); exact equality shows the matrix is
    // left as it was.
    resonator.setComponentParameters (820000.0f, 680.0f, 2.7e-8f);
    EXPECT_EQ (resonator.getSMatrix(), before);
}

TEST (HatResonator, PreparationRediscretisesOnlyTheTuningCapacitors)
{
    struct RateCase
    {
        float fs;
        float capacitorPortResistance;
    };
    // 1 / (2 * 27 nF * fs)
    const RateCase rates[] = { { 44100.0f, 419.92105f }, { 96000.0f, 192.90123f }, { 48000.0f, 385.80249f } };

    HatResonatorWDF resonator;
    // One object is prepared at each rate in turn, ending back at 48 kHz, so a stale value from an
    // earlier rate would show.
    for (auto [fs, expected] : rates)
    {
        resonator.prepare (fs);
        const auto R = resonator.getPortResistances();
        // Port 0 and Cin's own resistance do not depend on the rate; only ports 2 and 3 move, e.g.
        // 27 nF at 48 kHz gives 385.80 ohm.
        EXPECT_NEAR (R[0], 32416.668f, 0.01f) << fs;
        EXPECT_NEAR (resonator.cin.wdf.R, 10416.667f, 0.001f) << fs;
        EXPECT_NEAR (R[2], expected, 1.0e-3f) << fs;
        EXPECT_NEAR (R[3], expected, 1.0e-3f) << fs;
    }
}

TEST (HatResonator, TuningRuleTable)
{
    struct TuningCase
    {
        float scale, rg;
    };
    // Rg = 100 * 100^(scale^0.37)
    const TuningCase cases[] = { { 0.1f, 711.3f }, { 0.6f, 4524.0f }, { 1.0f, 10000.0f }, { 10.0f, 4.9e6f } };
    for (auto [scale, rg] : cases)
    {
        // Worked value: scale 0.6 gives 0.6^0.37 ≈ 0.828, then 100 x 100^0.828 ≈ 4524 ohm; scale 1
        // gives exactly 10000.
        const auto values = HatResonatorWDF::tuning (10000.0f, scale, 82000.0f);
        EXPECT_EQ (values.rfb, 82000.0f);
        EXPECT_NEAR (values.rg, rg, 0.01f * rg) << scale;
        // The notch sits at the brightness: f = 1 / (2 pi C sqrt (Rfb Rg)).
        EXPECT_NEAR (1.0 / (2.0 * std::numbers::pi * values.capacitance * std::sqrt ((double) values.rg * values.rfb)), 10000.0, 0.1);
    }
}

TEST (HatResonator, FollowsInvertedBelowAndLiftsTheTunedBand)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.tune (10000.0f, 0.6f, 82000.0f);
    const auto low = sineGain (resonator, 100.0, 48000.0);
    // Far below the tuning the stage inverts at nearly unity, close to -100/101.
    EXPECT_LT (low, 0.0);
    EXPECT_NEAR (std::abs (low), 0.99, 0.02);

    // Clears only the tuning capacitors, leaving the 100 Hz run's other state in place; the
    // half-run warm-up in sineGain absorbs it.
    resonator.reset();
    const auto tuned = sineGain (resonator, 10000.0, 48000.0);
    EXPECT_NEAR (gainDb (tuned) - gainDb (low), 18.0, 2.0);
}

TEST (HatResonator, PeakHeightFollowsTheScale)
{
    struct PeakCase
    {
        float scale;
        double peakDb;
    };
    // Rfb 82 kohm: the larger Rfb is against Rg, the higher the peak.
    const PeakCase cases[] = { { 0.1f, 31.0 }, { 0.6f, 18.0 }, { 2.0f, 3.0 } };
    for (auto [scale, peakDb] : cases)
    {
        // A fresh resonator per scale, so no earlier tuning's ringing carries over.
        HatResonatorWDF resonator;
        resonator.prepare (48000.0f);
        resonator.tune (1000.0f, scale, 82000.0f);
        EXPECT_NEAR (gainDb (sineGain (resonator, 1000.0, 48000.0)), peakDb, 1.5) << scale;
    }

    // At scale 10 no peak remains: the tuned frequency is no louder than the pass band.
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.tune (1000.0f, 10.0f, 82000.0f);
    const auto atTuning = gainDb (sineGain (resonator, 1000.0, 48000.0));
    // Between the two measurements; the 100 Hz pass band is the reference the tuned frequency must
    // not exceed by 0.5 dB.
    resonator.reset();
    EXPECT_LT (atTuning, gainDb (sineGain (resonator, 100.0, 48000.0)) + 0.5);
}

TEST (HatResonator, ConstructionValuesPeakNear250Hz)
{
    double gains[3];
    const double frequencies[3] = { 125.0, 250.0, 500.0 };
    for (int i = 0; i < 3; ++i)
    {
        // Untuned, on the construction values alone; 250 Hz must beat both its octave neighbours.
        HatResonatorWDF resonator;
        resonator.prepare (48000.0f);
        gains[i] = std::abs (sineGain (resonator, frequencies[i], 48000.0));
    }
    EXPECT_GT (gains[1], gains[0]);
    EXPECT_GT (gains[1], gains[2]);
}

TEST (HatResonator, ResetClearsTheTuningCapacitorsAndKeepsTheRest)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    for (int n = 0; n < 64; ++n)
        resonator.processSample (n % 8 < 4 ? 1.0f : -1.0f);

    const auto cinState = resonator.cin.reflected();
    // Without a nonzero state here, the later equality with Cin's reflected wave would pass
    // trivially.
    ASSERT_NE (cinState, 0.0f);
    resonator.reset();
    EXPECT_EQ (resonator.c1.reflected(), 0.0f);
    EXPECT_EQ (resonator.c2.reflected(), 0.0f);
    EXPECT_EQ (resonator.cin.reflected(), cinState);

    // The junction's kept waves survive too: silence in does not give silence out at once.
    EXPECT_NE (resonator.processSample (0.0f), 0.0f);
}

TEST (HatResonator, ResetZeroesBrokenStateSoTheStageRecovers)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.tune (8000.0f, 0.6f, 75000.0f);
    // The NaN enters the state; by the third sample the output itself is no longer finite.
    resonator.processSample (std::numeric_limits<float>::quiet_NaN());
    resonator.processSample (1.0f);
    ASSERT_FALSE (std::isfinite (resonator.processSample (1.0f)));

    resonator.reset();
    // Here reset must also clear Cin, unlike the finite case above, or the stage would stay
    // broken.
    EXPECT_TRUE (std::isfinite (resonator.cin.reflected()));
    float peak = 0.0f;
    // 0.1 s of a 4 kHz square; a peak above 0.1 shows the stage still sounds instead of merely
    // staying quiet.
    for (int n = 0; n < 4800; ++n)
    {
        const auto y = resonator.processSample (n % 12 < 6 ? 0.5f : -0.5f);
        ASSERT_TRUE (std::isfinite (y)) << n;
        peak = std::max (peak, std::abs (y));
    }
    EXPECT_GT (peak, 0.1f);
}

TEST (HatResonator, SamplesAndRetuningTakeNoHeap)
{
    HatResonatorWDF resonator;
    resonator.prepare (48000.0f);
    // Created after prepare, so only tuning, samples and reset are counted: eight retunings from 2
    // to 9 kHz and 512 samples.
    vamba::test::AllocationCounter counter;
    for (int block = 0; block < 8; ++block)
    {
        resonator.tune (2000.0f + 1000.0f * block, 0.6f, 82000.0f);
        for (int n = 0; n < 64; ++n)
            resonator.processSample (0.1f);
    }
    resonator.reset();
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace hat_resonator_test
