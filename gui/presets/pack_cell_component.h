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
    /** The pack's image from the browser's shared cache, taken on the first call (the first
        paint); invalid when the file is missing or refused. */
    const juce::Image& cardImage();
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
    /** "Can't read this pack" and the reason, over the picture of a pack whose folder can't be read. */
    void paintReadFailure (juce::Graphics& g, juce::Rectangle<float> square) const;
    void openEditPanel (bool open);

    PresetsUIState& state;
    juce::Image image;
    bool imageTaken = false;
};
} // namespace vamba::gui::presets
