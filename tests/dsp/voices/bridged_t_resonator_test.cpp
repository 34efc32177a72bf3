/*
 * Tests the bridged-T wave-digital resonators for kick, clap and snare, and the closed-form
 * bridged_t_scattering. bridged_t_scattering turns four element resistances into the up-port
 * resistance R0 and a 5 × 5 scattering matrix S; its results are compared with check tables. The
 * tests also check that setting components or preparing recomputes the adaptor's matrix every
 * time, and they check the construction defaults, silence, what reset keeps, and a
 * double-precision replay of one sample's order. Finally they check that samples and settings
 * allocate nothing.
 */
#include "dsp/voices/bridged_t_resonator.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bridged_t_resonator_test
{
using namespace vamba::dsp;
using Matrix = std::array<std::array<float, 5>, 5>;
// r1 is the bridge resistor and r4 the shunt (as the kick's setter receives them); r2 and r3 are
// the capacitors' port resistances. R0 is the adapted up port's resistance, and S is the matrix
// with b = S a.
struct CheckTable
{
    float r1, r2, r3, r4;
    double R0;
    double S[5][5];
    double tolerance; // the table's own rounding
};

const CheckTable checkTables[] = {
    { 1.0e6f, 1000.0f, 1000.0f, 50000.0f, 9.90433e10,
      { { 0, -0.00197648, 0.998024, 0.978456, 0.0195672 },
        { 0.0197581, -0.996008, -2.01577, -1.97624, -0.0395249 },
        { 1.97682e-05, -0.00199601, 0.997984, -0.00197625, -3.95251e-05 },
        { -0.0197779, -0.001996, 0.0177819, 0.978218, 0.0395644 },
        { 0.989884, -4.27619e-07, -0.989884, 0.990312, -0.980196 } },
      6.0e-6 },
    { 1.0e6f, 400.0f, 400.0f, 1000.0f, 7.24533e10,
      { { 0, -0.00069, 0.99931, 0.71385, 0.28547 },
        { 0.39410, -0.99836, -2.39246, -1.70888, -0.68358 },
        { 0.00016, -0.00080, 0.99904, -0.00068, -0.00027 },
        { -0.39426, -0.00084, 0.39342, 0.70956, 0.68385 },
        { 0.98604, 0.00010, -0.98594, 0.72438, -0.71032 } },
      6.0e-6 },
};

// The allowed error is the table's absolute rounding plus a relative part. The caller picks the
// relative part: tight for the closed form, looser for the adaptor's single-precision copy.
void expectTable (const Matrix& S, const CheckTable& table, double relative)
{
    for (size_t row = 0; row < 5; ++row)
        for (size_t col = 0; col < 5; ++col)
        {
            const auto expected = table.S[row][col];
            EXPECT_NEAR (S[row][col], expected, table.tolerance + relative * std::abs (expected))
                << "R4 " << table.r4 << " S[" << row << "][" << col << "]";
        }
}

/** The capacitance whose port resistance at fs is R: R = 1 / (2 C fs). */
float capacitanceFor (float portResistance, float fs) { return 1.0f / (2.0f * portResistance * fs); }

TEST (BridgedTResonator, ClosedFormMatchesTheCheckTables)
{
    for (const auto& table : checkTables)
    {
        Matrix S {};
        // The function fills S and returns R0.
        const auto R0 = bridged_t_scattering (table.r1, table.r2, table.r3, table.r4, S);
        EXPECT_NEAR (R0, table.R0, 1.0e-5 * table.R0);
        expectTable (S, table, 2.0e-6);
    }
}

TEST (BridgedTResonator, UpPortIsReflectionFreeForAnyResistances)
{
    for (float r1 : { 1.0e4f, 820000.0f, 1.0e6f })
        for (float rc : { 10.0f, 385.8f, 1.0e5f })
            for (float r4 : { 100.0f, 680.0f, 53800.0f, 4.9e6f })
            {
                Matrix S {};
                const auto R0 = bridged_t_scattering (r1, rc, rc, r4, S);
                // The up port is adapted, so it must reflect exactly nothing of its own incident
                // wave, whatever the element values.
                EXPECT_EQ (S[0][0], 0.0f);
                EXPECT_TRUE (std::isfinite (R0) && R0 > 1.0e9f) << r1 << " " << rc << " " << r4;
            }
}

TEST (BridgedTResonator, ElementValuesSetTheAdaptorsMatrix)
{
    constexpr float fs = 48000.0f;
    for (const auto& table : checkTables)
    {
        KickResonatorWDF kick;
        // The kick takes (bridge, shunt, capacitance); capacitanceFor maps r2 to a capacitance
        // whose port resistance comes back as r2.
        kick.setComponentParameters (table.r1, table.r4, capacitanceFor (table.r2, fs));
        EXPECT_NEAR (kick.c1.wdf.R, table.r2, 1.0e-3f);
        EXPECT_NEAR (kick.rtype.wdf.R, table.R0, 1.0e-4 * table.R0);
        EXPECT_EQ (kick.rtype.wdf.G, 1.0f / kick.rtype.wdf.R);
        expectTable (kick.rtype.getSMatrix(), table, 1.0e-4);

        SnareResonatorWDF snare;
        // The snare fixes its bridge at 1 Mohm, equal to r1 in both tables, so its matrix must
        // equal the kick's; the third argument does not enter the matrix.
        snare.setComponentParameters (table.r4, capacitanceFor (table.r2, fs), 123.0f);
        EXPECT_EQ (snare.rfb.getResistanceValue(), 1.0e6f);
        EXPECT_EQ (snare.rtype.getSMatrix(), kick.rtype.getSMatrix());
    }
}

TEST (BridgedTResonator, EverySettingRecomputesTheMatrixEvenWithoutChange)
{
    const auto C = capacitanceFor (1000.0f, 48000.0f);
    KickResonatorWDF kick;
    kick.setComponentParameters (1.0e6f, 50000.0f, C);
    const auto reference = kick.rtype.getSMatrix();

    // The matrix is zeroed first, so the matrix can only equal the reference again if the
    // unchanged setting recomputes it.
    kick.rtype.setSMatrixData (Matrix {});
    kick.setComponentParameters (1.0e6f, 50000.0f, C);
    EXPECT_EQ (kick.rtype.getSMatrix(), reference);

    ClapResonatorWDF clap;
    // The clap with the kick's elements must reach the kick's matrix.
    clap.setComponentParameters (1.0e6f, 50000.0f, C);
    clap.rtype.setSMatrixData (Matrix {});
    clap.setComponentParameters (1.0e6f, 50000.0f, C);
    EXPECT_EQ (clap.rtype.getSMatrix(), reference);

    SnareResonatorWDF snare;
    snare.setComponentParameters (50000.0f, C, 0.0f);
    snare.rtype.setSMatrixData (Matrix {});
    snare.setComponentParameters (50000.0f, C, -7.0f); // the third value changes nothing
    EXPECT_EQ (snare.rtype.getSMatrix(), reference);
    EXPECT_EQ (snare.rfb.getResistanceValue(), 1.0e6f);

    // Preparing a capacitor recomputes as well, also at an unchanged rate.
    kick.rtype.setSMatrixData (Matrix {});
    kick.prepare (48000.0f);
    EXPECT_EQ (kick.rtype.getSMatrix(), reference);
}

TEST (BridgedTResonator, ConstructionPortResistancesAndSilence)
{
    KickResonatorWDF kick;
    EXPECT_NEAR (kick.c1.wdf.R, 385.80f, 0.01f); // 27 nF at 48 kHz
    EXPECT_NEAR (kick.c2.wdf.R, 385.80f, 0.01f);
    EXPECT_EQ (kick.rfb.wdf.R, 820000.0f);
    EXPECT_EQ (kick.rg.wdf.R, 680.0f);
    // From rest with zero input, the output and the adaptor's reflected wave stay exactly zero.
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ (kick.processSample (0.0f), 0.0f);
    EXPECT_EQ (kick.rtype.wdf.b, 0.0f);
}

TEST (BridgedTResonator, CapacitorResetKeepsTheUpGoingWave)
{
    KickResonatorWDF kept, cleared;
    for (auto* r : { &kept, &cleared })
    {
        r->prepare (48000.0f);
        r->setComponentParameters (1.0e6f, 1000.0f, 1.0e-8f);
        // Both copies get the same 48-sample pulse and two zeros, so they are identical before the
        // reset.
        for (int n = 0; n < 50; ++n)
            r->processSample (n < 48 ? 1.0f : 0.0f);
    }

    // Reset zeroes the capacitors' stored waves, but the source still holds the adaptor's last
    // up-going wave.
    cleared.reset();
    EXPECT_EQ (cleared.c1.reflected(), 0.0f);
    EXPECT_EQ (cleared.c2.reflected(), 0.0f);

    const auto keptOut = kept.processSample (0.0f);
    const auto clearedOut = cleared.processSample (0.0f);
    // Both sources see the up-going wave of the last scattering before the reset...
    EXPECT_NE (kept.source.wdf.a, 0.0f);
    EXPECT_EQ (cleared.source.wdf.a, kept.source.wdf.a);
    EXPECT_EQ (cleared.source.wdf.b, -cleared.source.wdf.a); // 2 Vs - a with Vs = 0
    // ...while the cleared capacitors change what comes out.
    EXPECT_NE (clearedOut, keptOut);
}

TEST (BridgedTResonator, OneSampleFollowsTheTreesOrder)
{
    // Reference: children reflect (capacitors their state), the source reflects 2 Vs minus the
    // up-going wave of the previous scattering, the adaptor scatters once, capacitors keep their wave.
    KickResonatorWDF kick;
    kick.prepare (48000.0f);
    kick.setComponentParameters (1.0e6f, 1000.0f, 1.0e-8f);
    const auto& S = kick.rtype.getSMatrix();

    double c1State = 0.0, c2State = 0.0, upWave = 0.0;
    for (int n = 0; n < 64; ++n)
    {
        const double vs = n < 48 ? 1.0 : 0.0;
        // Resistors reflect zero, capacitors reflect their stored wave, and the source reflects 2
        // Vs minus the previous up-going wave.
        const double a[5] = { 2.0 * vs - upWave, 0.0, c1State, c2State, 0.0 };
        double b[5] {};
        for (size_t row = 0; row < 5; ++row)
            for (size_t col = 0; col < 5; ++col)
                b[row] += (double) S[row][col] * a[col];
        // The output is the second capacitor's port voltage, (a + b) / 2, taken before its state
        // updates, plus the shunt port's voltage, b / 2, since its incident wave is zero.
        const auto expected = 0.5 * (b[3] + c2State) + 0.5 * b[4];
        // Each state takes this sample's reflected wave, which becomes next sample's incident
        // wave.
        upWave = b[0];
        c1State = b[2];
        c2State = b[3];

        // A relative tolerance, with a floor of 1 for small outputs.
        ASSERT_NEAR (kick.processSample ((float) vs), expected, 1.0e-5 * std::max (1.0, std::abs (expected))) << n;
    }
}

TEST (BridgedTResonator, SamplesAndSettingsAllocateNothing)
{
    KickResonatorWDF kick;
    kick.prepare (48000.0f);
    vamba::test::AllocationCounter counter;
    for (int n = 0; n < 256; ++n)
    {
        // The shunt changes every sample, so each setting forces a matrix recomputation inside the
        // counted region.
        kick.setComponentParameters (1.0e6f, 1000.0f + (float) n, 1.0e-8f);
        kick.processSample (n < 48 ? 1.0f : 0.0f);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace bridged_t_resonator_test
