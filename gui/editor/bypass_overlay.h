#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace chowdsp
{
class BoolParameter;
}

namespace vamba::gui
{
class Context;

/** Bypass is on while the parameter "bypass" reads at least 0.5. */
bool is_bypassed (const chowdsp::BoolParameter& bypass) noexcept;

/** Sets "bypass" as a host would see a click: the value, then its listeners (the host among them),
    without a gesture or an undo step. */
void set_bypass (chowdsp::BoolParameter& bypass, bool on);

/** The dark layer over the whole canvas that shows while the instrument is bypassed: it names the
    state, and a press anywhere on it switches bypass off. Its visibility follows "bypass" whatever
    changes it (the bypass button, the host, a preset or state load). */
class Bypass_Overlay : public juce::Component
{
public:
    explicit Bypass_Overlay (Context& context);
    ~Bypass_Overlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    Context& context;
    chowdsp::BoolParameter& bypass;
    std::unique_ptr<juce::Drawable> logo;
    std::unique_ptr<juce::Drawable> pointer_icon;
};
} // namespace vamba::gui
