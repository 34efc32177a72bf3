#include <gtest/gtest.h>

#include <set>

#include "gui/presets/confirm_cancel_panel.h"
#include "testing/gui_probe.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/gui/presets/delete_pack_holding_files.h"
#include "tests/gui/presets/put_back_import.h"

// A notice is read whole: a title or message too long for its line wraps, and the box grows to
// hold it with the buttons under it.

namespace long_notice_test
{
using namespace vamba::gui::presets;

/** The characters of the laid-out glyphs in order: the text as it is drawn. */
juce::String drawn_text (juce::GlyphArrangement& glyphs)
{
    juce::String text;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        text += juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return text;
}

/** How many lines the glyphs stand on. */
size_t lines_of (juce::GlyphArrangement& glyphs)
{
    std::set<int> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
    return baselines.size();
}

/** Checks that the panel shows the title and message whole, each line within the text's width,
    the title above the message, both inside the box and above the buttons, the box inside the
    panel. */
::testing::AssertionResult shows_whole (ConfirmCancelPanel& panel)
{
    auto text = panel.wrapText();
    if (drawn_text (text.title) != panel.title)
        return ::testing::AssertionFailure() << "the title is drawn as \"" << drawn_text (text.title) << "\"";
    if (drawn_text (text.message) != panel.message)
        return ::testing::AssertionFailure() << "the message is drawn as \"" << drawn_text (text.message) << "\"";

    // The lines' width: 626, centred in the panel with the box's offset of 12.
    const auto x0 = (float) ((panel.getWidth() - 626) / 2 + 12);
    const auto title = text.title.getBoundingBox (0, -1, false);
    const auto message = text.message.getBoundingBox (0, -1, false);
    const auto box = juce::Rectangle<float> (4.0f, 4.0f, (float) panel.getWidth() - 32.0f, (float) panel.boxBottom() - 4.0f);
    const auto buttonsTop = (float) panel.cancelButton.getY();
    for (auto [what, area] : { std::pair { "title", title }, std::pair { "message", message } })
    {
        if (area.isEmpty())
            continue;
        if (area.getX() < x0 - 0.5f || area.getRight() > x0 + 626.5f)
            return ::testing::AssertionFailure() << what << " lines run out of their width: " << area.toString();
        if (! box.contains (area))
            return ::testing::AssertionFailure() << what << " " << area.toString() << " is not inside the box " << box.toString();
        if (area.getBottom() > buttonsTop)
            return ::testing::AssertionFailure() << what << " reaches below the buttons' top " << buttonsTop;
    }
    if (! title.isEmpty() && ! message.isEmpty() && title.getBottom() > message.getY())
        return ::testing::AssertionFailure() << "the title reaches into the message";
    if (panel.cancelButton.getBottom() > panel.boxBottom() || panel.boxBottom() > panel.getHeight())
        return ::testing::AssertionFailure() << "the box ends at " << panel.boxBottom() << ", the buttons at " << panel.cancelButton.getBottom();
    return ::testing::AssertionSuccess();
}

struct NoticeCase
{
    const char* label;
    const char* title;
    const char* message;
    /** Lines the message takes at least. */
    size_t messageLines;
};

const NoticeCase noticeCases[] = {
    { "a put-back with a long reason", "Can't import pack",
      "Drums.zorvelo: the pack can't be put in place (the disk that holds the preset folder is full, or it was unplugged meanwhile); the old one is now named \"Drums(2)\"", 2 },
    { "refusals on lines of their own", "Can't import 3 packs", "A.zorvelo: it holds no preset\nB.zorvelo: it holds no preset\nC.zorvelo: it holds no preset", 3 },
    { "a long path", "Can't delete preset Soft Brush",
      "permission denied: /home/someone/.local/share/ORVELO Audio/presets/Vamba/A Pack With A Long Name/Soft Brush.orvelo", 2 },
    { "a long title", "Can't rename pack WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW to MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
      "a pack named \"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\" already exists", 1 },
};

/** The panel as the browser window places it: over the preset list, 808 x 954. */
struct LongNotice : ::testing::Test
{
    LongNotice() { panel.setBounds (220, 60, 808, 954); }

