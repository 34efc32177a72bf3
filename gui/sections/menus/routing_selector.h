#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/parameter_attachment.h"

namespace vamba::gui
{
class Control_Context;
class Routing_Menu;

/** Repaints the routing menu when a voice's output bus changes anywhere: one captured pointer. */
struct Routing_Changed
{
    Routing_Menu* menu = nullptr;
    void operator() (int) const;
};

/** One voice's output-bus choice, followed and set as host gestures. */
using Bus_Attachment = chowdsp::ParameterAttachment<chowdsp::ChoiceParameter, Routing_Changed>;

/** The list of the seventeen output buses beside the routing menu: the bus the shown voice plays on
    carries a dot, the row under the pointer a band; a press on a row routes the voice there and
    leaves the list open. Lives on the root editor, visible only while the routing menu is. */
class Routing_Selector : public juce::Component
{
public:
    static constexpr int num_choices = 17;

    Routing_Selector (Control_Context& context, Bus_Attachment* attachment);
    ~Routing_Selector() override;

    /** The choice row under a point, or -1. */
    static int choice_at (juce::Point<float> position) noexcept;
    static juce::Rectangle<float> choice_row (int choice) noexcept;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    Control_Context& context;
    /** The voice shown and set; never null. */
    Bus_Attachment* attachment;
    int32_t hovered_choice = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (Routing_Selector)
};
} // namespace vamba::gui
