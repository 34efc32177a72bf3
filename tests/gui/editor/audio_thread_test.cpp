#include <algorithm>

#include <gtest/gtest.h>

#include "testing/set_parameter.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/support/paced_audio_thread.h"

namespace vamba::test
{
TEST (EditorOpen, TheAudioThreadTakesNoHeapMemoryWhileTheEditorRuns)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    for (auto& view : editor->root_editor.voice_previews.voice_waveforms)
        view.dirty.store (true, std::memory_order_release);

    // One second of audio in 512-sample blocks, paced as a device paces it, with every voice hit on
    // every sixteenth at 120 BPM and a dense scatter of further notes.
    float loudest = 0.0f;
    Paced_Audio_Thread audio (
        rig.processor,
        1.0,
        [] (int b, juce::MidiBuffer& midi) {
            if (b % 6 == 0) // a sixteenth at 120 BPM is 6000 samples
                for (int v = 0; v < (int) num_voices; ++v)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60 + v, (juce::uint8) 100), v * 5);
            for (int i = 0; i < 16; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 36 + (i * 5 + b) % 42, (juce::uint8) (1 + (i * 13) % 127)), (i * 31) % Paced_Audio_Thread::block);
        },
        [&loudest] (const juce::AudioBuffer<float>& buffer) { loudest = std::max (loudest, buffer.getMagnitude (0, 0, buffer.getNumSamples())); });

    // Meanwhile the message thread runs the editor's timers and moves a few knobs, as a person does.
    auto& params = rig.processor.getState().params;
    for (int step = 0; ! audio.finished(); ++step)
    {
        run_messages_for (25);
        setParameter (*params.mixer.master_gain, -6.0f + (float) (step % 5));
        setParameter (*params.drum_voices.kick_a.mixer.solo, 0.0f);
        rig.values().edit_voice = static_cast<Voice> (step % (int) num_voices);
    }
    EXPECT_EQ (audio.join(), 0u);
    EXPECT_GT (loudest, 0.01f);
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
