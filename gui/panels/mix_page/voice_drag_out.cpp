/*
 * Defines the drag-out entry point with an empty body that ignores its arguments.
 */
#include "gui/panels/mix_page/voice_drag_out.h"

#include <juce_core/juce_core.h>

namespace vamba::gui
{
void start_voice_drag_out (Context&, Voice, juce::Time, juce::Component&)
{
}
} // namespace vamba::gui
