#include <gtest/gtest.h>

#include <string>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_presets_list.h"
#include "gui/presets/solid_svg_button.h"
#include "presets/preset_file.h"
#include "testing/message_loop.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/presets/pack_test_zip.h"

namespace picked_preset_test
{
using namespace vamba::gui::presets;
using vamba::folders::preset_root;

/** The browser on the rig's catalogue, driven with the mouse, where two files hold one preset
    (the same "preset_id"). */
struct PickedPreset : ::testing::Test, vamba::test::Browser_Window_Rig
{
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    ScrollablePresetsList& list() { return *find<ScrollablePresetsList>(); }

    /** The listed row of the preset file; null when none shows it. */
    PresetCellComponent* row_of (const juce::File& file)
    {
        for (auto* row : list().listedRows())
            if (row->preset != nullptr && row->preset->path == file.getFullPathName().toStdString())
                return row;
        return nullptr;
    }

    /** Scrolls the file's row just below the pinned header and clicks it. */
    void click_row_of (const juce::File& file)
    {
        auto* row = row_of (file);
        ASSERT_NE (row, nullptr) << file.getFullPathName();
        list().setViewPosition (0, row->getY() - ScrollablePresetsList::rowHeight);
        click (*row);
    }

    bool marked (const juce::File& file)
    {
        const auto* row = row_of (file);
        return row != nullptr && row->getToggleState();
    }

    std::string current_path() { return state().currentPreset != nullptr ? std::string (state().currentPreset->path) : std::string ("none"); }

    /** "Kit.zorvelo" and "Kit (1).zorvelo", one archive downloaded twice, imported together
        through the packs menu's import button. */
    void import_one_archive_twice()
    {
        const auto text = vamba::presets::preset_file_text (vamba::presets::make_preset_document (processor.getState(), "K1"));
        const auto bytes = vamba::test::make_zip ({ { "K1.orvelo", text } });
        juce::Array<juce::File> archives;
        for (const auto* name : { "Kit.zorvelo", "Kit (1).zorvelo" })
        {
            const auto archive = juce::File ("~/downloads").getChildFile (name);
            archive.getParentDirectory().createDirectory();
            archive.replaceWithData (bytes.data(), bytes.size());
            archives.add (archive);
        }
        state().chooseFiles = [archives] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen (archives); };

        int rescans = 0;
        rocket::scoped_connection counting = state().databaseChanged.connect ([&rescans] { ++rescans; });
        click (*find<PresetPacksMenu>()->importButton);
        ASSERT_TRUE (vamba::test::run_messages_until ([&] { return rescans > 0 && window->isEnabled(); }));
    }

    /** A Factory kit copied by hand into the user pack Mine. */
    void copy_factory_kit()
    {
        ASSERT_TRUE (preset_root().getChildFile ("Factory/Soft Brush.orvelo").copyFileTo (preset_root().getChildFile ("Mine/Soft Brush.orvelo")));
        state().reloadDatabase();
    }
};

struct CopyCase
{
    const char* label;
    void (PickedPreset::*make) ();
    const char* kept;   // the first file with that id in the browser's order
    const char* picked; // its copy, later in the order
};

const CopyCase copyCases[] = {
    { "a Factory kit copied into a user pack", &PickedPreset::copy_factory_kit, "Factory/Soft Brush.orvelo", "Mine/Soft Brush.orvelo" },
    { "one archive imported twice", &PickedPreset::import_one_archive_twice, "Kit/K1.orvelo", "Kit (1)/K1.orvelo" },
};

TEST_F (PickedPreset, TheRowClickedIsTheOneMarkedSteppedFromAndDeleted)
{
    for (const auto& c : copyCases)
    {
        (this->*c.make)();
        const auto kept = preset_root().getChildFile (c.kept);
        const auto picked = preset_root().getChildFile (c.picked);
        ASSERT_TRUE (kept.existsAsFile() && picked.existsAsFile()) << c.label;
        ASSERT_EQ (kept.loadFileAsString(), picked.loadFileAsString()) << c.label << ": one preset, two files";

        click_row_of (picked);
        EXPECT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label;
        EXPECT_TRUE (marked (picked)) << c.label;
        EXPECT_FALSE (marked (kept)) << c.label;

        // A rescan keeps the file picked, not the first file with its id.
        state().reloadDatabase();
        EXPECT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label << ", after a rescan";
        EXPECT_TRUE (marked (picked)) << c.label << ", after a rescan";
        EXPECT_FALSE (marked (kept)) << c.label << ", after a rescan";

        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        EXPECT_EQ (panel().title, "Delete preset " + picked.getFileNameWithoutExtension() + " from " + picked.getParentDirectory().getFileName() + "?") << c.label;
        click (panel().confirmButton);

        EXPECT_FALSE (picked.exists()) << c.label;
        EXPECT_TRUE (kept.existsAsFile()) << c.label;
        EXPECT_EQ (current_name(), "INIT") << c.label;
    }
}

TEST_F (PickedPreset, AfterTheOtherCopyIsPickedItIsTheOneDeleted)
{
    copy_factory_kit();
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    const auto copy = preset_root().getChildFile ("Mine/Soft Brush.orvelo");

    click_row_of (copy);
    click_row_of (factory); // the same document: the state does not change, the pick does
    EXPECT_EQ (current_path(), factory.getFullPathName().toStdString());
    EXPECT_TRUE (marked (factory));
    EXPECT_FALSE (marked (copy));

    click (*find<juce::Component> ("presetDeleteB"));
    click (panel().confirmButton);
    EXPECT_FALSE (factory.exists());
    EXPECT_TRUE (copy.existsAsFile());
}

TEST_F (PickedPreset, AStateFromElsewhereIsFoundByItsIdInTheBrowsersOrder)
{
    copy_factory_kit();
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    const auto copy = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
    click_row_of (copy);
    ASSERT_EQ (current_path(), copy.getFullPathName().toStdString());

    // As the host restores a project: the document arrives without its file.
    ASSERT_TRUE (load ("Mine", "One"));
    processor.getState().nonParams.preset_state.set (nlohmann::json::parse (copy.loadFileAsString().toStdString()));
    EXPECT_EQ (current_path(), factory.getFullPathName().toStdString());
    EXPECT_TRUE (marked (factory));
    EXPECT_FALSE (marked (copy));
}
} // namespace picked_preset_test
