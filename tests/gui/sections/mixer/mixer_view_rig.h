#pragma once

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "gui/controls/icon_button.h"
#include "gui/controls/letter_button.h"
#include "gui/sections/mixer/level_slider.h"
#include "gui/sections/mixer/mix_section.h"
#include "gui/sections/mixer/voice_mix_section.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** The editor on a prepared processor, in a window, with the mixer view found among its sections.
    Mouse events go through the window as the display delivers them. */
struct Mixer_View
{
    Mixer_View()
    {
        show_on_desktop (*editor);
        mixer = dynamic_cast<gui::Mix_Section*> (child_named (root(), "Mix_Section"));
    }

    ~Mixer_View() { close_editor (rig.processor, editor); }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::Context& context() { return root().context; }
    auto& params() { return rig.processor.getState().params; }
    dsp::DrumVoice& voice (Voice v) { return *rig.processor.get_voices().voices[voice_index (v)]; }
    dsp::VoiceMixerParams& strip_params (Voice v) { return *voice (v).mixerParams; }
    gui::Voice_Mix_Section& strip (Voice v) { return *mixer->strips[voice_index (v)]; }

    /** Opens the mixer view as the master section's button does. */
    void open() { context().mix_mode = true; }

    /** A point of `component` (its centre by default) on the canvas. */
    juce::Point<float> on_canvas (juce::Component& component, std::optional<juce::Point<float>> local = {})
    {
        return root().getLocalPoint (&component, local.value_or (component.getLocalBounds().toFloat().getCentre()));
    }

    /** One mouse event through the window at a canvas point; `buttons` empty is a move or release. */
    /** The pointer moved, no button held, to a canvas point. */
    void move (juce::Point<float> canvas_point) { pointer::move (root(), canvas_point); }

    /** A press and release of the left button over the middle of `component`, with these keys held
        down throughout. */
    void click (juce::Component& component, juce::ModifierKeys keys = {}) { pointer::click (component, keys); }

    /** Brings host changes to the controls: runs the parameter poll (whose timer may not have ticked
        yet on a loaded machine), then the calls it posted. */
    void let_controls_follow()
    {
        rig.processor.getState().getParameterListeners().updateBroadcastersFromMessageThread();
        run_messages_for (10);
    }

    /** The loudest sample on Main in the blocks after a hit of `v`, once the knobs' glides have settled. */
    float main_peak_of_a_hit (Voice v)
    {
        constexpr int block = 512;
        juce::AudioBuffer<float> buffer (rig.processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        for (int b = 0; b < 8; ++b)
            rig.processor.processBlock (buffer, midi);

        float peak = 0.0f;
        midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[voice_index (v)], (juce::uint8) 100), 0);
        for (int b = 0; b < 12; ++b)
        {
            rig.processor.processBlock (buffer, midi);
            midi.clear();
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, block), buffer.getMagnitude (1, 0, block) });
        }
        return peak;
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor = open_editor (rig.processor);
    gui::Mix_Section* mixer = nullptr;
};
} // namespace vamba::test
