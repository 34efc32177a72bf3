/*
 * Tests dragging one voice out as a WAV file through Drag_Out_Rig: each drag_out call renders the
 * voice, writes the file under the renders folder and records what would be offered to a drop
 * target. The cases check the file's name, format and length limits, that two drags within one
 * second leave one whole file, that mute and fader stay out of the render, that an unwritable
 * renders folder offers nothing and logs why, and that a render repeats exactly. The helpers below
 * reduce buffers and names to what the checks compare.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "gui/context/context.h"
#include "gui/waveform_views/voice_previews.h"
#include "instrument/voice_render.h"
#include "instrument/voice_render_file.h"
#include "platform/folders.h"
#include "testing/same_samples.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/waveform_views/drag_out_rig.h"

namespace vamba::test
{
namespace voice_drag_out_test
{
    /** 3 March 2026, 9:05:07 local time. */
    const juce::Time example_time { 2026, 2, 3, 9, 5, 7, 0, true };

    // Takes the largest absolute sample over all channels; a buffer with no channels gives 0,
    // which fails every "above 0.01" check.
    float peak_of (const juce::AudioBuffer<float>& buffer)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
        return peak;
    }

    // Stops at the first NaN or infinity in any channel; a buffer with no samples counts as
    // finite.
    bool all_finite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (! std::isfinite (buffer.getSample (ch, n)))
                    return false;
        return true;
    }

    // Copies exactly size() characters of the display name, so the entry needs no terminating
    // null.
    juce::String voice_name (Voice v)
    {
        const auto name = vamba::constants::voice_display_names[voice_index (v)];
        return juce::String (name.data(), name.size());
    }

TEST (VoiceDragOut, WritesAFloatWavNamedForTheTimeAndOffersItOnceComplete)
{
    struct Case
    {
        bool with_effects;
        int channels;
        int shortest;
    };
    // With effects the file is stereo and at least 16800 samples long (350 ms at 48 kHz); dry it
    // is mono and at least 4800 (100 ms).
    constexpr Case cases[] = { { true, 2, 16800 }, { false, 1, 4800 } };
    for (auto [with_effects, channels, shortest] : cases)
    {
        // A fresh rig per case, so the single offer expected below can only come from this case's
        // drag.
        Drag_Out_Rig rig;
        rig.values().export_with_fx.set (with_effects);
        auto names = rig.values().voice_preset_states.get();
        // The preset name set here is the part of the file name after the voice name.
        names[voice_index (Voice::Kick_A)] = "init";
        rig.values().voice_preset_states.set (names);

        const auto file = rig.drag_out (Voice::Kick_A, example_time);
        ASSERT_EQ (rig.offers.size(), 1u) << with_effects;
        // The expected name joins the prefix, the voice's display name in lower case, the preset
        // name and the drag time.
        EXPECT_EQ (file, folders::renders_folder().getChildFile ("Vamba_kick a_init2026-03-03_90507.wav")) << with_effects;
        EXPECT_EQ (rig.offers[0].source, &rig.editor->root_editor);
        // The rig records the file's state at the moment of the offer, so these show it was
        // offered only once fully written.
        EXPECT_TRUE (rig.offers[0].readable_when_offered);
        EXPECT_EQ (rig.offers[0].size_when_offered, file.getSize());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // Reads the RIFF and WAVE tags at bytes 0 and 8 directly, apart from read_wav.
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), 4), "RIFF");
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData() + 8, 4), "WAVE");

        const auto wav = read_wav (file);
        ASSERT_TRUE (wav.valid);
        EXPECT_EQ (wav.sample_rate, 48000.0);
        EXPECT_EQ (wav.channels, channels);
        EXPECT_EQ (wav.bits, 32);
        EXPECT_TRUE (wav.floating_point);
        const auto length = wav.samples.getNumSamples();
        // Lengths come in whole steps of 480 samples (10 ms at 48 kHz), and 480000 samples is 10
        // s.
        EXPECT_EQ (length % 480, 0) << length;
        EXPECT_GE (length, shortest);
        EXPECT_LE (length, 480000);

        CapturedLog log;
        // Calling the offer's drop callback is what writes the "Dropped file" log line.
        rig.offers[0].on_dropped();
        EXPECT_TRUE (log.contains ("Dropped file " + file.getFullPathName().toStdString()));
    }
}

