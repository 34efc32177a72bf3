/*
 * Checks that state::exit_solo turns off the solo switch of every soloed voice on a real Vamba
 * processor. It must send one value change of 0 per soloed voice and no gesture. solo and soloed
 * set and read each voice's switch through its mixer strip. Solo_Notifications listens to all
 * switches and records what exit_solo sends.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/exit_solo.h"
#include "instrument/processor.h"

namespace vamba::test
{
namespace exit_solo_test
{
    using Voices = std::set<Voice>;

    struct Processor_Rig
    {
        dsp::VoiceMixerParams& strip (Voice voice) { return *processor.get_voices().voices[voice_index (voice)]->mixerParams; }

        juce::ScopedJuceInitialiser_GUI message_manager;
        Vamba processor;
    };

    void solo (Processor_Rig& rig, const Voices& voices)
    {
        for (auto voice : voices)
            rig.strip (voice).solo->setValueNotifyingHost (1.0f);
    }

    Voices soloed (Processor_Rig& rig)
    {
        Voices found;
        for (size_t v = 0; v < num_voices; ++v)
            if (rig.strip (static_cast<Voice> (v)).solo->get())
                found.insert (static_cast<Voice> (v));
        return found;
    }

    /** Counts the notifications each solo switch sends to its listeners. */
    struct Solo_Notifications : juce::AudioProcessorParameter::Listener
    {
        explicit Solo_Notifications (Processor_Rig& r) : rig (r)
        {
            // Registered on every voice, not only the soloed ones, so a notification to an
            // untouched voice would show up as an extra value.
            for (size_t v = 0; v < num_voices; ++v)
                rig.strip (static_cast<Voice> (v)).solo->addListener (this);
        }
        ~Solo_Notifications() override
        {
            // Removed before the listener dies so no switch keeps a pointer to it. heard is
            // declared after rig, so it is destroyed first.
            for (size_t v = 0; v < num_voices; ++v)
                rig.strip (static_cast<Voice> (v)).solo->removeListener (this);
        }
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        Processor_Rig& rig;
        std::vector<float> values;
        int gestures = 0;
    };

TEST (ExitSolo, TellsOnlyTheSoloedVoicesWithoutAGesture)
{
    struct Case
    {
        Voices soloed_before;
        size_t notifications;
    };
    const Case cases[] = {
        { {}, 0 },
        { { Voice::Crash }, 1 },
        { { Voice::Kick_A, Voice::Clap, Voice::Block }, 3 },
    };

    for (const auto& [before, notifications] : cases)
    {
        Processor_Rig rig;
        solo (rig, before);
        ASSERT_EQ (soloed (rig), before) << before.size();
        // Attached only after solo, so the notifications that turned the switches on are not
        // counted.
        Solo_Notifications heard { rig };

        state::exit_solo (rig.processor.get_voices());

        EXPECT_EQ (soloed (rig), Voices {}) << before.size();
        EXPECT_EQ (heard.values, std::vector<float> (notifications, 0.0f)) << before.size();
        EXPECT_EQ (heard.gestures, 0) << before.size();
    }
}
} // namespace exit_solo_test
} // namespace vamba::test
