/*
 * Drives two editors, each on its own prepared processor, through opening, showing and closing
 * while the shared waveform background thread has work queued. keep_the_waveform_thread_busy
 * requests image tags 0 through 10 from an editor's context and marks every voice preview dirty,
 * so that each check runs while decoding and rendering work is pending. The first test closes the
 * editors in both orders and checks that the shared thread and image cache keep working for the
 * survivor. The second reopens one processor's editor four times and counts log lines to show that
 * each close clears the cache and stops the thread exactly once.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "gui/look/image_cache.h"
#include "gui/waveform_views/waveform_view_background_thread.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace two_editors_test
{
    /** Asks for every skin image, so the waveform thread has decoding jobs, and marks every
        preview for rendering. */
    void keep_the_waveform_thread_busy (Editor& editor)
    {
        auto& context = editor.root_editor.context;
        for (uint32_t tag = 0; tag < 11; ++tag)
            context.get_image (static_cast<gui::skin::Image_Tag> (tag));
        // The release store lets a thread that reads dirty with acquire ordering see the flag, and
        // every preview is marked, not only the one for the edited voice.
        for (auto& view : editor.root_editor.voice_previews.voice_waveforms)
            view.dirty.store (true, std::memory_order_release);
    }

    struct Order
    {
        bool first_closes_first;
    };

TEST (TwoEditors, OpenAndCloseInEitherOrderWhileTheWaveformThreadWorks)
{
    // The whole scenario runs twice with fresh processors: first closing a before b, then closing
    // b before a.
    for (const auto order : { Order { true }, Order { false } })
    {
        Prepared_Processor first, second;
        auto a = open_editor (first.processor);
        show_on_desktop (*a);
        keep_the_waveform_thread_busy (*a);
        run_messages_for (40);

        auto b = open_editor (second.processor);
        show_on_desktop (*b);
        keep_the_waveform_thread_busy (*b);
        keep_the_waveform_thread_busy (*a);
        run_messages_for (30);

        // Each editor reference must be paired with its own processor, because close_editor takes
        // the processor that owns the editor: a always goes with first, and b with second.
        auto& closes_first = order.first_closes_first ? a : b;
        auto& closes_last = order.first_closes_first ? b : a;
        auto& owner_first = order.first_closes_first ? first : second;
        auto& owner_last = order.first_closes_first ? second : first;

        close_editor (owner_first.processor, closes_first);
        // The survivor keeps the thread, the cache and its previews working.
        keep_the_waveform_thread_busy (*closes_last);
        // A longer message run than the others gives pending jobs time to finish after the first
        // close; if that close had stopped the shared thread or cleared the cache, the two checks
        // below would fail.
        run_messages_for (150);
        EXPECT_TRUE (closes_last->root_editor.voice_previews.voice_waveforms[0].thread->isThreadRunning());
        EXPECT_NE (closes_last->root_editor.context.get_image (gui::skin::Image_Tag::BG)->getWidth(), 0);

        close_editor (owner_last.processor, closes_last);
        run_messages_for (30);
        // editor_open is expected to be false on both processors only once both editors have
        // closed.
        EXPECT_FALSE (first.values().editor_open.load());
        EXPECT_FALSE (second.values().editor_open.load());
    }
}

TEST (TwoEditors, OneProcessorReopensItsEditorManyTimes)
{
    Prepared_Processor rig;
    LogCapture log;
    // count returns how many captured lines begin with the given text; each close is judged by the
    // difference between counts taken before and after it.
    const auto count = [&log] (const char* line) { return log.starting_with (line).size(); };
    for (int opening = 0; opening < 4; ++opening)
    {
        SCOPED_TRACE (opening);
        auto editor = open_editor (rig.processor);
        show_on_desktop (*editor);
        keep_the_waveform_thread_busy (*editor);
        // The runs last 0, 20, 40 and 60 across the four openings, so each close lands at a
        // different point in the pending work.
        run_messages_for (opening * 20);
        ASSERT_EQ (rig.processor.getActiveEditor(), editor.get());
        EXPECT_TRUE (editor->root_editor.voice_previews.voice_waveforms[0].thread->isThreadRunning());

        const auto caches_cleared = count ("Clearing image cache...");
        const auto threads_stopped = count ("Stopping Waveform View Background Thread");
        close_editor (rig.processor, editor);

        // The editor is gone, and with it the last holder of the image cache and of the waveform
        // thread: each went, saying so, and the next holder of either starts a new one.
        EXPECT_EQ (rig.processor.getActiveEditor(), nullptr);
        EXPECT_EQ (count ("Clearing image cache..."), caches_cleared + 1);
        EXPECT_EQ (count ("Stopping Waveform View Background Thread"), threads_stopped + 1);
        // A pointer made here becomes the only holder, so a reference count of 1 shows the closed
        // editor released its own reference, and all-empty slots show this is a fresh cache.
        const juce::SharedResourcePointer<gui::Image_Cache> cache;
        EXPECT_EQ (cache.getReferenceCount(), 1);
        EXPECT_TRUE (std::all_of (cache->slots.begin(), cache->slots.end(), [] (const auto& slot) { return slot == nullptr; }));
        // As with the cache, a count of 1 and a stopped thread show that the next holder gets a
        // new thread, not the one the editor used.
        const juce::SharedResourcePointer<gui::WaveformViewBackgroundThread> thread;
        EXPECT_EQ (thread.getReferenceCount(), 1);
        EXPECT_FALSE (thread->isThreadRunning());
    }
}
} // namespace two_editors_test
} // namespace vamba::test
