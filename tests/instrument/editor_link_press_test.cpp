/*
 * Tests how a pad press from the editor link reaches the audio: a press made on another thread
 * waits in the link until the next processed block takes it. Pressed_Processor prepares a Vamba
 * processor, presses pads from a joined thread and runs 512-sample blocks with empty MIDI. The
 * tests check the link's and trigger's pending values, the main peak and the voice meters. They
 * also check that several presses before one block sound like one, and that a press taken by hand
 * leaves that block silent.
 */
#include <thread>

#include <gtest/gtest.h>

#include "instrument/processor.h"
#include "testing/same_samples.h"

namespace vamba::test
{
namespace editor_link_press_test
{
    constexpr int block_samples = 512;

    /** A processor prepared at 48 kHz in 512-sample blocks, without a play head. */
    struct Pressed_Processor
    {
        Pressed_Processor() { processor.prepareToPlay (48000.0, block_samples); }
        ~Pressed_Processor() { processor.releaseResources(); }

        // Sizes the buffer to the current output channel count on every call, so channels beyond
        // the first two are still filled.
        const juce::AudioBuffer<float>& run_block()
        {
            buffer.setSize (processor.getTotalNumOutputChannels(), block_samples, false, false, true);
            processor.processBlock (buffer, midi);
            return buffer;
        }

        /** Presses the pad `presses` times from a thread of its own, as an editor on another thread would. */
        void press_from_another_thread (Voice voice, int presses)
        {
            auto& link = processor.get_editor_link();
            std::thread editor ([&link, voice, presses]
                                {
                                    for (int p = 0; p < presses; ++p)
                                        link.press_pad (voice, 64);
                                });
            // Joining before return means the press is finished before the test reads the link, so
            // no check races the editor thread.
            editor.join();
        }

        // Reads the voice trigger's own pending velocity, which the tests expect at -1 both before
        // and after the block.
        int trigger_pending (Voice v) { return processor.get_voices().voices[voice_index (v)]->trigger->pendingVelocity.load(); }

        juce::ScopedJuceInitialiser_GUI message_manager;
        Vamba processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    float main_peak (const juce::AudioBuffer<float>& block)
    {
        // Channels 0 and 1 are the main pair; the larger magnitude of the two is the result.
        return std::max (block.getMagnitude (0, 0, block.getNumSamples()), block.getMagnitude (1, 0, block.getNumSamples()));
    }

    /** The main outputs of the first block after `presses` presses of `voice` on a fresh processor. */
    juce::AudioBuffer<float> block_after_presses (Voice voice, int presses)
    {
        // A fresh rig per call gives every render the same starting state, so same_samples can
        // compare them exactly.
        Pressed_Processor rig;
        rig.press_from_another_thread (voice, presses);
        return rig.run_block();
    }

TEST (EditorLinkPress, APressFromAnotherThreadWaitsInTheProcessorUntilTheNextBlockTakesIt)
{
    Pressed_Processor rig;
    auto& link = rig.processor.get_editor_link();
    EXPECT_LT (main_peak (rig.run_block()), 1.0e-6f);

    rig.press_from_another_thread (Voice::Snare_A, 1);
    // Nothing reaches the voice before its block.
    EXPECT_EQ (link.pending_press (Voice::Snare_A), 64);
    EXPECT_EQ (rig.trigger_pending (Voice::Snare_A), -1);

    EXPECT_GT (main_peak (rig.run_block()), 0.001f);
    EXPECT_EQ (link.pending_press (Voice::Snare_A), -1);
    EXPECT_EQ (rig.trigger_pending (Voice::Snare_A), -1);
    // Only the pressed voice's meter may show a peak; every other voice stays at zero.
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (link.voice_meter (static_cast<Voice> (v)).peak > 0.0f, v == voice_index (Voice::Snare_A)) << v;
}

TEST (EditorLinkPress, TwoPressesBeforeOneBlockSoundAsOneHit)
{
    struct Case
    {
        Voice voice;
        int presses;
    };
    constexpr Case cases[] { { Voice::Kick_A, 2 }, { Voice::Snare_A, 2 }, { Voice::Clap, 3 } };

    for (const auto [voice, presses] : cases)
    {
        const auto one = block_after_presses (voice, 1);
        EXPECT_GT (main_peak (one), 0.001f) << voice_index (voice);
        // Two or three presses before one block must give the very samples of a single press.
        EXPECT_TRUE (same_samples (block_after_presses (voice, presses), one)) << voice_index (voice) << ", " << presses << " presses";
    }
}

TEST (EditorLinkPress, ATakenPressIsGoneForTheBlock)
{
    Pressed_Processor rig;
    auto& link = rig.processor.get_editor_link();
    rig.press_from_another_thread (Voice::Tom_Low, 1);

    EXPECT_EQ (link.take_press (Voice::Tom_Low), 64);
    // The first take hands over 64 and clears it, so the following block has nothing to play.
    EXPECT_EQ (link.take_press (Voice::Tom_Low), -1);
    EXPECT_LT (main_peak (rig.run_block()), 1.0e-6f);
}
} // namespace editor_link_press_test
} // namespace vamba::test
