/*
 * Checks that a preset name containing a check mark works along the whole save path. The name is
 * typed into the save panel's field and must be drawn by the fonts of the save field, the presets
 * bar and the browser list. It is then written as a preset file and shown as the bar's preset
 * text. Pictures of each place are saved at full size and at the smallest window's scale for
 * visual inspection. The Preset_Packs rig supplies the open editor, the browser and the root
 * folder the file is checked in.
 */
#include <gtest/gtest.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/presets_editor_overlay.h"
#include "gui/presets/shared_font_cache.h"
#include "testing/gui_probe.h"
#include "testing/keys.h"
#include "testing/pictures.h"
#include "tests/gui/sections/top_bar/preset_packs_rig.h"
#include "tests/support/reference_images.h"

namespace vamba::test
{
namespace symbol_names
{
    const juce::String check_mark = juce::String::charToString ((juce::juce_wchar) 0x2713);
    // Unassigned in Unicode: every font shows its missing-glyph box for it.
    const juce::String unassigned = juce::String::charToString ((juce::juce_wchar) 0x0378);
} // namespace symbol_names

using symbol_names::check_mark;
using symbol_names::unassigned;

TEST_F (Preset_Packs, ACheckMarkTypedIntoAKitNameIsDrawnWhereverTheNameShows)
{
    auto* panel = find_in<gui::presets::ConfirmCancelPanel> (open->editor->root_editor);
    ASSERT_NE (panel, nullptr);
    // The save panel asks the browser which pack is chosen, so pointing it at preset "c1"'s pack
    // decides the folder the file is looked for in below.
    browser().getChosenPack = [this] { return preset ("c1").pack; };
    open->click (*bar().save_button);
    ASSERT_TRUE (panel->isShowing());
    const auto name = "Kit " + check_mark;
    type_text (*open->editor, name);
    // The field must hold the typed text unchanged, check mark included, before any drawing is
    // compared.
    EXPECT_EQ (panel->textField.getText(), name);
    // The smallest window shows the canvas at this scale.
    constexpr float smallest = 364.0f / 1822.0f;
    save_picture (*panel, "symbol_name_save_field");
    save_picture (picture_of (*panel, {}, smallest), "symbol_name_save_field_smallest");

    struct Place
    {
        const char* where;
        juce::Font font;
    };
    // The three fonts that draw a preset name: the save field's own, the bar's name font and the
    // shared medium font of the browser list.
    const Place places[] {
        { "the save field", panel->textField.getFont() },
        { "the presets bar", bar().name_font },
        { "the browser list", SharedFontCache::getInstance().medium },
    };
    for (const auto& place : places)
    {
        // A font lacking the glyph would still draw its non-empty missing-glyph box, so an empty
        // check alone is not enough. The outline is also compared with that of the unassigned
        // character, which is that box.
        const auto drawn = outline_of (place.font, check_mark);
        EXPECT_FALSE (drawn.isEmpty()) << place.where;
        EXPECT_NE (drawn, outline_of (place.font, unassigned)) << place.where << " draws the missing-glyph box";
    }

    // Return is pressed twice before the saved file is expected to exist.
    press_key (*open->editor, juce::KeyPress::returnKey);
    press_key (*open->editor, juce::KeyPress::returnKey);
    ASSERT_TRUE (root().getChildFile ("Zy3").getChildFile (name + ".orvelo").existsAsFile());
    // The bar's text changes through the message loop, so messages are run for up to 2000 ms until
    // it matches. On timeout, the failure prints the text the bar shows instead.
    EXPECT_TRUE (run_messages_until ([&] { return bar().preset_text == name.toStdString(); }, 2000)) << bar().preset_text;
    save_picture (open->bar(), "symbol_name_presets_bar");
    save_picture (*open->editor->root_editor.presets_overlay.window, "symbol_name_browser");
    save_picture (picture_of (open->bar(), {}, smallest), "symbol_name_presets_bar_smallest");
    save_picture (picture_of (*open->editor->root_editor.presets_overlay.window, {}, smallest), "symbol_name_browser_smallest");
}
} // namespace vamba::test
