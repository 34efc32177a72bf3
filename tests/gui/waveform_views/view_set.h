#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/waveform_views/voice_waveform.h"
#include "instrument/plugin_factory.h"
#include "instrument/processor.h"
#include "testing/message_loop.h"

namespace vamba::test
{
/** Stands where a pad will: the component a view repaints. */
struct Pad_Stand_In : juce::Component
{
};

/** What one open editor holds of the previews: eighteen pads, the arenas of the voice copies and
    the eighteen views, loaded from one processor in voice order. Members go in reverse order, so
    the views (and their copies) go before the arenas and the pads. */
struct View_Set
{
    explicit View_Set (Vamba& processor)
    {
        for (size_t v = 0; v < views.size(); ++v)
        {
            views[v].load_voice (static_cast<Voice> (v), processor.get_editor_link(), processor.getState(), voice_arena, construction_arena);
            views[v].component = &pads[v];
        }
    }

    void mark_all_dirty()
    {
        for (auto& view : views)
            view.dirty.store (true, std::memory_order_release);
        views.front().thread->notify();
    }

    /** Empties a view's path, so a later render shows as a path that is there again. */
    static void erase_path (gui::Voice_Waveform& view)
    {
        const juce::ScopedLock lock (view.path_lock);
        view.path.clear();
    }

    static bool has_path (gui::Voice_Waveform& view)
    {
        const juce::ScopedLock lock (view.path_lock);
        return ! view.path.isEmpty();
    }

    bool all_rendered()
    {
        for (auto& view : views)
            if (view.dirty.load() || ! has_path (view))
                return false;
        return true;
    }

    std::array<Pad_Stand_In, 18> pads;
    chowdsp::ChainedArenaAllocator voice_arena { 65536 };
    dsp::ConstructionArena construction_arena { 4'500'000 };
    std::array<gui::Voice_Waveform, 18> views;
};

/** The instrument processor as the plug-in factory makes it. */
inline std::unique_ptr<Vamba> make_processor()
{
    return std::unique_ptr<Vamba> (dynamic_cast<Vamba*> (createPluginFilter()));
}

/** Number of points (sub-path starts and line ends) in a path. */
inline int count_points (const juce::Path& path)
{
    int points = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            ++points;
    return points;
}
} // namespace vamba::test
