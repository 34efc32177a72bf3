#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/clap.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** What the clap sounds like, held to its formulas: where its noise band sits (the bridged-T tuned
    to the pitch knob, its shape set by the two resistors), how fast its hands die away (the squared
    followers), and how loud its tail is (uniform noise through the circuit, gated by the last hand's
    squared envelope, on the soft clip's slope of 3). Quiet hits keep the soft clip linear, and many
    hits average the noise out. */
namespace clap_sound_test
{
using namespace vamba;
using test::setParameter;
namespace measure = test::measure;
namespace circuits = test::circuits;

using vamba::test::sampleRate;
constexpr int clapBlock = 480;
/** Hits every 200 ms: each burst has died away long before the next. */
constexpr int clapBlocksPerHit = 20;
constexpr int clapSamplesPerHit = clapBlock * clapBlocksPerHit;

struct ClapSoundVoice
{
    /** `numHits` pulses of `height` and 1 ms straight into the model; hit after hit of its output. */
    std::vector<std::vector<float>> hits (int numHits, float height)
    {
        rig.prepare (sampleRate, clapBlock);
        std::vector<std::vector<float>> out;
        for (int h = 0; h < numHits; ++h)
        {
            std::vector<float> x (clapSamplesPerHit, 0.0f);
            std::fill_n (x.begin(), 48, height);
            for (int b = 0; b < clapBlocksPerHit; ++b)
            {
                rig.scratch.clear(); // as the voice's block does before its model runs
                voice.processVoiceBuffer (chowdsp::BufferView<float> { x.data() + b * clapBlock, clapBlock }, rig.arena());
            }
            out.push_back (std::move (x));
        }
        return out;
    }

    chowdsp::ParamHolder root;
    dsp::ClapParams params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    dsp::ClapVoice voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};

/** The clap's circuit: Rfb from its knob, Rg = 5000 x 2^(2 scale) ohm, tuned to the pitch knob. */
circuits::BridgedT clapCircuit (double pitchHz, double rfb, double scale)
{
    return circuits::BridgedT::tunedTo (pitchHz, rfb, 5000.0 * std::exp2 (2.0 * scale));
}

/** |y / Vs|^2 of the discretised circuit at `hz`. */
double clapPowerGain (const circuits::BridgedT& circuit, double hz)
{
    return std::norm (circuit.response (hz, sampleRate));
}

/** The power averaged over the hits, as one RMS envelope (1 ms hop). */
std::vector<double> clapAverageEnvelope (const std::vector<std::vector<float>>& hits, double windowMs)
{
    std::vector<double> power;
    for (const auto& x : hits)
    {
        const auto envelope = measure::rmsEnvelope (x, sampleRate, windowMs);
        power.resize (envelope.size(), 0.0);
        for (size_t i = 0; i < envelope.size(); ++i)
            power[i] += envelope[i] * envelope[i] / (double) hits.size();
    }
    for (auto& p : power)
        p = std::sqrt (p);
    return power;
}

struct ClapBand
{
    float pitch, rfb, scale;
};

TEST (ClapTimbre, NoiseBandSitsWhereTheCircuitIsTuned)
{
    // White noise through the circuit: the band's power centroid over two octaves either side of
    // the pitch is that of |H (f)|^2. The gate's short bursts smear the band by a few tens of Hz.
    constexpr ClapBand bands[] = {
        { 1000.0f, 80000.0f, 0.6f }, // the defaults: Rg = 11.5 kohm, a pole quality of 1.3
        { 300.0f, 80000.0f, 0.6f },
        { 3000.0f, 80000.0f, 0.6f },
        { 1000.0f, 80000.0f, 1.0f },  // Rg = 20 kohm: a narrower band
        { 1000.0f, 500000.0f, 0.6f }, // the feedback resistor's upper end
    };
    for (auto [pitch, rfb, scale] : bands)
    {
        ClapSoundVoice clap;
        setParameter (*clap.params.resfreq, pitch);
        setParameter (*clap.params.resonatorRfb, rfb);
        setParameter (*clap.params.res_rmult, scale);

        std::vector<float> all;
        for (const auto& x : clap.hits (40, 0.05f))
            all.insert (all.end(), x.begin(), x.end());
        const auto spectrum = measure::averageSpectrumOf (all, sampleRate, 4096);

        const auto low = pitch / 4.0, high = std::min (4.0 * pitch, 20000.0);
        const auto circuit = clapCircuit (pitch, rfb, scale);
        double weighted = 0.0, total = 0.0;
        for (auto hz = std::round (low / spectrum.binHz) * spectrum.binHz; hz <= high; hz += spectrum.binHz)
        {
            weighted += hz * clapPowerGain (circuit, hz);
            total += clapPowerGain (circuit, hz);
        }
        EXPECT_NEAR (spectrum.centroid (low, high), weighted / total, 0.03 * pitch) << pitch << " Hz, Rfb " << rfb << ", scale " << scale;
    }
}

struct ClapDecay
{
    float earlyMs, lateMs;
};

TEST (ClapTimbre, HandsDieAwayAsTheirSquaredFollowers)
{
    // A hand's gate is its follower squared, e^(-2 t / T): it falls by 40 / ln 10 / T dB per second.
    // The first hand alone sounds until the second starts one spacing (10 ms) later; the last hand,
    // at 43 ms, has the late follower and the tail to itself.
    constexpr ClapDecay decays[] = { { 7.4f, 35.01f }, { 15.0f, 100.0f }, { 4.0f, 20.0f } };
    for (auto [earlyMs, lateMs] : decays)
    {
        ClapSoundVoice clap;
        setParameter (*clap.params.early_decay, earlyMs);
        setParameter (*clap.params.late_decay, lateMs);
        const auto envelope = clapAverageEnvelope (clap.hits (40, 0.05f), 1.0);

        const auto early = 40.0 / std::log (10.0) / (earlyMs * 0.001);
        EXPECT_NEAR (measure::fallRate (envelope, 0.001, 0.002, 0.009), early, 0.1 * early) << "early " << earlyMs;

        const auto late = 40.0 / std::log (10.0) / (lateMs * 0.001);
        const auto lastHand = 2112.0 / sampleRate;
        EXPECT_NEAR (measure::fallRate (envelope, 0.001, lastHand + 0.015, lastHand + 0.015 + 1.4 * lateMs * 0.001), late, 0.1 * late)
            << "late " << lateMs;
    }
}

TEST (ClapTimbre, TailIsTheNoiseThroughTheCircuitUnderTheLastHandsGate)
{
    // Uniform noise in -1..1 (variance 1/3) through the circuit, times the last hand's gate
    // e^2 = asinh (h)^4 e^(-4 t / T) from the end of its pulse (sample 2111: the last hand's delay
    // is 2064 samples, the pulse 48), on the soft clip's slope of 3:
    //   mean power = 9 asinh (h)^4 sigma^2 mean (e^(-4 t / T)),  sigma^2 = 1/3 (2 / fs) integral |H|^2 df.
    constexpr float height = 0.05f;
    for (auto pitch : { 1000.0f, 300.0f })
    {
        ClapSoundVoice clap;
        setParameter (*clap.params.resfreq, pitch);
        const auto hits = clap.hits (100, height);

        const auto circuit = clapCircuit (pitch, 80000.0, 0.6);
        double sigma2 = 0.0;
        constexpr int steps = 24000;
        for (int k = 0; k < steps; ++k)
            sigma2 += clapPowerGain (circuit, ((double) k + 0.5) * sampleRate / 2.0 / steps) / steps;
        sigma2 /= 3.0;

        constexpr int from = 2111 + 960, to = 2111 + 1920;
        const auto lateSamples = 35.01 * 0.001 * sampleRate;
        double gateSquared = 0.0, measured = 0.0;
        for (int n = from; n < to; ++n)
            gateSquared += std::exp (-4.0 * (n - 2111) / lateSamples) / (to - from);
        for (const auto& x : hits)
            for (int n = from; n < to; ++n)
                measured += (double) x[(size_t) n] * x[(size_t) n] / (double) ((to - from) * (int) hits.size());

        const auto expected = 9.0 * std::pow (std::asinh ((double) height), 4.0) * sigma2 * gateSquared;
        EXPECT_NEAR (10.0 * std::log10 (measured), 10.0 * std::log10 (expected), 0.6) << pitch;
    }
}
} // namespace clap_sound_test
