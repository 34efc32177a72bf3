#include "testing/set_parameter.h"
#include "dsp/voices/tom_voice.h"
#include "testing/test_signals.h"

#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace measure = vamba::test::measure;

namespace tom_sound_test
{
using namespace vamba;
using dsp::TomsMode;
using vamba::test::sampleRate;

/** A tom on its own parameter set, with its chain in its own construction arena. */
template <TomsMode mode>
struct TomUnderTest
{
    dsp::TomParams<mode> params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::TomVoice<mode> voice { params, &arena };
    test::VoiceRig rig { voice };

    /** One full-height hit, dry, `seconds` long. */
    std::vector<float> hit (double seconds, int velocity = 127)
    {
        rig.prepare (sampleRate, 480);
        if (velocity != 127)
            voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        rig.press (velocity);
        return rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
    }
};

/** The small-signal ring of the body filter, from its coefficients: A = 0.003 (16/3)^(1 - sustain),
    w0 = 2 pi f / fs, alpha = sin w0 / 2q, D = 1 + A + alpha A, a1 = -2 cos w0 (1 + A) / D,
    a2 = (1 + A - alpha A) / D. The poles of 1 + a1 z^-1 + a2 z^-2 sit at radius sqrt a2 and angle
    acos (-a1 / 2 sqrt a2): the ring's frequency and its fall per sample. */
struct TomRing
{
    double hz, fallDbPerSecond;
};

TomRing tomBodyRing (double f, double q, double sustain)
{
    const auto A = 0.003 * std::pow (16.0 / 3.0, 1.0 - sustain);
    const auto w0 = 2.0 * std::numbers::pi * f / sampleRate;
    const auto alpha = std::sin (w0) / (2.0 * q);
    const auto D = 1.0 + A + alpha * A;
    const auto a1 = -2.0 * std::cos (w0) * (1.0 + A) / D;
    const auto a2 = (1.0 + A - alpha * A) / D;
    const auto radius = std::sqrt (a2);
    return { std::acos (-a1 / (2.0 * radius)) * sampleRate / (2.0 * std::numbers::pi), -20.0 * std::log10 (radius) * sampleRate };
}

struct TomBodyCase
{
    float position, q, sustain;
    double pitchLow, pitchHigh; // the tom's calibration bounds (defaults)
};

template <TomsMode mode>
void expectTomBodyRings (const TomBodyCase& c)
{
    TomUnderTest<mode> tom;
    test::setParameter (*tom.params.rumble, 0.0f); // the body alone
    test::setParameter (*tom.params.pitch, c.position);
    test::setParameter (*tom.params.q, c.q);
    test::setParameter (*tom.params.sustain, c.sustain);

    const auto f = c.pitchLow + c.position * (c.pitchHigh - c.pitchLow);
    const auto ring = tomBodyRing (f, c.q, c.sustain);
    // Once the ring is 40 to 70 dB down the filter no longer saturates and the clipper is linear.
    const auto from = 40.0 / ring.fallDbPerSecond, to = 70.0 / ring.fallDbPerSecond;
    const auto out = tom.hit (to + 0.05);

    const auto label = ::testing::Message() << "pitch " << c.position << " length " << c.q << " sustain " << c.sustain;
    EXPECT_NEAR (measure::ringFrequency (out, sampleRate, from, to), ring.hz, 0.001 * ring.hz) << label;
    EXPECT_NEAR (measure::ringDecayRate (out, sampleRate, from, to), ring.fallDbPerSecond, 0.01 * ring.fallDbPerSecond) << label;
}

TEST (TomSound, LowBodyRingsAtItsPitchAndDecaysByItsDamping)
{
    // Pitch low 65 Hz, pitch high 130 Hz; defaults pitch 0.65, length 0.3, sustain 0.5.
    const TomBodyCase cases[] = {
        { 0.65f, 0.3f, 0.5f, 65.0, 130.0 }, // 107.25 Hz
        { 0.0f, 0.3f, 0.5f, 65.0, 130.0 },  // the pitch knob's ends: pitch low and pitch high
        { 1.0f, 0.3f, 0.5f, 65.0, 130.0 },
        { 0.65f, 0.3f, 0.0f, 65.0, 130.0 }, // sustain's ends: A = 0.016 and 0.003
        { 0.65f, 0.3f, 1.0f, 65.0, 130.0 },
        { 0.65f, 2.0f, 0.5f, 65.0, 130.0 }, // the longest length
    };
    for (const auto& c : cases)
        expectTomBodyRings<TomsMode::Low> (c);
}

TEST (TomSound, HighBodyRingsAtItsPitchAndDecaysByItsDamping)
{
    const TomBodyCase cases[] = {
        { 0.65f, 0.3f, 0.5f, 100.0, 200.0 }, // 165 Hz
        { 1.0f, 0.3f, 0.5f, 100.0, 200.0 },
        { 0.65f, 0.1f, 0.0f, 100.0, 200.0 }, // the shortest length, the least sustain
    };
    for (const auto& c : cases)
        expectTomBodyRings<TomsMode::High> (c);
}

/** A loud ring's saturation raises its frequency, so a hit glides down to its pitch. The figures
    are the body filter's ring for a full-height hit on the defaults (pulse
    gain -4 dB, width 1.8 ms, cutoff 3800 Hz), as ringing frequencies over a few periods around each
    moment. */
struct TomGlideCase
{
    double seconds, hz, toleranceHz;
};

template <TomsMode mode>
void expectTomGlide (std::initializer_list<TomGlideCase> cases)
{
    TomUnderTest<mode> tom;
    test::setParameter (*tom.params.rumble, 0.0f);
    const auto out = tom.hit (0.4);
    for (auto [seconds, hz, toleranceHz] : cases)
    {
        const auto halfWindow = 1.5 / hz; // three periods around the moment
        const auto measured = measure::ringFrequency (out, sampleRate, seconds - halfWindow, seconds + halfWindow);
        EXPECT_NEAR (measured, hz, toleranceHz) << seconds << " s";
    }
}

TEST (TomSound, LoudHitsGlideDownToThePitch)
{
    // About 235 Hz 13 ms in, 142 Hz at 50 ms, 120 Hz at 0.1 s (within 3 %), within 1 Hz of the
    // pitch from 0.3 s on; tom high about 282 Hz at 12 ms, 192 Hz at 40 ms, 165.5 Hz from 0.16 s.
    expectTomGlide<TomsMode::Low> ({ { 0.013, 235.0, 7.0 }, { 0.05, 142.0, 4.3 }, { 0.1, 120.0, 3.6 }, { 0.3, 107.25, 1.0 } });
    expectTomGlide<TomsMode::High> ({ { 0.012, 282.0, 8.5 }, { 0.04, 192.0, 5.8 }, { 0.16, 165.5, 1.0 } });
}

/** The rumble is what a hit with rumble adds to the same hit without. Its noise is drawn afresh by
    every new voice from the same seed, so two voices that differ in one rumble setting add the same
    noise through different gains and filters: the ratio of what they add, at any one frequency of
    the whole record (no window: both records run until the rumble has died), is the ratio of their
    responses there. A soft hit keeps the output clipper close to linear. */
struct TomRumbleSettings
{
    float lowCut = 154.0f, highCut = 402.0f, gain = 12.0f, amount = 1.0f;
};

struct TomRumbleCase
{
    const char* what;
    TomRumbleSettings a, b;
    double hz, expectedDb; // |response a / response b| at hz
};

/** First-order low-pass by the pre-warped bilinear transform: |H|^2 = 1 / (1 + (tan (pi f / fs) / tan (pi fc / fs))^2). */
double tomLowpassDb (double hz, double cornerHz)
{
    const auto ratio = std::tan (std::numbers::pi * hz / sampleRate) / std::tan (std::numbers::pi * cornerHz / sampleRate);
    return -10.0 * std::log10 (1.0 + ratio * ratio);
}

/** |X (f)| of the whole record, without a window. */
double tomMagnitudeAt (const std::vector<float>& x, double hz)
{
    std::complex<double> sum {};
    const auto w = 2.0 * std::numbers::pi * hz / sampleRate;
    for (size_t n = 0; n < x.size(); ++n)
        sum += (double) x[n] * std::polar (1.0, -w * (double) n);
    return std::abs (sum);
}

std::vector<float> tomRumbleOf (const TomRumbleSettings& settings)
{
    const auto render = [&] (bool withRumble)
    {
        TomUnderTest<TomsMode::Low> tom;
        test::setParameter (*tom.params.pulse_gain, -12.0f);
        test::setParameter (*tom.params.rumble_low_cut, settings.lowCut);
        test::setParameter (*tom.params.rumble_high_cut, settings.highCut);
        test::setParameter (*tom.params.rumble_gain, settings.gain);
        test::setParameter (*tom.params.rumble, withRumble ? settings.amount : 0.0f);
        return tom.hit (0.6, 1);
    };
    auto rumble = render (true);
    const auto body = render (false);
    for (size_t n = 0; n < rumble.size(); ++n)
        rumble[n] -= body[n];
    return rumble;
}

TEST (TomSound, RumbleLevelAndCornersFollowTheirKnobs)
{
    // The rumble's level is its gain + 15 amount - 15 dB; its two first-order low-passes are -3 dB
    // at their corners (tom low's defaults: 154 Hz and 402 Hz).
    const TomRumbleCase cases[] = {
        { "rumble gain 24 dB over 12 dB", { .gain = 24.0f }, {}, 100.0, 12.0 },
        { "rumble amount 1 over 0.5", {}, { .amount = 0.5f }, 100.0, 7.5 },
        { "cutoff 1 at 154 Hz over 5 kHz, at 154 Hz", {}, { .lowCut = 5000.0f }, 154.0, tomLowpassDb (154.0, 154.0) - tomLowpassDb (154.0, 5000.0) },
        { "cutoff 1 at 50 Hz over 5 kHz, at 200 Hz", { .lowCut = 50.0f }, { .lowCut = 5000.0f }, 200.0, tomLowpassDb (200.0, 50.0) - tomLowpassDb (200.0, 5000.0) },
        { "cutoff 2 at 402 Hz over 10 kHz, at 402 Hz", {}, { .highCut = 10000.0f }, 402.0, tomLowpassDb (402.0, 402.0) - tomLowpassDb (402.0, 10000.0) },
    };
    for (const auto& c : cases)
    {
        const auto a = tomRumbleOf (c.a);
        const auto b = tomRumbleOf (c.b);
        const auto measured = measure::toDb (tomMagnitudeAt (a, c.hz) / tomMagnitudeAt (b, c.hz));
        EXPECT_NEAR (measured, c.expectedDb, 0.1) << c.what;
    }
}

/** The makeup shelf: A (A s^2 + (sqrt A / Q) s + 1) / (s^2 + (sqrt A / Q) s + A) with A = sqrt G and
    Q = 1 / sqrt 2, digitised by the bilinear transform pre-warped at the corner,
    s = (z - 1) / ((z + 1) tan (pi fc / fs)): 1 at 0 Hz, G far above the corner, sqrt G at it.
    Its gain on a ring is its response at the ring's pole z (not quite on the unit circle). */
double tomShelfDb (std::complex<double> z, double cornerHz, double gainDb)
{
    const auto A = std::sqrt (std::pow (10.0, gainDb / 20.0));
    const auto q = 1.0 / std::sqrt (2.0);
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * cornerHz / sampleRate));
    return measure::toDb (std::abs (A * (A * s * s + std::sqrt (A) / q * s + 1.0) / (s * s + std::sqrt (A) / q * s + A)));
}

