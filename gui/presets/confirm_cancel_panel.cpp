#include "gui/presets/confirm_cancel_panel.h"

#include "gui/look/gui_resources.h"
#include "gui/look/palette.h"
#include "gui/look/svg_drawable.h"
#include "gui/presets/path_shortening.h"
#include "gui/presets/shared_font_cache.h"
#include "gui/presets/text_field_style.h"

namespace vamba::gui::presets
{
namespace
{
    const juce::Colour confirmPanelVeilColour { 0xA6000000u };
    const juce::Colour boxColour { 0xFF242424u };
    // The grey the arrow icon is drawn in; swapped for the text colour while painted.
    const juce::Colour iconGrey { 0xFF808080u };
    // A refusal's reason under the text field: a warm red that reads on the dark box.
    const juce::Colour noteColour { 0xFFFF6B5Bu };
    // The note beside a full text field, as quiet as the field's placeholder.
    const juce::Colour limitNoteColour { 0xFF808080u };

    juce::Font regularFont (float height)
    {
        return juce::Font (SharedFontCache::getInstance().regular).withHeight (height);
    }
} // namespace

ConfirmCancelButton::ConfirmCancelButton (const juce::String& buttonText)
    : juce::Button (buttonText),
      icon (parse_svg (presets_gui_resources.open ("Icon_Right.svg")))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ConfirmCancelButton::~ConfirmCancelButton() = default;

void ConfirmCancelButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto colour = shouldDrawButtonAsHighlighted ? colours::presetsConfirmCancelGreen : juce::Colours::white;

    g.setColour (colour);
    g.setFont (regularFont (22.0f));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred, true);

    if (icon == nullptr)
        return;
    icon->replaceColour (iconGrey, colour);
    icon->drawWithin (g, juce::Rectangle<int> (0, getHeight() / 2 - 3, 8, 8).toFloat(), juce::RectanglePlacement::centred,
                      shouldDrawButtonAsHighlighted ? 1.0f : 0.0f);
    icon->replaceColour (colour, iconGrey);
}

ConfirmCancelPanel::ConfirmCancelPanel()
{
    cancelButton.setVisible (true);
    addAndMakeVisible (cancelButton);
    cancelButton.setBounds (originX + 220, 118, 80, 36);
    cancelButton.onClick = [this] {
        onCancel();
        setVisible (false);
    };

    addAndMakeVisible (confirmButton);
    confirmButton.setBounds (originX + 320, 118, 88, 36);

    styleBrowserTextField (textField);
    textField.setTextToShowWhenEmpty ("Type here", juce::Colours::grey);
    textField.setInputRestrictions (maxTextLength);
    textField.setFont (regularFont (24.0f));
    addChildComponent (textField);
    textField.setBounds (originX + 210, 80, 200, 36);
    textField.onReturnKey = [this] { confirm(); };
    textField.onEscapeKey = [this] { cancel(); };
    textField.addListener (this);

    // Return and Escape of a question without a text field.
    setWantsKeyboardFocus (true);
}

ConfirmCancelPanel::~ConfirmCancelPanel()
{
    textField.removeListener (this);
}

void ConfirmCancelPanel::takeFocus()
{
    if (! isShowing())
        return;
    if (textField.isVisible())
    {
        textField.grabKeyboardFocus();
        textField.selectAll();
    }
    else
    {
        grabKeyboardFocus();
    }
}

bool ConfirmCancelPanel::confirm()
{
    if (! confirmButton.isVisible() || confirmButton.onClick == nullptr)
        return false;
    // The action may put up the next request, which replaces it: it runs from a copy.
    auto action = confirmButton.onClick;
    action();
    return true;
}

bool ConfirmCancelPanel::cancel()
{
    if (! cancelButton.isVisible() || cancelButton.onClick == nullptr)
        return false;
    auto action = cancelButton.onClick;
    action();
    return true;
}

bool ConfirmCancelPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
        return confirm();
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        return cancel();
    return false;
}

bool ConfirmCancelPanel::isTextAtLimit() const
{
    return textField.isVisible() && textField.getTotalNumChars() >= maxTextLength;
}

void ConfirmCancelPanel::textEditorTextChanged (juce::TextEditor&)
{
    repaint (limitNoteArea());
}

juce::Rectangle<int> ConfirmCancelPanel::limitNoteArea() const
{
    const auto field = textField.getBounds();
    return { field.getRight() + 8, field.getY(), 180, field.getHeight() };
}

void ConfirmCancelPanel::paint (juce::Graphics& g)
{
    g.fillAll (confirmPanelVeilColour);

    g.setColour (boxColour);
    g.fillRect (4, 4, juce::jmax (getWidth() - 32, 0), juce::jmax (juce::jmin (getHeight(), boxHeight) - 4, 0));

    const auto x0 = (getWidth() - 626) / 2 + 12;
    g.setColour (juce::Colours::white);
    g.setFont (regularFont (30.0f));
    g.drawText (title, x0, 15, 626, 75, juce::Justification::centred, true);
    const auto messageFont = regularFont (26.0f);
    g.setFont (messageFont);
    // A path in the line (a notice's folder) loses whole leading folders rather than being cut.
    g.drawText (shortenPathToFit (message, messageFont, 626.0f), x0, 15, 626, 150, juce::Justification::centred, true);

    if (note.isNotEmpty())
    {
        g.setColour (noteColour);
        g.setFont (regularFont (20.0f));
        g.drawText (note, x0, 156, 626, 36, juce::Justification::centred, true);
    }

    if (isTextAtLimit())
    {
        g.setColour (limitNoteColour);
        g.setFont (regularFont (18.0f));
        g.drawText (juce::String (maxTextLength) + " characters at most", limitNoteArea(), juce::Justification::centredLeft, true);
    }
}
} // namespace vamba::gui::presets
