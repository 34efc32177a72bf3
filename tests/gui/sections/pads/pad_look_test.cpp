/*
 * Checks how a pad looks and reacts. Pure helpers give its stroke width and opacity from lit,
 * retrigger and mute, its colour alpha from opacity, and its note text from the voice index. On an
 * open editor, the tests check that solo and mute dim pads, that mix mode hides the pads and
 * restores them, and that MIDI mode veils them while clicks still select. Hovering a pad sets the
 * context's current tooltip. Open_Pads gives each test a fresh editor, so context flags and
 * parameter changes do not carry over.
 */
#include <gtest/gtest.h>

#include "gui/sections/pads/pad_icon_button.h"
#include "testing/set_parameter.h"
#include "tests/gui/sections/pads/pads_rig.h"

namespace vamba::test
{
TEST (PadLook, StrokesFollowLitRetriggerAndMute)
{
    struct Case
    {
        bool lit, retrigger, muted;
        gui::Pad_Style style;
    };
    // An unlit pad is thin at 0.4 opacity and a lit one is thick at full opacity. Mute dims a lit
    // pad to 0.55, and retrigger overrides everything back to the idle style.
    constexpr Case cases[] {
        { false, false, false, { 3.0f, 0.4f } },
        { false, false, true, { 3.0f, 0.4f } },
        { true, false, false, { 7.0f, 1.0f } },
        { true, false, true, { 7.0f, 0.55f } },
        { true, true, false, { 3.0f, 0.4f } },
        { true, true, true, { 3.0f, 0.4f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gui::pad_style (c.lit, c.retrigger, c.muted), c.style) << c.lit << c.retrigger << c.muted;
}

TEST (PadLook, TheOpacityBecomesTheVoiceColoursAlpha)
{
    struct Case
    {
        float opacity;
        juce::uint8 alpha;
    };
    // The alpha is opacity × 255 clamped to 0..255; for example 0.55 gives 140.25, shown as 140,
    // while 1.5 and -0.2 clamp to 255 and 0.
    constexpr Case cases[] { { 0.4f, 102 }, { 0.55f, 140 }, { 1.0f, 255 }, { 1.5f, 255 }, { -0.2f, 0 } };
    for (const auto& c : cases)
        for (size_t v = 0; v < num_voices; ++v)
            EXPECT_EQ (gui::pad_colour (v, c.opacity), gui::constants::voice_colours[v].withAlpha (c.alpha)) << c.opacity << " " << v;
    // An index equal to the voice count, 18, gives the first voice's colour.
    EXPECT_EQ (gui::pad_colour (18, 1.0f), gui::constants::voice_colours[0]);
}

TEST (PadLook, TheMidiViewNamesBothNotesWithMiddleCInOctaveThree)
{
    struct Case
    {
        Voice voice;
        const char* text;
    };
    // The first note is C1 plus the voice index and the second is two octaves higher: Tom_Low at
    // index 7 gives G1/G3, and Crash at index 17 gives F2/F4.
    constexpr Case cases[] {
        { Voice::Kick_A, "C1/C3" },
        { Voice::Kick_B, "C#1/C#3" },
        { Voice::Snare_A, "D1/D3" },
        { Voice::Tom_Low, "G1/G3" },
        { Voice::Tonal, "D2/D4" },
        { Voice::Crash, "F2/F4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gui::pad_note_text (voice_index (c.voice)), c.text) << c.text;
}

TEST (PadLook, ASoloDimsEveryOtherLitPadButNeverTheSoloedOne)
{
    Open_Pads open;
    // Voice 3 is both soloed and muted below.
    auto& strip = *open.voices()[3]->mixerParams;
    // A positive flash makes every pad lit, so the opacities show only the effect of solo and
    // mute.
    for (auto& pad : open.pads.pads)
        pad.flash = 0.2; // every pad lit

    // While soloed, voice 3 keeps full opacity even though muted, and every other lit pad dims to
    // 0.55.
    setParameter (*strip.solo, 1.0f);
    setParameter (*strip.mute, 1.0f);
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (open.pads.pads[v].style().opacity, v == 3 ? 1.0f : 0.55f) << v;

    // With the solo off, only the mute is left, so voice 3 dims and the others go back to full
    // opacity.
    setParameter (*strip.solo, 0.0f);
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (open.pads.pads[v].style().opacity, v == 3 ? 0.55f : 1.0f) << v;
}

TEST (PadLook, MixModeHidesEveryPadAndBringsThemBackAsTheyWere)
{
    Open_Pads open;
    // With Block selected, its dice icon must reappear after mix mode, and no other pad's icon
    // may.
    open.rig.values().edit_voice = Voice::Block;

    open.context.mix_mode = true;
    // The pads section itself stays visible; only its pads are hidden.
    EXPECT_TRUE (open.pads.isVisible());
    for (auto& pad : open.pads.pads)
        EXPECT_FALSE (pad.isVisible());

    open.context.mix_mode = false;
    for (size_t v = 0; v < num_voices; ++v)
    {
        EXPECT_TRUE (open.pads.pads[v].isVisible()) << v;
        EXPECT_EQ (open.pads.pads[v].dice_icon->isVisible(), v == voice_index (Voice::Block)) << v;
    }
}

TEST (PadLook, MidiModeVeilsEveryPadAndItsIconsStillWork)
{
    Open_Pads open;
    for (auto& pad : open.pads.pads)
        EXPECT_FALSE (pad.midi_mode);
    open.context.midi_mode = true;
    for (auto& pad : open.pads.pads)
        EXPECT_TRUE (pad.midi_mode);

    // The click lands on the Conga_Low pad at this local point and still selects that voice under
    // the veil.
    click_canvas (*open.editor, on_pad (Voice::Conga_Low, { 104.5f, 45.0f }));
    EXPECT_EQ (open.rig.values().edit_voice.get(), Voice::Conga_Low);
}

TEST (PadLook, HoveringAPadOffersTheDragExportTooltip)
{
    Open_Pads open;
    auto& pad = open.pads.pad (Voice::Clap);
    // Builds a mouse event in the pad's own coordinates, so the handlers below are called
    // directly, without the window.
    const auto at = [&] (juce::Point<float> p) { return pointer::event_on (pad, p, {}, 0); };

    // Inside the pad the drag-export tooltip is offered; leaving clears it back to None.
    pad.mouseMove (at ({ 105.0f, 92.0f }));
    EXPECT_EQ (open.context.current_tooltip, gui::Tooltip_Id::Drag_Export);
    pad.mouseExit (at ({ 300.0f, 92.0f }));
    EXPECT_EQ (open.context.current_tooltip, gui::Tooltip_Id::None);
}
} // namespace vamba::test
