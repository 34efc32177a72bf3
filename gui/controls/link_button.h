#pragma once

#include <memory>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop_opener.h"

namespace vamba::gui
{
class Control_Context;

/** A link entry of the settings menu: its label and a browser icon that brightens while hovered.
    A click hands its target (an address or a file) to the desktop; a link without a target is
    disabled and drawn dimmed. */
class Link_Button : public juce::Button
{
public:
    /** `label` is a static text; it is also the button's name. */
    Link_Button (Control_Context& context, std::string_view label);
    ~Link_Button() override;

    /** Sets what a click opens; an empty target disables the link. */
    void set_target (const juce::String& target);
    const juce::String& get_target() const noexcept { return target; }

    Control_Context& context;
    std::unique_ptr<juce::Drawable> icon;
    std::string_view label;
    Desktop_Opener opener = open_on_desktop;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void clicked() override;

private:
    juce::String target;
};
} // namespace vamba::gui
