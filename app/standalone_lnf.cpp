/*
 * Implements the standalone look: the constructor sets the black and white colours once, the title
 * bar paints plain black, and the only title-bar button made is a close button that
 * DocumentWindowButton draws as a cross.
 */
#include "app/standalone_lnf.h"

namespace vamba
{
Standalone_LNF::Standalone_LNF()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::black);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::white.withAlpha (0.25f));
    setColour (juce::TextButton::buttonColourId, juce::Colours::black);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
}

Standalone_LNF::~Standalone_LNF() = default;

void Standalone_LNF::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics& g, int, int, int, int, const juce::Image*, bool)
{
    g.fillAll (juce::Colours::black);
}

juce::Button* Standalone_LNF::createDocumentWindowButton (int buttonType)
{
    // Null for every other type leaves the title bar without those buttons.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    juce::Path cross;
    // Two strokes 0.15 wide across a unit square form the cross; paintButton scales it to fit, so
    // only the proportions matter.
    cross.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.15f);
    cross.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.15f);

    auto* button = new DocumentWindowButton ("close", cross);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return button;
}

Standalone_LNF::DocumentWindowButton::DocumentWindowButton (const juce::String& name, juce::Path buttonShape)
    : juce::Button (name),
      shape (std::move (buttonShape))
{
}

void Standalone_LNF::DocumentWindowButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colours::white);

    // A square as tall as the button, centred across it, with 30 % of the height left free all round.
    const auto height = getHeight();
    const auto inset = 0.3f * (float) height;
    const auto side = juce::jmax (0.0f, (float) height - 2.0f * inset);
    // For a 40 x 24 button the inset is 7.2 and the side 9.6, and the square starts at x = (40 -
    // 24) / 2 + 7.2 = 15.2; the integer division drops half a pixel when the width difference is
    // odd.
    const juce::Rectangle<float> area { (float) ((getWidth() - height) / 2) + inset, inset, side, side };

    g.fillPath (shape, shape.getTransformToScaleToFit (area, true));
}
} // namespace vamba
