/*
 * Drives the mixer's meters by hand: tick() calls the timer callback directly, so the tests count
 * exact steps and do not depend on the message loop. The tests write a voice's published block
 * peak and activity flag, and set its fader through the host parameter. Then they check where each
 * strip's bar settles, how fast it rises and falls, and that real MIDI hits through processBlock
 * light only the voices played.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/mixer/mixer_view_rig.h"
#include "tests/support/parameter_defaults.h"

namespace vamba::test
{
namespace mixer_meters_test
{
    // Maps decibels onto the bar: -60 dB gives 0, +6 dB gives 1; for example 0 dB gives 60/66 ≈
    // 0.909.
    constexpr float on_scale (float db) { return (db + 60.0f) / 66.0f; }

    void tick (Mixer_View& view, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            view.mixer->timerCallback();
    }

TEST (MixerMeters, FollowEachVoicesPublishedPeakAfterItsFader)
{
    // The block peak and activity a voice publishes, its fader, and where the bar settles.
    struct Case
    {
        Voice voice;
        float peak;
        bool active;
        float fader_db, settled;
    };
    // A peak of 0.5 is -6.0206 dB, so Snare_B settles at on_scale (-6.0206) and Ride, 6 dB lower
    // on its fader, at on_scale (-12.0206). Clap at +12 dB would be 72/66, so it settles at the
    // top, 1. An inactive voice or a zero peak settles at 0.
    const Case cases[] = {
        { Voice::Kick_A, 1.0f, true, 0.0f, on_scale (0.0f) },
        { Voice::Snare_B, 0.5f, true, 0.0f, on_scale (-6.0206f) },
        { Voice::Clap, 1.0f, true, 12.0f, 1.0f },
        { Voice::Ride, 0.5f, true, -6.0f, on_scale (-12.0206f) },
        { Voice::Tonal, 1.0f, false, 0.0f, 0.0f },
        { Voice::Crash, 0.0f, true, 0.0f, 0.0f },
    };

    Mixer_View view;
    view.open();
    for (auto [voice, peak, active, fader_db, settled] : cases)
    {
        auto& gain = *view.strip_params (voice).gain;
        gain.setValueNotifyingHost (gain.convertTo0to1 (fader_db));
        view.voice (voice).blockPeak.store (peak, std::memory_order_release);
        view.voice (voice).isActive.store (active ? 1 : 0, std::memory_order_release);
    }

    // Forty ticks close a rising bar's gap by a factor of 0.25^40, far inside the 2e-4 tolerance.
    tick (view, 40);
    for (auto [voice, peak, active, fader_db, settled] : cases)
    {
        auto& strip = view.strip (voice);
        EXPECT_NEAR (strip.meter_level, settled, 2.0e-4f) << enum_name (voice);
        // The fader shows the level it was last given, never more than a repaint step away.
        EXPECT_NEAR (strip.fader->meter_level, strip.meter_level, 1.0e-4f) << enum_name (voice);
    }
}

TEST (MixerMeters, ABarRisesQuicklyAndFallsSlowlyOnceTheVoiceGoesQuiet)
{
    Mixer_View view;
    // With the defaults loaded the fader stands at 0 dB, so the bar's target is on_scale (0).
    vamba::test::load_parameter_defaults (view.rig.processor.getState());
    auto& kick = view.voice (Voice::Kick_A);
    auto& strip = view.strip (Voice::Kick_A);
    kick.blockPeak.store (1.0f, std::memory_order_release);
    kick.isActive.store (1, std::memory_order_release);

    // From -1, three quarters of the way to 60/66 each tick.
    const auto top = on_scale (0.0f);
    auto expected = -1.0f;
    for (int i = 0; i < 3; ++i)
    {
        tick (view, 1);
        // First tick: -1 + 0.75 × (0.909 + 1) ≈ 0.432; then about 0.790 and 0.879.
        expected += 0.75f * (top - expected);
        EXPECT_NEAR (strip.meter_level, expected, 2.0e-4f) << "rising tick " << i;
    }

    // Inactive: a tenth of the way to 0 each tick.
    kick.isActive.store (0, std::memory_order_release);
    for (int i = 0; i < 3; ++i)
    {
        tick (view, 1);
        // From about 0.879 after rising, the first falling tick gives about 0.791.
        expected *= 0.9f;
        EXPECT_NEAR (strip.meter_level, expected, 2.0e-4f) << "falling tick " << i;
    }
}

TEST (MixerMeters, MidiHitsLightTheMetersOfTheVoicesPlayedAndNoOthers)
{
    Mixer_View view;
    view.open();
    const Voice played[] = { Voice::Kick_A, Voice::Snare_A, Voice::Cowbell };

    // The notes sit at sample 0 of the first block; the buffer is then cleared, so the second
    // block brings no new hits.
    juce::AudioBuffer<float> buffer (view.rig.processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    for (auto v : played)
        midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[voice_index (v)], (juce::uint8) 110), 0);
    view.rig.processor.processBlock (buffer, midi);
    midi.clear();
    view.rig.processor.processBlock (buffer, midi);

    tick (view, 6);
    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto voice = static_cast<Voice> (v);
        // A voice counts as lit only if it appears in the played list.
        const bool lit = std::find (std::begin (played), std::end (played), voice) != std::end (played);
        EXPECT_EQ (view.strip (voice).meter_level > 0.0f, lit) << enum_name (voice);
    }
}
} // namespace mixer_meters_test
} // namespace vamba::test