// Both drags use the same time and so the same name: the second write replaces the first instead
// of adding a file, and the size is unchanged.
TEST (VoiceDragOut, TwoDragsWithinOneSecondLeaveOneValidFile)
{
    Drag_Out_Rig rig;
    const auto first = rig.drag_out (Voice::Snare_A, example_time);
    const auto first_size = first.getSize();
    const auto second = rig.drag_out (Voice::Snare_A, example_time);

    ASSERT_EQ (rig.offers.size(), 2u);
    EXPECT_EQ (first, second);
    EXPECT_EQ (second.getSize(), first_size);
    const auto wav = read_wav (second);
    ASSERT_TRUE (wav.valid);
    // At 4 bytes per 32-bit float sample, 16800 stereo samples give 134400 data bytes; less than
    // 256 bytes beyond that leaves room only for the header, so nothing of the first write trails
    // the file.
    const auto data_bytes = (juce::int64) wav.samples.getNumSamples() * wav.channels * 4;
    EXPECT_LT (second.getSize() - data_bytes, 256) << "the header and the samples fill the file";
}

TEST (VoiceDragOut, MixerLevelsTakeNoPartInTheFile)
{
    struct Case
    {
        const char* name;
        bool mute;
        float fader_db;
    };
    // Mute is tried alone at 0 dB, and the fader alone with the strip unmuted.
    constexpr Case cases[] = { { "muted", true, 0.0f }, { "fader at -36 dB", false, -36.0f } };
    for (const auto& [name, mute, fader_db] : cases)
    {
        Drag_Out_Rig rig;
        const auto reference = read_wav (rig.drag_out (Voice::Kick_A, example_time));

        auto& strip = *rig.rig.processor.get_voices().voices[voice_index (Voice::Kick_A)]->mixerParams;
        setParameter (*strip.mute, mute ? 1.0f : 0.0f);
        setParameter (*strip.gain, fader_db);
        // One second later, so the second drag writes a file of its own name.
        const auto changed = read_wav (rig.drag_out (Voice::Kick_A, example_time + juce::RelativeTime::seconds (1.0)));

        // A muted strip would leave the file silent and the fader would scale it by 0.016, so the
        // loudness is what must stay.
        ASSERT_TRUE (reference.valid && changed.valid) << name;
        EXPECT_EQ (changed.channels, reference.channels) << name;
        EXPECT_NEAR (peak_of (changed.samples) / peak_of (reference.samples), 1.0f, 0.1f) << name;
    }
}

TEST (VoiceDragOut, AFileThatCannotBeWrittenIsNotOffered)
{
    Drag_Out_Rig rig;
    // A plain file where the renders folder belongs: neither folder nor file can be made.
    const auto renders = folders::renders_folder();
    // The folder is removed and a text file put at its path, then deleted at the end so later
    // tests can make the folder again.
    renders.deleteRecursively();
    ASSERT_TRUE (renders.replaceWithText ("in the way"));

    CapturedLog log;
    const auto file = rig.drag_out (Voice::Clap, example_time);
    EXPECT_TRUE (rig.offers.empty());
    EXPECT_TRUE (log.contains ("Voice file not offered for dragging"));
    EXPECT_TRUE (log.contains ("Unable to write voice file"));
    renders.deleteFile();
}

