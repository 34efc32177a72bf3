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

    // The title and the message lines: their width, fonts, and the middles of a one-line title and
    // message (each centred in its area, (15, 75) and (15, 150) from the top).
    constexpr int textWidth = 626;
    constexpr float titleHeight = 30.0f;
    constexpr float messageHeight = 26.0f;
    constexpr float titleMiddle = 52.5f;
    constexpr float messageMiddle = 90.0f;

    // Where the children stand under one-line texts; further lines move them down.
    constexpr int textFieldTop = 80;
    constexpr int buttonsTop = 118;
    constexpr int noteTop = 156;

    /** The text wrapped at word breaks (a word wider than the line at its last character that
        fits), each line centred in the width, the first line's middle at `firstMiddle`. */
    juce::GlyphArrangement wrapped (const juce::String& text, const juce::Font& font, float x, float firstMiddle)
    {
        juce::GlyphArrangement lines;
        lines.addJustifiedText (font, text, x, firstMiddle - font.getHeight() * 0.5f + font.getAscent(), (float) textWidth,
                                juce::Justification::horizontallyCentred);
        return lines;
    }

    /** How many lines the wrapped text takes; none for an empty one. Lines lie one font height apart. */
    int lineCount (juce::GlyphArrangement& lines, float lineHeight)
    {
        if (lines.getNumGlyphs() == 0)
            return 0;
        const auto first = lines.getGlyph (0).getBaselineY();
        const auto last = lines.getGlyph (lines.getNumGlyphs() - 1).getBaselineY();
        return juce::roundToInt ((last - first) / lineHeight) + 1;
    }

    /** Drops the lines after the first `keep`: only for a text taller than the whole panel. */
    void keepLines (juce::GlyphArrangement& lines, int keep, float lineHeight)
    {
        if (lines.getNumGlyphs() == 0)
            return;
        const auto lastKept = lines.getGlyph (0).getBaselineY() + (float) (keep - 1) * lineHeight + lineHeight * 0.5f;
        for (int i = lines.getNumGlyphs(); --i >= 0;)
            if (lines.getGlyph (i).getBaselineY() > lastKept)
                lines.removeRangeOfGlyphs (i, 1);
    }
} // namespace

ConfirmCancelButton::ConfirmCancelButton (const juce::String& buttonText)
    : juce::Button (buttonText),
      icon (parse_svg (presets_gui_resources.open ("Icon_Right.svg")))
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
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
    cancelButton.onClick = [this] {
        onCancel();
        setVisible (false);
    };

    addAndMakeVisible (confirmButton);

    styleBrowserTextField (textField);
    textField.setTextToShowWhenEmpty ("Type here", juce::Colours::grey);
    textField.setInputRestrictions (maxTextLength);
    textField.setFont (regularFont (24.0f));
    addChildComponent (textField);
    textField.onReturnKey = [this] { confirm(); };
    textField.onEscapeKey = [this] { cancel(); };
    textField.addListener (this);

    // Return and Escape of a question without a text field.
    setWantsKeyboardFocus (true);
    fitToText();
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

void ConfirmCancelPanel::setVisible (bool shouldBeVisible)
{
    focusReturn.visibility_changing (*this, shouldBeVisible);
    juce::Component::setVisible (shouldBeVisible);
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

ConfirmCancelPanel::WrappedText ConfirmCancelPanel::wrapText() const
{
    const auto x0 = (float) ((getWidth() - textWidth) / 2 + 12);
    // The box grows at most to the panel's bottom.
    const auto roomBelow = juce::jmax (getHeight() - boxHeight, 0);

    WrappedText text;
    const auto titleFont = regularFont (titleHeight);
    text.title = wrapped (title, titleFont, x0, titleMiddle);
    const auto titleLines = juce::jmin (lineCount (text.title, titleHeight), 1 + (int) ((float) roomBelow / titleHeight));
    keepLines (text.title, titleLines, titleHeight);
    const auto titleExtra = (int) ((float) juce::jmax (titleLines - 1, 0) * titleHeight);

    const auto messageFont = regularFont (messageHeight);
    const auto messageTop = messageMiddle + (float) titleExtra;
    const auto maxMessageLines = 1 + (int) ((float) (roomBelow - titleExtra) / messageHeight);
    text.message = wrapped (message, messageFont, x0, messageTop);
    // Too long even for the whole panel: a path in it (a notice's folder) first loses whole
    // leading folders, and only then are the last lines left out.
    if (lineCount (text.message, messageHeight) > maxMessageLines)
        text.message = wrapped (shortenPathToFit (message, messageFont, (float) textWidth), messageFont, x0, messageTop);
    const auto messageLines = juce::jmin (lineCount (text.message, messageHeight), maxMessageLines);
    keepLines (text.message, messageLines, messageHeight);

    text.extraHeight = titleExtra + (int) ((float) juce::jmax (messageLines - 1, 0) * messageHeight);
    return text;
}

void ConfirmCancelPanel::fitToText()
{
    extraHeight = wrapText().extraHeight;
    cancelButton.setBounds (originX + 220, buttonsTop + extraHeight, 80, 36);
    confirmButton.setBounds (originX + 320, buttonsTop + extraHeight, 88, 36);
    textField.setBounds (originX + 210, textFieldTop + extraHeight, 200, 36);
    repaint();
}

void ConfirmCancelPanel::resized()
{
    fitToText();
}

void ConfirmCancelPanel::paint (juce::Graphics& g)
{
    g.fillAll (confirmPanelVeilColour);

    g.setColour (boxColour);
    g.fillRect (4, 4, juce::jmax (getWidth() - 32, 0), juce::jmax (juce::jmin (getHeight(), boxBottom()) - 4, 0));

    const auto text = wrapText();
    g.setColour (juce::Colours::white);
    text.title.draw (g);
    text.message.draw (g);

    if (note.isNotEmpty())
    {
        g.setColour (noteColour);
        g.setFont (regularFont (20.0f));
        g.drawText (note, (getWidth() - textWidth) / 2 + 12, noteTop + extraHeight, textWidth, 36, juce::Justification::centred, true);
    }

    if (isTextAtLimit())
    {
        g.setColour (limitNoteColour);
        g.setFont (regularFont (18.0f));
        g.drawText (juce::String (maxTextLength) + " characters at most", limitNoteArea(), juce::Justification::centredLeft, true);
    }
}
} // namespace vamba::gui::presets
