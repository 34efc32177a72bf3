#pragma once

#include <algorithm>
#include <vector>

#include "testing/filter_response.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

namespace vamba::test
{
/** A bare voice model on its own parameter set at 48 kHz in 480-sample blocks, with the velocity
    curve off, driven the ways the sound tests hear it: a pad hit through the dry model, the model's
    gain on a quiet sine, and the core alone fed pulses as the repitch frame feeds it. */
template <typename Params, typename Voice>
struct DryVoiceUnderTest
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 480;

    DryVoiceUnderTest() { voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f }; }

    /** One pad hit of height 1 through the dry model. */
    std::vector<float> hit (double seconds)
    {
        rig.prepare (rate, block);
        rig.press();
        return rig.renderBlocks ((int) (seconds * rate / block), block, false);
    }

    /** The dry model's gain in dB on a sine of amplitude 1e-4 at `hz`, fed one sample per block. */
    double quietSineGainDb (double hz, double settleSeconds)
    {
        rig.prepare (rate, block);
        constexpr float probe = 1.0e-4f;
        return test::measured_gain_db (
            [this] (float x)
            {
                auto sample = probe * x;
                rig.scratch.clear(); // as the voice's block does before its model runs
                voice.processVoiceBuffer (chowdsp::BufferView<float> { &sample, 1 }, rig.arena());
                return sample / probe;
            },
            hz, rate, settleSeconds);
    }

    /** The prepared core alone over `seconds`, after a pulse of `height` lasting `pulseSamples`
        (none, and a reset of the voice first, for 0). */
    std::vector<float> renderCore (double seconds, float height, int pulseSamples)
    {
        rig.prepare (rate, block);
        if (pulseSamples == 0)
            voice.resetVoice();
        std::vector<float> x ((size_t) (seconds * rate) / block * block, 0.0f);
        std::fill_n (x.begin(), std::min (pulseSamples, (int) x.size()), height);
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { voice.scratchBytes + 64 };
        for (size_t start = 0; start < x.size(); start += block)
        {
            scratch.clear();
            dsp::DrumVoice::ScratchArena arena { scratch };
            voice.blockArena = &arena;
            voice.processVoiceRepitched (chowdsp::BufferView<float> { x.data() + start, block });
            voice.blockArena = nullptr;
        }
        return x;
    }

    /** The core with the pulse held at `height` throughout. */
    std::vector<float> coreHeld (double seconds, float height) { return renderCore (seconds, height, (int) (seconds * rate)); }

    /** The core's first `seconds` after a reset of the voice, without a pulse. */
    std::vector<float> coreAfterReset (double seconds) { return renderCore (seconds, 0.0f, 0); }

    chowdsp::ParamHolder root;
    Params params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    Voice voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};
} // namespace vamba::test