    juce::ScopedJuceInitialiser_GUI messageManager;
    ConfirmCancelPanel panel;
};

TEST_F (LongNotice, WrapsOntoMoreLinesAndTheBoxGrowsToHoldThem)
{
    for (const auto& c : noticeCases)
    {
        panel.title = c.title;
        panel.message = c.message;
        panel.fitToText();

        EXPECT_TRUE (shows_whole (panel)) << c.label;
        auto text = panel.wrapText();
        EXPECT_GE (lines_of (text.message), c.messageLines) << c.label;
        EXPECT_GT (panel.boxBottom(), ConfirmCancelPanel::boxHeight) << c.label;
        EXPECT_GT (panel.cancelButton.getY(), 118) << c.label << ": the buttons move down under the text";
        EXPECT_EQ (panel.confirmButton.getY(), panel.cancelButton.getY()) << c.label;

        // What is painted: the box reaches its new bottom, and text stands on the rows below a
        // single message line (its middle at y 90, 26 high).
        const auto image = vamba::test::paint_to_image (panel);
        EXPECT_EQ (image.getPixelAt (10, panel.boxBottom() - 1), juce::Colour (0xFF242424u)) << c.label;
        EXPECT_EQ (image.getPixelAt (10, panel.boxBottom() + 1), juce::Colour (0xA6000000u)) << c.label;
        int litBelowOneLine = 0;
        for (int y = 104; y < panel.cancelButton.getY(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                    ++litBelowOneLine;
        EXPECT_GT (litBelowOneLine, 0) << c.label;
    }
}

TEST_F (LongNotice, AOneLineNoticeKeepsItsPlaces)
{
    panel.title = "Delete preset Tight from Mine?";
    panel.message = "are you sure you want to delete this preset?";
    panel.fitToText();
    EXPECT_TRUE (shows_whole (panel));
    auto text = panel.wrapText();
    EXPECT_EQ (lines_of (text.title), 1u);
    EXPECT_EQ (lines_of (text.message), 1u);
    EXPECT_EQ (panel.boxBottom(), ConfirmCancelPanel::boxHeight);
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (312, 118, 80, 36));
    EXPECT_EQ (panel.confirmButton.getBounds(), juce::Rectangle<int> (412, 118, 88, 36));
    EXPECT_EQ (panel.textField.getBounds(), juce::Rectangle<int> (302, 80, 200, 36));
}

/** The browser window on the rig's catalogue. */
struct LongNoticeInTheBrowser : ::testing::Test, vamba::test::Browser_Window_Rig
{
};

TEST_F (LongNoticeInTheBrowser, ThePutBackNoticeEndsWithTheNewName)
{
    vamba::test::import_over_mine_put_back (*this);
    auto& panel = *find<ConfirmCancelPanel>();
    ASSERT_TRUE (panel.message.endsWith ("the old one is now named \"Mine(2)\"")) << panel.message;
    EXPECT_TRUE (shows_whole (panel));
    auto text = panel.wrapText();
    EXPECT_TRUE (drawn_text (text.message).endsWith ("\"Mine(2)\""));
    EXPECT_GE (lines_of (text.message), 2u);
}

TEST_F (LongNoticeInTheBrowser, TheDeletePackQuestionShowsTheNamesOfTheOtherFilesWhole)
{
    vamba::test::ask_to_delete_mine_holding_files (*this);
    auto& panel = *find<ConfirmCancelPanel>();
    EXPECT_EQ (panel.message, vamba::test::delete_mine_question);
    EXPECT_TRUE (shows_whole (panel));
    auto text = panel.wrapText();
    EXPECT_GE (lines_of (text.message), 2u);
}
} // namespace long_notice_test
