/*
 * Places the top bar's children at fixed rectangles and wires their clicks to the context's shared
 * values and signals. Any mouse press reported through the context's `on_mouse_down` ends MIDI
 * mode. The same press, or Escape, withdraws a pending reset confirmation. The reset and confirm
 * buttons share one place and only one is visible at a time, so resetting everything takes two
 * clicks. Solo listeners on each voice's mixer strip keep the exit-solo button visible only while
 * some voice is soloed.
 */
#include "gui/sections/top_bar/top_bar.h"

#include <algorithm>

#include "core/scoped_param_save.h"
#include "core/state.h"
#include "framework/scoped_flag.h"
#include "gui/context/context.h"
#include "gui/sections/top_bar/randomise_all.h"
#include "dsp/params/voice_mixer_params.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    /** The places the top bar gives its children, in its own (and the canvas's) units. */
    struct Top_Bar_Layout
    {
        static inline const juce::Rectangle<int> settings_button { 23, 19, 26, 26 };
        static inline const juce::Rectangle<int> midi_button { 59, 19, 26, 26 };
        static inline const juce::Rectangle<int> settings_menu { 11, 56, 249, 445 };
        static inline const juce::Rectangle<int> presets_bar { 284, 10, 692, 46 };
        static inline const juce::Rectangle<int> random_button { 1185, 21, 24, 24 };
        // The confirm button is placed here too, so it replaces the reset icon exactly.
        static inline const juce::Rectangle<int> reset_button { 1217, 21, 24, 24 };
        static inline const juce::Rectangle<int> exit_solo_button { 975, 10, 139, 44 };
    };

    // A voice without a mixer strip counts as not soloed.
    bool is_soloed (const Voice_Parameters& voice)
    {
        return voice.mixer != nullptr && voice.mixer->solo->get();
    }
} // namespace

Top_Bar::Top_Bar (Context& c, presets::PresetsUIState& presets_state)
    : context (c),
      settings_button (c, "Vamba_Icon_Settings.svg"),
      settings_menu (c),
      midi_button (c),
      reset_button (c, "Vamba_Icon_Reset.svg"),
      confirm_button (c, "Vamba_Icon_Check.svg"),
      random_button (c, "Vamba_Icon_Random.svg"),
      exit_solo_button (c),
      presets_bar (c, presets_state)
{
    setName ("Top_Bar");

    // A press on the settings button is the menu's own toggle, not a press outside it.
    settings_menu.settings_button = &settings_button;
    addAndMakeVisible (settings_button);
    settings_button.onClick = [this] { toggle_settings_menu(); };

    addAndMakeVisible (midi_button);
    midi_button.tooltip_id = Tooltip_Id::Midi_Notes;
    // Stays in step with the real mix mode until the overview is switched on, so the first button
    // press has a value to return to.
    remembered_mix_mode = context.mix_mode.get();
    midi_button.onClick = [this] { toggle_midi_mode(); };
    // The button follows `midi_mode` itself, so it also shows changes made elsewhere, such as the
    // press handler below.
    context.connections.append (context.midi_mode.changeBroadcaster.connect (
        [this] { midi_button.setToggleState (context.midi_mode.get(), juce::dontSendNotification); }));
    context.connections.append (context.on_mouse_down.connect (
        [this] (const juce::MouseEvent& event)
        {
            // The button's own click decides when the press on it is released.
            if (event.eventComponent != &midi_button && context.midi_mode.get())
                context.midi_mode = false;
        }));

    addAndMakeVisible (random_button);
    random_button.tooltip_id = Tooltip_Id::Randomize_All;
    random_button.onClick = [this] { randomise_all(); };

    addAndMakeVisible (reset_button);
    reset_button.tooltip_id = Tooltip_Id::Reset_All;
    reset_button.onClick = [this] { ask_for_confirmation(); };

    // Added hidden; `ask_for_confirmation` shows it in place of the reset icon.
    addChildComponent (confirm_button);
    confirm_button.onClick = [this] { reset_all(); };

    context.connections.append (context.on_mouse_down.connect (
        [this] (const juce::MouseEvent& event)
        {
            // A press on the confirm button itself is left alone so that its click can still run
            // `reset_all`.
            if (confirm_button.isVisible() && event.eventComponent != &confirm_button)
                show_reset_icon();
        }));
    // Only takes Escape while the confirmation is showing; otherwise `closed` stays unchanged for
    // other handlers.
    context.connections.append (context.on_escape.connect (
        [this] (bool& closed)
        {
            if (! confirm_button.isVisible())
                return;
            show_reset_icon();
            closed = true;
        }));

    addAndMakeVisible (presets_bar);

    addChildComponent (exit_solo_button);
    exit_solo_button.onClick = [this] { context.link.exit_solo(); };

    // Sets the initial visibility, since the listeners below only react to later solo changes.
    update_exit_solo();
    auto& listeners = context.state.getParameterListeners();
    // A solo the broadcaster does not know gives an empty connection: nothing is subscribed for it.
    for (size_t v = 0; v < num_voices; ++v)
        if (const auto* strip = context.link.voice_parameters (static_cast<Voice> (v)).mixer)
            context.connections.append (
                listeners.connectParameterListener (*strip->solo, chowdsp::BroadcastThread::Message, [this] { update_exit_solo(); }));
}

