#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
/** The panel a pack card opens over itself: four text buttons stacked from the top, "Rename",
    "Image", "Export" and "Delete". It paints nothing itself; the card darkens behind it. */
class EditPackPanel : public juce::Component
{
public:
    /** A text entry of the panel; its name is its label. Grey text, or white on grey while hovered. */
    class EditPackButton : public juce::Button
    {
    public:
        explicit EditPackButton (const juce::String& label);

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    EditPackPanel();
    void resized() override;

    EditPackButton renameButton { "Rename" };
    EditPackButton imageButton { "Image" };
    EditPackButton exportButton { "Export" };
    EditPackButton deleteButton { "Delete" };

    /** The four entries, top to bottom. */
    std::array<EditPackButton*, 4> entries() noexcept { return { &renameButton, &imageButton, &exportButton, &deleteButton }; }
};
} // namespace vamba::gui::presets
