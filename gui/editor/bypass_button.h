#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/fixed_size_function.h"

namespace vamba::gui
{
/** The invisible press area around the maker logo that switches the instrument to bypass. It
    reacts to the press of any button; the logo under it belongs to the root editor's painting. */
class Bypass_Button : public juce::Component
{
public:
    Bypass_Button() : juce::Component ("Bypass_Button") { setMouseCursor (juce::MouseCursor::PointingHandCursor); }
    ~Bypass_Button() override { click_action = nullptr; }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (click_action)
            click_action();
    }

    /** Room for one captured pointer. */
    chowdsp::FixedSizeFunction<8, void()> click_action;
};
} // namespace vamba::gui
