#include <initializer_list>

#include <gtest/gtest.h>

#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
namespace mix_page_snapshot_test
{
    /** The page with the editor's background behind it, and the band above it the open menu covers. */
    const juce::Rectangle<int> page_area { 838, 722, 414, 376 };
    const juce::Rectangle<int> page_with_menu_area { 838, 580, 414, 518 };

    /** One voice's strip as the picture shows it; values are normalised. */
    struct Strip_Look
    {
        Voice voice;
        const char* reference;
        float pan, gain, duck;
        bool solo, mute;
        std::initializer_list<Voice> ducked_by;
    };

    const Strip_Look looks[] = {
        // As a new project has it: centred, unity level, no ducking.
        { Voice::Kick_A, "mix_page_kick_a", 0.5f, 0.75f, 0.0f, false, false, {} },
        { Voice::Snare_B, "mix_page_snare_b", 0.25f, 0.6f, 0.7f, true, false, { Voice::Kick_A, Voice::Kick_B } },
        { Voice::Crash, "mix_page_crash", 1.0f, 0.75f, 0.3f, false, true, { Voice::Ride } },
    };

    void set_strip (Mix_Page_Rig& rig, const Strip_Look& look)
    {
        auto& strip = rig.strip (look.voice);
        strip.pan->setValueNotifyingHost (look.pan);
        strip.gain->setValueNotifyingHost (look.gain);
        strip.duck.duck_gain->setValueNotifyingHost (look.duck);
        strip.solo->setValueNotifyingHost (look.solo ? 1.0f : 0.0f);
        strip.mute->setValueNotifyingHost (look.mute ? 1.0f : 0.0f);
        for (auto source : look.ducked_by)
            strip.duck.switches[voice_index (source)]->setValueNotifyingHost (1.0f);
    }

    ::testing::AssertionResult area_looks_like (Mix_Page_Rig& rig, juce::Rectangle<int> area, const char* name)
    {
        // The blink settles in its lit half, so a soloed or muted voice shows its filled letter.
        if (auto settled = settle (rig.context()); ! settled)
            return settled;
        return matches_reference (picture_of (rig.root(), area), name);
    }

TEST (Snapshot, TheMixPageForThreeVoicesAndItsOpenDuckMenu)
{
    Mix_Page_Rig rig;
    for (const auto& look : looks)
    {
        rig.edit (look.voice);
        set_strip (rig, look);
        EXPECT_TRUE (area_looks_like (rig, page_area, look.reference));
    }

    rig.edit (Voice::Snare_B);
    rig.click (*rig.page->duck_menu_button);
    ASSERT_TRUE (rig.page->duck_menu->isVisible());
    EXPECT_TRUE (area_looks_like (rig, page_with_menu_area, "duck_menu_open_snare_b"));
}
} // namespace mix_page_snapshot_test
} // namespace vamba::test
