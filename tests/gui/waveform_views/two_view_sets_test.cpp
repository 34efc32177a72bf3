#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "gui/waveform_views/voice_waveform.h"
#include "tests/gui/waveform_views/view_set.h"

namespace vamba::gui
{
namespace two_view_sets_test
{
    /** Two editors' previews at once: both sets share the one waveform thread. */
    class TwoViewSets : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<Vamba> processor = test::make_processor();
        std::unique_ptr<test::View_Set> first = std::make_unique<test::View_Set> (*processor);
        std::unique_ptr<test::View_Set> second = std::make_unique<test::View_Set> (*processor);

        /** Renders a set anew from empty paths and answers whether every view came back. */
        static bool renders_again (test::View_Set& set)
        {
            for (auto& view : set.views)
                test::View_Set::erase_path (view);
            set.mark_all_dirty();
            return test::run_messages_until ([&] { return set.all_rendered(); });
        }
    };

TEST_F (TwoViewSets, ShareOneThreadAndEitherCanCloseFirst)
{
    for (const bool first_closes_first : { true, false })
    {
        first = std::make_unique<test::View_Set> (*processor);
        second = std::make_unique<test::View_Set> (*processor);
        EXPECT_EQ (&*first->views.front().thread, &*second->views.front().thread);

        // Both busy rendering while one of them closes.
        first->mark_all_dirty();
        second->mark_all_dirty();
        auto& closing = first_closes_first ? first : second;
        auto& staying = first_closes_first ? second : first;
        closing.reset();

        EXPECT_TRUE (staying->views.front().thread->isThreadRunning());
        EXPECT_TRUE (renders_again (*staying)) << first_closes_first;
        staying.reset();
    }
}

TEST_F (TwoViewSets, AClosingSetIsNotReachedByAPassThatWaitsForTheRenderLock)
{
    second.reset();
    // The closing editor's previews live in memory that is handed on at once (filled with other
    // bytes here), so a pass that still held a pointer into it would crash.
    const auto storage = std::make_unique<std::byte[]> (sizeof (test::View_Set));
    auto* closing = new (storage.get()) test::View_Set (*processor);
    auto& thread = *closing->views.front().thread;
    {
        // The drag-out render holds the render lock on the message thread; meanwhile the closing
        // set's previews are due and the thread starts a pass over the views.
        const juce::ScopedLock render (thread.render_lock);
        closing->mark_all_dirty();
        juce::Thread::sleep (100);

        // The editor closes while the pass waits.
        closing->~View_Set();
        std::memset (storage.get(), 0xa5, sizeof (test::View_Set));
    }

    // The pass goes on without touching the closed set's views, and the first set still renders.
    EXPECT_TRUE (renders_again (*first));
}
} // namespace two_view_sets_test
} // namespace vamba::gui
