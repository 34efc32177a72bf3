#include "testing/set_parameter.h"
#include "dsp/voices/tonal_voice.h"
#include "testing/test_signals.h"

#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace measure = vamba::test::measure;

namespace tonal_sound_test
{
using namespace vamba;
using vamba::test::sampleRate;

/** The tonal voice on its own parameter set; one hit, dry. */
struct TonalUnderTest
{
    dsp::TonalParams params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::TonalVoice voice { params, &arena };
    test::VoiceRig rig { voice };

    /** A hit at full height, or a soft one (velocity 1 on the velocity curve with its floor at
        0.25; a bare voice takes the first voice's curve, 0.25^2.5 of the height) that keeps the
        output clipper near linear however long the modes ring. */
    std::vector<float> hit (double seconds, bool soft = false)
    {
        rig.prepare (sampleRate, 480);
        if (soft)
            voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        rig.press (soft ? 1 : 127);
        return rig.renderBlocks ((int) std::ceil (seconds * sampleRate / 480.0), 480, false);
    }
};

/** Mode k sounds at (f / 2) (k + 1)^e, e = 1 + force. */
double tonalModeHz (double f, double force, int k)
{
    return 0.5 * f * std::pow ((double) (k + 1), 1.0 + force);
}

/** Mode k falls 60 dB in T_k = T0 sqrt (decay scale)^k: 60 / T_k dB per second. */
double tonalModeFallDbPerSecond (double decayMs, double decayScale, int k)
{
    return 60.0 / (0.001 * decayMs * std::pow (std::sqrt (decayScale), (double) k));
}

/** Mode k's pole: radius 0.001^(1 / (fs T_k)), angle 2 pi f_k / fs. */
std::complex<double> tonalModePole (double hz, double fallDbPerSecond)
{
    return std::polar (std::pow (10.0, -fallDbPerSecond / (20.0 * sampleRate)), 2.0 * std::numbers::pi * hz / sampleRate);
}

/** The first-order tone low-pass, b0 = b1 = t / (1 + t), a1 = (t - 1) / (1 + t), t = tan (pi fc / fs)
    (the bilinear transform pre-warped at the corner), at z. */
double tonalLowpassDb (std::complex<double> z, double cornerHz)
{
    const auto t = std::tan (std::numbers::pi * cornerHz / sampleRate);
    return measure::toDb (std::abs (t * (z + 1.0) / ((1.0 + t) * z + (t - 1.0))));
}

/** The level of the partial near `hz` over [from, to) s, through a Hann window (a plain RMS of a
    decaying partial would hang on its phase). */
double tonalPartialLevel (const std::vector<float>& x, double hz, double from, double to)
{
    return measure::bandRms (measure::slice (x, sampleRate, from, to), sampleRate, 0.85 * hz, 1.15 * hz);
}

TEST (TonalSound, ModesSitOnTheStretchedSeriesOfHalfTheFrequency)
{
    struct Case
    {
        float hz, force;
        int modes;
    };
    // The default 150.01 Hz with six modes, the frequency knob's ends, and the force's ends: -1
    // stacks every mode on f / 2, +1 spreads mode k to (f / 2) (k + 1)^2.
    const Case cases[] = { { 150.01f, 0.0f, 6 }, { 60.0f, 0.0f, 4 }, { 999.0f, 0.0f, 4 }, { 150.01f, -1.0f, 1 }, { 150.01f, 1.0f, 5 }, { 150.01f, 0.5f, 5 } };
    for (auto [hz, force, modes] : cases)
    {
        TonalUnderTest tonal;
        test::setParameter (*tonal.params.frequency, hz);
        test::setParameter (*tonal.params.tonality, force);
        const auto spectrum = measure::spectrumOf (measure::slice (tonal.hit (0.5), sampleRate, 0.02, 0.5), sampleRate);
        for (int k = 0; k < modes; ++k)
        {
            const auto expected = tonalModeHz (hz, force, k);
            const auto measured = spectrum.peakFrequency (0.9 * expected, 1.1 * expected);
            EXPECT_NEAR (measured, expected, 0.005 * expected) << hz << " Hz, force " << force << ", mode " << k;
        }
    }
}

TEST (TonalSound, EachModeDecaysInItsOwnTime)
{
    struct Case
    {
        float decayMs, decayScale;
    };
    // The default 750 ms with each mode sqrt 0.5 times the one below; the decay knob's ends; a
    // scale of 1 gives every mode the first one's time.
    const Case cases[] = { { 750.0f, 0.5f }, { 200.0f, 0.5f }, { 10000.0f, 0.5f }, { 750.0f, 1.0f }, { 750.0f, 0.25f } };
    for (auto [decayMs, decayScale] : cases)
    {
        TonalUnderTest tonal;
        test::setParameter (*tonal.params.frequency, 999.0f); // modes 500 Hz apart: each band holds one
        test::setParameter (*tonal.params.decay, decayMs);
        test::setParameter (*tonal.params.decay_scale, decayScale);
        const auto out = tonal.hit (std::min (2.0, 0.7 * 0.001 * decayMs) + 0.05, true);
        for (int k = 0; k < 3; ++k)
        {
            const auto hz = tonalModeHz (999.0, 0.0, k);
            const auto expected = tonalModeFallDbPerSecond (decayMs, decayScale, k);
            // Over 40 dB of the mode's fall, in frames of at most 0.1 s.
            const auto span = std::min (2.0, 40.0 / expected);
            const auto measured = measure::bandDecayRate (out, sampleRate, 0.85 * hz, 1.15 * hz, 0.02, 0.02 + span, std::min (0.1, span / 4.0));
            EXPECT_NEAR (measured, expected, 0.015 * expected) << decayMs << " ms, scale " << decayScale << ", mode " << k;
        }
    }
}

/** Two soft hits on a 999 Hz tonal voice that differ in one setting: the level of each of the first
    three modes (499.5, 999 and 1498.5 Hz) in the first and the second, in dB. */
template <typename SetFirst, typename SetSecond>
std::vector<double> tonalModeLevelsDb (SetFirst setFirst, SetSecond setSecond)
{
    std::vector<double> levels;
    TonalUnderTest first, second;
    for (auto* tonal : { &first, &second })
        test::setParameter (*tonal->params.frequency, 999.0f);
    setFirst (first);
    setSecond (second);
    const auto a = first.hit (0.2, true), b = second.hit (0.2, true);
    for (int k = 0; k < 3; ++k)
    {
        const auto hz = tonalModeHz (999.0, 0.0, k);
        levels.push_back (measure::toDb (tonalPartialLevel (a, hz, 0.02, 0.2) / tonalPartialLevel (b, hz, 0.02, 0.2)));
    }
    return levels;
}

TEST (TonalSound, ModeWeightsFallBySqrtOfTheAmpScale)
{
    // Mode k weighs sqrt (amp scale)^k: at 1 against 0.25, mode k stands 20 log10 (2^k) dB higher.
    const auto levels = tonalModeLevelsDb ([] (TonalUnderTest& t) { test::setParameter (*t.params.amp_scale, 1.0f); },
                                           [] (TonalUnderTest& t) { test::setParameter (*t.params.amp_scale, 0.25f); });
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (levels[(size_t) k], measure::toDb (std::pow (2.0, k)), 0.05) << "mode " << k;
    }
}