struct TomShelfCase
{
    float cutoff, gainDb; // against the same tom with a makeup gain of 0 dB
};

/** The makeup shelf seen on a 1 kHz body ring: the tail of a hit with the shelf against the tail of
    the same hit with makeup gain 0 dB (a flat shelf). */
template <TomsMode mode>
void expectTomShelf (const TomShelfCase& c)
{
    const auto render = [] (float cutoff, float gainDb)
    {
        TomUnderTest<mode> tom;
        test::setParameter (*tom.params.rumble, 0.0f);
        test::setParameter (*tom.params.pitch_high, 1000.0f);
        test::setParameter (*tom.params.pitch, 1.0f);
        test::setParameter (*tom.params.makeup_cutoff, cutoff);
        test::setParameter (*tom.params.makeup_gain, gainDb);
        return tom.hit (0.2);
    };
    // Band RMS through a Hann window: a plain RMS of a fast decay would depend on the ring's phase.
    const auto tail = [] (const std::vector<float>& x) { return measure::bandRms (measure::slice (x, sampleRate, 0.1, 0.18), sampleRate, 800.0, 1200.0); };
    const auto measured = measure::toDb (tail (render (c.cutoff, c.gainDb)) / tail (render (c.cutoff, 0.0f)));
    const auto ring = tomBodyRing (1000.0, 0.3, 0.5);
    const auto pole = std::polar (std::pow (10.0, -ring.fallDbPerSecond / (20.0 * sampleRate)), 2.0 * std::numbers::pi * ring.hz / sampleRate);
    EXPECT_NEAR (measured, tomShelfDb (pole, c.cutoff, c.gainDb), 0.03) << c.cutoff << " Hz " << c.gainDb << " dB";
}

