#pragma once

#include "gui/controls/text_slider.h"

namespace vamba::gui
{
class Context;

/** The panel beside the settings menu that edits the swing: the amount as a whole percentage and
    the rhythm as its note value, each a text slider whose arrows step it. Lives on the root editor,
    hidden until the settings menu's "Swing" entry shows it. */
class Swing_Menu : public juce::Component
{
public:
    explicit Swing_Menu (Context& context);
    ~Swing_Menu() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    Text_Slider<chowdsp::SliderAttachment> amount_slider;
    Text_Slider<chowdsp::SliderChoiceAttachment> rhythm_slider;

private:
    JUCE_DECLARE_NON_COPYABLE (Swing_Menu)
};
} // namespace vamba::gui
