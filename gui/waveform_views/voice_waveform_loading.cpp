#include "gui/waveform_views/voice_waveform.h"

#include "dsp/mix/master_chain_stage.h"
#include "dsp/mix/send_effects_rack.h"
#include "gui/context/context.h"
#include "gui/waveform_views/voice_previews.h"
#include "gui/waveform_views/waveform_preview.h"

namespace vamba::gui
{
void Voice_Waveform::load_voice (Voice voice_id, Context& context, Voice_Previews& previews)
{
    // One hold of the render lock over the copy and, for the first voice, the private effects:
    // the drag-out render uses both under the same lock.
    const juce::ScopedLock render (thread->render_lock);

    load_voice (voice_id, context.link, context.state, context.arena.get_allocator(), previews.waveform_arena);

    if (voice_id == Voice::Kick_A)
    {
        previews.master_chain.prepareToPlay (preview_sample_rate, preview_block_samples);
        for (auto* send_effect : previews.send_rack.send_effects)
            send_effect->prepareSendEffect (preview_sample_rate, preview_block_samples);
    }
}
} // namespace vamba::gui
