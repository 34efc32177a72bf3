#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "testing/send_reverb_rig.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** How the send reverb sounds, held to its formulas.

    Twelve lines mixed by the Householder matrix m = o - (2/12) (sum of o), which turns a vector
    without changing its length. Line k of length t feeds back through a shelf of gain
    0.001^(t / T_low) at DC and 0.001^(t / T_high) at Nyquist, so every line, and with it the tail,
    falls 60 dB in T_low below the crossover and in T_high above it, with
        T_low = decay,  T_high = decay (0.1 + 0.9 (1 - damp)).
    The input waits in the pre-delay first: "predelay" ms, or with sync the rhythm's beats at the
    host tempo, 60 beats / bpm seconds. The wet return is scaled by the level, gliding in 0.05 s. */
namespace send_reverb_sound_test
{
using namespace vamba;
namespace measure = test::measure;
using test::SendReverbRig;

constexpr double reverbRate = SendReverbRig::sampleRate;
constexpr int reverbBlock = SendReverbRig::blockSize;

int blocksFor (double seconds) { return (int) std::ceil (seconds * reverbRate / reverbBlock); }

/** Index of the first sample at which either channel is not silent. */
std::size_t onsetOf (const std::array<std::vector<float>, 2>& response)
{
    for (std::size_t n = 0; n < response[0].size(); ++n)
        if (response[0][n] != 0.0f || response[1][n] != 0.0f)
            return n;
    return response[0].size();
}

/** A reverb at `decayMs` and `damp` with the return at unity (0 dB), the line lengths pinned. */
std::unique_ptr<SendReverbRig> unityReturnReverb (float decayMs, float damp, float crossoverHz = 2000.1f)
{
    auto rig = std::make_unique<SendReverbRig>();
    test::setParameter (*rig->params.decay, decayMs);
    test::setParameter (*rig->params.damp_amount, damp);
    test::setParameter (*rig->params.trans_freq, crossoverHz);
    test::setParameter (*rig->params.level, 0.0f);
    rig->prepare();
    return rig;
}

TEST (SendReverbTimbre, MixingSendsALinesUnitArrivalBackAsFiveSixthsAndElevenMinusSixths)
{
    // The impulse enters the even lines; the first to give it back is line 0, alone: o = e_0, so
    // m_0 = 1 - 1/6 and every other m_j = -1/6 (length 25/36 + 11/36 = 1). At full width the left
    // output sums the odd lines and the right the even ones: left -6/6 = -1, right 5/6 - 5/6 = 0.
    auto rig = unityReturnReverb (1500.0f, 0.25f);
    const auto response = rig->impulse_response (blocksFor (0.05));
    const auto onset = onsetOf (response);
    ASSERT_LT (onset, response[0].size());
    EXPECT_NEAR (response[0][onset], -1.0f, 1.0e-5f);
    EXPECT_NEAR (response[1][onset], 0.0f, 1.0e-5f);
}

TEST (SendReverbTimbre, MixingKeepsTheEnergyOfTheTail)
{
    // Without damping every line's gain is 0.001^(t / T) for its length t: the network is a
    // lossless one whose output is multiplied by 10^(-3 s / T) at s seconds. Undoing that leaves
    // the energy the mixing keeps, which an orthogonal matrix holds level from pass to pass.
    constexpr float decayMs = 5000.0f;
    auto rig = unityReturnReverb (decayMs, 0.0f);
    const auto response = rig->impulse_response (blocksFor (2.0));

    std::vector<float> undone (response[0].size());
    for (std::size_t n = 0; n < undone.size(); ++n)
    {
        const auto seconds = (double) n / reverbRate;
        undone[n] = (float) (std::hypot (response[0][n], response[1][n]) * measure::fromDb (60.0 * seconds * 1000.0 / decayMs));
    }
    const auto early = measure::rmsDb (measure::slice (undone, reverbRate, 0.2, 0.4));
    const auto late = measure::rmsDb (measure::slice (undone, reverbRate, 1.8, 2.0));
    EXPECT_NEAR (late - early, 0.0, 1.0);
}

struct DecayBand
{
    float decayMs, damp, crossoverHz;
    bool highBand; // above the crossover: the high decay time; below it: the low one
};

/** Each band measured far from its crossover (a decade or more), where the shelf is within a few
    tenths of a percent of its end gain. */
constexpr DecayBand decayBands[] = {
    { 1500.0f, 0.25f, 4000.0f, false }, // the defaults: 1.5 s below
    { 1500.0f, 0.25f, 400.0f, true },   // and 1.5 (0.1 + 0.9 x 0.75) = 1.1625 s above
    { 3000.0f, 0.75f, 4000.0f, false }, // 3 s below
    { 3000.0f, 0.75f, 400.0f, true },   // 3 (0.1 + 0.9 x 0.25) = 0.975 s above
};

TEST (SendReverbTimbre, EachBandFallsSixtyDecibelsInItsDecayTime)
{
    for (auto [decayMs, damp, crossoverHz, highBand] : decayBands)
    {
        auto rig = unityReturnReverb (decayMs, damp, crossoverHz);
        auto response = rig->impulse_response (blocksFor (4.0));
        for (auto& channel : response)
            channel = highBand ? measure::zeroPhaseHighpass (channel, reverbRate, 4000.0) : measure::zeroPhaseLowpass (channel, reverbRate, 400.0);

        const auto decaySeconds = 0.001 * decayMs * (highBand ? 0.1 + 0.9 * (1.0 - damp) : 1.0);
        const auto expected = 60.0 / decaySeconds;
        EXPECT_NEAR (measure::energyDecayRate (response, reverbRate, 5.0, 35.0), expected, 0.03 * expected)
            << decayMs << " ms, damp " << damp << (highBand ? " above " : " below ") << crossoverHz << " Hz";
    }
}

struct PreDelayTime
{
    bool sync;
    float rhythm, milliseconds;
    double tempo;
    double seconds;
};

constexpr PreDelayTime preDelayTimes[] = {
    { false, 4.0f, 100.0f, 120.0, 0.1 },
    { false, 4.0f, 330.0f, 120.0, 0.33 },
    { true, 4.0f, 0.0f, 120.0, 0.5 * 60.0 / 120.0 },          // "1/8", the default rhythm
    { true, 0.0f, 0.0f, 100.0, 1.0 / 6.0 * 60.0 / 100.0 },    // "1/16 T"
    { true, 5.0f, 0.0f, 150.0, 0.75 * 60.0 / 150.0 },         // "1/8 D"
    { true, -1.0f, 200.0f, 90.0, 0.125 * 60.0 / 90.0 },       // "1/32"; the free time is ignored
};

TEST (SendReverbTimbre, PreDelayHoldsTheTailBackByItsTime)
{
    // Against the same network at 0 ms, which still delays by one sample. Two of the twelve lines
    // sway, so the tail is matched as a whole rather than by its first arrival.
    auto reference = unityReturnReverb (1500.0f, 0.25f);
    const auto referenceTail = reference->impulse_response (blocksFor (0.2))[0];

    for (auto [sync, rhythm, milliseconds, tempo, seconds] : preDelayTimes)
    {
        auto rig = std::make_unique<SendReverbRig>();
        test::setParameter (*rig->params.level, 0.0f);
        test::setParameter (*rig->params.predelay, milliseconds);
        test::setParameter (*rig->params.predelay_rhythm, rhythm);
        rig->set_sync (sync);
        rig->prepare();
        const auto tail = rig->impulse_response (blocksFor (1.2 * seconds + 0.2), tempo)[0];

        const auto expected = seconds * reverbRate;
        const auto lag = measure::delayBetween (referenceTail, tail, (long) (0.8 * expected), (long) (1.2 * expected));
        EXPECT_NEAR ((double) lag + 1.0, expected, 0.5) << (sync ? "synced, rhythm " : "free, ") << rhythm << " " << milliseconds << " ms at " << tempo;
    }
}

TEST (SendReverbTimbre, LevelScalesTheReturn)
{
    auto unity = unityReturnReverb (1500.0f, 0.25f);
    const auto unityResponse = unity->impulse_response (blocksFor (0.5));

    for (float levelDb : { -6.0f, -18.0f, -40.0f })
    {
        auto rig = std::make_unique<SendReverbRig>();
        if (levelDb != -18.0f) // the default
            test::setParameter (*rig->params.level, levelDb);
        rig->prepare();
        const auto response = rig->impulse_response (blocksFor (0.5));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (measure::rmsDb (response[(std::size_t) ch]) - measure::rmsDb (unityResponse[(std::size_t) ch]), levelDb, 0.05)
                << levelDb << " dB, channel " << ch;
    }
}

TEST (SendReverbTimbre, LevelGlidesToItsNewValueInFiftyMilliseconds)
{
    // Two alike reverbs on the same noise; one's level is turned from 0 dB to its silent floor.
    // Its return then falls along a straight line to nothing in 0.05 s: 2400 steps at 48 kHz.
    auto held = unityReturnReverb (1500.0f, 0.25f);
    auto turned = unityReturnReverb (1500.0f, 0.25f);
    const auto input = test::noise ((std::size_t) reverbBlock * 20, 0.5f);

    std::vector<float> heldOut, turnedOut;
    for (int b = 0; b < 20; ++b)
    {
        if (b == 10)
            test::setParameter (*turned->params.level, -60.0f);
        const auto* block = input.data() + b * reverbBlock;
        held->process (block, block, true);
        turned->process (block, block, true);
        if (b >= 10)
        {
            heldOut.insert (heldOut.end(), held->bus[0].begin(), held->bus[0].end());
            turnedOut.insert (turnedOut.end(), turned->bus[0].begin(), turned->bus[0].end());
        }
    }

    constexpr int glideSteps = 2400;
    const auto firstSilent = std::find (turnedOut.begin(), turnedOut.end(), 0.0f) - turnedOut.begin();
    EXPECT_EQ (firstSilent, glideSteps - 1);
    for (int n : { 599, 1199, 1799 })
    {
        // The ratio of the two returns around sample n: the glide's gain 1 - (n + 1) / 2400.
        double cross = 0.0, power = 0.0;
        for (int m = n - 20; m <= n + 20; ++m)
        {
            cross += (double) heldOut[(std::size_t) m] * turnedOut[(std::size_t) m];
            power += (double) heldOut[(std::size_t) m] * heldOut[(std::size_t) m];
        }
        EXPECT_NEAR (cross / power, 1.0 - (n + 1.0) / glideSteps, 0.002) << n;
    }
}
} // namespace send_reverb_sound_test
