#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/params/voice.h"

namespace vamba::gui
{
class Context;
class Icon_Button;
class Letter_Button;
class Level_Slider;

/** One voice's mixer strip: its name (or the fader's value while the pointer is on the fader), a
    level fader with the post-fader meter, an edit icon, mute and solo. A click on the strip or on
    its edit icon makes the voice the edited one, which a line under the fader marks. Ctrl-click on
    a lit solo switches every solo off. */
class Voice_Mix_Section : public juce::Component
{
public:
    Voice_Mix_Section (Context& context, Voice voice);
    ~Voice_Mix_Section() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** One meter tick: follows the voice's published block peak after the fader. Returns whether
        the meter has settled: its voice silent and the bar where no later tick would move it. */
    bool meter_update();

    /** What the strip writes above its fader: the fader's value text while the pointer is on the
        fader, else the voice's mixer name. */
    juce::String label_text() const;

    Context& context;
    Level_Slider* fader = nullptr;
    Icon_Button* edit_icon = nullptr;
    Letter_Button* mute_button = nullptr;
    Letter_Button* solo_button = nullptr;
    Voice voice;
    /** On the meter scale (0 = -60 dB, 1 = +6 dB); below 0 after the fader has sat at its floor. */
    float meter_level = -1.0f;

private:
    void select_voice();
    void solo_clicked();
};
} // namespace vamba::gui
