/*
 * Builds, renders and tears down one pad's waveform preview. The constructor registers the view
 * with the shared waveform thread and starts it; `load_voice` replaces the voice copy, raises the
 * thread's scratch need and installs listeners that set `dirty` when a parameter changes; the
 * thread then calls `update_path`, which renders, shapes and traces the hit into `path`.
 * `load_voice` and the destructor both hold `render_lock`, so a copy is never swapped or destroyed
 * during a render.
 */
#include "gui/waveform_views/voice_waveform.h"

#include <algorithm>

#include "core/state.h"
#include "framework/float_parameter.h"
#include "gui/waveform_views/waveform_preview.h"
#include "instrument/editor_link.h"
#include "instrument/voice_copy.h"

namespace vamba::gui
{
namespace
{
    /** Headroom above a voice copy's own scratch need: room for the preview's block buffer. */
    constexpr uint64_t scratch_headroom_bytes = 7680;

    // Example: 7700 bytes become (7700 + 63) / 64 * 64 = 7744.
    constexpr uint64_t round_up_to_64 (uint64_t bytes) noexcept { return (bytes + 63) / 64 * 64; }
} // namespace

Voice_Waveform::Voice_Waveform()
{
    path.setUsingNonZeroWinding (true);
    // Reserves room for a full trace up front.
    path.preallocateSpace (reserved_path_coordinates);
    {
        // The thread reads `views` during its passes, so the list is changed only under
        // `views_lock`.
        const juce::ScopedLock lock (thread->views_lock);
        thread->views.add (this);
    }
    if (! thread->isThreadRunning())
        thread->startThread (juce::Thread::Priority::low);
}

Voice_Waveform::~Voice_Waveform()
{
    bool last_view = false;
    {
        // Under the render lock: a render of this view finishes first, and a pass that has not
        // yet read this view's pointer cannot read it any more once the lock is released.
        const juce::ScopedLock render (thread->render_lock);
        destroy_voice_copy (voice);

        const juce::ScopedLock lock (thread->views_lock);
        thread->views.removeAllInstancesOf (this);
        last_view = thread->views.isEmpty();
    }
    // The thread is stopped only after both locks are released: a pass waiting on `render_lock`
    // must be able to finish, or `stopThread` would wait out its timeout.
    if (last_view)
        thread->stopThread (10000);
}

void Voice_Waveform::load_voice (Voice voice_id, Editor_Link& link, state::State& state, chowdsp::ChainedArenaAllocator& voice_arena, dsp::ConstructionArena& construction_arena)
{
    // `juce::CriticalSection` is re-entrant, so this also works when the Context overload already
    // holds the lock.
    const juce::ScopedLock render (thread->render_lock);

    destroy_voice_copy (voice);
    const auto index = voice_index (voice_id);
    voice = link.copy_voice (voice_id, voice_arena, construction_arena);
    // A failed copy leaves `voice` null: no listeners, the window keeps its old values and the
    // thread skips the view.
    if (voice == nullptr)
        return;

    const auto scratch_bytes = prepare_preview_copy (*voice, voice_id, preview_sample_rate, preview_block_samples);

    // Only ever raised, so the arena fits the largest copy; the thread reallocates on its next
    // render once this differs from the arena's size. Example: 10000 scratch bytes give 17680,
    // rounded up to 17728.
    thread->required_arena_bytes = std::max (thread->required_arena_bytes, round_up_to_64 (scratch_bytes + scratch_headroom_bytes));

    auto& listeners = state.getParameterListeners();
    const auto listen = [this, &listeners] (const chowdsp::FloatParameter* parameter)
    {
        connections.append (listeners.connectParameterListener (*parameter,
                                                                chowdsp::BroadcastThread::Message,
                                                                [this] { dirty.store (true, std::memory_order_release); }));
    };
    // The copy shares the live voice's parameters.
    const auto parameters = link.voice_parameters (voice_id);
    // Synthesis entries may be null and are skipped; calibration groups are listened to as they
    // stand.
    for (auto* parameter : parameters.synthesis)
        if (parameter != nullptr)
            listen (parameter);
    for (const auto& group : parameters.calibration)
        for (auto* parameter : group.params)
            listen (parameter);

    // `index` picks this voice's row of `preview_windows`; a cymbal, for instance, gets 48 shown
    // samples after 50.
    display_samples = preview_windows[index].display_samples;
    lead_in_samples = preview_windows[index].lead_in_samples;
}

void Voice_Waveform::update_path (dsp::ScratchArena arena)
{
    const auto block = render_preview_hit (*voice, display_samples + lead_in_samples, arena);
    // A block with no channel or too few samples clears the path, so the pad draws nothing instead
    // of reading past the block.
    const bool rendered = block.getNumChannels() > 0 && block.getNumSamples() >= display_samples + lead_in_samples;
    // Shaping happens before `path_lock` is taken, so the pad waits only for the tracing.
    if (rendered)
        shape_preview (block);
    {
        const juce::ScopedLock lock (path_lock);
        if (rendered)
            trace_preview (path, block.getReadPointer (0), { display_samples, lead_in_samples });
        else
            path.clear();
    }

    // The SafePointer is copied into the callback; the repaint runs on the message thread and is
    // skipped if the pad is gone by then.
    juce::MessageManager::callAsync ([pad = component]
                                     {
                                         if (pad != nullptr)
                                             pad->repaint();
                                     });
}
} // namespace vamba::gui
