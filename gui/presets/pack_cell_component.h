#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/presets/edit_pack_panel.h"
#include "gui/presets/pack_visibility_toggle.h"
#include "gui/presets/solid_svg_button.h"
#include "presets/preset_database.h"

namespace vamba::gui::presets
{
class PresetsUIState;

/** The card of one preset pack: its image in a square, its name below, a rounded frame. A click
    jumps the browser to the pack; the eye in the corner (shown while hovered) shows or hides the
    pack's presets; the edit button opens the panel of pack operations over the card. The pack
    chooser of the save panel uses the same card as a radio toggle, with the eye and edit button off.
    Made only inside a component arena. */
class PackCellComponent : public juce::Button
{
public:
    using PackInfo = vamba::presets::PresetDatabase::PackInfo;

    PackCellComponent (PresetsUIState& state, const PackInfo* record);
    ~PackCellComponent() override;

    /** Shows or hides the pack's presets: flips its "is_active" entry in "preset_packs_state". */
    void toggleVisibility();

    const PackInfo* pack;
    /** Invalid when the pack's image file is missing or not an image. */
    juce::Image image;
    SolidSVGButton editButton { "Icon_Edit.svg" };
    SolidSVGButton closeButton { "Icon_Close.svg" };
    PackVisibilityToggle eye { active };
    EditPackPanel editPanel;
    /** True while the pack is shown (in the pack chooser: while the card is selected). */
    bool active = false;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintOverChildren (juce::Graphics& g) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Rectangle<float> card() const noexcept;
    void openEditPanel (bool open);

    PresetsUIState& state;
};
} // namespace vamba::gui::presets
