/*
 * Tests `Scoped_Param_Save`, a guard built from a list of single parameters and parameter groups.
 * It records their values and, when it goes out of scope, puts back those that changed and
 * notifies the host. The tests cover floats, choices and bools (including those reached through
 * groups and sub-groups), the order and values of the host notifications, changes small enough to
 * be left alone, an empty guard, and restoring while an exception unwinds. `host.changed` is
 * cleared just before each guard ends, so only what the guard's destruction notifies is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/scoped_param_save.h"
#include "core/state.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"

namespace scoped_param_save_test
{
using vamba::state::Scoped_Param_Save;
using vamba::test::setParameter;
// Sets a bool through its normalised value, 1 or 0, with host notification.
void setBool (chowdsp::BoolParameter& p, bool b) { p.setValueNotifyingHost (b ? 1.0f : 0.0f); }

// The GUI initialiser is declared first, so it exists before the processor and state are built and
// outlives them.
struct ScopedParamSaveTest : testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    vamba::state::State state { processor };
    vamba::state::ParamsState& params = state.params;
};

TEST_F (ScopedParamSaveTest, RestoresFloatsChoicesAndTheBoolsOfAGroup)
{
    auto& gain = *params.mixer.master_gain;
    auto& humanize = *params.humanizer.humanize;
    auto& rhythm = *params.swing.rhythm;
    auto& reverb = params.mixer.send_effects.reverb;
    auto& decay = *reverb.decay;
    auto& sync = *reverb.predelay_sync;

    const auto gainBefore = gain.get(), humanizeBefore = humanize.get(), decayBefore = decay.get();
    const auto syncBefore = sync.get();
    {
        // The list mixes raw parameter pointers with the whole reverb group, whose decay and
        // predelay sync are restored along with the rest.
        Scoped_Param_Save guard { params.mixer.master_gain.get(), params.swing.rhythm.get(), reverb, params.humanizer.humanize.get() };
        setParameter (gain, -3.0f);
        setParameter (humanize, 0.6f);
        setParameter (rhythm, 0.0f);
        // Decay is set through its own 0..1 mapping, so the new value lies inside its range
        // whatever that range is.
        setParameter (decay, decay.convertFrom0to1 (0.9f));
        setBool (sync, ! syncBefore);
    }

    // After the guard ends, every listed value is back, including the choice and the bool that
    // came in through the group.
    EXPECT_FLOAT_EQ (gain.get(), gainBefore);
    EXPECT_FLOAT_EQ (humanize.get(), humanizeBefore);
    EXPECT_FLOAT_EQ (decay.get(), decayBefore);
    // Rhythm was moved to index 0 inside the guard; index 1 is the value it held before.
    EXPECT_EQ (rhythm.getIndex(), 1);
    EXPECT_EQ (sync.get(), syncBefore);
}

// Records which parameters the guard's destruction notifies, in what order, and with which
// normalised values.
TEST_F (ScopedParamSaveTest, NotifiesInListOrderWithTheRecordedNormalisedValue)
{
    auto& gain = *params.mixer.master_gain;
    auto& humanize = *params.humanizer.humanize;
    auto& rhythm = *params.swing.rhythm;
    auto& reverb = params.mixer.send_effects.reverb;
    auto& decay = *reverb.decay;
    auto& sync = *reverb.predelay_sync;
    const auto syncBefore = sync.get();

    vamba::test::HostNotifications host { processor };
    {
        Scoped_Param_Save guard { params.mixer.master_gain.get(), params.swing.rhythm.get(), reverb, params.humanizer.humanize.get() };
        setParameter (gain, -3.0f);
        setParameter (humanize, 0.6f);
        setParameter (rhythm, 0.0f);
        setParameter (decay, decay.convertFrom0to1 (0.9f));
        setBool (sync, ! syncBefore);
        // Clearing here drops the notifications from the sets above, so only those from the
        // guard's restore remain.
        host.changed.clear();
        host.values.clear();
    }

    // The expected order is the three floats first, in list order with the reverb group's decay
    // expanded in place, then the choice, then the bool.
    const std::vector<int> expectedOrder { gain.getParameterIndex(), decay.getParameterIndex(), humanize.getParameterIndex(), rhythm.getParameterIndex(), sync.getParameterIndex() };
    EXPECT_EQ (host.changed, expectedOrder);
    ASSERT_EQ (host.values.size(), 5u);
    EXPECT_FLOAT_EQ (host.values[0], static_cast<juce::AudioProcessorParameter&> (gain).getValue());
    // Humanize goes back to normalised 0, and rhythm's index 1 is sent as normalised 1.0.
    EXPECT_FLOAT_EQ (host.values[2], 0.0f);
    EXPECT_FLOAT_EQ (host.values[3], 1.0f);
    EXPECT_FLOAT_EQ (host.values[4], syncBefore ? 1.0f : 0.0f);
}

// A float moved by one step of float precision counts as unchanged, and so does a choice moved
// away and back. Neither is restored or notified. The mixer group is listed but never touched.
TEST_F (ScopedParamSaveTest, LeavesWhatDidNotChangeOrChangedWithinTolerance)
{
    auto& humanize = *params.humanizer.humanize;
    auto& rhythm = *params.swing.rhythm;
    setParameter (humanize, 0.75f);

    vamba::test::HostNotifications host { processor };
    {
        Scoped_Param_Save guard { params.humanizer.humanize.get(), params.swing.rhythm.get(), params.mixer };
        setParameter (humanize, std::nextafter (0.75f, 1.0f));
        setParameter (rhythm, 0.0f);
        setParameter (rhythm, 1.0f);
        host.changed.clear();
    }

    EXPECT_TRUE (host.changed.empty());
    // The one-step change is kept rather than rolled back.
    EXPECT_EQ (humanize.get(), std::nextafter (0.75f, 1.0f)) << "the new value stays";
}

// A guard with an empty list records nothing, so a change made under it stays and nothing is
// notified.
TEST_F (ScopedParamSaveTest, AGuardWithoutItemsDoesNothing)
{
    vamba::test::HostNotifications host { processor };
    {
        Scoped_Param_Save guard {};
        setParameter (*params.humanizer.humanize, 0.2f);
        host.changed.clear();
    }
    EXPECT_TRUE (host.changed.empty());
    EXPECT_FLOAT_EQ (params.humanizer.humanize->get(), 0.2f);
}

// Listing only the send-effects group still covers the reverb size nested one level deeper.
TEST_F (ScopedParamSaveTest, RestoresParametersOfSubGroups)
{
    auto& sends = params.mixer.send_effects;
    auto& size = *sends.reverb.size;
    const auto before = size.get();
    {
        Scoped_Param_Save guard { sends };
        setParameter (size, 0.99f);
    }
    EXPECT_FLOAT_EQ (size.get(), before);
}

// The guard's destructor runs while the exception unwinds, before the catch body, so the value is
// already restored there.
TEST_F (ScopedParamSaveTest, RestoresWhenTheOperationThrows)
{
    auto& gain = *params.mixer.master_gain;
    const auto before = gain.get();
    try
    {
        Scoped_Param_Save guard { params.mixer.master_gain.get() };
        setParameter (gain, -12.0f);
        throw std::runtime_error ("preset did not apply");
    }
    catch (const std::runtime_error&)
    {
        EXPECT_FLOAT_EQ (gain.get(), before);
    }
}
} // namespace scoped_param_save_test
