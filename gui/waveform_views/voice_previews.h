#pragma once

#include <array>
#include <memory>

#include "dsp/effects/arenas.h"
#include "dsp/mix/master_chain_fwd.h"
#include "dsp/params/voice.h"
#include "framework/audio_file_save_load_helper.h"
#include "gui/waveform_views/voice_waveform.h"

namespace vamba::dsp
{
class SendEffectsRack;
}

namespace vamba::gui
{
class Context;

/** One editor's voice previews: the pads' eighteen waveform views with their voice copies, the
    private master chain and send rack that a render with effects runs through (the audio thread's
    own are never touched), and the WAV writer of the drag-out. Built by the root editor right
    after its context and destroyed before it, so the views go before the arenas of their copies.
    Message thread. */
class Voice_Previews
{
public:
    static constexpr size_t waveform_arena_bytes = 4'500'000;

    /** Builds every voice's copy, logs the waveform arena's use and wakes the waveform thread. */
    explicit Voice_Previews (Context& context);
    ~Voice_Previews();

    /** Holds the private master chain and send rack and the voice copies' construction-time
        objects; it never grows. */
    dsp::ConstructionArena waveform_arena { waveform_arena_bytes };

private:
    /** Held apart, so the units that include this header do not parse the effects' headers. */
    struct Effects_Copies;
    std::unique_ptr<Effects_Copies> effects_copies;

public:
    dsp::MasterChain& master_chain;
    dsp::SendEffectsRack& send_rack;
    /** The WAV writer of the voice render for drag-out. */
    chowdsp::AudioFileSaveLoadHelper audio_file_helper;
    /** The pads' waveform previews, in voice order; the first of the process starts the waveform thread. */
    std::array<Voice_Waveform, num_voices> voice_waveforms;

    JUCE_DECLARE_NON_COPYABLE (Voice_Previews)
};
} // namespace vamba::gui
