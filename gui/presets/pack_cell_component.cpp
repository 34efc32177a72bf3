/*
 * Draws and drives one pack card: a button whose hit area is only the card rectangle inside its
 * bounds, with the eye, the edit and close buttons and the edit panel as children. A click on the
 * card runs onClick, which may first show a hidden pack and then tells the browser state the pack
 * was selected. Each edit panel button closes the panel, then runs one pack operation with
 * services built from the same state. Painting draws the black card and the lazily fetched image,
 * then veils for a hidden pack, an unreadable folder and an open panel, then the name, and draws
 * the frame over the children. Code here only reads active; the card's owner sets it.
 */
#include "gui/presets/pack_cell_component.h"

#include <algorithm>
#include <string>

#include "core/state.h"
#include "gui/look/palette.h"
#include "gui/presets/pack_services.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/shared_font_cache.h"
#include "presets/pack_archive.h"
#include "presets/pack_operations.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr float cardCorner = 8.0f;
    constexpr float nameHeight = 22.0f;
    constexpr juce::uint32 hiddenVeil = 0xA6000000u;
    constexpr juce::uint32 editVeil = 0xD9000000u;
    constexpr juce::uint32 hiddenOutline = 0x80808080u;
    constexpr juce::uint32 failureVeil = 0xD9000000u;
    constexpr float failureTitleHeight = 22.0f;
    constexpr float failureReasonHeight = 19.0f;

    // Fixed positions in the cell's own units; the panel sits over the card's picture square.
    const juce::Rectangle<int> editPanelBounds { 20, 36, 148, 112 };
    // The close button takes the same bounds, so openEditPanel swaps the two in place.
    const juce::Rectangle<int> editButtonBounds { 142, 166, 16, 16 };
    // The eye starts hidden and mouseEnter shows it; these bounds put it in the card's top-left
    // corner.
    const juce::Rectangle<int> eyeBounds { 22, 12, 27, 20 };

    // Passes the length explicitly, so the view need not end in a null character.
    juce::String textOf (std::string_view text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }
} // namespace

PackCellComponent::PackCellComponent (PresetsUIState& browserState, const PackInfo* record)
    : juce::Button ({}), pack (record), state (browserState)
{
    // Mouse only: a button holding the keyboard focus would be pressed by a later Return. A click
    // passes the focus to the list around it, which steps through its rows with the arrow keys.
    setWantsKeyboardFocus (false);
    // Added hidden; only openEditPanel (true) shows it.
    addChildComponent (editPanel);
    editPanel.setBounds (editPanelBounds);

    editButton.useGreyColours();
    editButton.setComponentID ("presetEditPack");
    editButton.setBounds (editButtonBounds);
    editButton.onClick = [this] { openEditPanel (true); };
    addAndMakeVisible (editButton);

    closeButton.useGreyColours();
    closeButton.setBounds (editButtonBounds);
    closeButton.onClick = [this] { openEditPanel (false); };
    addChildComponent (closeButton);

    eye.setComponentID ("eye");
    eye.setBounds (eyeBounds);
    eye.onClick = [this] { toggleVisibility(); };
    addChildComponent (eye);

    using Operation = void (*) (const PackInfo&, const vamba::presets::PackServices&);
    // Each panel button is paired with a library function of one shared signature, so the four
    // handlers below differ only in the function they call.
    const std::pair<EditPackPanel::EditPackButton*, Operation> operations[] = {
        { &editPanel.renameButton, vamba::presets::rename_pack },
        { &editPanel.imageButton, vamba::presets::choose_pack_image },
        { &editPanel.exportButton, vamba::presets::export_pack },
        { &editPanel.deleteButton, vamba::presets::delete_pack },
    };
    // The function pointer is captured by copy, so each handler keeps its own operation after the
    // table goes out of scope.
    for (auto [entry, operation] : operations)
    {
        // The panel closes before the operation asks its first question.
        entry->onClick = [this, operation = operation]
        {
            openEditPanel (false);
            // Services are built anew at each click from the state; the record behind pack must
            // still exist at this point.
            operation (*pack, packServicesFor (state));
        };
    }

    // The eye's mouse events reach this cell as well; mouseUp drops its releases so they never
    // count as a click on the card.
    eye.addMouseListener (this, false);
    setComponentID ("goto");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    onClick = [this]
    {
        // A click on a hidden pack's card, with its eye showing, shows the pack before going there.
        if (eye.isVisible() && ! active)
            toggleVisibility();
        state.packSelected (*pack);
    };
}

PackCellComponent::~PackCellComponent()
{
    // Undoes the listener added in the constructor, before the eye member is destroyed.
    eye.removeMouseListener (this);
}

const juce::Image& PackCellComponent::cardImage()
{
    // Taken when first drawn: a browser of many packs decodes only the cards that come into view.
    if (! imageTaken)
    {
        // A failed fetch gives an invalid image, which is kept too: imageTaken stops this cell
        // from asking the cache again.
        image = state.packImages->get (pack->image_path);
        imageTaken = true;
    }
    return image;
}

void PackCellComponent::toggleVisibility()
{
    // The current visibility comes from the state, not from the active field, so a flag that has
    // not caught up yet cannot send the wrong value.
    const auto shown = state.isPackActive (*pack);
    auto& value = state.state.nonParams.preset_packs_state;

    // Only an object can take the pack's entry; anything else is a damaged state and starts afresh.
    auto document = value.get();
    if (! document.is_object())
        document = nlohmann::json::object();
    // The pack's entry is replaced with just its flag, and any other keys in it are dropped; other
    // packs' entries stay. For example {"A":{"is_active":true}} becomes {"A":{"is_active":false}}.
    document[std::string (pack->name)] = { { "is_active", ! shown } };
    // get() returned a copy (auto drops the reference), so the edited document must be assigned
    // back whole.
    value = std::move (document);
}

