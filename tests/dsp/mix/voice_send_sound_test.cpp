#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/mix/send_effects_rack.h"
#include "dsp/mix/voice_send.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What a voice sends into the reverb, held to its formulas: its signal through the send high-pass
    at "send_low_cut" and low-pass at "send_high_cut" (second order, Q 1/sqrt2, so each is -3 dB at
    its corner), times the send level, 10^(L / 20) above the -45 dB floor and nothing at it; a new
    level glides there linearly in 0.05 s. */
namespace voice_send_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;
constexpr int sendBlock = 480;
constexpr double sendQ = 0.70710678;

/** One voice's send into a rack, fed a signal on both channels block by block as the mixer feeds
    it; what lands on the reverb's send bus (left) is kept. */
struct SendPath
{
    explicit SendPath (float levelDb)
    {
        test::setParameter (*voice.reverb_level, levelDb);
        send.prepare (sampleRate, sendBlock);
    }

    std::vector<float> run (const std::vector<float>& x)
    {
        std::vector<float> out;
        for (std::size_t start = 0; start + sendBlock <= x.size(); start += sendBlock)
        {
            scratch.clear();
            rack.prepareForNewBlock (dsp::SendEffectsRack::ScratchArena { scratch }, sendBlock);
            const float* channels[2] { x.data() + start, x.data() + start };
            send.add_buffer (dsp::VoiceSend::ScratchArena { scratch }, chowdsp::BufferView<const float> { channels, 2, sendBlock });
            const auto* bus = rack.send_effects[0]->send_bus.getReadPointer (0);
            out.insert (out.end(), bus, bus + sendBlock);
        }
        return out;
    }

    /** The send's steady gain in dB at `hz`. */
    double gainDb (double hz)
    {
        const auto input = test::sine ((int) (0.6 * sampleRate), hz, sampleRate);
        return test::gain_db_at (input, run (input), hz, sampleRate, (int) (0.4 * sampleRate));
    }

    chowdsp::ParamHolder root;
    dsp::SendEffectsParams params { &root };
    dsp::VoiceSendParams voice { &root, chowdsp::StringLiteral { "snd_mixer_" }, chowdsp::StringLiteral { "snd" } };
    dsp::SendEffectsRack::ConstructionArena arena { 4400000 };
    dsp::SendEffectsRack rack { params, arena };
    dsp::VoiceSend send { voice, params, rack };
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { dsp::SendEffectsRack::scratch_bytes (sendBlock) + dsp::VoiceSend::scratch_bytes (sendBlock) };
};

/** The send band's gain in dB at `hz`: the high-pass at `lowCut` times the low-pass at `highCut`. */
double sendBandDb (double hz, double lowCut, double highCut)
{
    return measure::toDb (measure::highPassGain (hz, lowCut, sendQ, sampleRate) * measure::lowPassGain (hz, highCut, sendQ, sampleRate));
}

TEST (VoiceSendTimbre, LevelScalesTheSendByItsDecibels)
{
    // A 1 kHz tone through the default band (180.01 Hz to 9 kHz) at each level.
    for (float levelDb : { 0.0f, -6.0f, -20.0f, -44.0f })
    {
        auto path = std::make_unique<SendPath> (levelDb);
        EXPECT_NEAR (path->gainDb (1000.0), levelDb + sendBandDb (1000.0, 180.01, 9000.0), 0.03) << levelDb;
    }

    auto floor = std::make_unique<SendPath> (-45.0f);
    const auto out = floor->run (test::sine ((int) (0.1 * sampleRate), 1000.0, sampleRate));
    EXPECT_EQ (measure::peak (out), 0.0);
    EXPECT_FALSE (floor->rack.send_effects[0]->has_input);
}

TEST (VoiceSendTimbre, LevelGlidesUpFromItsFloorInFiftyMilliseconds)
{
    // Opened from -45 dB to 0 dB: the send rises along a straight line of 2400 steps to the
    // signal a send held at 0 dB gives, which it meets at sample 2399.
    auto held = std::make_unique<SendPath> (0.0f);
    auto opened = std::make_unique<SendPath> (-45.0f);
    test::setParameter (*opened->voice.reverb_level, 0.0f);
    const auto input = test::noise ((std::size_t) (0.1 * sampleRate), 0.5f);
    const auto heldOut = held->run (input), openedOut = opened->run (input);

    constexpr int glideSteps = 2400;
    auto firstEqual = 0;
    for (int n = (int) heldOut.size() - 1; n >= 0 && heldOut[(std::size_t) n] == openedOut[(std::size_t) n]; --n)
        firstEqual = n;
    EXPECT_EQ (firstEqual, glideSteps - 1);
    for (int n : { 0, 599, 1199, 1799 })
    {
        // The glide adds its float step sample by sample: a few parts in 10^5 stray by the end.
        const auto expected = heldOut[(std::size_t) n] * (n + 1.0) / glideSteps;
        EXPECT_NEAR (openedOut[(std::size_t) n], expected, 1.0e-4 * std::abs (expected) + 1.0e-7) << n;
    }
}

struct SendCorner
{
    float lowCut, highCut; // 0: left at the default
    bool lowEdge;          // the high-pass's corner, otherwise the low-pass's
};

constexpr SendCorner sendCorners[] = {
    { 0.0f, 20000.0f, true },  // the default low cut, 180.01 Hz
    { 1000.0f, 20000.0f, true },
    { 20.0f, 0.0f, false },    // the default high cut, 9 kHz
    { 20.0f, 2000.0f, false },
};

TEST (VoiceSendTimbre, BandEdgesLieAtTheCuts)
{
    for (auto [lowCut, highCut, lowEdge] : sendCorners)
    {
        auto path = std::make_unique<SendPath> (0.0f);
        if (lowCut > 0.0f)
            test::setParameter (*path->params.low_cut, lowCut);
        if (highCut > 0.0f)
            test::setParameter (*path->params.high_cut, highCut);
        const double low = path->params.low_cut->getCurrentValue(), high = path->params.high_cut->getCurrentValue();

        // Where the band falls 3.01 dB on the cut's side, measured and from the two responses.
        const auto from = lowEdge ? 0.3 * low : 0.3 * high, to = lowEdge ? 3.0 * low : std::min (3.0 * high, 23000.0);
        const auto expected = measure::crossingFrequency ([&] (double hz) { return sendBandDb (hz, low, high); }, from, to, -3.0103);
        const auto measured = measure::crossingFrequency ([&] (double hz) { return path->gainDb (hz); }, from, to, -3.0103);
        EXPECT_NEAR (measured, expected, 0.01 * expected) << low << " to " << high << (lowEdge ? " low edge" : " high edge");
        EXPECT_NEAR (expected, lowEdge ? low : high, 0.01 * expected) << "the other cut lies far away";
    }
}
} // namespace voice_send_sound_test
