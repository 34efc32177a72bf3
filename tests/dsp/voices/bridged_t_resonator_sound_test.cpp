#include <gtest/gtest.h>

#include <cmath>

#include "dsp/voices/bridged_t_resonator.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** The bridged-T resonator answers a sine as its circuit does: the wave-digital model, with its
    one-sample-old wave at the source, against nodal analysis of the amplifier and the T at the
    bilinear transform's frequency. Element values of kick b, the clap and snare b's body. */
namespace bridged_t_resonator_sound_test
{
using namespace vamba;
namespace circuits = test::circuits;
namespace measure = test::measure;

using vamba::test::sampleRate;

TEST (BridgedTResonatorTimbre, ReferencesPortResistanceMatchesTheCheckValues)
{
    // R0 for R1 = 1 Mohm, R2 = R3 = 1 kohm (C = 1 / (2 fs R2)) and R4 = 50 kohm, then 400 ohm and 1 kohm.
    const circuits::BridgedT first { 1.0e6, 50000.0, 1.0 / (2.0 * sampleRate * 1000.0) };
    const circuits::BridgedT second { 1.0e6, 1000.0, 1.0 / (2.0 * sampleRate * 400.0) };
    EXPECT_NEAR (first.portResistance (sampleRate), 9.90433e10, 1.0e6);
    EXPECT_NEAR (second.portResistance (sampleRate), 7.24533e10, 1.0e6);
}

struct BridgedTProbe
{
    double rfb, rg, tunedHz, probeHz;
};

TEST (BridgedTResonatorTimbre, SineGainFollowsTheCircuit)
{
    constexpr BridgedTProbe probes[] = {
        { 1.0e6, 53800.0, 63.4749, 30.0 }, // kick b at its default tuning
        { 1.0e6, 53800.0, 63.4749, 63.4749 },
        { 1.0e6, 53800.0, 63.4749, 1000.0 },
        { 80000.0, 11487.0, 1000.0, 250.0 }, // the clap at its defaults
        { 80000.0, 11487.0, 1000.0, 1000.0 },
        { 80000.0, 11487.0, 1000.0, 4000.0 },
        { 500000.0, 20000.0, 8000.0, 8000.0 }, // the clap's top tuning
    };
    for (auto [rfb, rg, tunedHz, probeHz] : probes)
    {
        const auto circuit = circuits::BridgedT::tunedTo (tunedHz, rfb, rg);
        dsp::KickResonatorWDF resonator;
        resonator.setComponentParameters ((float) rfb, (float) rg, (float) circuit.capacitance);
        resonator.prepare ((float) sampleRate);

        const auto expected = measure::toDb (std::abs (circuit.response (probeHz, sampleRate)));
        EXPECT_NEAR (test::measured_gain_db ([&] (float x) { return resonator.processSample (x); }, probeHz, sampleRate), expected, 0.2)
            << "Rfb " << rfb << ", Rg " << rg << ", tuned " << tunedHz << ", at " << probeHz;
    }
}

TEST (BridgedTResonatorTimbre, SnaresBridgeStaysAtOneMegohm)
{
    // Snare b sets only the shunt and the capacitance: its body at the default tuning and body.
    const auto circuit = circuits::BridgedT::tunedTo (174.6, 1.0e6, 1155.95);
    for (auto probeHz : { 100.0, 174.6, 495.0 })
    {
        dsp::SnareResonatorWDF resonator;
        resonator.setComponentParameters (1155.95f, (float) circuit.capacitance, 0.0f);
        resonator.prepare ((float) sampleRate);
        const auto expected = measure::toDb (std::abs (circuit.response (probeHz, sampleRate)));
        EXPECT_NEAR (test::measured_gain_db ([&] (float x) { return resonator.processSample (x); }, probeHz, sampleRate), expected, 0.2)
            << probeHz;
    }
}
} // namespace bridged_t_resonator_sound_test
