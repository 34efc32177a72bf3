#pragma once

#include "dsp/params/voice.h"

namespace juce
{
class Component;
class Time;
} // namespace juce

namespace vamba::gui
{
class Context;

/** Exports `voice` as a rendered sound file dragged out of the editor from `source`, the file named
    with `time`. The offline render and the external file drag are not part of the editor yet, so a
    drag-out does nothing for now; callers already call it once per drag gesture. */
void start_voice_drag_out (Context& context, Voice voice, juce::Time time, juce::Component& source);
} // namespace vamba::gui