Top_Bar::~Top_Bar() = default;

void Top_Bar::resized()
{
    settings_button.setBounds (Top_Bar_Layout::settings_button);
    midi_button.setBounds (Top_Bar_Layout::midi_button);
    settings_menu.setBounds (Top_Bar_Layout::settings_menu);
    presets_bar.setBounds (Top_Bar_Layout::presets_bar);
    random_button.setBounds (Top_Bar_Layout::random_button);
    reset_button.setBounds (Top_Bar_Layout::reset_button);
    confirm_button.setBounds (Top_Bar_Layout::reset_button);
    exit_solo_button.setBounds (Top_Bar_Layout::exit_solo_button);
}

void Top_Bar::toggle_settings_menu()
{
    settings_menu.toggle();
}

void Top_Bar::toggle_midi_mode()
{
    // Switching on remembers and closes the mixer view; switching off restores it. For example,
    // with the mixer open, one press leaves mix off and MIDI on, and a second press sets mix back
    // to true and MIDI to false. Each write is skipped when the value already holds it.
    if (! context.midi_mode.get())
    {
        remembered_mix_mode = context.mix_mode.get();
        if (context.mix_mode.get())
            context.mix_mode = false;
        // Read again: a listener of "mix_mode" may have changed it.
        if (! context.midi_mode.get())
            context.midi_mode = true;
    }
    else
    {
        if (context.mix_mode.get() != remembered_mix_mode)
            context.mix_mode = remembered_mix_mode;
        if (context.midi_mode.get())
            context.midi_mode = false;
    }
}

void Top_Bar::randomise_all()
{
    // Holding Alt at the press also randomises the calibration parameters.
    gui::randomise_all (context, random_button.mouse_down_modifiers.isAltDown());
}

void Top_Bar::ask_for_confirmation()
{
    reset_button.setVisible (false);
    confirm_button.setVisible (true);
}

void Top_Bar::show_reset_icon()
{
    reset_button.setVisible (true);
    confirm_button.setVisible (false);
}

void Top_Bar::reset_all()
{
    auto& state = context.state;
    // Declared first, so the master level is written back after the loading flag is restored.
    const state::Scoped_Param_Save keep_master_level { state.params.mixer.master_gain.get() };

    // Every non-parameter value goes back to its default before the parameters are reset.
    for (auto* value : state.nonParams.getValues())
        value->reset();

    {
        // A reset is no edit of the loaded preset.
        const chowdsp::ScopedFlag loading { state.nonParams.is_loading };
        state.params.reset();
        // Hides the confirm button again once the reset is done.
        show_reset_icon();
    }
}

void Top_Bar::update_exit_solo()
{
    // The `||` stops calling `is_soloed` once one soloed voice is found.
    auto soloed = false;
    for (size_t v = 0; v < num_voices; ++v)
        soloed = soloed || is_soloed (context.link.voice_parameters (static_cast<Voice> (v)));
    exit_solo_button.setVisible (soloed);
}
} // namespace vamba::gui
