#include <gtest/gtest.h>

#include <string>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/scrollable_presets_list.h"
#include "gui/presets/solid_svg_button.h"
#include "presets/preset_file.h"
#include "testing/message_loop.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/gui/presets/put_back_import.h"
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

    /** The card of the pack in the packs column, scrolled into view; null when none shows it. */
    PackCellComponent* card_of (std::string_view packName)
    {
        auto& packs = *find<ScrollablePacksList>();
        for (auto* cell : packs.listedCells())
            if (cell->pack->name == packName)
            {
                packs.scrollToPack (*cell->pack);
                return cell;
            }
        return nullptr;
    }

    /** Renames the pack as a person does: the card's edit button, "Rename", the name typed, confirm. */
    void rename_pack_through_its_card (std::string_view packName, const juce::String& newName)
    {
        auto* card = card_of (packName);
        ASSERT_NE (card, nullptr) << packName;
        click (card->editButton);
        ASSERT_TRUE (card->editPanel.isVisible());
        click (card->editPanel.renameButton);
        ASSERT_TRUE (panel().isVisible());
        ASSERT_EQ (panel().title, "Rename pack " + juce::String (std::string (packName)) + " to");
        panel().textField.insertTextAtCaret (newName);
        click (panel().confirmButton);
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

namespace picked_preset_test
{
TEST_F (PickedPreset, APackRenamedThroughItsCardTakesThePickedFileAlong)
{
    copy_factory_kit();
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    click_row_of (preset_root().getChildFile ("Mine/Soft Brush.orvelo"));

    rename_pack_through_its_card ("Mine", "Zzz");
    const auto moved = preset_root().getChildFile ("Zzz/Soft Brush.orvelo");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (current_path(), moved.getFullPathName().toStdString());
    EXPECT_TRUE (marked (moved));
    EXPECT_FALSE (marked (factory));

    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Delete preset Soft Brush from Zzz?");
    click (panel().confirmButton);
    EXPECT_TRUE (factory.existsAsFile());
    EXPECT_FALSE (moved.exists());
}

TEST_F (PickedPreset, APackPutBackUnderAFreeNameKeepsThePickedFile)
{
    copy_factory_kit();
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    click_row_of (preset_root().getChildFile ("Mine/Soft Brush.orvelo"));

    vamba::test::import_over_mine_put_back (*this);
    const auto moved = preset_root().getChildFile ("Mine(2)/Soft Brush.orvelo");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (current_path(), moved.getFullPathName().toStdString());
    EXPECT_TRUE (marked (moved));
    EXPECT_FALSE (marked (factory));
}

struct GoneCase
{
    const char* label;
    /** Takes the picked file away behind the program's back. */
    bool (*takeAway) (const juce::File& picked);
    /** Where the file is afterwards, if anywhere. */
    const char* after;
};

const GoneCase goneCases[] = {
    { "deleted", [] (const juce::File& picked) { return picked.deleteFile(); }, nullptr },
    { "moved into another pack", [] (const juce::File& picked) { return picked.moveFileTo (preset_root().getChildFile ("Zed/Soft Brush.orvelo")); }, "Zed/Soft Brush.orvelo" },
};

TEST_F (PickedPreset, APickedFileGoneBehindTheProgramsBackLeavesNothingCurrentAndNothingToDelete)
{
    for (const auto& c : goneCases)
    {
        copy_factory_kit();
        const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
        const auto picked = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
        click_row_of (picked);
        ASSERT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label;

        ASSERT_TRUE (c.takeAway (picked)) << c.label;
        state().reloadDatabase();
        EXPECT_EQ (current_path(), "none") << c.label;
        EXPECT_FALSE (marked (factory)) << c.label << ": a copy does not stand in for the picked file";
        if (c.after != nullptr)
        {
            EXPECT_FALSE (marked (preset_root().getChildFile (c.after))) << c.label;
        }

        click (*find<juce::Component> ("presetDeleteB"));
        EXPECT_FALSE (panel().isVisible()) << c.label << ": nothing to ask about";
        EXPECT_TRUE (factory.existsAsFile()) << c.label;
        if (c.after != nullptr)
        {
            EXPECT_TRUE (preset_root().getChildFile (c.after).existsAsFile()) << c.label;
            EXPECT_TRUE (preset_root().getChildFile (c.after).deleteFile());
        }
    }
}
} // namespace picked_preset_test
