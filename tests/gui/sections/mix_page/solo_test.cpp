/*
 * Checks the solo button's Ctrl-click against plain clicks. solo turns on given voices' solo
 * parameters directly, then waits until the button agrees with the edited voice. soloed reads
 * every voice's solo back into a set, so comparisons ignore order.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace solo_test
{
    using Voices = std::set<Voice>;

    void solo (Mix_Page_Rig& rig, const Voices& voices)
    {
        // This only turns solos on; voices not listed keep whatever they had.
        for (auto voice : voices)
            rig.strip (voice).solo->setValueNotifyingHost (1.0f);
        // The page's button shows the edited voice's solo before the next click toggles it.
        auto& edited = *rig.strip (rig.context().edit_voice->get()).solo;
        run_messages_until ([&] { return rig.page->solo_button->getToggleState() == edited.get(); });
    }

    Voices soloed (Mix_Page_Rig& rig)
    {
        Voices found;
        for (size_t v = 0; v < num_voices; ++v)
            if (rig.strip (static_cast<Voice> (v)).solo->get())
                found.insert (static_cast<Voice> (v));
        return found;
    }

TEST (MixPageSolo, ACtrlClickOnALitSoloEndsEverySoloAndOtherClicksToggleOnlyTheEditedVoice)
{
    struct Case
    {
        const char* name;
        Voices soloed_before;
        Voice edited;
        bool ctrl;
        Voices soloed_after;
    };
    // A plain click toggles only the edited voice. A Ctrl-click on a lit button ends every solo. A
    // Ctrl-click on an unlit button just adds the edited voice.
    const Case cases[] = {
        { "plain click, unlit", {}, Voice::Kick_A, false, { Voice::Kick_A } },
        { "plain click, lit", { Voice::Kick_A, Voice::Snare_A }, Voice::Kick_A, false, { Voice::Snare_A } },
        { "ctrl-click, lit", { Voice::Kick_A, Voice::Snare_A, Voice::Crash }, Voice::Kick_A, true, {} },
        { "ctrl-click, unlit", { Voice::Snare_A, Voice::Crash }, Voice::Kick_A, true, { Voice::Kick_A, Voice::Snare_A, Voice::Crash } },
    };

    for (const auto& [name, before, edited, ctrl, after] : cases)
    {
        Mix_Page_Rig rig;
        rig.edit (edited);
        solo (rig, before);

        rig.click (*rig.page->solo_button, ctrl ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys {});
        EXPECT_EQ (soloed (rig), after) << name;
    }
}

TEST (MixPageSolo, AfterACtrlClickSelectingAnotherVoiceLeavesTheSolosAlone)
{
    Mix_Page_Rig rig;
    rig.edit (Voice::Kick_A);
    solo (rig, { Voice::Kick_A, Voice::Snare_A });
    rig.click (*rig.page->solo_button, juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (soloed (rig), Voices {});

    // Solos set from elsewhere (the mixer strips, the host), then the voices are only selected.
    solo (rig, { Voice::Clap, Voice::Ride });
    // Clap and Ride are soloed, Tom_Low and Kick_B are not. The set must stay the same throughout,
    // while the button lights only for the two soloed voices.
    for (auto voice : { Voice::Clap, Voice::Tom_Low, Voice::Ride, Voice::Kick_B })
    {
        rig.edit (voice);
        EXPECT_EQ (soloed (rig), (Voices { Voice::Clap, Voice::Ride })) << voice_index (voice);
        EXPECT_EQ (rig.page->solo_button->getToggleState(), voice == Voice::Clap || voice == Voice::Ride) << voice_index (voice);
    }
}
} // namespace solo_test
} // namespace vamba::test