void PackCellComponent::openEditPanel (bool open)
{
    editPanel.setVisible (open);
    editButton.setVisible (! open);
    closeButton.setVisible (open);
    // The edit veil is drawn in paintButton, so the card has to repaint as well as the children.
    repaint();
}

juce::Rectangle<float> PackCellComponent::card() const noexcept
{
    // The card is inset 20 units left and right and 10 top and bottom, and clamped at zero. A 188
    // × 200 cell of the pack chooser gives the card 20, 10, 148 × 180.
    return { 20.0f, 10.0f, (float) std::max (getWidth() - 40, 0), (float) std::max (getHeight() - 20, 0) };
}

void PackCellComponent::mouseEnter (const juce::MouseEvent&)
{
    // A disabled eye (as in the pack chooser) stays hidden, and the eye does not appear over an
    // open panel.
    if (! editPanel.isVisible() && eye.isEnabled())
        eye.setVisible (true);
}

void PackCellComponent::mouseExit (const juce::MouseEvent&)
{
    if (! editPanel.isVisible() && eye.isEnabled())
        eye.setVisible (false);
}

void PackCellComponent::mouseUp (const juce::MouseEvent& e)
{
    // The cell hears the eye's releases as its listener; they never count as a click on the card.
    if (e.eventComponent == &eye)
        return;
    juce::Button::mouseUp (e);
}

bool PackCellComponent::hitTest (int x, int y)
{
    // Clicks in the margins fall through to what lies below, such as an overlapping neighbour in
    // the pack chooser.
    return card().contains ((float) x, (float) y);
}

void PackCellComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = card();
    // The picture area is a square as wide as the card at its top; the name goes in what remains
    // below it.
    const auto side = area.getWidth();

    juce::Path outline;
    outline.addRoundedRectangle (area, cardCorner);
    // Every fill after this one, veils included, stays inside the rounded corners.
    g.reduceClipRegion (outline);
    g.fillAll (juce::Colours::black);

    const auto& picture = cardImage();
    if (picture.getWidth() >= 1 && picture.getHeight() >= 1)
    {
        const auto iw = (float) picture.getWidth();
        const auto ih = (float) picture.getHeight();
        // The whole image fits the square, centred. A 296 × 148 image in a 148 square gets scale
        // min(0.5, 1) = 0.5, is drawn 148 × 74, and is moved down (148 − 74) / 2 = 37.
        const auto scale = std::min (side / iw, side / ih);
        g.drawImageTransformed (picture,
                                juce::AffineTransform::scale (scale).translated (area.getX() + (side - iw * scale) / 2.0f,
                                                                                 area.getY() + (side - ih * scale) / 2.0f));
    }

    // fillAll covers the clipped card, name strip included, while the failure veil covers only the
    // square.
    if (! active)
        g.fillAll (juce::Colour (hiddenVeil));
    if (! pack->read_failure.empty())
        paintReadFailure (g, area.withHeight (side));
    if (editPanel.isVisible())
        g.fillAll (juce::Colour (editVeil));

    // The name strip lies under the square and ends 5 units past the edit button's left edge, then
    // is inset 10 by 6. For the 148 × 180 card the strip is x 20–147, y 158–190, and the text box
    // is x 30–137, y 164–184.
    auto name = juce::Rectangle<float> (area.getX(), area.getY() + side, side, std::max (area.getHeight() - side, 0.0f))
                    .withRight ((float) editButton.getX() + 5.0f)
                    .reduced (10.0f, 6.0f);
    g.setColour (juce::Colours::white);
    g.setFont (SharedFontCache::getInstance().medium.withHeight (nameHeight));
    // With the last argument set to true, a name too long for the strip ends in an ellipsis.
    g.drawText (textOf (pack->name), name, juce::Justification::topLeft, true);
}

void PackCellComponent::paintReadFailure (juce::Graphics& g, juce::Rectangle<float> square) const
{
    // Over the pack's picture: its presets are not gone, only out of reach until the folder can be read.
    g.setColour (juce::Colour (failureVeil));
    g.fillRect (square);

    // Room for a two-line title, a 6-unit gap and three reason lines: 2 × 22 + 6 + 3 × 19 = 107
    // units tall, 20 narrower than the square, centred in it.
    auto text = square.withSizeKeepingCentre (square.getWidth() - 20.0f, 2.0f * failureTitleHeight + 6.0f + 3.0f * failureReasonHeight);
    g.setColour (juce::Colours::white);
    g.setFont (SharedFontCache::getInstance().medium.withHeight (failureTitleHeight));
    // The title fills its 44-unit band from the bottom, so it stays right above the reason.
    g.drawFittedText ("Can't read this pack", text.removeFromTop (2.0f * failureTitleHeight).toNearestInt(), juce::Justification::centredBottom, 2, 1.0f);
    text.removeFromTop (6.0f);
    g.setColour (colours::presetsPacksTextColour);
    g.setFont (SharedFontCache::getInstance().regular.withHeight (failureReasonHeight));
    // The reason starts at the top of what is left and wraps to at most three lines.
    g.drawFittedText (textOf (pack->read_failure), text.toNearestInt(), juce::Justification::centredTop, 3, 1.0f);
}

void PackCellComponent::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children so the eye and the panel never cover the frame; its colour follows
    // active.
    g.setColour (active ? juce::Colours::white : juce::Colour (hiddenOutline));
    g.drawRoundedRectangle (card(), cardCorner, 8.0f / 3.0f);
}
} // namespace vamba::gui::presets
