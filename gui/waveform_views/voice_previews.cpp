#include "gui/waveform_views/voice_previews.h"

#include "core/state.h"
#include "dsp/mix/master_chain_stage.h"
#include "dsp/mix/send_effects_rack.h"
#include "gui/context/context.h"
#include "platform/log.h"

namespace vamba::gui
{
struct Voice_Previews::Effects_Copies
{
    Effects_Copies (dsp::ConstructionArena& arena, dsp::MixerParams& mixer)
        : master_chain (arena, mixer.master_effects.filter, mixer.master_effects.limiter, mixer.master_effects.clipper),
          send_rack (mixer.send_effects, arena)
    {
    }

    dsp::MasterChain master_chain;
    dsp::SendEffectsRack send_rack;
};

Voice_Previews::Voice_Previews (Context& context)
    : effects_copies (std::make_unique<Effects_Copies> (waveform_arena, context.state.params.mixer)),
      master_chain (effects_copies->master_chain),
      send_rack (effects_copies->send_rack)
{
    for (size_t v = 0; v < num_voices; ++v)
        voice_waveforms[v].load_voice (static_cast<Voice> (v), context, *this);

    chowdsp::log ("Voice waveform arena used {} bytes, of capacity {}",
                  waveform_arena.get_bytes_used(),
                  waveform_arena.get_total_num_bytes());

    // The views were marked while the thread may sit in a long idle wait: start a pass now.
    voice_waveforms.front().thread->notify();
}

// The views go first (the last of the process stops the thread), then the writer, the effects
// copies and the arena that holds them and the copies' chains.
Voice_Previews::~Voice_Previews() = default;
} // namespace vamba::gui
