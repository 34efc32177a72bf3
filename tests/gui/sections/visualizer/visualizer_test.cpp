#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "dsp/kit/maths/fast_db.h"
#include "gui/look/palette.h"
#include "gui/sections/visualizer/visualizer.h"
#include "gui/sections/visualizer/visualizer_layout.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/visualizer/groove.h"

namespace vamba::test
{
namespace visualizer_test
{
    namespace layout = gui::visualizer_layout;

    gui::Visualizer& visualizer_of (Editor& editor)
    {
        auto* visualizer = dynamic_cast<gui::Visualizer*> (child_named (editor.root_editor, "Visualizer"));
        if (visualizer == nullptr)
            throw std::runtime_error ("no visualiser");
        return *visualizer;
    }

    /** The visualiser alone at scale 1, on a transparent ground. */
    juce::Image picture_of (gui::Visualizer& visualizer)
    {
        return visualizer.createComponentSnapshot (visualizer.getLocalBounds(), true, 1.0f);
    }
    using vamba::test::picture_of; // the editor's pictures beside the visualiser's own

    /** A pixel fully inside the 4-unit top edge of a step's hexagon, halfway along it. */
    juce::Point<int> top_edge_middle (int step)
    {
        const auto [centre, corners] = layout::step_hexagon (step);
        const auto top = centre.y + (*corners)[0].y;
        return { juce::roundToInt (centre.x), (int) std::floor (top) };
    }

