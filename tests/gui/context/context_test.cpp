/*
 * Tests the context of an editor opened on a prepared processor. It covers the arena and
 * image-cache log lines on opening and closing, and the image cache and waveform thread shared by
 * two open editors. It also covers the half-second blink timer, hiding the tooltip when tooltips
 * are switched off, and every opening starting at rest. LogCapture collects the log lines, and
 * numbers_in pulls their numbers out with a regular expression.
 */
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/tooltip.h"
#include "gui/look/image_cache.h"
#include "gui/look/tooltips_map.h"
#include "gui/presets/presets_editor_overlay.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace context_test
{
    /** The numbers a log line carries in the groups of `pattern`; none when the line does not match. */
    std::vector<unsigned long long> numbers_in (const std::string& line, const char* pattern)
    {
        // regex_match must match the whole line, so a line with extra text around the pattern
        // yields no numbers.
        std::smatch groups;
        if (! std::regex_match (line, groups, std::regex (pattern)))
            return {};
        std::vector<unsigned long long> numbers;
        // Group 0 is the whole match, so the numbers start at group 1.
        for (size_t i = 1; i < groups.size(); ++i)
            numbers.push_back (std::stoull (groups[i]));
        return numbers;
    }

TEST (GuiContext, OpeningReportsTheWaveformArenaAndClosingTheComponentArenaAndTheImageCache)
{
    Prepared_Processor rig;
    LogCapture log;
    auto editor = open_editor (rig.processor);

    // Exactly one line reports the waveform arena; its usage must be above zero and below the
    // 4500000-byte capacity.
    const auto arena = log.starting_with ("Voice waveform arena used ");
    ASSERT_EQ (arena.size(), 1u);
    const auto used = numbers_in (arena[0], R"(Voice waveform arena used (\d+) bytes, of capacity 4500000)");
    ASSERT_EQ (used.size(), 1u) << arena[0];
    EXPECT_GT (used[0], 0u);
    EXPECT_LT (used[0], 4500000u);

    close_editor (rig.processor, editor);
    const auto stats = log.starting_with ("Component Arena stats: ");
    ASSERT_EQ (stats.size(), 1u);
    const auto counts = numbers_in (stats[0], R"(Component Arena stats: Components Allocated: (\d+), Bytes Allocated: (\d+), Bytes Used: (\d+))");
    ASSERT_EQ (counts.size(), 3u) << stats[0];
    EXPECT_GT (counts[0], 0u);
    // At least 65536 bytes must be allocated, and the bytes used must not exceed the bytes
    // allocated.
    EXPECT_GE (counts[1], 65536u);
    EXPECT_LE (counts[2], counts[1]);
    EXPECT_EQ (log.starting_with ("Clearing image cache...").size(), 1u);
}

TEST (GuiContext, TwoEditorsShareOneImageCacheAndOneWaveformThread)
{
    Prepared_Processor first, second;
    auto a = open_editor (first.processor);
    auto b = open_editor (second.processor);
    auto& ca = a->root_editor.context;
    auto& cb = b->root_editor.context;

    // &* compares the addresses of the shared objects themselves rather than of their holders.
    EXPECT_EQ (&*ca.image_cache, &*cb.image_cache);
    // Voice 0 of one editor and voice 17 of the other must share the same thread object.
    EXPECT_EQ (&*a->root_editor.voice_previews.voice_waveforms[0].thread, &*b->root_editor.voice_previews.voice_waveforms[17].thread);
    EXPECT_EQ (ca.get_image (gui::skin::Image_Tag::BG), cb.get_image (gui::skin::Image_Tag::BG));

    LogCapture log;
    // Closing the first editor must not clear the shared cache or stop the thread that the second
    // editor still uses; the cache is cleared once the last editor closes.
    close_editor (first.processor, a);
    EXPECT_TRUE (log.starting_with ("Clearing image cache...").empty());
    EXPECT_TRUE (b->root_editor.voice_previews.voice_waveforms[0].thread->isThreadRunning());
    close_editor (second.processor, b);
    EXPECT_EQ (log.starting_with ("Clearing image cache...").size(), 1u);
}

TEST (GuiContext, TheBlinkTurnsEveryHalfSecondWhileKeptAndIgnoresOtherTimers)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& context = editor->root_editor.context;
    int blinks = 0;
    auto counting = context.on_blink.connect ([&] { ++blinks; });

    // Nothing blinks in a new editor: the blink rests until something drawn blinking keeps it.
    EXPECT_FALSE (context.blink_on);
    // Timer ID 100 is the blink timer, with an interval of 500 ms.
    EXPECT_FALSE (context.isTimerRunning (100));
    context.keep_blinking();
    EXPECT_TRUE (context.isTimerRunning (100));
    EXPECT_EQ (context.getTimerInterval (100), 500);

    // A callback for another timer ID, here 7, neither turns the blink nor fires on_blink.
    context.timerCallback (7);
    EXPECT_FALSE (context.blink_on);
    EXPECT_EQ (blinks, 0);

    // Each callback for timer 100 flips blink_on and fires on_blink once, so two callbacks give
    // two blinks.
    context.timerCallback (100);
    EXPECT_TRUE (context.blink_on);
    context.timerCallback (100);
    EXPECT_FALSE (context.blink_on);
    EXPECT_EQ (blinks, 2);

    // A turn that nothing kept is the last.
    EXPECT_FALSE (context.isTimerRunning (100));
    close_editor (rig.processor, editor);
}

TEST (GuiContext, SwitchingTooltipsOffHidesTheTooltipAtOnce)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& context = editor->root_editor.context;
    auto& show = *context.show_tooltips;
    show = true;

    context.set_tooltip (gui::Tooltip_Id::Mixer_View);
    EXPECT_TRUE (context.tooltip->isVisible());

    // Switching show_tooltips off hides the tooltip at once, and switching it back on does not
    // show the tooltip again.
    show = false;
    EXPECT_FALSE (context.tooltip->isVisible());
    show = true;
    EXPECT_FALSE (context.tooltip->isVisible());
    close_editor (rig.processor, editor);
}

TEST (GuiContext, EveryOpeningStartsWithTheGuiValuesAtRest)
{
    Prepared_Processor rig;
    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = open_editor (rig.processor);
        auto& context = editor->root_editor.context;
        EXPECT_FALSE (context.mix_mode.get());
        EXPECT_FALSE (context.midi_mode.get());
        EXPECT_EQ (context.calibration_page, 0u);
        EXPECT_TRUE (context.master_calibrate_pages.none());
        EXPECT_EQ (context.current_tooltip, gui::Tooltip_Id::None);
        EXPECT_FALSE (context.tooltip->isVisible());
        // edit_voice must point at the value held in the processor's state.
        EXPECT_EQ (context.edit_voice, &rig.values().edit_voice);
        EXPECT_FALSE (editor->root_editor.presets_overlay.isVisible());
        EXPECT_FALSE (editor->root_editor.presets_overlay_extra.isVisible());

        // These values are changed before closing, so the next opening shows they were not carried
        // over.
        context.mix_mode = true;
        context.midi_mode = true;
        context.calibration_page = 3;
        close_editor (rig.processor, editor);
    }
}
} // namespace context_test
} // namespace vamba::test
