#include "gui/sections/pads/pads_section.h"

#include "gui/context/context.h"
#include "gui/sections/mix_page/voice_drag_out.h"
#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pad_icon_button.h"
#include "gui/sections/pads/pad_layout.h"
#include "gui/waveform_views/voice_previews.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
Pads_Section::Pads_Section (Context& c, Voice_Previews& p) : juce::Component ("Pads_Section"), context (c), previews (p)
{
    pads = context.arena.allocate_n<Pad> (num_voices, context, previews);

    const auto& counts = context.link.trigger_counts();
    for (size_t v = 0; v < pads.size(); ++v)
    {
        auto& pad = pads[v];
        addAndMakeVisible (pad);
        pad.voice = static_cast<Voice> (v);
        // The pad draws the preview, so the waveform thread repaints the pad after a render. The
        // thread reads the component under its render lock, whatever the view's dirty flag says.
        {
            auto& view = previews.voice_waveforms[v];
            const juce::ScopedLock render (view.thread->render_lock);
            view.component = &pad;
        }
        // Hits from before the grid existed do not flash.
        pad.last_count = counts[v];
        pad.on_drag_out = [&context = context, &previews = previews] (Voice voice, juce::Time time, juce::Component& source)
        { start_voice_drag_out (context, previews, voice, time, source); };
    }

    // Every preview is drawn once for the new editor, even if nothing changed since the last one.
    for (auto& view : previews.voice_waveforms)
        view.dirty.store (true, std::memory_order_release);

    context.connections.append (context.edit_voice->changeBroadcaster.connect ([this] { update_selection(); }));
    context.connections.append (context.link.counts_updated().connect ([this] { count_hits(); }));
    update_selection();
}

void Pads_Section::resized()
{
    for (size_t v = 0; v < pads.size(); ++v)
        pads[v].setBounds (pad_layout::pad_bounds (v));
}

Pad& Pads_Section::pad (Voice voice) const
{
    return pads[voice_index (voice)];
}

void Pads_Section::update_selection()
{
    const auto edited = context.edit_voice->get();
    for (auto& pad : pads)
    {
        pad.selected = pad.voice == edited;
        pad.edit_icon->setVisible (! pad.selected);
        pad.dice_icon->setVisible (pad.selected);
        pad.repaint();
    }
}

void Pads_Section::count_hits()
{
    const auto& counts = context.link.trigger_counts();
    auto flashing = false;
    for (auto& pad : pads)
    {
        pad.count_hits (counts[voice_index (pad.voice)]);
        flashing = flashing || pad.flash >= 0.0;
    }
    // A flash runs down tick by tick: the counters keep polling until the last one is out.
    if (flashing)
        context.link.keep_counting();
}
} // namespace vamba::gui