TEST (TonalSound, ToneLowPassShapesTheModes)
{
    // The tone low-pass at 1 kHz against 10 kHz, on each mode's ring.
    const auto levels = tonalModeLevelsDb ([] (TonalUnderTest& t) { test::setParameter (*t.params.tone_cutoff, 1000.0f); },
                                           [] (TonalUnderTest& t) { test::setParameter (*t.params.tone_cutoff, 10000.0f); });
    for (int k = 0; k < 3; ++k)
    {
        const auto pole = tonalModePole (tonalModeHz (999.0, 0.0, k), tonalModeFallDbPerSecond (750.0, 0.5, k));
        const auto expected = tonalLowpassDb (pole, 1000.0) - tonalLowpassDb (pole, 10000.0);
        EXPECT_NEAR (levels[(size_t) k], expected, 0.05) << "mode " << k;
    }
}

TEST (TonalSound, HarmonicsCountTheModesThatSound)
{
    // "harmonics" n sounds modes 0 to n - 1 and nothing on the series above them. At 830 Hz the
    // modes keep clear of the 1 ms pulse's spectral nulls at whole kilohertz.
    for (int harmonics : { 1, 2, 3 })
    {
        TonalUnderTest tonal;
        test::setParameter (*tonal.params.frequency, 830.0f);
        test::setParameter (*tonal.params.harmonics, (float) harmonics);
        const auto out = tonal.hit (0.2, true);
        const auto levelOf = [&] (int k) { return measure::toDb (tonalPartialLevel (out, tonalModeHz (830.0, 0.0, k), 0.02, 0.2)); };
        EXPECT_GT (levelOf (harmonics - 1), levelOf (0) - 50.0) << harmonics;
        EXPECT_LT (levelOf (harmonics), levelOf (0) - 90.0) << harmonics;
    }
}

