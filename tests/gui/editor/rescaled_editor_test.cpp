/*
 * Checks how the rescaled editor turns the stored scale into a window size, and how resizes write
 * the scale back. Each test builds a prepared processor, opens the editor as a host would, checks
 * the size, the stored value or the host's parameter lookup, then closes the editor before the rig
 * goes. The canvas is always 1822 x 1098, and only the transform of the root editor changes with
 * scale.
 */
#include <cmath>
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include "tests/gui/editor/editor_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace rescaled_editor_test
{
    // Stored scales that are no finite number; the openings table expects NaN and both infinities
    // to open at the default size.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    // One opening: the scale stored before the editor opens, the window size expected, and the
    // scale expected in the state afterwards.
    struct OpeningCase
    {
        double stored;
        int width, height;
        double stored_after;
    };

    // The size is the nearest whole pixels to scale x 1822 by scale x 1098; the scale stored back is
    // the width over 1822 in single precision. A stored scale the window cannot show opens at the
    // nearest one it can; one that is no number opens at the default 0.633.
    constexpr OpeningCase openings[] = {
        { 0.633, 1153, 695, 0.6328210830688477 },
        { 1.0, 1822, 1098, 1.0 },
        { 364.0 / 1822.0, 364, 219, 0.19978046417236328 },
        { 0.5, 911, 549, 0.5 },
        { 5.0, 1822, 1098, 1.0 },
        { 0.01, 364, 219, 0.19978046417236328 },
        { -1.0, 364, 219, 0.19978046417236328 },
        { nan, 1153, 695, 0.6328210830688477 },
        { inf, 1153, 695, 0.6328210830688477 },
        { -inf, 1153, 695, 0.6328210830688477 },
    };

// Each case builds its own rig, so a scale stored by one opening cannot carry into the next.
TEST (RescaledEditor, OpensAtTheStoredScaleBroughtIntoTheWindowsRange)
{
    for (const auto& opening : openings)
    {
        Prepared_Processor rig;
        // Set before the editor exists, because the editor reads it when it is built.
        rig.values().editor_size = opening.stored;

        auto editor = open_editor (rig.processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), opening.width) << opening.stored;
        EXPECT_EQ (editor->getHeight(), opening.height) << opening.stored;
        // Exact equality holds because the stored value is a single-precision ratio widened to
        // double: 0.633 gives width 1153, and 1153 / 1822 as a float is 0.6328210830688477.
        EXPECT_EQ (rig.values().editor_size.get(), opening.stored_after) << opening.stored;
        // The root keeps its full canvas bounds at every scale; only its transform shrinks it, by
        // the stored scale and not the requested one.
        EXPECT_EQ (editor->root_editor.getBounds(), juce::Rectangle<int> (0, 0, 1822, 1098));
        EXPECT_EQ (editor->root_editor.getTransform(), juce::AffineTransform::scale ((float) opening.stored_after));
        close_editor (rig.processor, editor);
    }
}

TEST (RescaledEditor, OpeningAtTheDefaultStoresTheScaleOnceAndLogsItsTime)
{
    Prepared_Processor rig;
    int changes = 0;
    // The connection lives in `counting` until the end of the test, so every change to the stored
    // scale bumps `changes`.
    auto counting = rig.values().editor_size.changeBroadcaster.connect ([&] { ++changes; });

    LogCapture log;
    auto editor = open_editor (rig.processor);

    EXPECT_EQ (editor->getWidth(), 1153);
    EXPECT_EQ (editor->getHeight(), 695);
    EXPECT_EQ (rig.values().editor_size.get(), 0.6328210830688477);
    // Opening at the default moves the stored 0.633 to the width ratio, and that is one change,
    // not one for the width and another for the height.
    EXPECT_EQ (changes, 1);

    const auto created = log.starting_with ("Created editor in ");
    ASSERT_EQ (created.size(), 1u);
    // The timing line must be a whole number of milliseconds followed by exactly three decimals.
    EXPECT_TRUE (std::regex_match (created[0], std::regex (R"(Created editor in \d+\.\d{3} milliseconds)"))) << created[0];
    close_editor (rig.processor, editor);
}

// A requested size, the size the constrainer is expected to allow, and the scale expected in the
// state.
struct ResizeCase
{
    int width, height;
    int expected_width, expected_height;
    double stored;
};

