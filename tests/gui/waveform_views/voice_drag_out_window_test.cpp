/*
 * Tests that dragging out of the editor window offers a complete WAV: Watched_Offers swaps the
 * file-drag offer hook for one that records each offer and whether read_wav already accepts its
 * file, and clears the hook again when destroyed. One test drags a pad out of the pads view; the
 * other drags the mix page's drag button after choosing the voice to edit.
 */
#include <gtest/gtest.h>

#include "gui/sections/mix_page/voice_drag_out.h"
#include "platform/folders.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"
#include "tests/gui/sections/pads/pads_rig.h"
#include "tests/gui/waveform_views/drag_out_rig.h"

namespace vamba::test
{
namespace voice_drag_out_window_test
{
    /** Watches what the window offers to drop targets; each offer keeps whether its file was
        already a whole WAV then. */
    struct Watched_Offers
    {
        Watched_Offers()
        {
            // The drop callback is ignored; read_wav runs inside the hook, so complete is the
            // file's state at the moment of the offer.
            gui::set_file_drag_offer ([this] (const juce::File& file, juce::Component& source, std::function<void()>)
                                      { offers.push_back ({ file, &source, read_wav (file).valid }); });
        }
        // Clears the hook so no later offer reaches this destroyed vector.
        ~Watched_Offers() { gui::set_file_drag_offer ({}); }

        struct Offer
        {
            juce::File file;
            juce::Component* source;
            bool complete;
        };
        std::vector<Offer> offers;
    };

TEST (VoiceDragOutWindow, DraggingAPadOutOffersAWholeWavOfItsVoice)
{
    Watched_Offers watched;
    Open_Pads open;
    auto& pad = open.pads.pad (Voice::Conga_High);
    const auto middle = on_pad (Voice::Conga_High);
    // The drag starts at the pad's middle and moves 120 px right, then on to (300, 60) from the
    // start.
    drag_canvas (*open.editor, middle, { middle + juce::Point<float> { 120.0f, 0.0f }, middle + juce::Point<float> { 300.0f, 60.0f } });

    ASSERT_EQ (watched.offers.size(), 1u);
    EXPECT_EQ (watched.offers[0].source, &pad);
    EXPECT_TRUE (watched.offers[0].complete);
    // The file lies in the renders folder and is named after the high conga.
    EXPECT_EQ (watched.offers[0].file.getParentDirectory(), folders::renders_folder());
    EXPECT_TRUE (watched.offers[0].file.getFileName().startsWith ("Vamba_conga high_"));
}

TEST (VoiceDragOutWindow, DraggingTheMixPagesButtonOffersTheEditedVoice)
{
    Watched_Offers watched;
    Mix_Page_Rig rig;
    rig.edit (Voice::Cowbell);
    rig.drag (*rig.page->drag_button, 200.0f, -300.0f, 6);

    ASSERT_EQ (watched.offers.size(), 1u);
    // The source is the page itself, not the button the drag started on.
    EXPECT_EQ (watched.offers[0].source, rig.page);
    EXPECT_TRUE (watched.offers[0].complete);
    EXPECT_TRUE (watched.offers[0].file.getFileName().startsWith ("Vamba_cowbell_"));
}
} // namespace voice_drag_out_window_test
} // namespace vamba::test