    ::testing::AssertionResult looks_like (juce::Colour seen, juce::Colour expected, int tolerance)
    {
        const auto off = [] (int a, int b) { return std::abs (a - b); };
        // A fully transparent pixel has no colour to compare.
        const auto colour_matters = expected.getAlpha() > 8;
        if (off (seen.getAlpha(), expected.getAlpha()) <= tolerance
            && (! colour_matters
                || (off (seen.getRed(), expected.getRed()) <= tolerance && off (seen.getGreen(), expected.getGreen()) <= tolerance
                    && off (seen.getBlue(), expected.getBlue()) <= tolerance)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "saw " << seen.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
    }

    /** What the middle of a step's top edge shows, from the step's mask and the voices' peaks: the
        first sounding voice's colour blended halfway to the second's (the first edge runs from
        colour 0 to colour 1), over the grey outline of a big hexagon; the grey alone, or nothing for
        a small hexagon, when no voice sounds. */
    juce::Colour expected_top_edge (int step, uint32_t mask, const std::array<float, num_voices>& peaks)
    {
        std::vector<juce::Colour> lit;
        for (size_t v = 0; v < num_voices; ++v)
            if (((mask >> v) & 1u) != 0)
                lit.push_back (gui::constants::voice_colour (v).withAlpha (std::sqrt ((std::min (dsp::fast_gain_to_db (peaks[v], -60.0f), 0.0f) + 60.0f) / 60.0f)));

        const auto under = step % 2 == 0 ? layout::grey : juce::Colours::transparentBlack;
        if (lit.empty())
            return under;
        const auto middle = lit.size() == 1 ? lit[0] : lit[0].interpolatedWith (lit[1], 0.5f);
        return under.isTransparent() ? middle : under.overlaidWith (middle);
    }

TEST (Visualizer, IsBuiltByTheEditorInTheRightColumnAndTakesNoClicks)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& visualizer = visualizer_of (*editor);
    EXPECT_EQ (visualizer.getBounds(), juce::Rectangle<int> (1252, 149, 560, 480));
    EXPECT_TRUE (visualizer.isVisible());
    EXPECT_TRUE (visualizer.isTimerRunning());
    EXPECT_EQ (visualizer.getTimerInterval(), 20);
    bool clicks = true, childClicks = true;
    visualizer.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    close_editor (rig.processor, editor);
}

// Silence: the grey centre hexagon and the eight grey big hexagons around it, nothing else: no
// level ring, no small hexagon, no colour anywhere.
TEST (Visualizer, AtSilenceDrawsOnlyTheGreyCentreAndItsEightNeighbours)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& visualizer = visualizer_of (*editor);
    for (int tick = 0; tick < 3; ++tick)
        visualizer.timerCallback();
    EXPECT_EQ (visualizer.get_ring_count(), 0);

    const auto picture = picture_of (visualizer);
    EXPECT_TRUE (looks_like (picture.getPixelAt (280, 168), layout::grey, 2)) << "centre hexagon";
    for (int step = 0; step < layout::num_steps; ++step)
    {
        const auto at = top_edge_middle (step);
        const auto expected = step % 2 == 0 ? layout::grey : juce::Colours::transparentBlack;
        EXPECT_TRUE (looks_like (picture.getPixelAt (at.x, at.y), expected, 2)) << "step " << step;
    }
    // Where the outermost level ring would run (scale 0.835 of the centre hexagon).
    EXPECT_EQ (picture.getPixelAt (280, 180).getAlpha(), 0);

    int drawn = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            // The faintest edge pixels keep too little colour to tell.
            if (const auto pixel = picture.getPixelAt (x, y); pixel.getAlpha() > 32)
            {
                ++drawn;
                const auto tolerance = pixel.getAlpha() > 128 ? 4 : 16;
                ASSERT_TRUE (looks_like (pixel.withAlpha ((juce::uint8) 255), layout::grey, tolerance)) << x << ", " << y;
            }
    EXPECT_GT (drawn, 0);
    close_editor (rig.processor, editor);
}

struct Ring_Case
{
    float level_db;
    int rings;
};

TEST (Visualizer, LightsARingForEachLevelStep)
{
    // L = (dB + 60) / 72 and L^3 x 8 rings: one from -24 dB, four from about -2.85 dB.
    constexpr Ring_Case cases[] = {
        { -100.0f, 0 }, { -60.0f, 0 }, { -24.1f, 0 }, { -24.0f, 1 }, { -14.7f, 1 }, { -14.5f, 2 },
        { -8.1f, 2 }, { -8.0f, 3 }, { -3.0f, 3 }, { -2.8f, 4 }, { 0.0f, 4 }, { 6.0f, 4 },
    };
    for (auto [db, rings] : cases)
        EXPECT_EQ (layout::ring_count (layout::smoothed_level (0.0f, layout::level_target (db))), rings) << db;
}

TEST (Visualizer, RingsRiseAtOnceAndAreAllGoneTenTicksAfterTheMusicStops)
{
    float level = layout::smoothed_level (0.0f, layout::level_target (0.0f));
    EXPECT_EQ (layout::ring_count (level), 4);

    int ticks = 0;
    while (layout::ring_count (level) > 0 && ticks < 100)
    {
        level = layout::smoothed_level (level, layout::level_target (-60.0f));
        ++ticks;
    }
    EXPECT_EQ (ticks, 10);
}

// The whole road: a real render publishes the step masks, the voices' peaks and the output level;
// the visualiser colours the hexagons of the steps that sounded in those voices' colours, as strong
// as each voice's level, and shows the level's rings at the next tick.
TEST (Visualizer, ColoursTheStepsThatSoundedInTheirVoicesColours)
{
    Groove_Rig rig;
    auto& processor = rig.processor;
    auto& visualizer = visualizer_of (*rig.editor);

    // Into the second bar, just after its third beat: snare and clap together on step 12.
    play_groove (rig.host, 0, 28 * sixteenth_samples + 2 * groove_block);

    // The recorded set, as the processor published it.
    std::array<uint32_t, 16> masks {};
    for (size_t s = 0; s < masks.size(); ++s)
        masks[s] = processor.get_voices().stepMasks[s].load();
    std::array<float, num_voices> peaks {};
    for (size_t v = 0; v < num_voices; ++v)
        peaks[v] = processor.get_voices().voices[v]->blockPeak.load();
    const auto level_db = processor.get_mixer().get_output_level_db();

    // The hits just made are sounding on their step.
    const auto bit = [] (Voice v) { return 1u << (unsigned) v; };
    ASSERT_EQ (masks[12] & (bit (Voice::Snare_A) | bit (Voice::Clap)), bit (Voice::Snare_A) | bit (Voice::Clap));
    ASSERT_NE (masks[11] & bit (Voice::Kick_A), 0u); // the kick a sixteenth earlier still rings
    int lit_steps = 0;
    for (auto mask : masks)
        lit_steps += mask != 0 ? 1 : 0;
    ASSERT_GE (lit_steps, 2);

    visualizer.timerCallback();
    EXPECT_EQ (visualizer.get_ring_count(), layout::ring_count (layout::level_target (level_db)));
    EXPECT_GE (visualizer.get_ring_count(), 1);

    const auto picture = picture_of (visualizer);
    for (int step = 0; step < layout::num_steps; ++step)
    {
        const auto at = top_edge_middle (step);
        EXPECT_TRUE (looks_like (picture.getPixelAt (at.x, at.y), expected_top_edge (step, masks[(size_t) step], peaks), 8))
            << "step " << step << ", mask " << masks[(size_t) step];
    }
}

TEST (Visualizer, SnapshotsDuringATwoBarGroove)
{
    Groove_Rig rig;
    auto& root = rig.editor->root_editor;
    auto& visualizer = visualizer_of (*rig.editor);
    // Settled before the groove starts: from then on only the ticks below move the visualiser, so
    // each picture shows the same moment however fast the machine runs.
    ASSERT_TRUE (settle (root.context));

    // Moments of the groove: after the first downbeat, mid bar one, after the clap in bar two.
    constexpr int moments[] = { 1, 13, 29 };
    std::int64_t played = 0;
    for (auto sixteenth : moments)
    {
        const auto until = (std::int64_t) sixteenth * sixteenth_samples + 4 * groove_block;
        play_groove (rig.host, played, until);
        played = until;
        visualizer.timerCallback();
        EXPECT_TRUE (matches_reference (picture_of (root, visualizer.getBounds()), "visualizer_step_" + juce::String (sixteenth)));
    }
}
} // namespace visualizer_test
} // namespace vamba::test
