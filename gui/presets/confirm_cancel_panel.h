#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/focus_return.h"
#include "platform/signals.h"

namespace vamba::gui::presets
{
/** A text button of the confirm panel: its name in white, green under the mouse with a small arrow
    at its left that shows only while hovered. */
class ConfirmCancelButton : public juce::Button
{
public:
    explicit ConfirmCancelButton (const juce::String& buttonText);
    ~ConfirmCancelButton() override;

    /** "Icon_Right.svg" of the browser's resource set, recoloured while painted. */
    std::unique_ptr<juce::Drawable> icon;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The browser's one dialog: a veil over the preset list with a dark box holding a title, a second
    line, an optional one-line text field and "cancel" / "confirm". The browser window fills and
    shows it for each request. A title or message too long for its line wraps onto more lines and
    the box grows down to hold them, so a notice is read whole. Return confirms and Escape cancels,
    in the text field as well; the field shows when it holds as many characters as it takes. */
class ConfirmCancelPanel : public juce::Component,
                           private juce::TextEditor::Listener
{
public:
    static constexpr int maxTextLength = 33;
    static constexpr int boxHeight = 200;

    ConfirmCancelPanel();
    ~ConfirmCancelPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The title and the message as painted, in the panel's coordinates: each wrapped whole at word
        breaks (and at its own line breaks), centred line by line; `extraHeight` is what their lines
        beyond the first add to the box. */
    struct WrappedText
    {
        juce::GlyphArrangement title, message;
        int extraHeight = 0;
    };
    WrappedText wrapText() const;
    /** Places the text field, the buttons and the box's bottom under the title and message as they
        wrap now; called whenever they change. */
    void fitToText();
    /** Where the dark box ends, in the panel: `boxHeight` for one-line texts, lower for more. */
    int boxBottom() const noexcept { return boxHeight + extraHeight; }
    bool keyPressed (const juce::KeyPress& key) override;
    /** Closing gives the keyboard focus back to what had it when the panel opened. */
    void setVisible (bool shouldBeVisible) override;

    /** Called once a request shows the panel: focuses the text field with its text selected when it
        is shown, else the panel, so Return and Escape answer the question. */
    void takeFocus();
    /** What the confirm and cancel buttons do, when shown; false when the button is hidden. */
    bool confirm();
    bool cancel();
    /** True while the text field holds `maxTextLength` characters: further typing is refused. */
    bool isTextAtLimit() const;

    ConfirmCancelButton cancelButton { "cancel" };
    ConfirmCancelButton confirmButton { "confirm" };
    juce::TextEditor textField;
    juce::String title;
    juce::String message;
    /** Why the last answer was refused, under the text field; empty for none. */
    juce::String note;
    /** Where the buttons and the text field start, in the panel. */
    int originX = 92;
    /** Runs when cancel is clicked, before the panel hides itself. */
    std::function<void()> onCancel = [] {};
    /** To the browser's pack signal while a request shows the pack choice. */
    rocket::scoped_connection packConnection;

private:
    Focus_Return focusReturn;
    /** The height the wrapped texts added when the children were last placed. */
    int extraHeight = 0;

    void textEditorTextChanged (juce::TextEditor&) override;
    /** Beside the field, so the message line under it stays free. */
    juce::Rectangle<int> limitNoteArea() const;
};
} // namespace vamba::gui::presets
