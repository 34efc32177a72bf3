/*
 * Implements the read and write helpers for the bypass parameter, and the full-canvas overlay that
 * follows that parameter. The overlay listens to "bypass" through the state's parameter listeners
 * on the message thread. It sets its visibility from `is_bypassed` once when built and again on
 * each change the listener reports. A press switches bypass off through `set_bypass`. `paint`
 * draws its title, hint, logo and version at fixed canvas coordinates over a nearly opaque black
 * layer.
 */
#include "gui/editor/bypass_overlay.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/svg_drawable.h"
#include "gui/look/palette.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& text_light = colours::panelTextColour;
    constexpr juce::uint32 text_grey = 0xFF909399;
    // Black with an alpha byte of 0xE6, so the editor stays faintly visible beneath.
    constexpr juce::uint32 dim_layer = 0xE6000000;

    chowdsp::BoolParameter& bypass_parameter (Context& context)
    {
        // Dereferenced with no check, so the mixer's bypass parameter must exist before an overlay
        // is built.
        return *context.state.params.mixer.bypass;
    }

    void draw_centred (juce::Graphics& g, const juce::Font& font, float height, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setFont (font.withHeight (height));
        g.drawText (text, area, juce::Justification::centred, false);
    }
} // namespace

bool is_bypassed (const chowdsp::BoolParameter& bypass) noexcept
{
    // Reads the normalised value through the base class; 0.5 and above counts as on.
    return static_cast<const juce::AudioProcessorParameter&> (bypass).getValue() >= 0.5f;
}

void set_bypass (chowdsp::BoolParameter& bypass, bool on)
{
    const auto value = on ? 1.0f : 0.0f;
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (bypass);
    // The value is set first and the listeners are told second, so any listener that reads the
    // parameter sees the new value.
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

Bypass_Overlay::Bypass_Overlay (Context& c)
    : juce::Component ("Bypass_Overlay"),
      context (c),
      bypass (bypass_parameter (c)),
      logo (load_svg ("Vamba_OA_Logo.svg")),
      pointer_icon (load_svg ("Vamba_Bypass_Pointer.svg"))
{
    // The connection is kept in the context's list. The Message broadcast runs `setVisible` on the
    // message thread.
    context.connections.append (context.state.getParameterListeners().connectParameterListener (
        bypass, chowdsp::BroadcastThread::Message, [this] { setVisible (is_bypassed (bypass)); }));
    // Matches the state at creation, since the listener reacts only to later changes.
    setVisible (is_bypassed (bypass));
}

Bypass_Overlay::~Bypass_Overlay()
{
    pointer_icon.reset();
    logo.reset();
}

void Bypass_Overlay::mouseDown (const juce::MouseEvent&)
{
    // A press while bypass is off changes nothing.
    if (is_bypassed (bypass))
        set_bypass (bypass, false);
}

void Bypass_Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dim_layer));

    if (logo != nullptr)
        logo->drawWithin (g, { 606.0f, 480.0f, 220.0f, 24.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (juce::Colour (text_grey));
    // Two rules at the title's height, one on each side of it.
    g.drawLine (293.0f, 549.0f, 498.0f, 549.0f, 3.0f);
    g.drawLine (1318.0f, 549.0f, 1523.0f, 549.0f, 3.0f);

    g.setColour (juce::Colour (text_light));
    draw_centred (g, context.font, 78.0f, "PLUGIN BYPASSED", { 588, 515, 630, 78 });

    g.setColour (juce::Colour (text_grey));
    draw_centred (g, context.font, 45.0f, "Click anywhere to activate", { 710, 592, 500, 45 });

    if (pointer_icon != nullptr)
        pointer_icon->drawWithin (g, { 636.0f, 589.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (juce::Colour (text_grey));
    // The version line comes from the build's version macro.
    draw_centred (g, context.font, 32.0f, "V" + juce::String (JUCE_APPLICATION_VERSION_STRING), { 588, 670, 630, 32 });
}
} // namespace vamba::gui
