/*
 * Saves one processor's state and loads it into another through the host calls getStateInformation
 * and setStateInformation. The first test sets parameters and non-parameter state and checks the
 * leading bytes of the saved block. It then checks that the target restores each value and that
 * saving the target again gives identical bytes. The second test watches the is_loading flag from
 * a message-thread parameter listener, requiring it to be set only while the host's load call
 * runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "instrument/processor.h"
#include "testing/set_parameter.h"

namespace processor_state_test
{
using vamba::test::setParameter;

// Normalised values in the processor's parameter order, so two processors of the same class
// compare element by element.
std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* param : processor.getParameters())
        values.push_back (param->getValue());
    return values;
}

TEST (ProcessorState, SaveAndRestoreThroughTheHostReproducesTheState)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba source;
    auto& state = source.getState();
    setParameter (*state.params.swing.amount, 0.37f);
    setParameter (*state.params.swing.rhythm, 0.0f);
    setParameter (*state.params.mixer.master_gain, -6.0f);
    setParameter (*state.params.mixer.bypass, 1.0f);
    setParameter (*state.params.drum_voices.snare_b.mixer.solo, 1.0f);
    setParameter (*state.params.drum_voices.kick_a.mixer.bus, 3.0f);
    state.nonParams.editor_size.set (0.8);
    state.nonParams.edit_voice.set (vamba::Voice::Clap);
    // Bits 0, 1 and 3 are set, which is 11.
    state.nonParams.voice_pitch_states.set (0b1011u);

    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 2u);
    // The block's first two bytes must hold fixed values.
    EXPECT_EQ ((unsigned char) saved[0], 0xff);
    EXPECT_EQ ((unsigned char) saved[1], 0xfe);

    vamba::Vamba target;
    // A fresh target must differ from the source, or the comparison after loading would prove
    // nothing.
    ASSERT_NE (parameterValues (target), parameterValues (source));
    target.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (parameterValues (target), parameterValues (source));
    const auto& restored = target.getState().nonParams;
    EXPECT_EQ (restored.editor_size.get(), 0.8);
    EXPECT_EQ (restored.edit_voice.get(), vamba::Voice::Clap);
    EXPECT_EQ (restored.voice_pitch_states.get(), 0b1011u);
    // The bus choice comes back as index 3.
    EXPECT_EQ (target.getState().params.drum_voices.kick_a.mixer.bus->getIndex(), 3);

    juce::MemoryBlock resaved;
    target.getStateInformation (resaved);
    // Equal bytes show that the round trip neither loses nor adds state.
    EXPECT_EQ (resaved, saved);
}

TEST (ProcessorState, LoadingFlagCoversOnlyTheHostsCall)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba source;
    setParameter (*source.getState().params.swing.amount, 0.5f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    vamba::Vamba target;
    auto& targetState = target.getState();
    std::vector<bool> flagSeenByListener;
    // The listener records the flag each time the swing amount notifies on the message broadcast
    // thread.
    auto connection = targetState.getParameterListeners().connectParameterListener (
        *targetState.params.swing.amount,
        chowdsp::BroadcastThread::Message,
        [&] { flagSeenByListener.push_back (targetState.nonParams.is_loading); });

    EXPECT_FALSE (targetState.nonParams.is_loading);
    target.setStateInformation (saved.getData(), (int) saved.getSize());
    // Exactly one notification, and during it the load flag was set.
    EXPECT_EQ (flagSeenByListener, std::vector<bool> { true });
    EXPECT_FALSE (targetState.nonParams.is_loading);
    EXPECT_FLOAT_EQ (targetState.params.swing.amount->get(), 0.5f);
}
} // namespace processor_state_test
