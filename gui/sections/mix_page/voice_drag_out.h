#pragma once

#include <functional>

#include "dsp/params/voice.h"

namespace juce
{
class Component;
class File;
class Time;
} // namespace juce

namespace vamba::gui
{
class Context;
class Voice_Previews;

/** Exports `voice` as a rendered sound file dragged out of the editor from `source`: renders it
    offline with the previews' private copies (with the send reverb and master chain while
    "export_with_fx" is on), writes "Vamba_{voice}_{voice preset}{date}_{clock}.wav" for `time` into
    the renders folder, and offers the file to other applications as a drag that copies, only when
    the file was written whole. Message thread; callers call it once per drag gesture. */
void start_voice_drag_out (Context& context, Voice_Previews& previews, Voice voice, juce::Time time, juce::Component& source);

/** Hands a finished file to the platform's external drag from `source`; `on_dropped` runs when the
    drag ends with a drop. */
using File_Drag_Offer = std::function<void (const juce::File& file, juce::Component& source, std::function<void()> on_dropped)>;

/** Replaces how files are offered (the framework's external file drag by default); an empty
    function restores the default. A drag cannot complete without a display server and a drop
    target, so tests watch the offer here. Message thread. */
void set_file_drag_offer (File_Drag_Offer offer);
} // namespace vamba::gui
