#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba
{
/** The standalone window's look: black title bar without title or icon, a white cross as the only
    title-bar button, and black menus, buttons, lists and dialogs with white text. While it is the
    default look-and-feel, every component without one of its own takes these colours. */
class Standalone_LNF : public juce::LookAndFeel_V4
{
public:
    Standalone_LNF();
    ~Standalone_LNF() override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;

    /** The close button only; other kinds give no button. */
    juce::Button* createDocumentWindowButton (int buttonType) override;

    /** A title-bar button that draws its shape in white, the same in every state. */
    class DocumentWindowButton : public juce::Button
    {
    public:
        DocumentWindowButton (const juce::String& name, juce::Path shape);

        void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    private:
        juce::Path shape;
    };
};
} // namespace vamba
