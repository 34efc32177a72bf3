#include "app/main_window.h"

#include "app/window_fit.h"
#include "core/plugin_base.h"
#include "core/state.h"

namespace vamba
{
namespace
{
    constexpr int noStoredPosition = -100;
    constexpr int audioSettingsItem = 1;

    std::optional<juce::Point<int>> stored_position (juce::PropertySet* settings)
    {
        if (settings == nullptr)
            return {};
        const auto x = settings->getIntValue ("windowX", noStoredPosition);
        const auto y = settings->getIntValue ("windowY", noStoredPosition);
        if (x == noStoredPosition || y == noStoredPosition)
            return {};
        return juce::Point<int> { x, y };
    }

    /** The user area of the display a window of these bounds opens on: the one that holds it at
        its stored position, else the primary one; empty without a display. */
    juce::Rectangle<int> opening_area (std::optional<juce::Point<int>> stored, juce::Rectangle<int> bounds)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        if (stored.has_value())
            if (const auto* display = displays.getDisplayForRect (bounds.withPosition (*stored)))
                return display->userArea;
        if (const auto* primary = displays.getPrimaryDisplay())
            return primary->userArea;
        return {};
    }

    /** The editor's stored scale, which the editor sets to every scale it is shown at; none for a
        processor of another kind. */
    state::EditorSizeValue* stored_editor_size (juce::StandalonePluginHolder& holder)
    {
        auto* plugin = dynamic_cast<chowdsp::PluginBase<state::State>*> (holder.processor.get());
        return plugin != nullptr ? &plugin->getState().nonParams.editor_size : nullptr;
    }

    /** The frame a window manager draws around the window, when the platform reports one. */
    juce::BorderSize<int> native_frame (const juce::Component& window)
    {
        if (auto* peer = window.getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                return *frame;
        return {};
    }
} // namespace

VambaStandaloneFilterWindow::VambaStandaloneFilterWindow (juce::StandalonePluginHolder* holder)
    : juce::DocumentWindow ({}, juce::Colours::black, juce::DocumentWindow::closeButton, true),
      pluginHolder (holder)
{
    // The look is the default before the editor exists, so every editor component without a look
    // of its own takes its colours.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    setConstrainer (&decoratorConstrainer);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);

    juce::Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    auto* content = new MainContentComponent (*this);
    decoratorConstrainer.contentComponent = content;
    setContentOwned (content, true); // the window takes the editor's size plus title bar and frame

    // Resizable first: the resizable frame adds to the window's size, which the placement must know.
    if (auto* editor = getEditor())
        setResizable (editor->isResizable(), false); // no corner resizer of the window's own

    fit_to_screen();
}

VambaStandaloneFilterWindow::~VambaStandaloneFilterWindow()
{
    store_position();

    pluginHolder->stopPlaying();
    clearContentComponent();
    decoratorConstrainer.contentComponent = nullptr;
    pluginHolder = nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void VambaStandaloneFilterWindow::store_position()
{
    if (auto* settings = pluginHolder->settings.get())
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
    }
}

void VambaStandaloneFilterWindow::fit_to_screen()
{
    const auto stored = stored_position (pluginHolder->settings.get());
    const auto area = opening_area (stored, getBounds());
    if (area.isEmpty())
    {
        setBoundsConstrained (getBounds().withZeroOrigin());
        return;
    }

    // The content shrinks and the window follows it (it fits its content), before it is placed.
    auto* content = getContentComponent();
    auto* editor = getEditor();
    if (content != nullptr && editor != nullptr && editor->getConstrainer() != nullptr)
    {
        const auto size = content_size_to_fit (content->getLocalBounds(), decoratorConstrainer.getAdditionalBorder(), *editor->getConstrainer(), area);
        if (size != content->getLocalBounds())
        {
            // The editor stores the scale it is shown at; the one this screen forces is not the
            // user's, which stays stored for the next start on a screen that holds it.
            auto* stored = stored_editor_size (*pluginHolder);
            const auto chosen = stored != nullptr ? stored->get() : 0.0;
            content->setSize (size.getWidth(), size.getHeight());
            if (stored != nullptr && stored->get() != chosen)
                *stored = chosen;
        }
    }

    // The window's own bounds leave out a window manager's frame, which must lie on the screen too.
    const auto frame = native_frame (*this);
    const auto wanted = stored.has_value() ? std::optional<juce::Point<int>> (*stored - juce::Point<int> { frame.getLeft(), frame.getTop() }) : std::nullopt;
    const auto outer = position_in (area, wanted, frame.addedTo (getBounds()));
    setBoundsConstrained ({ outer.x + frame.getLeft(), outer.y + frame.getTop(), getWidth(), getHeight() });
    placed = true;
}

void VambaStandaloneFilterWindow::keep_on_screen (juce::Rectangle<int> before)
{
    auto* content = decoratorConstrainer.contentComponent;
    if (! placed || content == nullptr)
        return;

    // The screen's user area and the constrainer's bounds hold the window manager's frame.
    const auto frame = native_frame (*this);
    const auto now = frame.addedTo (getBounds());
    const auto previous = frame.addedTo (before);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (now);
    if (display == nullptr || display->userArea.getUnion (previous).contains (now))
        return;

    auto bounds = now;
    decoratorConstrainer.checkBounds (bounds, previous, display->userArea, false, false, true, true);
    const auto inner = decoratorConstrainer.getAdditionalBorder().subtractedFrom (bounds);
    setTopLeftPosition (bounds.getX() + frame.getLeft(), bounds.getY() + frame.getTop());
    content->resize_editor_to (inner.getWidth(), inner.getHeight());
}

juce::AudioProcessorEditor* VambaStandaloneFilterWindow::getEditor() const noexcept
{
    return decoratorConstrainer.contentComponent != nullptr ? decoratorConstrainer.contentComponent->getEditor() : nullptr;
}

void VambaStandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void VambaStandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

void VambaStandaloneFilterWindow::buttonClicked (juce::Button*)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();

