/*
 * Renders one voice offline to a sound file in the renders folder and hands that file to an
 * external drag. `start_voice_drag_out` checks the voice index, turns off denormals, then renders
 * and writes through `render_to_file` while holding the waveform thread's lock. Only when the
 * write succeeds is the file passed on, either to the offer installed through
 * `set_file_drag_offer` or, when none is installed, to the framework's external file drag. The
 * offer lives in a function-local static, so tests can replace it without touching the drag code.
 */
#include "gui/sections/mix_page/voice_drag_out.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/external_file_drag.h"
#include "gui/waveform_views/voice_previews.h"
#include "instrument/editor_link.h"
#include "instrument/voice_copy.h"
#include "instrument/voice_render.h"
#include "instrument/voice_render_file.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace vamba::gui
{
namespace
{
    void offer_by_external_drag (const juce::File& file, juce::Component& source, std::function<void()> on_dropped)
    {
        // The receiving application copies the file; the pointer shows the drag's own picture.
        if (! start_external_file_drag (file, source, std::move (on_dropped)))
            chowdsp::log ("Voice file not dragged: no press held on the display");
    }

    File_Drag_Offer& file_drag_offer()
    {
        // Created on first use; it stays an empty function until `set_file_drag_offer` stores one.
        static File_Drag_Offer offer;
        return offer;
    }

    /** Renders the voice and writes its file under the waveform thread's render lock, which keeps
        previews off the voice copy meanwhile. Answers whether the file is complete. */
    bool render_to_file (Context& context, Voice_Previews& previews, Voice voice, const juce::File& folder, juce::Time time, juce::File& file)
    {
        auto& view = previews.voice_waveforms[voice_index (voice)];
        // Held through both the render and the write, so previews cannot use the voice copy until
        // the file is finished.
        const juce::ScopedLock render (view.thread->render_lock);
        if (view.voice == nullptr)
        {
            chowdsp::log ("No voice copy to render for voice {}", voice_index (voice));
            return false;
        }

        auto& values = context.state.nonParams;
        const auto& preset_name = values.voice_preset_states.view()[voice_index (voice)];
        // The path is set before rendering, so if the write fails the caller can still log which
        // file was meant.
        file = folder.getChildFile (voice_render_file_name (voice_copy_name (*view.voice), preset_name, time));

        const Offline_Effects effects { previews.master_chain, previews.send_rack, context.state.params.mixer.send_effects };
        // The send and master effects are included only while `export_with_fx` is on; the host
        // tempo is fetched through the callback when the render needs it.
        const auto rendered = render_voice (*view.voice,
                                            (size_t) view.thread->required_arena_bytes,
                                            values.export_with_fx.get() ? &effects : nullptr,
                                            [&link = context.link] { return link.host_tempo(); });
        return write_voice_render_file (previews.audio_file_helper, file, rendered);
    }
} // namespace

void set_file_drag_offer (File_Drag_Offer offer)
{
    file_drag_offer() = std::move (offer);
}

void start_voice_drag_out (Context& context, Voice_Previews& previews, Voice voice, juce::Time time, juce::Component& source)
{
    // Guards the index into the previews' per-voice waveforms.
    if (voice_index (voice) >= num_voices)
        return;

    // Denormal tails of the voice and the reverb would slow the render to a crawl.
    const juce::ScopedNoDenormals no_denormals;
    juce::File file;
    // `file` stays empty if there was no voice copy, so the failure log below prints an empty path
    // in that case.
    const bool written = render_to_file (context, previews, voice, folders::renders_folder(), time, file);
    if (! written)
    {
        chowdsp::log ("Voice file not offered for dragging: {}", file.getFullPathName());
        return;
    }

    chowdsp::log ("Rendering voice file {}", file.getFullPathName());
    auto on_dropped = [path = file.getFullPathName()] { chowdsp::log ("Dropped file {}", path); };
    // An empty `std::function` tests false, which selects the default external drag.
    if (auto& offer = file_drag_offer())
        offer (file, source, std::move (on_dropped));
    else
        offer_by_external_drag (file, source, std::move (on_dropped));
}
} // namespace vamba::gui