// One rig renders every voice with effects and dry; each drag time is offset by the voice index,
// plus num_voices for dry renders, so all 2 × num_voices files get different names.
TEST (VoiceDragOut, EveryVoiceRendersFiniteSoundThatEndsInItsFade)
{
    // Set VAMBA_DRAG_RENDER_DIR to keep a copy of every file for listening and pictures.
    const auto keep = juce::SystemStats::getEnvironmentVariable ("VAMBA_DRAG_RENDER_DIR", {});

    Drag_Out_Rig rig;
    for (bool with_effects : { true, false })
    {
        rig.values().export_with_fx.set (with_effects);
        for (size_t v = 0; v < num_voices; ++v)
        {
            const auto voice = static_cast<Voice> (v);
            const auto label = voice_name (voice) + (with_effects ? " with effects" : " dry");
            const auto time = example_time + juce::RelativeTime::seconds ((double) (v + (with_effects ? 0 : num_voices)));
            const auto file = rig.drag_out (voice, time);
            const auto wav = read_wav (file);
            ASSERT_TRUE (wav.valid) << label;

            const auto length = wav.samples.getNumSamples();
            EXPECT_EQ (wav.channels, with_effects ? 2 : 1) << label;
            EXPECT_EQ (length % 480, 0) << label;
            EXPECT_GE (length, with_effects ? 16800 : 4800) << label;
            EXPECT_LE (length, 480000) << label;
            EXPECT_TRUE (all_finite (wav.samples)) << label;
            EXPECT_GT (peak_of (wav.samples), 0.01f) << label;

            // The last block peaked below 0.005 (or the render ran its full length) and the fade
            // scales the last sample by sqrt (1/F).
            const auto fade = render_fade_length (length);
            // A render shorter than 480000 samples ended on a quiet block, so the limit is 0.005 ×
            // sqrt(1/F); a full-length render uses its peak instead. With F = 100 the limit is
            // 0.0005, and the factor 1.001 leaves room for rounding.
            const auto tail_bound = (length < 480000 ? 0.005f : peak_of (wav.samples)) * std::sqrt (1.0f / (float) fade);
            for (int ch = 0; ch < wav.channels; ++ch)
                EXPECT_LE (std::abs (wav.samples.getSample (ch, length - 1)), tail_bound * 1.001f) << label;

            if (keep.isNotEmpty())
                file.copyFileTo (juce::File (keep).getChildFile (file.getFileName()));
        }
    }
}

// Renders the crash with effects straight through render_voice, passing only the thread's
// required_arena_bytes, under the render lock that guards the shared voice copy.
TEST (VoiceRender, AnEffectsRenderSizesItsOwnMemoryForEveryStage)
{
    // The voice copy's own need is all the caller knows; the render adds the rest itself.
    Drag_Out_Rig rig;
    auto& previews = rig.previews();
    auto& view = previews.voice_waveforms[voice_index (Voice::Crash)];
    const Offline_Effects effects { previews.master_chain, previews.send_rack, rig.rig.processor.getState().params.mixer.send_effects };

    const juce::ScopedLock lock (view.thread->render_lock);
    const auto rendered = render_voice (*view.voice, (size_t) view.thread->required_arena_bytes, &effects, [] { return 120.0; });
    // Two channels and at least 16800 samples, as a with-effects drag-out gives.
    EXPECT_EQ (rendered.getNumChannels(), 2);
    EXPECT_GE (rendered.getNumSamples(), 16800);
    EXPECT_TRUE (all_finite (rendered));
    EXPECT_GT (peak_of (rendered), 0.01f);
}
// A chain set well up is rendered four times, after the preview has rendered the same voice copy
// dry, and every file must match the first sample for sample.
TEST (VoiceDragOut, EveryRenderOfTheSameSettingsGivesTheSameFile)
{
    // The low conga draws no noise, and its chain holds a saturation and a compressor; both are
    // turned well up, so the chain shapes the sound.
    Drag_Out_Rig rig;
    rig.values().export_with_fx.set (true);
    auto& effects = rig.rig.processor.getState().params.drum_voices.conga_low.effects;
    setParameter (*effects.saturation.saturation, 0.8f);
    setParameter (*effects.compressor.amount, 0.8f);

    // The pad's preview renders the same voice copy, without the chain, before anyone drags it.
    auto& preview = rig.previews().voice_waveforms[voice_index (Voice::Conga_Low)];
    preview.dirty.store (true);
    // The preview must finish first, so the drags follow a preview render of the same copy.
    ASSERT_TRUE (run_messages_until ([&preview] { return ! preview.dirty.load(); }));

    // Each render is offset by its own number of seconds, so every call writes a new file.
    const auto render = [&rig] (int second) { return read_wav (rig.drag_out (Voice::Conga_Low, example_time + juce::RelativeTime::seconds (second))); };
    const auto first = render (0);
    ASSERT_TRUE (first.valid);
    for (int again = 1; again <= 3; ++again)
        EXPECT_TRUE (same_samples (render (again).samples, first.samples)) << "render " << again + 1;

    // The two effects are heard: without them the file is another.
    setParameter (*effects.saturation.saturation, 0.0f);
    setParameter (*effects.compressor.amount, 0.0f);
    // With both effects back at 0 the fifth render must differ, so the matches above came from the
    // chain.
    EXPECT_FALSE (same_samples (render (4).samples, first.samples));
}
} // namespace voice_drag_out_test
} // namespace vamba::test
