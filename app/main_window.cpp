#include "app/main_window.h"

namespace vamba
{
namespace
{
    constexpr int noStoredPosition = -100;
    constexpr int audioSettingsItem = 1;

    bool has_display()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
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

    const auto position = placement (pluginHolder->settings.get(), getWidth(), getHeight());
    setBoundsConstrained ({ position.x, position.y, getWidth(), getHeight() });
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

juce::Point<int> VambaStandaloneFilterWindow::placement (juce::PropertySet* settings, int w, int h)
{
    if (! has_display())
        return {};

    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (settings != nullptr)
    {
        const auto x = settings->getIntValue ("windowX", noStoredPosition);
        const auto y = settings->getIntValue ("windowY", noStoredPosition);

        if (x != noStoredPosition && y != noStoredPosition)
        {
            if (const auto* display = displays.getDisplayForRect ({ x, y, w, h }))
            {
                const auto area = display->userArea;
                return { x < area.getX() ? area.getX() : juce::jmin (x, juce::jmax (area.getX(), area.getRight() - w)),
                         y < area.getY() ? area.getY() : juce::jmin (y, juce::jmax (area.getY(), area.getBottom() - h)) };
            }
        }
    }

    const auto area = displays.getPrimaryDisplay()->userArea;
    return { area.getX() + area.getWidth() / 2 - w / 2, area.getY() + area.getHeight() / 2 - h / 2 };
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

    juce::BorderSize<int> nativeFrame;
    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            nativeFrame = *frame;

    return nativeFrame.addedTo (window->getContentComponentBorder());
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

void VambaStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    const juce::ScopedValueSetter<bool> scope { preventResizingEditor, true };

    if (editor != nullptr)
        setSize (getLocalArea (editor.get(), editor->getLocalBounds()).getWidth(),
                 getLocalArea (editor.get(), editor->getLocalBounds()).getHeight());
}
} // namespace vamba
