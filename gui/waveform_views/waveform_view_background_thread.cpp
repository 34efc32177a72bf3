#include "gui/waveform_views/waveform_view_background_thread.h"

#include <atomic>
#include <exception>
#include <new>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/effects/arenas.h"
#include "gui/waveform_views/voice_waveform.h"
#include "platform/log.h"

namespace vamba::gui
{
WaveformViewBackgroundThread::WaveformViewBackgroundThread()
    : juce::Thread ("Waveform View Background Thread")
{
    chowdsp::log ("Starting Waveform View Background Thread");
    const juce::ScopedLock lock (views_lock);
    views.ensureStorageAllocated (reserved_views);
}

WaveformViewBackgroundThread::~WaveformViewBackgroundThread()
{
    chowdsp::log ("Stopping Waveform View Background Thread");
    // Normally the last view has stopped the thread already; this is the safety net.
    stopThread (10000);
    // The queue destroys the jobs it still holds without running them.
}

void WaveformViewBackgroundThread::post_job (Job&& job)
{
    try
    {
        jobs.enqueue (std::move (job));
    }
    catch (const std::bad_alloc&)
    {
        // No memory for a further block of slots: the job is dropped and the poster keeps its
        // fallback (a skin image stays empty).
    }
}

int WaveformViewBackgroundThread::wait_after_pass (bool did_work, int idle_passes) noexcept
{
    if (did_work)
        return busy_wait_ms;
    if (idle_passes <= short_idle_passes)
        return short_idle_wait_ms;
    if (idle_passes <= medium_idle_passes)
        return medium_idle_wait_ms;
    return long_idle_wait_ms;
}

void WaveformViewBackgroundThread::run()
{
    // The previews run the voices' DSP.
    const juce::ScopedNoDenormals noDenormals;

    int idle_passes = 0;
    while (! threadShouldExit())
    {
        const bool ran_jobs = run_jobs();
        const bool rendered = render_dirty_views();
        const bool did_work = ran_jobs || rendered;
        idle_passes = did_work ? 0 : idle_passes + 1;
        wait (wait_override_ms > 0 ? wait_override_ms : wait_after_pass (did_work, idle_passes));
    }
}

bool WaveformViewBackgroundThread::run_jobs()
{
    bool ran = false;
    Job job;
    while (jobs.try_dequeue (job))
    {
        job();
        job = nullptr; // its captures go before the next job is taken
        ran = true;
    }
    return ran;
}

bool WaveformViewBackgroundThread::resize_scratch()
{
    chowdsp::log ("Allocating voice waveform arena: {}", required_arena_bytes);
    try
    {
        arena.reset ((size_t) required_arena_bytes);
        return true;
    }
    catch (const std::exception& e)
    {
        // The previews wait for memory; the editor and the sound go on without them.
        chowdsp::log ("Unable to allocate voice waveform arena: {}", e.what());
        return false;
    }
}

bool WaveformViewBackgroundThread::render_dirty_views()
{
    int count = 0;
    {
        const juce::ScopedLock lock (views_lock);
        count = views.size();
    }

    bool rendered = false;
    for (int i = 0; i < count; ++i)
    {
        // Held from reading the view's pointer to the end of its render: a closing editor
        // unregisters its views under this lock, so the view read here stays alive meanwhile.
        const juce::ScopedLock render (render_lock);

        Voice_Waveform* view = nullptr;
        {
            const juce::ScopedLock lock (views_lock);
            const int current = views.size();
            if (current == 0)
                continue;
            // Views removed during the pass make the index wrap; views added wait for the next pass.
            view = views.getUnchecked (i % current);
        }
        if (view == nullptr)
            continue;

        bool expected = true;
        if (! view->dirty.compare_exchange_strong (expected, false, std::memory_order_acq_rel))
            continue;

        if (required_arena_bytes != arena.get_total_num_bytes() && ! resize_scratch())
            continue; // the view keeps its last preview

        if (view->component != nullptr && view->voice != nullptr)
        {
            const auto mark = arena.get_bytes_used();
            view->update_path (dsp::ScratchArena { arena });
            arena.rewind (mark);
        }
        rendered = true;
    }
    return rendered;
}
} // namespace vamba::gui
