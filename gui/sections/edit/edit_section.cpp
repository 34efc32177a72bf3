/*
 * Places the synthesis, effects and mix pages side by side in one band. It forwards every change
 * of the edited voice or its pitch-snap state to all three pages, in the order synthesis, effects,
 * mix.
 */
#include "gui/sections/edit/edit_section.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/sections/edit/effects_edit_section.h"
#include "gui/sections/edit/synth_edit_section.h"
#include "gui/sections/mix_page/mix_edit_section.h"

namespace vamba::gui
{
namespace
{
    // The pages are 412, 412 and 414 pixels wide with 2-pixel gaps: 10 to 422, 424 to 836 and 838
    // to 1252.
    const juce::Rectangle<int> synth_page_bounds { 10, 0, 412, 366 };
    const juce::Rectangle<int> effects_page_bounds { 424, 0, 412, 366 };
    const juce::Rectangle<int> mix_page_bounds { 838, 0, 414, 366 };
} // namespace

Edit_Section::Edit_Section (Context& c, Voice_Previews& previews) : juce::Component ("Edit_Section"), context (c)
{
    synth_page = context.arena.allocate<Synth_Edit_Section> (context);
    addAndMakeVisible (synth_page);
    effects_page = context.arena.allocate<Effects_Edit_Section> (context);
    addAndMakeVisible (effects_page);
    mix_page = context.arena.allocate<Mix_Edit_Section> (context, previews);
    addAndMakeVisible (mix_page);

    auto& values = context.state.nonParams;
    // A change in either value runs the same full rebind, because both decide how the pages'
    // controls show the voice.
    context.connections.append (values.edit_voice.changeBroadcaster.connect ([this] { edit_voice_changed(); }));
    context.connections.append (values.voice_pitch_states.changeBroadcaster.connect ([this] { edit_voice_changed(); }));
    // A mix-mode change only re-applies the layout; nothing is rebound.
    context.connections.append (context.mix_mode.changeBroadcaster.connect ([this] { resized(); }));

    // This first call binds the pages to the current voice before any change arrives.
    edit_voice_changed();
}

Edit_Section::~Edit_Section() = default;

void Edit_Section::edit_voice_changed()
{
    synth_page->edit_voice_changed();
    effects_page->edit_voice_changed();
    mix_page->edit_voice_changed();
}

void Edit_Section::resized()
{
    synth_page->setBounds (synth_page_bounds);
    effects_page->setBounds (effects_page_bounds);
    mix_page->setBounds (mix_page_bounds);
}
} // namespace vamba::gui
