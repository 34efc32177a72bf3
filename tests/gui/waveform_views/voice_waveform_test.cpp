/*
 * Tests the per-voice waveform views that test::View_Set loads from one processor: each voice's
 * sample window, that marking views dirty has the shared background thread draw every one, that a
 * parameter change redraws only its own view, that a view without a component clears its flag but
 * draws nothing, and that the shared thread stops with the last view. The fixture starts the GUI
 * and makes the processor each set loads from.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "dsp/voices/drum_voice.h"
#include "framework/float_parameter.h"
#include "gui/waveform_views/voice_waveform.h"
#include "tests/gui/waveform_views/view_set.h"
#include "tests/support/log_capture.h"

namespace vamba::gui
{
namespace voice_waveform_test
{
    struct WindowCase
    {
        Voice voice;
        int display_samples;
        int lead_in_samples;
    };

    // The cymbals skip 50 samples and show 48; the clap shows 24 and the rim shot 160; the rest 480.
    constexpr WindowCase window_cases[] {
        { Voice::Kick_A, 480, 0 },
        { Voice::Kick_B, 480, 0 },
        { Voice::Snare_A, 480, 0 },
        { Voice::Snare_B, 480, 0 },
        { Voice::High_Hat_Closed_A, 48, 50 },
        { Voice::High_Hat_Closed_B, 48, 50 },
        { Voice::High_Hat_Open, 48, 50 },
        { Voice::Tom_Low, 480, 0 },
        { Voice::Tom_High, 480, 0 },
        { Voice::Clap, 24, 0 },
        { Voice::Rimshot, 160, 0 },
        { Voice::Conga_Low, 480, 0 },
        { Voice::Conga_High, 480, 0 },
        { Voice::Ride, 48, 50 },
        { Voice::Tonal, 480, 0 },
        { Voice::Cowbell, 480, 0 },
        { Voice::Block, 480, 0 },
        { Voice::Crash, 48, 50 },
    };

    // gui is declared before processor, so it is made first and destroyed last.
    class VoiceWaveforms : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<Vamba> processor = test::make_processor();
    };

    /** A parameter of `voice` that its view listens to: the first of its main parameters. */
    chowdsp::FloatParameter& main_parameter_of (Vamba& processor, Voice voice)
    {
        // Uses the front of the voice's parameter list, so that list must not be empty.
        return *processor.get_voices().voices[voice_index (voice)]->getVoiceParameters().front();
    }

TEST_F (VoiceWaveforms, EachVoiceShowsItsOwnWindowOfItsFirstBlock)
{
    test::View_Set set (*processor);
    for (const auto& c : window_cases)
    {
        const auto& view = set.views[voice_index (c.voice)];
        ASSERT_NE (view.voice, nullptr);
        EXPECT_EQ (view.voice->voiceIndex, c.voice);
        EXPECT_EQ (view.display_samples, c.display_samples) << voice_index (c.voice);
        // Cymbals show 48 samples after skipping 50; the table above gives every voice's window.
        EXPECT_EQ (view.lead_in_samples, c.lead_in_samples) << voice_index (c.voice);
    }
}

TEST_F (VoiceWaveforms, EveryViewIsRenderedOnceMarkedAndTheKickShows201Points)
{
    test::LogCapture log;
    test::View_Set set (*processor);
    set.mark_all_dirty();
    // Runs the message loop until every view is clean and holds a path.
    ASSERT_TRUE (test::run_messages_until ([&] { return set.all_rendered(); }));

    auto& kick = set.views[voice_index (Voice::Kick_A)];
    const juce::ScopedLock lock (kick.path_lock);
    // 480 shown samples exceed 200, so 200 steps of 2.4 samples plus a last point at sample 479
    // give 201 points.
    EXPECT_EQ (test::count_points (kick.path), 201);
    EXPECT_GT (kick.path.getBounds().getHeight(), 0.5f); // a kick's first 10 ms, not a flat line
    // One arena is allocated for all eighteen views, not one per view.
    EXPECT_EQ (log.starting_with ("Allocating voice waveform arena: ").size(), 1u);
}

TEST_F (VoiceWaveforms, ChangingOneVoicesParameterRerendersOnlyItsView)
{
    test::View_Set set (*processor);
    set.mark_all_dirty();
    ASSERT_TRUE (test::run_messages_until ([&] { return set.all_rendered(); }));
    // Paths are emptied so only a view that renders again gets one back.
    for (auto& view : set.views)
        test::View_Set::erase_path (view);

    auto& parameter = main_parameter_of (*processor, Voice::Snare_B);
    const auto& range = parameter.getNormalisableRange();
    // Moves the value to the far side of its normalised position: above 0.5 goes to 0.1, otherwise
    // to 0.9, so it always changes.
    parameter.setValueNotifyingHost (range.convertTo0to1 (parameter.get()) > 0.5f ? 0.1f : 0.9f);
    // Wakes the thread instead of waiting out its idle wait.
    set.views.front().thread->notify();

    auto& snare = set.views[voice_index (Voice::Snare_B)];
    ASSERT_TRUE (test::run_messages_until ([&] { return test::View_Set::has_path (snare); }));
    // 100 ms more gives any other view time to redraw wrongly before the check.
    test::run_messages_for (100);
    for (size_t v = 0; v < set.views.size(); ++v)
        EXPECT_EQ (test::View_Set::has_path (set.views[v]), v == voice_index (Voice::Snare_B)) << v;
}

TEST_F (VoiceWaveforms, AViewWithoutAPadIsNotRenderedButItsFlagIsTaken)
{
    test::View_Set set (*processor);
    auto& clap = set.views[voice_index (Voice::Clap)];
    // With no pad to repaint, the flag is taken but no path is drawn.
    clap.component = nullptr;
    clap.dirty.store (true);
    clap.thread->notify();

    ASSERT_TRUE (test::run_messages_until ([&] { return ! clap.dirty.load(); }));
    EXPECT_FALSE (test::View_Set::has_path (clap));
}

TEST_F (VoiceWaveforms, TheLastViewStopsTheThreadAndANewViewStartsItAgain)
{
    auto set = std::make_unique<test::View_Set> (*processor);
    // This holder keeps the shared thread object alive past the set.
    const juce::SharedResourcePointer<WaveformViewBackgroundThread> thread;
    EXPECT_TRUE (thread->isThreadRunning());

    set.reset();
    // The thread stops once the set's views go, even though this holder remains.
    EXPECT_FALSE (thread->isThreadRunning());

    // A new view, even a default-made one, starts the thread again.
    const Voice_Waveform view;
    EXPECT_TRUE (thread->isThreadRunning());
}
} // namespace voice_waveform_test
} // namespace vamba::gui
