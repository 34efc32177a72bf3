#pragma once

#include <memory>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Control_Context;

/** The editor's one tooltip: an info icon and the text of the hovered control, on a dark strip
    between the visualiser and the master section. Hover handlers show and hide it through
    `Control_Context::set_tooltip` and `hide_tooltip`. */
class Tooltip : public juce::Component
{
public:
    explicit Tooltip (Control_Context& context);
    ~Tooltip() override;

    void set_text (std::string_view new_text);
    std::string_view get_text() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    Control_Context& context;
    std::unique_ptr<juce::Drawable> info_icon;
    std::string_view text; // into tooltips_map
};

/** The hover-exit rule every control with a tooltip follows: whoever showed it, a shown tooltip is
    hidden and the current id cleared. */
void hide_tooltip (Control_Context& context);
} // namespace vamba::gui
