/*
 * Shrinks the GUI font until a label's text fits the width of its area.
 */
#include "gui/controls/label_font.h"

#include "gui/controls/control_context.h"

namespace vamba::gui
{
juce::Font get_font_for_label (const Control_Context& context, juce::Rectangle<float> area, const juce::String& text)
{
    auto height = area.getHeight();
    auto font = juce::Font (context.font).withHeight (height);

    // A width equal to the area's also shrinks; starting at 20 high, the steps 19.5, 19 and so on
    // end at 1 even if the text is still too wide.
    while (height > 1.0f && font.getStringWidthFloat (text) >= area.getWidth())
    {
        height -= 0.5f;
        font = juce::Font (context.font).withHeight (height);
    }
    return font;
}
} // namespace vamba::gui
