#pragma once

#include <algorithm>
#include <cstddef>

#include "dsp/voices/drum_voice.h"
#include "framework/param_holder.h"
#include "testing/voice_fixture.h"

namespace vamba::test
{
/** Any voice under test, seen through its base: what a table of voices of different types holds. */
struct AnyVoiceUnderTest
{
    virtual ~AnyVoiceUnderTest() = default;
    virtual dsp::DrumVoice& drumVoice() = 0;
    virtual VoiceRig& driver() = 0;
    /** Where a copy of the voice must lie: its type's alignment, and at least the audio buffers'. */
    virtual size_t copyAlignment() const = 0;
};

/** One voice on its own parameter set, its chain in its own construction arena, driven by a
    VoiceRig. Built plain, it is a voice as constructed (answering as kick a, velocity off, MIDI
    off); given its position, it is set up as the voice set sets it up for the processor.

        VoiceUnderTest<dsp::ClapVoice, dsp::ClapParams> clap { Voice::Clap };
        clap.rig.prepare (48000.0, 512);
        clap.rig.press (127);
*/
template <typename VoiceType, typename ParamsType>
struct VoiceUnderTest : AnyVoiceUnderTest
{
    VoiceUnderTest() = default;

    explicit VoiceUnderTest (Voice position)
    {
        voice.voiceIndex = position;
        voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        voice.trigger->midiEnabled = true;
    }

    dsp::DrumVoice& drumVoice() override { return voice; }
    VoiceRig& driver() override { return rig; }
    size_t copyAlignment() const override { return std::max (dsp::DrumVoice::bufferAlignment, alignof (VoiceType)); }

    chowdsp::ParamHolder root;
    ParamsType params { &root };
    dsp::DrumVoice::ConstructionArena constructionArena { voiceConstructionArenaBytes };
    VoiceType voice { params, &constructionArena };
    VoiceRig rig { voice };
};
} // namespace vamba::test
