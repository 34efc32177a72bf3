#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The small eye in a pack card's corner that shows or hides the pack's presets in the browser.
    It draws the "shown" or "hidden" icon after the card's flag, which it only reads. */
class PackVisibilityToggle : public juce::Button
{
public:
    static constexpr const char* shownIconFile = "Pack_Show.svg";
    static constexpr const char* hiddenIconFile = "Pack_Hide.svg";

    explicit PackVisibilityToggle (const bool& packShown);

    std::unique_ptr<juce::Drawable> shownIcon;
    std::unique_ptr<juce::Drawable> hiddenIcon;
    const bool* active;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui::presets
