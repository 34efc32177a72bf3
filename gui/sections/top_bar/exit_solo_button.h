#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Control_Context;

/** The top bar's "exit solo" text button: shown while some voice is soloed, it ends every solo at
    once. The same picture whether hovered, pressed or neither. */
class Exit_Solo_Button : public juce::Button
{
public:
    static constexpr float text_height = 25.0f;
    static constexpr float separator_thickness = 4.0f;

    explicit Exit_Solo_Button (Control_Context& context);
    ~Exit_Solo_Button() override = default;

    Control_Context& context;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui
