#pragma once

#include <cstdint>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/params/voice.h"
#include "gui/sections/pads/drag_out_gesture.h"
#include "gui/sections/pads/pad_style.h"

namespace vamba::gui
{
class Context;
class Voice_Previews;
class Pad_Icon_Button;

/** One hexagonal drum pad: a press plays its voice at velocity 64 and makes it the edited voice; it
    flashes for half a beat whenever its voice is hit; it shows the voice's name and waveform
    preview in the voice's colour (dimmer while lit if mute or solo silence the voice), and in the
    MIDI view the two notes that play it. An edit icon selects the voice without playing it; on the
    selected pad a dice icon randomises the voice instead.

    Built by the pads section, which sets `voice`, keeps `selected` and runs the flash; message
    thread. */
class Pad : public juce::Component
{
public:
    static constexpr int press_velocity = 64;
    /** The trigger counters tick every 33 ms: a flash loses a thirtieth of a second per tick. */
    static constexpr double flash_step_seconds = 1.0 / 30.0;

    Pad (Context& context, Voice_Previews& previews);

    /** One tick of the trigger counters with the voice's hit count `count`: a new hit lights the
        pad for half a beat of the host tempo, otherwise a running flash runs down. */
    void count_hits (uint64_t count);

    /** Selected, or flashing. */
    bool is_lit() const noexcept { return selected || flash >= 0.0; }
    /** Silenced by its own mute or by a solo elsewhere (a soloed voice is never drawn muted). */
    bool draw_as_muted() const;
    Pad_Style style() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    Voice_Previews& previews;
    /** The hexagon: drawn, and the only area that takes presses. */
    juce::Path outline;
    Pad_Icon_Button* edit_icon = nullptr;
    Pad_Icon_Button* dice_icon = nullptr;
    /** The voice's hit count at the last tick. */
    uint64_t last_count = 0;
    /** Seconds of flash left; below 0 the pad is not flashing. */
    double flash = -1.0;
    Voice voice = Voice::Kick_A;
    bool selected = false;
    /** For one tick after a hit on a pad that was lit already: drawn unlit, so the hit shows. */
    bool retrigger = false;
    bool midi_mode = false;

    /** Renders the voice and starts a file drag that copies it out of the editor: called with the
        voice, the time that names the file and this pad, at most once per press. The section
        points it at the editor's voice drag-out. */
    std::function<void (Voice, juce::Time, juce::Component&)> on_drag_out;

private:
    void randomise_edited_voice();

    Drag_Out_Gesture drag_out;

    JUCE_DECLARE_NON_COPYABLE (Pad)
};
} // namespace vamba::gui
