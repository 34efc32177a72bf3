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
    shows it for each request. Return confirms and Escape cancels, in the text field as well; the
    field shows when it holds as many characters as it takes. */
class ConfirmCancelPanel : public juce::Component,
                           private juce::TextEditor::Listener
{
public:
    static constexpr int maxTextLength = 33;
    static constexpr int boxHeight = 200;

    ConfirmCancelPanel();
    ~ConfirmCancelPanel() override;

    void paint (juce::Graphics& g) override;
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

    void textEditorTextChanged (juce::TextEditor&) override;
    /** Beside the field, so the message line under it stays free. */
    juce::Rectangle<int> limitNoteArea() const;
};
} // namespace vamba::gui::presets
