#pragma once

#include <memory>

#include "app/bordered_constrainer.h"
#include "app/standalone_holder.h"
#include "app/standalone_lnf.h"

namespace vamba
{
/** The standalone application's one window: the processor's editor below a black title bar that
    holds the "Options" button (left) and the close button (right). It owns the standalone holder,
    and with it the processor. Resizing keeps the editor's aspect ratio and size limits for the
    part inside the title bar and frame, and never takes the window past the user area of its screen.
    Message thread. */
class VambaStandaloneFilterWindow : public juce::DocumentWindow,
                                    public juce::Button::Listener
{
public:
    /** Takes ownership of the holder. Fits the window to the display it opens on (fit_to_screen). */
    explicit VambaStandaloneFilterWindow (juce::StandalonePluginHolder* holder);

    /** Stores the window position, detaches the processor from the player, deletes the editor and
        then the holder (which deletes the processor and stores the device setup). */
    ~VambaStandaloneFilterWindow() override;

    /** Sets "windowX" and "windowY" to the window's left and top edges (no settings, nothing). */
    void store_position();

    void resized() override;

    /** Stores the plug-in state under "filterState", then asks the application to quit. */
    void closeButtonPressed() override;

    virtual juce::StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    void buttonClicked (juce::Button*) override;

    static void menuCallback (int result, VambaStandaloneFilterWindow* window);
    void handleMenuResult (int result);

    juce::TextButton& getOptionsButton() noexcept { return optionsButton; }
    juce::AudioProcessorEditor* getEditor() const noexcept;

    class MainContentComponent;

    /** Gives the window the editor's constraints inside the title bar and frame, and the user area
        of the screen as a further limit (BorderedBoundsConstrainer). */
    class DecoratorConstrainer : public BorderedBoundsConstrainer
    {
    public:
        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const override;
        juce::BorderSize<int> getAdditionalBorder() const override;

        MainContentComponent* contentComponent = nullptr;
    };

private:
    /** Sizes and places the window on the display it opens on: the one that holds the stored
        "windowX"/"windowY" (-100 or absent means none), else the primary display. A window larger
        than that display's user area shrinks, keeping the editor's aspect ratio and limits, until
        it fits with its title bar and frames; it then goes to the stored position, pulled in only
        as far as needed to lie wholly on the area, or to the area's centre. At (0, 0) without a
        display. The size a screen forces is not the user's: the editor's stored scale
        ("editor_size") stays the one the user chose, and a start on a screen that holds it opens
        at it again. */
    void fit_to_screen();

    /** Called once the editor has changed size, whatever changed it: its corner, the window's
        frame, a window manager. A window that grew past the user area of its screen (further than
        it lay out of it at `before`, its bounds before the change) shrinks back to the largest size
        that fits there, its top-left edges kept, as the decorator's screen limit says. The editor
        takes that size directly, so its own constrainer cannot round it out again. */
    void keep_on_screen (juce::Rectangle<int> before);

    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    juce::TextButton optionsButton { "Options" };
    DecoratorConstrainer decoratorConstrainer;
    Standalone_LNF lookAndFeel;
    /** Set once fit_to_screen has sized and placed the window: before, the editor's size changes
        are the placement's own. */
    bool placed = false;

    JUCE_DECLARE_NON_COPYABLE (VambaStandaloneFilterWindow)
};

/** Holds the processor's editor and follows its size (an editor transform such as a scale is
    honoured); a resize from the window reaches the editor through the editor's own constrainer.
    Each change of the editor's size is checked against the screen (keep_on_screen). */
class VambaStandaloneFilterWindow::MainContentComponent : public juce::Component,
                                                          public juce::ComponentListener
{
public:
    explicit MainContentComponent (VambaStandaloneFilterWindow& owner);
    ~MainContentComponent() override;

    void resized() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Gives the editor the size that fills this component at that size, bypassing the editor's
        constrainer (the size comes from it already). */
    void resize_editor_to (int width, int height);

private:
    VambaStandaloneFilterWindow& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool preventResizingEditor = false;
    /** The editor's size in this component's coordinates, as this component last followed it. */
    juce::Rectangle<int> shown;
};
} // namespace vamba
