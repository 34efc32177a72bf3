#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "gui/waveform_views/waveform_view_background_thread.h"
#include "tests/gui/waveform_views/view_set.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
TEST (WaveformScratch, ScratchMemoryThatCannotBeHadLeavesThePreviewAndTheProcessAlive)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = make_processor(); // its logger formats the lines and replaces any capture before it
    LogCapture log;
    View_Set set { *processor };
    auto& view = set.views[0];
    auto& thread = *view.thread;
    set.mark_all_dirty();
    ASSERT_TRUE (run_messages_until ([&] { return set.all_rendered(); }));

    // A size no allocator serves: the vector refuses it before asking for memory.
    uint64_t needed = 0;
    {
        const juce::ScopedLock render (thread.render_lock);
        needed = thread.required_arena_bytes;
        thread.required_arena_bytes = std::numeric_limits<uint64_t>::max();
    }
    View_Set::erase_path (view);
    set.mark_all_dirty();
    ASSERT_TRUE (run_messages_until ([&] { return ! view.dirty.load(); }));
    ASSERT_TRUE (run_messages_until ([&] { return ! log.starting_with ("Unable to allocate voice waveform arena").empty(); }));
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_FALSE (View_Set::has_path (view));

    // Once the size can be had again, the previews come back.
    {
        const juce::ScopedLock render (thread.render_lock);
        thread.required_arena_bytes = needed;
    }
    set.mark_all_dirty();
    EXPECT_TRUE (run_messages_until ([&] { return set.all_rendered(); }));
}
} // namespace vamba::test