TEST (TomSound, MakeupShelfLiftsTheTopByItsGain)
{
    expectTomShelf<TomsMode::Low> ({ 500.0f, 12.0f });   // well above the corner: nearly the full 12 dB
    expectTomShelf<TomsMode::Low> ({ 1000.0f, -12.0f }); // at the corner: half the gain in dB
    expectTomShelf<TomsMode::High> ({ 1000.0f, 4.0f });  // tom high's default shelf
}

struct TomHitKnobs
{
    float position = 0.65f, q = 0.3f, sustain = 0.5f, pulseGainDb = -4.0f, pulseCutoff = 3800.0f;
};

/** A full-height tom low hit without rumble and with a flat makeup shelf (0 dB), worked through its
    stages, the pulse circuit being its own class (held to its circuit by its own tests): the
    1.8 ms pulse (86 samples) times the pulse gain; the circuit; the trapezoidal state-variable
    low-pass (k = sqrt 2); the body filter with its float coefficients (A = 0.003 (16/3)^(1 - sustain),
    w0 = 2 pi f / fs, alpha = sin w0 / 2q, D = 1 + A + alpha A, b0 = (1 + alpha) / D,
    b1 = -2 cos w0 / D, b2 = (1 - alpha) / D, a1 = -2 cos w0 (1 + A) / D, a2 = (1 + A - alpha A) / D)
    run in double: y = b0 x + z1, s = -10 tanh (y / 10), z1 = 2 asinh (0.5 (b1 x + z2 + a1 s)),
    z2 = asinh (0.35 (b2 x + a2 s)) / 0.35; then 4 y through the cubic clip, u = 2/3 x held to
    [-1, 1], 1.5 (u - u^3 / 3). */
