#include <gtest/gtest.h>

#include "tests/gui/panels/mix_page/mix_page_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace
{
    /** The page with the editor's background behind it, and the band above it the open menu covers. */
    const juce::Rectangle<int> page_area { 838, 722, 414, 376 };
    const juce::Rectangle<int> page_with_menu_area { 838, 580, 414, 518 };

    void write_area (Mix_Page_Rig& rig, juce::Rectangle<int> area, const juce::File& folder, const char* name)
    {
        run_message_loop (100);
        // The lit half of the blink, so a soloed or muted voice shows its filled letter.
        rig.context().blink_on = true;
        write_png (rig.root().createComponentSnapshot (area, true, 1.0f), folder.getChildFile (name));
    }
} // namespace

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (Snapshot, TheMixPageForThreeVoicesAndItsOpenDuckMenu)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Mix_Page_Rig rig;
    run_message_loop (600); // the skin images decode in the background

    // Kick a as a new project has it: centred, unity level, no ducking.
    write_area (rig, page_area, *folder, "mix_page_kick_a.png");

    // Snare b panned left, a little quieter, soloed, ducked by the two kicks.
    rig.edit (Voice::Snare_B);
    auto& snare_b = rig.strip (Voice::Snare_B);
    snare_b.pan->setValueNotifyingHost (0.25f);
    snare_b.gain->setValueNotifyingHost (0.6f);
    snare_b.duck.duck_gain->setValueNotifyingHost (0.7f);
    snare_b.solo->setValueNotifyingHost (1.0f);
    snare_b.duck.switches[voice_index (Voice::Kick_A)]->setValueNotifyingHost (1.0f);
    snare_b.duck.switches[voice_index (Voice::Kick_B)]->setValueNotifyingHost (1.0f);
    write_area (rig, page_area, *folder, "mix_page_snare_b.png");

    // The crash muted, panned hard right, ducked by the ride alone.
    rig.edit (Voice::Crash);
    auto& crash = rig.strip (Voice::Crash);
    crash.pan->setValueNotifyingHost (1.0f);
    crash.mute->setValueNotifyingHost (1.0f);
    crash.duck.duck_gain->setValueNotifyingHost (0.3f);
    crash.duck.switches[voice_index (Voice::Ride)]->setValueNotifyingHost (1.0f);
    write_area (rig, page_area, *folder, "mix_page_crash.png");

    // Back to snare b with its menu open.
    rig.edit (Voice::Snare_B);
    rig.click (*rig.page->duck_menu_button);
    ASSERT_TRUE (rig.page->duck_menu->isVisible());
    write_area (rig, page_with_menu_area, *folder, "duck_menu_open_snare_b.png");
}
} // namespace vamba::test