// Resizes pass the constrainer: the aspect ratio of the canvas, between 364 x 219 and 1822 x 1098.
constexpr ResizeCase resizes[] = {
    { 364, 219, 364, 219, 0.19978046417236328 },
    { 1822, 1098, 1822, 1098, 1.0 },
    { 3000, 1808, 1822, 1098, 1.0 },
    { 100, 60, 364, 219, 0.19978046417236328 },
    { 911, 549, 911, 549, 0.5 },
};

TEST (RescaledEditor, ResizesKeepTheCanvasShapeAndLimitsAndStoreTheScale)
{
    for (const auto& resize : resizes)
    {
        Prepared_Processor rig;
        auto editor = open_editor (rig.processor);
        // Unlike setSize, this goes through the constrainer. For example, 3000 x 1808 is cut to
        // the largest size, 1822 x 1098, and 100 x 60 is raised to the smallest, 364 x 219.
        editor->setBoundsConstrained ({ 0, 0, resize.width, resize.height });

        EXPECT_EQ (editor->getWidth(), resize.expected_width) << resize.width;
        EXPECT_EQ (editor->getHeight(), resize.expected_height) << resize.width;
        EXPECT_EQ (rig.values().editor_size.get(), resize.stored) << resize.width;
        close_editor (rig.processor, editor);
    }
}

TEST (RescaledEditor, AStoredScaleOutsideTheRangeIsHeldToItByLaterResizes)
{
    Prepared_Processor rig;
    rig.values().editor_size = 3.0;
    auto editor = open_editor (rig.processor);

    // A stored 3.0 opens at full size, and a later request larger still is held to 1822 x 1098 as
    // well.
    editor->setBoundsConstrained ({ 0, 0, 4000, 2410 });
    EXPECT_EQ (editor->getWidth(), 1822);
    EXPECT_EQ (editor->getHeight(), 1098);
    close_editor (rig.processor, editor);
}

TEST (RescaledEditor, AResizeOfTheHeightAloneStoresNothing)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    int changes = 0;
    auto counting = rig.values().editor_size.changeBroadcaster.connect ([&] { ++changes; });

    // The width stays at 1153, so the width-derived scale is the one already stored, and the test
    // expects no change to be sent.
    editor->setSize (1153, 700);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (rig.values().editor_size.get(), 0.6328210830688477);
    close_editor (rig.processor, editor);
}

TEST (RescaledEditor, TheHostFindsTheParameterBoundToAControlAndNoneForOthers)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& context = editor->root_editor.context;
    const auto& parameters = rig.processor.getParameters();

    // A control binds itself as a slider does when it connects, and rebinds when its voice changes.
    juce::Component control;
    // The index the host gets is the bound parameter's position in the processor's list, so
    // binding to entry 5 gives 5.
    context.parameter_bindings[&control] = dynamic_cast<juce::RangedAudioParameter*> (parameters[5]);
    EXPECT_EQ (editor->getControlParameterIndex (control), 5);

    context.parameter_bindings[&control] = dynamic_cast<juce::RangedAudioParameter*> (parameters[300]);
    EXPECT_EQ (editor->getControlParameterIndex (control), 300);

    juce::Component child;
    control.addChildComponent (child);
    // A child of a bound control is not bound itself, and it gets -1 rather than its parent's
    // index.
    EXPECT_EQ (editor->getControlParameterIndex (child), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->root_editor), -1);

    // A parameter that is not the processor's is not the host's either.
    juce::AudioParameterFloat stranger { juce::ParameterID { "stranger", 1 }, "stranger", 0.0f, 1.0f, 0.5f };
    // A binding to a parameter outside the processor's list yields -1, the same as no binding.
    context.parameter_bindings[&control] = &stranger;
    EXPECT_EQ (editor->getControlParameterIndex (control), -1);
    close_editor (rig.processor, editor);
}

TEST (RescaledEditor, TheEditorOpenFlagIsUpExactlyWhileAnEditorIsOpen)
{
    Prepared_Processor rig;
    EXPECT_FALSE (rig.values().editor_open.load());
    // Two openings, to show the flag goes up again after a close has lowered it.
    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = open_editor (rig.processor);
        EXPECT_TRUE (rig.values().editor_open.load());
        close_editor (rig.processor, editor);
        EXPECT_FALSE (rig.values().editor_open.load());
    }
}
} // namespace rescaled_editor_test
} // namespace vamba::test
