#pragma once

#include <array>
#include <optional>

#include "dsp/params/voice.h"
#include "gui/sections/menus/routing_selector.h"

namespace vamba::gui
{
class Context;

/** One row per drum voice with the output bus it plays on: a press on a row's box opens the bus
    list for that voice beside the menu, a second press on the same box closes it. Follows the
    buses whoever changes them. Lives on the root editor, hidden until the settings menu's "Routing"
    entry shows it; its selector is a child of the root editor too. */
class Routing_Menu : public juce::Component
{
public:
    explicit Routing_Menu (Context& context);
    /** The selector first, then the attachments from the last voice to the first. */
    ~Routing_Menu() override;

    /** The first row whose box holds the point (the upper one where two boxes overlap), or -1. */
    static int row_at (juce::Point<float> position) noexcept;
    static juce::Rectangle<float> box_of (int row) noexcept;

    /** Whether row `row` has the selector open beside it. */
    bool is_open (int row) const noexcept;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    Context& context;
    std::array<std::optional<Bus_Attachment>, num_voices> attachments;
    Routing_Selector selector;

private:
    JUCE_DECLARE_NON_COPYABLE (Routing_Menu)
};
} // namespace vamba::gui