std::vector<double> tomHitReference (const TomHitKnobs& knobs, size_t length)
{
    std::vector<float> pulse (length, 0.0f);
    for (size_t n = 0; n < 86 && n < length; ++n)
        pulse[n] = (float) measure::fastDbToGain (knobs.pulseGainDb);
    dsp::TomsPulseShaper shaper;
    shaper.prepare ((float) sampleRate);
    shaper.processBlock (chowdsp::BufferView<float> { pulse.data(), (int) length });

    const auto g = std::tan (std::numbers::pi * knobs.pulseCutoff / sampleRate), k = std::sqrt (2.0);
    const auto c1 = 1.0 / (1.0 + g * (g + k)), c2 = g * c1, c3 = g * c2;
    double ic1 = 0.0, ic2 = 0.0;

    const auto f = 65.0f + knobs.position * (130.0f - 65.0f);
    const auto A = 0.003f * std::pow (5.3333335f, 1.0f - knobs.sustain);
    const auto w0 = 6.2831855f * f / (float) sampleRate;
    const auto alpha = std::sin (w0) / (2.0f * knobs.q);
    const auto D = 1.0f + A + alpha * A;
    const double b0 = (1.0f + alpha) / D, b1 = -2.0f * std::cos (w0) / D, b2 = (1.0f - alpha) / D;
    const double a1 = -2.0f * std::cos (w0) * (1.0f + A) / D, a2 = (1.0f + A - alpha * A) / D;
    double z1 = 0.0, z2 = 0.0;

    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        const auto t = (double) pulse[n] - ic2;
        const auto y1 = c1 * ic1 + c2 * t, y2 = ic2 + c2 * ic1 + c3 * t;
        ic1 = 2.0 * y1 - ic1;
        ic2 = 2.0 * y2 - ic2;

        const auto y = b0 * y2 + z1;
        const auto s = -10.0 * std::tanh (0.1 * y);
        z1 = 2.0 * std::asinh (0.5 * (b1 * y2 + z2 + a1 * s));
        z2 = std::asinh (0.35 * (b2 * y2 + a2 * s)) / 0.35;

        const auto u = std::clamp (4.0 * y * 2.0 / 3.0, -1.0, 1.0);
        out[n] = 1.5 * (u - u * u * u / 3.0);
    }
    return out;
}

TEST (TomSound, HitFollowsItsPulseBodyAndOutputStage)
{
    const TomHitKnobs cases[] = {
        {},                                                       // the defaults: pulse gain -4 dB, cut 3.8 kHz
        { .position = 0.0f, .q = 2.0f, .sustain = 1.0f },         // the longest ring, at pitch low
        { .position = 1.0f, .q = 0.1f, .sustain = 0.0f, .pulseGainDb = -12.0f, .pulseCutoff = 800.0f },
    };
    for (const auto& knobs : cases)
    {
        TomUnderTest<TomsMode::Low> tom;
        test::setParameter (*tom.params.rumble, 0.0f);
        test::setParameter (*tom.params.pitch, knobs.position);
        test::setParameter (*tom.params.q, knobs.q);
        test::setParameter (*tom.params.sustain, knobs.sustain);
        test::setParameter (*tom.params.pulse_gain, knobs.pulseGainDb);
        test::setParameter (*tom.params.pulse_cutoff, knobs.pulseCutoff);
        const auto out = tom.hit (0.5);
        EXPECT_LT (measure::strayDb (tomHitReference (knobs, out.size()), out), -40.0)
            << "pitch " << knobs.position << ", length " << knobs.q << ", sustain " << knobs.sustain << ", pulse "
            << knobs.pulseGainDb << " dB at " << knobs.pulseCutoff << " Hz";
    }
}
} // namespace tom_sound_test
