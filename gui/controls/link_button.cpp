#include "gui/controls/link_button.h"

#include "gui/controls/circle_button.h"
#include "gui/controls/control_context.h"
#include "gui/look/menu_background.h"
#include "gui/look/menu_text.h"
#include "gui/look/svg_drawable.h"

namespace vamba::gui
{
namespace
{
    const juce::Rectangle<float> icon_area { 195.0f, 2.0f, 19.0f, 19.0f };
    constexpr float icon_opacity_hovered = 1.0f;
    constexpr float icon_opacity = 0.5f;
    /** A link with nothing to open stays readable but plainly out of use. */
    constexpr float disabled_opacity = 0.35f;
} // namespace

Link_Button::Link_Button (Control_Context& c, std::string_view text)
    : juce::Button (menu_text (text)),
      context (c),
      icon (load_svg ("Vamba_Icon_Browser.svg")),
      label (text)
{
    // Mouse only: a click leaves the keyboard focus where it is (a text field keeps it), and a
    // button holding it would be pressed by a later Return.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setEnabled (false);
}

Link_Button::~Link_Button() = default;

void Link_Button::set_target (const juce::String& new_target)
{
    target = new_target;
    setEnabled (target.isNotEmpty());
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void Link_Button::clicked()
{
    if (target.isNotEmpty() && opener != nullptr)
        opener (target);
}

void Link_Button::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool enabled = isEnabled();
    g.setColour (menu_colours::light.withMultipliedAlpha (enabled ? 1.0f : disabled_opacity));
    draw_menu_entry_label (context, g, label, getLocalBounds());

    if (icon != nullptr)
    {
        const float opacity = ! enabled ? disabled_opacity * icon_opacity : (highlighted ? icon_opacity_hovered : icon_opacity);
        icon->drawWithin (g, icon_area, juce::RectanglePlacement::centred, opacity);
    }
}
} // namespace vamba::gui