/** The tonal voice with one mode, worked through its stages in double precision: the 1 ms pulse
    (48 samples) at `height`; the first-order pulse low-pass (b0 = b1 = t / (1 + t),
    a1 = (t - 1) / (1 + t), t = tan (pi fc / fs)); the diode pulse circuit (its own class, held to
    its circuit by its own tests); (x + 1.1312317e-5) 2; the mode s <- rho e^(j w) s + u,
    rho = 0.001^(1 / (fs T0)), w = 2 pi (f / 2) / fs, its imaginary part times 0.1; the tone
    low-pass; the clip v / sqrt (1 + v^2) with v = 0.9 x. */
std::vector<double> tonalOneModeReference (double height, double hz, double decayMs, double pulseCutoff, double toneCutoff, size_t length)
{
    struct OnePole
    {
        double b, a1, z = 0.0;
        explicit OnePole (double cornerHz)
        {
            const auto t = std::tan (std::numbers::pi * cornerHz / sampleRate);
            b = t / (1.0 + t);
            a1 = (t - 1.0) / (1.0 + t);
        }
        double operator() (double x)
        {
            const auto y = b * x + z;
            z = b * x - a1 * y;
            return y;
        }
    };
    OnePole pulseLowpass { pulseCutoff }, toneLowpass { toneCutoff };
    dsp::TonalPulseShaper shaper;
    shaper.prepare ((float) sampleRate);
    const auto pole = std::polar (std::pow (0.001, 1.0 / (sampleRate * 0.001 * decayMs)), 2.0 * std::numbers::pi * 0.5 * hz / sampleRate);
    std::complex<double> state {};
    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        const auto pulse = pulseLowpass (n < 48 ? height : 0.0);
        const auto u = ((double) shaper.processSample ((float) pulse) + 1.1312317e-5) * 2.0;
        state = pole * state + u;
        const auto v = 0.9 * toneLowpass (0.1 * state.imag());
        out[n] = v / std::sqrt (1.0 + v * v);
    }
    return out;
}

TEST (TonalSound, OneModeRingsAtTheLevelItsStagesGive)
{
    // A soft hit on the tonal voice's own velocity curve (a quarter of the height plus (1/127)^2
    // of the rest; the clip nearly linear, so the mode's gain 0.1 and the clip's drive 0.9 set its
    // level) and a full one (the clip bends it).
    for (const bool soft : { true, false })
    {
        TonalUnderTest tonal;
        tonal.voice.voiceIndex = Voice::Tonal;
        test::setParameter (*tonal.params.frequency, 300.0f);
        test::setParameter (*tonal.params.harmonics, 1.0f);
        test::setParameter (*tonal.params.decay, 750.0f);
        test::setParameter (*tonal.params.pulse_cutoff, 2000.0f);
        test::setParameter (*tonal.params.tone_cutoff, 2700.0f);
        const auto out = tonal.hit (0.3, soft);
        const auto height = soft ? 0.25 + 0.75 / (127.0 * 127.0) : 1.0;
        const auto expected = tonalOneModeReference (height, 300.0, 750.0, 2000.0, 2700.0, out.size());
        EXPECT_LT (measure::strayDb (expected, out), -50.0) << (soft ? "soft" : "full");
    }
}
} // namespace tonal_sound_test
