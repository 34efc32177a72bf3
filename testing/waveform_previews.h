#pragma once

#include <chrono>

#include <juce_events/juce_events.h>

#include "gui/waveform_views/voice_previews.h"

namespace vamba::test
{
/** Runs the message loop until the waveform thread has drawn every voice's preview (each view
    clean, with a path); false when that takes longer than `seconds`. */
inline bool wait_for_previews (gui::Voice_Previews& previews, double seconds = 20.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        auto drawn = true;
        for (auto& view : previews.voice_waveforms)
        {
            const juce::ScopedLock lock (view.path_lock);
            drawn = drawn && ! view.dirty.load() && ! view.path.isEmpty();
        }
        if (drawn)
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return false;
}
} // namespace vamba::test
