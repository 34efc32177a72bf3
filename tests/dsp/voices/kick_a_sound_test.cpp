#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/kick_a.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/dry_voice_under_test.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** What kick a sounds like, held to its formulas: the resonator's ring (its pole: frequency and
    decay) in the quiet tail of a hit, and the whole model's gain on a quiet sine, where every stage
    is linear: pulse shaper, resonator, tone low-pass and the output saturation's slope of 40. */
namespace kick_a_sound_test
{
using namespace vamba;
using test::setParameter;
namespace measure = test::measure;
namespace circuits = test::circuits;

using vamba::test::sampleRate;

using KickASoundVoice = test::DryVoiceUnderTest<dsp::KickAParams, dsp::KickVoiceA>;

/** Kick a's resonator as its formulas define it, in double: damping g = 1e-4 (r / 1e-4)^e with
    e = 1 - 0.65 length; w0 = 2 pi f / fs, alpha = sin w0 / (2 Q), D = (g + 1) + alpha g;
    b0 = (1 + alpha) / D, b1 = -2 cos w0 / D, b2 = (1 - alpha) / D,
    a1 = -2 (g + 1) cos w0 / D, a2 = ((g + 1) - alpha g) / D. */
struct KickAResonatorReference
{
    KickAResonatorReference (double frequency, double q, double length, double dampRange)
    {
        const auto e = 1.0 - 0.65 * length;
        const auto g = 1.0e-4 * std::pow (dampRange / 1.0e-4, e);
        const auto w0 = 2.0 * circuits::pi * frequency / sampleRate;
        const auto alpha = std::sin (w0) / (2.0 * q);
        const auto d = (g + 1.0) + alpha * g;
        b0 = (1.0 + alpha) / d;
        b1 = -2.0 * std::cos (w0) / d;
        b2 = (1.0 - alpha) / d;
        a1 = -2.0 * (g + 1.0) * std::cos (w0) / d;
        a2 = ((g + 1.0) - alpha * g) / d;
    }

    /** The pole in the upper half plane: z^2 + a1 z + a2 = 0. */
    circuits::Complex pole() const { return (-a1 + std::sqrt (circuits::Complex (a1 * a1 - 4.0 * a2))) / 2.0; }

    circuits::Complex response (double hz) const
    {
        const auto z = circuits::unitDelay (hz, sampleRate);
        return (b0 + z * (b1 + z * b2)) / (1.0 + z * (a1 + z * a2));
    }

    double b0, b1, b2, a1, a2;
};

struct KickARing
{
    float frequency, length, dampRange;
};

TEST (KickATimbre, TailRingsAtTheResonatorsPole)
{
    // Once the hit has fallen 40 dB the saturations are out of play and the resonator rings down
    // on its pole: at its angle (about f; the ring of a pole of quality Q (g + 1) / g) and
    // by 20 log10 |z| dB per sample. Q stays at its 0.45.
    constexpr KickARing rings[] = {
        { 50.0f, 0.41f, 0.5f },  // the defaults: g = 0.0517, 74 dB/s
        { 25.0f, 0.41f, 0.5f },  // the frequency knob's ends
        { 200.0f, 0.41f, 0.5f },
        { 50.0f, 1.0f, 0.5f },   // the longest length: g = 0.00197, 6 dB/s
        { 50.0f, 0.41f, 2.0f },  // a wider damping range: g = 0.143
    };
    for (auto [frequency, length, dampRange] : rings)
    {
        KickASoundVoice kick;
        setParameter (*kick.params.frequency, frequency);
        setParameter (*kick.params.length, length);
        setParameter (*kick.params.damp_range, dampRange);

        const KickAResonatorReference resonator { frequency, 0.45, length, dampRange };
        const auto z = resonator.pole();
        const auto decay = circuits::poleDecayDbPerSecond (z, sampleRate);

        const auto x = kick.hit (0.5 + 150.0 / decay);
        const auto periodMs = 1000.0 / frequency;
        const auto from = measure::timeBelowPeak (x, sampleRate, 40.0, 2.0 * periodMs);
        const auto to = measure::timeBelowPeak (x, sampleRate, 60.0, 2.0 * periodMs);
        ASSERT_GT (from, 0.0) << frequency;
        ASSERT_GT (to, from) << frequency;

        EXPECT_NEAR (measure::ringFrequency (x, sampleRate, from, to), circuits::poleHz (z, sampleRate), 0.005 * frequency)
            << frequency << " Hz, length " << length << ", range " << dampRange;
        EXPECT_NEAR (measure::ringDecayRate (x, sampleRate, from, to), decay, 0.05 * decay)
            << frequency << " Hz, length " << length << ", range " << dampRange;
    }
}

struct KickAQuietSine
{
    float length, dampRange, tone, cutoff;
    double probeHz;
};

TEST (KickATimbre, QuietSinePassesShaperResonatorToneAndTheSaturationsSlope)
{
    // A sine of 1e-4 leaves the shaper's diode shut and every saturation on its linear slope:
    // gain = 40 |shaper (f)| |resonator (f)| |tone (f)|, the resonator peaking at 1 / g on the body.
    constexpr KickAQuietSine cases[] = {
        { 0.41f, 0.5f, 3000.0f, 1800.0f, 50.0 },    // the body at the defaults: 1 / g = 19.4
        { 0.0f, 0.5f, 3000.0f, 1800.0f, 50.0 },     // length 0: g = r, a peak of 2
        { 0.41f, 2.0f, 3000.0f, 1800.0f, 50.0 },    // g = 0.143
        { 0.41f, 0.5f, 3000.0f, 1800.0f, 1000.0 },  // away from the body: 1 / (g + 1)
        { 0.41f, 0.5f, 300.0f, 1800.0f, 1000.0 },   // the tone knob at its low end
        { 0.41f, 0.5f, 3000.0f, 50.0f, 1000.0 },    // the shaper's input cutoff at its low end
    };
    for (auto [length, dampRange, tone, cutoff, probeHz] : cases)
    {
        KickASoundVoice kick;
        setParameter (*kick.params.length, length);
        setParameter (*kick.params.damp_range, dampRange);
        setParameter (*kick.params.tone, tone);
        setParameter (*kick.params.cutoff, cutoff);

        const KickAResonatorReference resonator { 50.0, 0.45, length, dampRange };
        const auto expected = 40.0 * std::abs (circuits::kickPulseShaper (probeHz, cutoff, sampleRate))
                              * std::abs (resonator.response (probeHz))
                              * std::abs (circuits::firstOrderLowpass (probeHz, tone, sampleRate));
        EXPECT_NEAR (kick.quietSineGainDb (probeHz, 2.0), measure::toDb (expected), 0.5)
            << "length " << length << ", range " << dampRange << ", tone " << tone << ", cutoff " << cutoff << ", " << probeHz << " Hz";
    }
}
} // namespace kick_a_sound_test
