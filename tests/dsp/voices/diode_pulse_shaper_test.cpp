/*
 * Checks the wave-digital diode pulse shapers. The tests cover the port resistances and diode
 * terms that a 48 kHz prepare computes, the resting offset, and each shaper's response to a
 * 48-sample unit pulse. They also check that changing the load or leak resistor updates the
 * adaptor ports, and that the diode terms follow P2's port resistance.
 */
#include "dsp/voices/diode_pulse_shaper.h"

#include <gtest/gtest.h>

#include <vector>

namespace diode_pulse_shaper_test
{
using namespace vamba::dsp;
/** A unit pulse `width` samples long starting at `start`, in a run of `length` samples. */
template <typename Shaper>
std::vector<float> pulseResponse (Shaper& shaper, int start, int width, int length)
{
    // The shaper runs one sample at a time, so its state carries across the whole run.
    std::vector<float> out;
    for (int n = 0; n < length; ++n)
        out.push_back (shaper.processSample (n >= start && n < start + width ? 1.0f : 0.0f));
    return out;
}

TEST (TonalPulseShaper, PortResistancesAndDiodeTermsAt48k)
{
    TonalPulseShaper shaper;
    shaper.prepare (48000.0f);

    struct Case
    {
        const char* what;
        float value, expected;
    };
    const Case cases[] = {
        { "C1", shaper.c1.wdf.R, 1349.7462f },
        { "P1", shaper.p1.wdf.R, 1331.7706f },
        { "S", shaper.s.wdf.R, 1331.7706f },
        { "P2", shaper.p2.wdf.R, 1037.7255f },
        { "2 R Is", shaper.diode.getTwoRIs(), 5.230136e-6f },
        { "R Is / Vt", shaper.diode.getRIsOverVt(), 1.0116318e-4f },
        { "ln (R Is / Vt)", shaper.diode.getLogRIsOverVt(), -9.198775f },
    };
    for (auto [what, value, expected] : cases)
        EXPECT_NEAR (value, expected, std::abs (expected) * 2.0e-6f) << what;
}

TEST (TonalPulseShaper, FirstOutputIsZeroAndRestSettlesAtItsOffset)
{
    TonalPulseShaper shaper;
    // Before prepare, the first output is exactly zero.
    EXPECT_EQ (shaper.processSample (0.0f), 0.0f);

    shaper.prepare (48000.0f);
    float out = 0.0f;
    // One second of silence at 48 kHz lets the circuit settle to a small negative rest value.
    for (int n = 0; n < 48000; ++n)
        out = shaper.processSample (0.0f);
    EXPECT_NEAR (out, -1.13123e-5f, 2.0e-10f);
}

struct PulseCase
{
    int offset; // samples after the pulse's start
    float expected, tolerance;
};

TEST (TonalPulseShaper, UnitPulseJumpsThenSwingsBackOneSampleLate)
{
    TonalPulseShaper shaper;
    shaper.prepare (48000.0f);
    constexpr int start = 100, width = 48;
    const auto out = pulseResponse (shaper, start, width, 400);

    // The output jumps to about 0.78 one sample after the start. It swings below zero one sample
    // after the pulse's last sample, at width + 1.
    EXPECT_NEAR (out[start], -1.13123e-5f, 1.0e-7f); // the click is one sample late
    const PulseCase cases[] = { { 1, 0.78f, 0.01f }, { width + 1, -0.31f, 0.01f } };
    for (auto [offset, expected, tolerance] : cases)
        EXPECT_NEAR (out[(size_t) (start + offset)], expected, tolerance) << offset;
}

TEST (BlockPulseShaper, UnitPulseStaysNearlyFlat)
{
    BlockPulseShaper shaper;
    shaper.prepare (48000.0f);
    // The block shaper's C1 port matches that of a default tonal shaper that was never prepared.
    EXPECT_EQ (shaper.c1.wdf.R, TonalPulseShaper {}.c1.wdf.R);
    constexpr int start = 100, width = 48;
    const auto out = pulseResponse (shaper, start, width, 400);

    // Nearly flat: still 0.990 at the pulse's last sample and only about -0.01 after it, against
    // about -0.31 for the tonal shaper.
    const PulseCase cases[] = {
        { 1, 0.9998f, 0.0002f },
        { width, 0.990f, 0.001f },
        { width + 1, -0.0101f, 0.0005f },
    };
    for (auto [offset, expected, tolerance] : cases)
        EXPECT_NEAR (out[(size_t) (start + offset)], expected, tolerance) << offset;
}

TEST (BlockPulseShaper, ResistorChangesReachTheDiode)
{
    BlockPulseShaper shaper;
    shaper.prepare (48000.0f);
    const auto before = shaper.diode.getTwoRIs();
    shaper.setLoadResistance (1000.0f);
    // The port's resistance falls below the new 1000 Ω, and the diode's 2 R Is is recomputed from
    // that new P2 resistance.
    EXPECT_LT (shaper.p2.wdf.R, 1000.0f);
    EXPECT_FLOAT_EQ (shaper.diode.getTwoRIs(), 2.0f * shaper.p2.wdf.R * 2.52e-9f);
    EXPECT_NE (shaper.diode.getTwoRIs(), before);

    shaper.setLeakResistance (1000.0f);
    // The leak resistor likewise pulls P1's port resistance below 1000 Ω.
    EXPECT_LT (shaper.p1.wdf.R, 1000.0f);
}
} // namespace diode_pulse_shaper_test