    menu.showMenuAsync (juce::PopupMenu::Options(), juce::ModalCallbackFunction::forComponent (menuCallback, this));
}

void VambaStandaloneFilterWindow::menuCallback (int result, VambaStandaloneFilterWindow* window)
{
    if (window != nullptr && result != 0)
        window->handleMenuResult (result);
}

void VambaStandaloneFilterWindow::handleMenuResult (int result)
{
    if (result == audioSettingsItem)
        pluginHolder->showAudioSettingsDialog();
}

//==============================================================================
juce::ComponentBoundsConstrainer* VambaStandaloneFilterWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    if (contentComponent != nullptr)
        if (auto* editor = contentComponent->getEditor())
            return editor->getConstrainer();
    return nullptr;
}

juce::BorderSize<int> VambaStandaloneFilterWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    if (contentComponent == nullptr)
        return {};

    auto* window = contentComponent->findParentComponentOfClass<VambaStandaloneFilterWindow>();
    if (window == nullptr)
        return {};

    return native_frame (*window).addedTo (window->getContentComponentBorder());
}

//==============================================================================
VambaStandaloneFilterWindow::MainContentComponent::MainContentComponent (VambaStandaloneFilterWindow& w)
    : owner (w)
{
    auto& processor = *owner.pluginHolder->processor;

    if (processor.hasEditor())
        editor.reset (processor.createEditorIfNeeded());
    else
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);

    editor->addComponentListener (this);
    componentMovedOrResized (*editor, false, true);
    addAndMakeVisible (editor.get());
}

VambaStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        owner.pluginHolder->processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

void VambaStandaloneFilterWindow::MainContentComponent::resized()
{
    if (editor == nullptr)
        return;

    const auto area = getLocalBounds();
    const auto topLeft = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

    if (preventResizingEditor)
        editor->setTopLeftPosition (topLeft.roundToInt());
    else
        editor->setBoundsConstrained (editor->getLocalArea (this, area.toFloat()).withPosition (topLeft).toNearestInt());
}

void VambaStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (editor == nullptr)
        return;

    const auto border = owner.getContentComponentBorder();
    const juce::Rectangle<int> before { owner.getX(), owner.getY(), shown.getWidth() + border.getLeftAndRight(), shown.getHeight() + border.getTopAndBottom() };
    {
        const juce::ScopedValueSetter<bool> scope { preventResizingEditor, true };
        shown = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (shown.getWidth(), shown.getHeight()); // the window follows
    }

    if (wasResized)
        owner.keep_on_screen (before);
}

void VambaStandaloneFilterWindow::MainContentComponent::resize_editor_to (int width, int height)
{
    if (editor == nullptr)
        return;

    const auto size = editor->getLocalArea (this, juce::Rectangle<int> (width, height).toFloat());
    editor->setSize (juce::roundToInt (size.getWidth()), juce::roundToInt (size.getHeight()));
}
} // namespace vamba
