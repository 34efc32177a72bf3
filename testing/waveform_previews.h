#pragma once

#include <juce_events/juce_events.h>

#include "gui/waveform_views/voice_previews.h"
#include "testing/message_loop.h"

namespace vamba::test
{
/** Runs the message loop until the waveform thread has drawn every voice's preview (each view
    clean, with a path); false when that takes longer than `seconds`. */
inline bool wait_for_previews (gui::Voice_Previews& previews, double seconds = 20.0)
{
    const auto drawn = [&previews]
    {
        for (auto& view : previews.voice_waveforms)
        {
            const juce::ScopedLock lock (view.path_lock);
            if (view.dirty.load() || view.path.isEmpty())
                return false;
        }
        return true;
    };
    return run_messages_until (drawn, juce::roundToInt (seconds * 1000.0));
}
} // namespace vamba::test
