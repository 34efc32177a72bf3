#include <gtest/gtest.h>

#include "gui/controls/external_file_drag.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
TEST (ExternalFileDrag, HasAPictureOfItsOwnWithTheHotSpotOnIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto image = gui::external_drag_image();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getWidth(), 32);
    EXPECT_EQ (image.getHeight(), 32);

    // A sheet: its middle is drawn, the corners outside it are clear, and the hot spot lies at
    // its top-left edge, where the pointer's tip is.
    EXPECT_EQ (image.getPixelAt (16, 24).getAlpha(), 0xFF);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 1).getAlpha(), 0);
    const auto hot = gui::external_drag_hot_spot;
    EXPECT_GT (image.getPixelAt (hot.x + 2, hot.y + 2).getAlpha(), 0);
}

TEST (ExternalFileDrag, APressTheDisplayDidNotMakeStartsNoDrag)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    run_messages_for (50);

    // The display's pointer holds no button: the editor's press came from the test.
    bool dropped = false;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("drag source.wav");
    EXPECT_FALSE (gui::start_external_file_drag (file, editor->root_editor, [&] { dropped = true; }));
    EXPECT_FALSE (gui::external_file_drag_in_progress());
    run_messages_for (50);
    EXPECT_FALSE (dropped);
    close_editor (rig.processor, editor);
}
} // namespace vamba::test
