#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include <readerwriterqueue/readerwriterqueue.h>

#include "framework/memory/arena_allocator.h"
#include "platform/fixed_size_function.h"

namespace vamba::gui
{
class Voice_Waveform;

/** The one low-priority worker of the process that keeps slow editor work off the message thread:
    it runs the small jobs the editor posts (decoding skin images) and renders the waveform
    previews of the views whose dirty flag is set, then asks the message thread to repaint their pads.

    Shared through `juce::SharedResourcePointer`: the first holder creates it, the last destroys it.
    The views start it when they are built and the last view stops it.

    Locks: `render_lock` guards the views' voice copies and `arena`, and keeps every view that the
    thread can reach alive: a view leaves `views` only while `render_lock` is held, and a pass holds
    `render_lock` from reading a view's pointer until it is done with that view. `views_lock` guards
    `views` and is always taken alone or inside `render_lock`, never the other way round. */
class WaveformViewBackgroundThread : public juce::Thread
{
public:
    /** A job: no arguments, no result, its captures held in place. */
    using Job = chowdsp::FixedSizeFunction<64, void()>;

    /** The queue starts with room for this many jobs (one ring of 1024 slots) and grows beyond it. */
    static constexpr size_t job_queue_size = 512;
    static constexpr int reserved_views = 24;

    /** Waits between passes, in milliseconds: after a pass that did work, then while idle. */
    static constexpr int busy_wait_ms = 10, short_idle_wait_ms = 25, medium_idle_wait_ms = 100, long_idle_wait_ms = 300;
    /** The idle waits grow after this many idle passes: short up to the first, medium up to the second. */
    static constexpr int short_idle_passes = 25, medium_idle_passes = 100;
    /** When above zero, every wait between passes lasts this long instead: a test sets it before
        the thread starts, far past its own bounds, so a job that runs or a stop that ends within
        them was woken and not let through by a wait running out. */
    int wait_override_ms = 0;

    /** Logs "Starting Waveform View Background Thread"; the thread is not started here. */
    WaveformViewBackgroundThread();
    /** Logs "Stopping Waveform View Background Thread" and destroys the queued jobs unrun. The last
        view has stopped the thread by then. */
    ~WaveformViewBackgroundThread() override;

    /** Queues a job for the start of the next pass; it does not wake the thread. Message thread
        only: the queue has one producer. A job that finds the queue full grows it; if that memory
        cannot be had, the job is dropped. */
    void post_job (Job&& job);

    /** How long the thread waits after a pass. */
    static int wait_after_pass (bool did_work, int idle_passes) noexcept;

    /** The registered views in registration order; guarded by `views_lock`. */
    juce::Array<Voice_Waveform*> views;
    /** Scratch memory of one voice render; guarded by `render_lock`. */
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena;
    /** The scratch size the voice copies need; only ever raised, under `render_lock`. */
    uint64_t required_arena_bytes = 0;
    juce::CriticalSection views_lock;
    juce::CriticalSection render_lock;
    moodycamel::ReaderWriterQueue<Job> jobs { job_queue_size };

private:
    void run() override;
    /** Runs every queued job, those posted meanwhile included; true when one ran. */
    bool run_jobs();
    /** Renders every registered view whose dirty flag it takes; true when it took one. */
    bool render_dirty_views();
    /** Gives the scratch arena `required_arena_bytes`; false (logged) when that memory cannot be
        had, and the arena stays as it was. Under `render_lock`. */
    bool resize_scratch();

    JUCE_DECLARE_NON_COPYABLE (WaveformViewBackgroundThread)
};
} // namespace vamba::gui
