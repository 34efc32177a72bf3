/*
 * Checks that the preset browser tracks the exact file a person picked, not just the first file in
 * its order with the same "preset_id". The checks cover clicks, rescans, pack renames, imports,
 * saves, and files removed, moved, linked or rewritten by other programs. The trash must ask about
 * and delete only the file the browser listed, and otherwise show a "Can't delete" notice and
 * leave every file as it was. The PickedPreset fixture drives the browser with the mouse through
 * helpers that find rows and pack cards, import archives and rename packs. Small free functions
 * replace a file from outside in different ways. Each test walks a table of cases on one browser,
 * so each case rebuilds its files and closes any panel it leaves open before the next one starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/scrollable_presets_list.h"
#include "gui/presets/solid_svg_button.h"
#include "presets/preset_file.h"
#include "testing/message_loop.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/gui/presets/put_back_import.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/support/log_capture.h"
#include "tests/support/reference_images.h"

namespace picked_preset_test
{
using namespace vamba::gui::presets;
using vamba::folders::preset_root;

/** The browser on the rig's catalogue, driven with the mouse, where two files hold one preset
    (the same "preset_id"). */
struct PickedPreset : ::testing::Test, vamba::test::Browser_Window_Rig
{
    // Gives the first ConfirmCancelPanel found in the window and dereferences it at once, so every
    // caller relies on the browser having one. Questions, name entry and notices all appear in
    // this one panel.
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    // The presets column, from which rows are looked up by the file they list; dereferenced at
    // once like panel().
    ScrollablePresetsList& list() { return *find<ScrollablePresetsList>(); }

    /** The listed row of the preset file; null when none shows it. */
    PresetCellComponent* row_of (const juce::File& file)
    {
        // A row matches only when it carries a preset whose stored path equals the file's full
        // path as a std::string. Rows without a preset are skipped, and two files sharing one id
        // still give two different rows.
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
        // Puts the row one row height below the view's top, where the pinned header ends. For
        // example, a row at y = 500 with a row height of 40 gives a view position of 460, so the
        // row sits at 40, just under the header's 40 pixels, and the click lands on the row rather
        // than the header.
        list().setViewPosition (0, row->getY() - ScrollablePresetsList::rowHeight);
        click (*row);
    }

    // A file counts as marked only when some row lists it and that row's toggle is on. A file with
    // no row reads as unmarked, so an EXPECT_FALSE on marked also holds when the row is gone.
    bool marked (const juce::File& file)
    {
        const auto* row = row_of (file);
        return row != nullptr && row->getToggleState();
    }

    // Answers "none" when nothing is current, so tests can compare that case as a plain string
    // beside real paths.
    std::string current_path() { return state().currentPreset != nullptr ? std::string (state().currentPreset->path) : std::string ("none"); }

    /** "Kit.zorvelo" and "Kit (1).zorvelo", one archive downloaded twice, imported together
        through the packs menu's import button. */
    void import_one_archive_twice()
    {
        // One preset document named "K1" is built from the processor's state and turned into file
        // text.
        const auto text = vamba::presets::preset_file_text (vamba::presets::make_preset_document (processor.getState(), "K1"));
        // The same archive bytes are written under both names, so both imports carry one preset
        // with one id, as a browser saving a download twice would leave them.
        const auto bytes = vamba::test::make_zip ({ { "K1.orvelo", text } });
        juce::Array<juce::File> archives;
        for (const auto* name : { "Kit.zorvelo", "Kit (1).zorvelo" })
        {
            // Both archives go under ~/downloads; its folder is created first so replaceWithData
            // has somewhere to write.
            const auto archive = juce::File ("~/downloads").getChildFile (name);
            archive.getParentDirectory().createDirectory();
            archive.replaceWithData (bytes.data(), bytes.size());
            archives.add (archive);
        }
        // The chooser is replaced so the import button gets both archives at once without a
        // dialog. The list is captured by value because the lambda outlives this function.
        state().chooseFiles = [archives] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen (archives); };

        int rescans = 0;
        // The scoped connection ends with this function, so the lambda that points at the local
        // counter is never called after the counter is gone.
        rocket::scoped_connection counting = state().databaseChanged.connect ([&rescans] { ++rescans; });
        click (*find<PresetPacksMenu>()->importButton);
        // Both conditions must hold: at least one rescan has happened and the window accepts input
        // again. Only then do the rows of the imported packs exist to be clicked.
        ASSERT_TRUE (vamba::test::run_messages_until ([&] { return rescans > 0 && window->isEnabled(); }));
    }

    /** The card of the pack in the packs column, scrolled into view; null when none shows it. */
    PackCellComponent* card_of (std::string_view packName)
    {
        // Cells are matched by pack name; the first cell with that name wins.
        auto& packs = *find<ScrollablePacksList>();
        for (auto* cell : packs.listedCells())
            if (cell->pack->name == packName)
            {
                // Scrolls the matched cell into view before handing it back, so a later click
                // reaches its edit button.
                packs.scrollToPack (*cell->pack);
                return cell;
            }
        return nullptr;
    }

    /** Renames the pack as a person does: the card's edit button, "Rename", the name typed, confirm. */
    void rename_pack_through_its_card (std::string_view packName, const juce::String& newName)
    {
        // The card is found and scrolled into view first; without it the rename cannot start, and
        // the ASSERT ends this helper.
        auto* card = card_of (packName);
        ASSERT_NE (card, nullptr) << packName;
        click (card->editButton);
        ASSERT_TRUE (card->editPanel.isVisible());
        click (card->editPanel.renameButton);
        ASSERT_TRUE (panel().isVisible());
        // The question's title names the old pack, for example "Rename pack Mine to".
        ASSERT_EQ (panel().title, "Rename pack " + juce::String (std::string (packName)) + " to");
        // The new name is inserted at the caret, as typing would, into the panel's text field.
        panel().textField.insertTextAtCaret (newName);
        click (panel().confirmButton);
    }

    /** A Factory kit copied by hand into the user pack Mine. */
    void copy_factory_kit()
    {
        // The folder may already exist from an earlier case; createDirectory then leaves it as it
        // is.
        preset_root().getChildFile ("Mine").createDirectory();
        // A byte copy is a second file with the same content, so the same preset id sits under two
        // paths.
        ASSERT_TRUE (preset_root().getChildFile ("Factory/Soft Brush.orvelo").copyFileTo (preset_root().getChildFile ("Mine/Soft Brush.orvelo")));
        // The copy is made behind the browser's back, so a rescan is needed before it is listed
        // and can be clicked.
        state().reloadDatabase();
    }

    /** A Factory kit put into the user pack Mine by hand as a hard link: one file, two paths. */
    void link_factory_kit()
    {
        // A hard link needs the folder to exist before ::link is called.
        preset_root().getChildFile ("Mine").createDirectory();
        // ::link answers 0 on success. Both paths then name one inode, so the two share identity
        // as well as content.
        ASSERT_EQ (::link (preset_root().getChildFile ("Factory/Soft Brush.orvelo").getFullPathName().toRawUTF8(),
                           preset_root().getChildFile ("Mine/Soft Brush.orvelo").getFullPathName().toRawUTF8()),
                   0);
        // Rescans so the linked path appears as a row of Mine.
        state().reloadDatabase();
    }
};

// One way to put two files holding one preset into the browser, and which of them comes first in
// the browser's order.
struct CopyCase
{
    const char* label;
    // A member function of the fixture, called through this->*make, that builds the two files.
    void (PickedPreset::*make) ();
    const char* kept;   // the first file with that id in the browser's order
    const char* picked; // its copy, later in the order
};

// Two cases: a hand copy into a user pack, and one archive imported twice. Both make a later file
// that shares the earlier one's id.
const CopyCase copyCases[] = {
    { "a Factory kit copied into a user pack", &PickedPreset::copy_factory_kit, "Factory/Soft Brush.orvelo", "Mine/Soft Brush.orvelo" },
    { "one archive imported twice", &PickedPreset::import_one_archive_twice, "Kit/K1.orvelo", "Kit (1)/K1.orvelo" },
};

TEST_F (PickedPreset, TheRowClickedIsTheOneMarkedSteppedFromAndDeleted)
{
    // The cases run in turn on one browser. Each builds its own files under its own paths, and the
    // first case's delete leaves Factory's file for later tests untouched.
    for (const auto& c : copyCases)
    {
        (this->*c.make)();
        const auto kept = preset_root().getChildFile (c.kept);
        const auto picked = preset_root().getChildFile (c.picked);
        // Both files must exist and hold identical text, so only the path can tell which one was
        // clicked.
        ASSERT_TRUE (kept.existsAsFile() && picked.existsAsFile()) << c.label;
        ASSERT_EQ (kept.loadFileAsString(), picked.loadFileAsString()) << c.label << ": one preset, two files";

        // Clicks the later copy. Looking the pick up by id alone would land on the kept file
        // instead.
        click_row_of (picked);
        EXPECT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label;
        // Only the clicked row is marked, even though the kept row shows the same preset.
        EXPECT_TRUE (marked (picked)) << c.label;
        EXPECT_FALSE (marked (kept)) << c.label;

        // A rescan keeps the file picked, not the first file with its id.
        state().reloadDatabase();
        EXPECT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label << ", after a rescan";
        EXPECT_TRUE (marked (picked)) << c.label << ", after a rescan";
        EXPECT_FALSE (marked (kept)) << c.label << ", after a rescan";

        // The trash button is found by its component name "presetDeleteB".
        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        // The title is built from the file name without extension and its folder name, for example
        // "Delete preset Soft Brush from Mine?".
        EXPECT_EQ (panel().title, "Delete preset " + picked.getFileNameWithoutExtension() + " from " + picked.getParentDirectory().getFileName() + "?") << c.label;
        click (panel().confirmButton);

        // Only the picked path is gone; the kept file with the same id stays.
        EXPECT_FALSE (picked.exists()) << c.label;
        EXPECT_TRUE (kept.existsAsFile()) << c.label;
        // After a delete the browser loads INIT, so INIT is the current name.
        EXPECT_EQ (current_name(), "INIT") << c.label;
    }
}

TEST_F (PickedPreset, AfterTheOtherCopyIsPickedItIsTheOneDeleted)
{
    copy_factory_kit();
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    const auto copy = preset_root().getChildFile ("Mine/Soft Brush.orvelo");

    click_row_of (copy);
    // Clicking the first copy after the second must move the pick, even though the document and
    // its id are the same.
    click_row_of (factory); // the same document: the state does not change, the pick does
    EXPECT_EQ (current_path(), factory.getFullPathName().toStdString());
    EXPECT_TRUE (marked (factory));
    EXPECT_FALSE (marked (copy));

    click (*find<juce::Component> ("presetDeleteB"));
    click (panel().confirmButton);
    // The trash follows the latest click: Factory's file is removed and the copy in Mine stays.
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
    // The state gets the copy's JSON without any path. The browser then looks the preset up by id
    // in its own order, where Factory's file comes first, so that file becomes current rather than
    // the copy.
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

    // Renaming Mine to "Zzz" moves the folder; the pick must follow the file to its new path.
    rename_pack_through_its_card ("Mine", "Zzz");
    const auto moved = preset_root().getChildFile ("Zzz/Soft Brush.orvelo");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (current_path(), moved.getFullPathName().toStdString());
    EXPECT_TRUE (marked (moved));
    EXPECT_FALSE (marked (factory));

    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_TRUE (panel().isVisible());
    // The question names the new pack, which shows the trash works on the moved path.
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

    // After the helper's import, Mine's earlier file stands under "Mine(2)", and the pick is
    // expected to follow it there.
    vamba::test::import_over_mine_put_back (*this);
    const auto moved = preset_root().getChildFile ("Mine(2)/Soft Brush.orvelo");
    ASSERT_TRUE (moved.existsAsFile());
    EXPECT_EQ (current_path(), moved.getFullPathName().toStdString());
    EXPECT_TRUE (marked (moved));
    EXPECT_FALSE (marked (factory));
}

// One way the picked file disappears without the program's knowledge.
struct GoneCase
{
    const char* label;
    /** Takes the picked file away behind the program's back. */
    bool (*takeAway) (const juce::File& picked);
    /** Where the file is afterwards, if anywhere. */
    const char* after;
};

// Two cases: the file deleted, or moved into Zed, where a file with the same id then exists under
// another pack.
const GoneCase goneCases[] = {
    { "deleted", [] (const juce::File& picked) { return picked.deleteFile(); }, nullptr },
    { "moved into another pack", [] (const juce::File& picked) { return picked.moveFileTo (preset_root().getChildFile ("Zed/Soft Brush.orvelo")); }, "Zed/Soft Brush.orvelo" },
};

TEST_F (PickedPreset, APickedFileGoneBehindTheProgramsBackLeavesNothingCurrentAndNothingToDelete)
{
    for (const auto& c : goneCases)
    {
        // Every case starts again from a fresh copy in Mine, because the previous case took it
        // away.
        copy_factory_kit();
        const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
        const auto picked = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
        click_row_of (picked);
        ASSERT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label;

        // The file is taken away outside the browser; the following rescan is the only way the
        // browser learns of it.
        ASSERT_TRUE (c.takeAway (picked)) << c.label;
        state().reloadDatabase();
        // With the picked file gone nothing is current, even though Factory's file holds the same
        // id.
        EXPECT_EQ (current_path(), "none") << c.label;
        EXPECT_FALSE (marked (factory)) << c.label << ": a copy does not stand in for the picked file";
        if (c.after != nullptr)
        {
            // A file moved elsewhere is not marked either, so its new path does not take over the
            // pick.
            EXPECT_FALSE (marked (preset_root().getChildFile (c.after))) << c.label;
        }

        click (*find<juce::Component> ("presetDeleteB"));
        // With nothing current, the trash opens no question at all.
        EXPECT_FALSE (panel().isVisible()) << c.label << ": nothing to ask about";
        EXPECT_TRUE (factory.existsAsFile()) << c.label;
        if (c.after != nullptr)
        {
            EXPECT_TRUE (preset_root().getChildFile (c.after).existsAsFile()) << c.label;
            // Removes the moved file so Zed holds no second copy of the id after this case.
            EXPECT_TRUE (preset_root().getChildFile (c.after).deleteFile());
        }
    }
}
} // namespace picked_preset_test

namespace picked_preset_test
{
// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string bytes_of (const juce::File& file)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Truncates and writes through the existing file, so its inode stays. Closing before good() makes
// a failed flush count as a failure.
bool write_text (const juce::File& file, const std::string& text)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out.good();
}

// How another program puts a file in the place of a preset file.

/** Written beside it, then renamed over it: a new file. */
bool rename_over (const juce::File& file, const std::string& text)
{
    // The new text is written to a sibling in the same folder, then std::rename puts it over the
    // path in one step. The path then names a new inode.
    const auto beside = file.getSiblingFile (".replacement");
    return write_text (beside, text) && std::rename (beside.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}

/** Written into the same file, which keeps its inode. */
bool rewrite_in_place (const juce::File& file, const std::string& text)
{
    // Same file, same inode; only its content, size and times change.
    return write_text (file, text);
}

/** Removed, then written again: the freed inode number is often taken again at once. */
bool remove_then_write (const juce::File& file, const std::string& text)
{
    // Unlinking frees the inode before the write makes a new file at the path. The new file can
    // get the same inode number, so an inode check alone cannot tell the two apart.
    return ::unlink (file.getFullPathName().toRawUTF8()) == 0 && write_text (file, text);
}

// The notice's message is this text followed by the pack folder's full path.
const juce::String changedReason = "the file changed since the browser listed it: ";

// How and when a listed preset file is swapped for another preset before the trash's delete runs.
struct ChangedCase
{
    const char* label;
    /** Made current by a click on its row; otherwise found by its id in a state from elsewhere. */
    bool picked;
    /** Replaced while the delete question is open; otherwise before the trash is pressed. */
    bool whileAsked;
    // One of rename_over, rewrite_in_place or remove_then_write. Each answers false when the swap
    // failed.
    bool (*replace) (const juce::File&, const std::string&);
};

// Eight combinations: picked by a click or found by id, the swap made before pressing the trash or
// while its question is open, and three ways of swapping.
const ChangedCase changedCases[] = {
    { "picked, then a new file renamed over it", true, false, rename_over },
    { "picked, then another preset written into it in place", true, false, rewrite_in_place },
    { "picked, then removed and written again", true, false, remove_then_write },
    { "picked, then replaced while the question is open", true, true, rename_over },
    { "found by its id, then a new file renamed over it", false, false, rename_over },
    { "found by its id, then another preset written into it in place", false, false, rewrite_in_place },
    { "found by its id, then replaced while the question is open", false, true, rename_over },
    { "found by its id, then rewritten in place while the question is open", false, true, rewrite_in_place },
};

TEST_F (PickedPreset, TheTrashDeletesNothingWhenAnotherFileTookThePickedOnesPlace)
{
    const auto mine = preset_root().getChildFile ("Mine");
    const auto file = mine.getChildFile ("Two.orvelo");
    // Another preset under the same file name: an id of its own, and another name inside.
    const auto replacement = vamba::presets::preset_file_text (vamba::presets::make_preset_document (processor.getState(), "Another"));
    for (const auto& c : changedCases)
    {
        // Each case writes a fresh Mine holding only Two, because the previous case left the
        // replacement at that path.
        vamba::test::write_pack (processor, "Mine", { "Two" });
        state().reloadDatabase();
        // Checks that the replacement differs in size, so an in-place rewrite can be told apart by
        // size even if its time stays the same.
        ASSERT_NE (file.getSize(), (juce::int64) replacement.size()) << "a file written in place differs in its size, whatever its time";
        if (c.picked)
        {
            click_row_of (file);
        }
        else
        {
            // As the host restores a project: the document arrives without its file.
            ASSERT_TRUE (load ("Mine", "One")) << c.label;
            processor.getState().nonParams.preset_state.set (nlohmann::json::parse (file.loadFileAsString().toStdString()));
        }
        // Both ways of making Two current must land on the same listed path.
        ASSERT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;

        if (! c.whileAsked)
        {
            // The file is swapped before the trash is pressed, but the question is still expected
            // to appear with Two's name.
            ASSERT_TRUE (c.replace (file, replacement)) << c.label;
        }
        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        ASSERT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
        if (c.whileAsked)
        {
            // In this case the swap happens after the question has been shown, so the check must
            // happen at confirm time.
            ASSERT_TRUE (c.replace (file, replacement)) << c.label;
        }

        int rescans = 0;
        // Counts rescans during the confirm; the connection ends with this iteration.
        rocket::scoped_connection counting = state().databaseChanged.connect ([&rescans] { ++rescans; });
        // Captures log lines written from here on, so only this case's refusal is checked.
        const vamba::test::LogCapture log;
        click (panel().confirmButton);

        // The confirm deletes nothing: the bytes at the path are still the replacement's.
        EXPECT_EQ (bytes_of (file), replacement) << c.label << ": the file in its place stays as it is";
        EXPECT_TRUE (panel().isVisible()) << c.label;
        EXPECT_EQ (panel().title, "Can't delete preset Two") << c.label;
        EXPECT_EQ (panel().message, changedReason + mine.getFullPathName()) << c.label;
        // Exactly one log line starts with the refusal prefix; it names the full file path and the
        // reason.
        EXPECT_EQ (log.starting_with ("Can't delete preset "), (std::vector<std::string> { "Can't delete preset " + file.getFullPathName().toStdString() + ": the file changed since the browser listed it" })) << c.label;
        EXPECT_GT (rescans, 0) << c.label << ": the browser shows what is there now";
        const auto* listed = row_of (file);
        // After the rescan the row at this path lists the preset named "Another".
        EXPECT_TRUE (listed != nullptr && listed->preset->name == "Another") << c.label << ": the other preset is listed";
        // The file at the path now holds another id, so nothing is current.
        EXPECT_EQ (current_path(), "none") << c.label << ": the file there holds another preset";
        EXPECT_FALSE (marked (file)) << c.label;

        // A picture is written only when a snapshot folder is set.
        if (const auto folder = vamba::test::snapshot_folder())
            vamba::test::write_png (vamba::test::picture_of (*window), folder->getChildFile ("browser_delete_refused.png"));
        // The confirm button dismisses the notice, so the next case starts with no panel open.
        click (panel().confirmButton);
    }
}

/** The same bytes written into the file again with its modification time put back, as `cp -p`
    does: the same size and time, and only the change time tells. Written again until the clock
    has moved past the change time the file had. */
bool rewrite_keeping_its_time (const juce::File& file, const std::string& text)
{
    // The file's times are read once and restored after every write.
    const auto path = file.getFullPathName().toStdString();
    // lstat describes the path itself, so a link at the path is never followed.
    struct stat before {};
    if (::lstat (path.c_str(), &before) != 0)
        return false;
    // Compares seconds and nanoseconds, the full precision of the stat times.
    const auto sameTime = [] (const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    // Rewrites until the change time moves. A write within the same clock tick can leave the
    // change time unchanged, and then nothing on disk would show the rewrite. The loop is capped
    // at a million tries.
    for (int tries = 0; tries < 1000000; ++tries)
    {
        // The access and modification times from before are set back after each write, as `cp -p`
        // does.
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        struct stat after {};
        // Any failed write, time update or stat ends the helper with false.
        if (! write_text (file, text) || ::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0 || ::lstat (path.c_str(), &after) != 0)
            return false;
        if (! sameTime (after.st_ctim, before.st_ctim))
            return after.st_ino == before.st_ino && after.st_size == before.st_size && sameTime (after.st_mtim, before.st_mtim);
    }
    // A clock that never moves past the old change time within the cap gives false.
    return false;
}

/** Makes Mine's "Two" the current preset: a click on its row, or else the document arriving
    without its file, as the host restores a project, and found by its id. */
void make_two_current (PickedPreset& test, bool picked)
{
    // Mine/Two is expected to exist, written by the caller or already present in the browser's
    // catalogue.
    const auto file = preset_root().getChildFile ("Mine/Two.orvelo");
    if (picked)
    {
        // A click makes the exact file current.
        test.click_row_of (file);
        return;
    }
    // An ASSERT failure here returns only from this helper; the caller's own checks on the current
    // path then fail as well.
    ASSERT_TRUE (test.load ("Mine", "One"));
    // The JSON arrives without a path, so the browser finds Two by its id in its own order.
    test.processor.getState().nonParams.preset_state.set (nlohmann::json::parse (file.loadFileAsString().toStdString()));
}

// How another program saves the very same preset again, so the id and name stay while the file
// underneath changes.
struct SavedAgainCase
{
    const char* label;
    /** Made current by a click on its row; otherwise found by its id in a state from elsewhere. */
    bool picked;
    /** How another program saves the same preset (the same name and id) into its file. */
    bool (*saveAgain) (const juce::File&, const std::string&);
};

// Four cases: picked or found by id, saved again either as a new file or in place with its size
// and time kept.
const SavedAgainCase savedAgainCases[] = {
    { "picked, then saved again as a new file renamed over it", true, rename_over },
    { "picked, then saved again in place, its size and time kept", true, rewrite_keeping_its_time },
    { "found by its id, then saved again as a new file renamed over it", false, rename_over },
    { "found by its id, then saved again in place, its size and time kept", false, rewrite_keeping_its_time },
};

TEST_F (PickedPreset, APresetSavedAgainElsewhereIsRefusedOnceThenAskedAboutAndDeletedAsListed)
{
    const auto mine = preset_root().getChildFile ("Mine");
    const auto file = mine.getChildFile ("Two.orvelo");
    for (const auto& c : savedAgainCases)
    {
        vamba::test::write_pack (processor, "Mine", { "Two" });
        state().reloadDatabase();
        make_two_current (*this, c.picked);
        ASSERT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;

        // The current bytes are saved again unchanged, so the id and name in the file stay the
        // same.
        const auto text = bytes_of (file);
        ASSERT_TRUE (c.saveAgain (file, text)) << c.label;
        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        ASSERT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
        // The confirm is refused once, because the file at the path is no longer the one the
        // browser listed.
        click (panel().confirmButton);

        // The refused delete leaves the saved-again file intact.
        EXPECT_EQ (bytes_of (file), text) << c.label << ": not the file the browser listed";
        EXPECT_TRUE (panel().isVisible()) << c.label;
        EXPECT_EQ (panel().title, "Can't delete preset Two") << c.label;
        EXPECT_EQ (panel().message, changedReason + mine.getFullPathName()) << c.label;
        // Dismissing the notice closes the panel, as the next check confirms.
        click (panel().confirmButton);
        EXPECT_FALSE (panel().isVisible()) << c.label;

        // The rescan lists the file there now: the same preset, current as before.
        EXPECT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;
        EXPECT_TRUE (marked (file)) << c.label;
        // After the refusal's rescan the listed file is the saved-again one, so a second press
        // asks again and can delete it.
        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label << ": the trash asks again";
        EXPECT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
        click (panel().confirmButton);

        // The second confirm removes the file and INIT is loaded.
        EXPECT_FALSE (file.exists()) << c.label << ": the file listed now is deleted";
        EXPECT_EQ (current_name(), "INIT") << c.label;
        // Closes any notice so the next case starts clean.
        if (panel().isVisible())
            click (panel().confirmButton); // the next case starts without a notice open
    }
}

// Whether the preset file becomes a symbolic link before being clicked, or while the trash's
// question is open.
struct LinkCase
{
    const char* label;
    /** The file is moved away and a link to it put in its place while the question is open;
        otherwise the preset is a link from the start, and no question is asked. */
    bool linkedWhileAsked;
};

// Two cases: a link from the start, and a link swapped in while the question is open.
const LinkCase linkCases[] = {
    { "a preset that is a link", false },
    { "a link put in the file's place while the question is open", true },
};

TEST_F (PickedPreset, ThePresetOfALinkIsNotDeletedAndTheLinkAndItsFileStay)
{
    const auto mine = preset_root().getChildFile ("Mine");
    const auto file = mine.getChildFile ("Two.orvelo");
    // The link target sits outside the preset root.
    const auto elsewhere = juce::File ("~/elsewhere/Two.orvelo");
    for (const auto& c : linkCases)
    {
        // Each case writes Two afresh; the previous case's cleanup removed both the link and its
        // target.
        vamba::test::write_pack (processor, "Mine", { "Two" });
        elsewhere.getParentDirectory().createDirectory();
        // Moves the real file to ~/elsewhere, then puts a symbolic link at the old path pointing
        // there. Both steps must succeed.
        const auto moveAway = [&] {
            return std::rename (file.getFullPathName().toRawUTF8(), elsewhere.getFullPathName().toRawUTF8()) == 0
                   && ::symlink (elsewhere.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
        };
        if (! c.linkedWhileAsked)
        {
            // Here the link is in place before the rescan, so the browser lists a link.
            ASSERT_TRUE (moveAway()) << c.label;
        }
        state().reloadDatabase();
        click_row_of (file);
        ASSERT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;
        // Reads the real preset bytes: from the path while it is still a plain file, otherwise
        // from the link's target.
        const auto text = bytes_of (c.linkedWhileAsked ? file : elsewhere);

        // When the preset is a link from the start, this press gives the refusal straight away;
        // otherwise it shows the question first.
        click (*find<juce::Component> ("presetDeleteB"));
        if (c.linkedWhileAsked)
        {
            ASSERT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
            // The file becomes a link only after the question is shown, so the refusal must come
            // from the check at confirm time.
            ASSERT_TRUE (moveAway()) << c.label;
            click (panel().confirmButton);
        }

        EXPECT_TRUE (panel().isVisible()) << c.label;
        EXPECT_EQ (panel().title, "Can't delete preset Two") << c.label;
        // The same notice appears in both cases, explaining that no link is removed.
        EXPECT_EQ (panel().message, "it is a link to a file elsewhere; the program removes no link") << c.label;
        // The link is still at the path, and its target keeps its bytes.
        EXPECT_TRUE (vamba::presets::is_link (file)) << c.label << ": the link stays";
        EXPECT_EQ (bytes_of (elsewhere), text) << c.label << ": and so does its file";
        if (const auto folder = vamba::test::snapshot_folder())
            vamba::test::write_png (vamba::test::picture_of (*window), folder->getChildFile ("browser_delete_link_refused.png"));
        click (panel().confirmButton);
        ::unlink (file.getFullPathName().toRawUTF8());
        elsewhere.deleteFile();
    }
}

TEST_F (PickedPreset, APresetFoundByItsIdIsDeletedWhenItsFileIsTheOneListed)
{
    const auto file = preset_root().getChildFile ("Mine/Two.orvelo");
    const auto three = preset_root().getChildFile ("Mine/Three.orvelo");
    // Found by id with no click: the first file in the browser's order with Two's id is Mine/Two.
    make_two_current (*this, false);
    ASSERT_EQ (current_path(), file.getFullPathName().toStdString());

    click (*find<juce::Component> ("presetDeleteB"));
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "Delete preset Two from Mine?");
    // Here the listed file is unchanged, so the delete goes through on the first confirm.
    click (panel().confirmButton);

    EXPECT_FALSE (file.exists());
    // Only Two is removed; Three in the same pack stays.
    EXPECT_TRUE (three.existsAsFile());
    EXPECT_EQ (row_of (file), nullptr);
    EXPECT_EQ (current_name(), "INIT");
    // A delete that succeeds closes the panel and shows no notice.
    EXPECT_FALSE (panel().isVisible()) << "no notice after a delete that went through";
}

// A picked file removed in a way that leaves another file sharing its identity or its inode
// number, which must not be taken for the gone pick.
struct LookAlikeCase
{
    const char* label;
    /** Puts Soft Brush into Mine, where the test picks it. */
    void (PickedPreset::*make) ();
    /** Takes the picked file away behind the program's back, leaving a file elsewhere with its
        identity (or, written at once, often its inode number); answers that file. */
    juce::File (*takeAway) (const juce::File& picked);
};

// The path where two of the cases leave the look-alike file.
juce::File zeds_kit()
{
    return preset_root().getChildFile ("Zed/Soft Brush.orvelo");
}

// Three cases. A hard link into Zed before removal leaves the same inode under Zed. Removing a
// hard link of Factory's file leaves Factory's file with that inode. Removing and then writing at
// once can reuse the inode number for Zed's file.
const LookAlikeCase lookAlikeCases[] = {
    { "hard-linked into Zed, then removed", &PickedPreset::copy_factory_kit, [] (const juce::File& picked) {
          ::link (picked.getFullPathName().toRawUTF8(), zeds_kit().getFullPathName().toRawUTF8());
          ::unlink (picked.getFullPathName().toRawUTF8());
          return zeds_kit(); } },
    { "a hard link of Factory's file, removed", &PickedPreset::link_factory_kit, [] (const juce::File& picked) {
          ::unlink (picked.getFullPathName().toRawUTF8());
          return preset_root().getChildFile ("Factory/Soft Brush.orvelo"); } },
    { "removed, then copied into Zed at once", &PickedPreset::copy_factory_kit, [] (const juce::File& picked) {
          const auto text = bytes_of (picked);
          ::unlink (picked.getFullPathName().toRawUTF8());
          write_text (zeds_kit(), text);
          return zeds_kit(); } },
};

TEST_F (PickedPreset, AFileWithTheGonePickedFilesIdentityIsNotTakenForItAfterTheProgramMovesAPack)
{
    // Each rename needs a fresh name ("Moved 1", "Moved 2", and so on), because every run renames
    // a newly made Mine.
    int moves = 0;
    for (const auto& c : lookAlikeCases)
    {
        // Each case runs twice: once with the pack renamed straight away, once with a rescan
        // before the rename.
        for (const bool rescanFirst : { false, true })
        {
            const auto label = std::string (c.label) + (rescanFirst ? ", a rescan, then a pack renamed" : ", then a pack renamed");
            (this->*c.make)();
            const auto picked = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
            click_row_of (picked);
            ASSERT_EQ (current_path(), picked.getFullPathName().toStdString()) << label;

            // The look-alike is the file that shares the gone file's identity, or possibly its
            // inode number.
            const auto lookAlike = c.takeAway (picked);
            ASSERT_FALSE (picked.exists()) << label;
            ASSERT_TRUE (lookAlike.existsAsFile()) << label;
            // Keeps the look-alike's bytes so the end of the run can check they are untouched.
            const auto before = bytes_of (lookAlike);
            if (rescanFirst)
                state().reloadDatabase();

            // The program's own move of the pack makes it carry the pick along; a gone pick must
            // not be re-aimed at the look-alike.
            rename_pack_through_its_card ("Mine", "Moved " + juce::String (++moves));
            // After the move nothing is current, and the look-alike is not marked.
            EXPECT_EQ (current_path(), "none") << label;
            EXPECT_FALSE (marked (lookAlike)) << label;

            click (*find<juce::Component> ("presetDeleteB"));
            EXPECT_FALSE (panel().isVisible()) << label << ": nothing to ask about";
            // Cancels any question, so the next run starts without one.
            if (panel().isVisible())
                click (panel().cancelButton); // the next case starts without a question open
            EXPECT_EQ (bytes_of (lookAlike), before) << label;
            EXPECT_TRUE (preset_root().getChildFile ("Factory/Soft Brush.orvelo").existsAsFile()) << label;
            // Clears Zed's file, if any, before the next run; Factory's file stays for the next
            // case.
            zeds_kit().deleteFile();
        }
    }
}

// A picked file replaced before its pack is renamed, and whether the browser should keep showing
// it as the pick.
struct ReplacedThenMovedCase
{
    const char* label;
    // rename_over or rewrite_in_place.
    bool (*replace) (const juce::File&, const std::string&);
    /** What takes the picked file's place, made from it. */
    std::string (*text) (PickedPreset& test, const juce::File& picked);
    /** The file in its place holds the picked preset's id: the browser keeps showing it, and the
        trash asks about it and deletes it. */
    bool sameId;
};

// Three cases. The same bytes renamed over the file keep the id under a new inode. The same bytes
// plus one newline, rewritten in place, keep the inode and id with one more byte. Another preset
// renamed over it brings a different id.
const ReplacedThenMovedCase replacedThenMovedCases[] = {
    { "the same preset written anew and renamed over it", rename_over, [] (PickedPreset&, const juce::File& picked) { return bytes_of (picked); }, true },
    { "the same preset rewritten in place, a byte longer", rewrite_in_place, [] (PickedPreset&, const juce::File& picked) { return bytes_of (picked) + "\n"; }, true },
    { "another preset renamed over it", rename_over, [] (PickedPreset& test, const juce::File&) {
          return vamba::presets::preset_file_text (vamba::presets::make_preset_document (test.processor.getState(), "Another")); }, false },
};

TEST_F (PickedPreset, APackRenamedAfterThePickedFileWasReplacedTakesThePickAlongToTheFileItsRescanLists)
{
    int moves = 0;
    for (const auto& c : replacedThenMovedCases)
    {
        copy_factory_kit();
        const auto picked = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
        click_row_of (picked);
        ASSERT_EQ (current_path(), picked.getFullPathName().toStdString()) << c.label;
        // The replacement text is made from the picked file before it is replaced.
        const auto text = c.text (*this, picked);
        ASSERT_TRUE (c.replace (picked, text)) << c.label;

        // A unique pack name for each case, because every case renames a freshly copied Mine.
        const auto packName = "Moved " + juce::String (++moves);
        rename_pack_through_its_card ("Mine", packName);
        const auto moved = preset_root().getChildFile (packName).getChildFile ("Soft Brush.orvelo");
        // The rename moved the replacement with the folder.
        ASSERT_TRUE (moved.existsAsFile()) << c.label;

        // The outcome depends on whether the replacement kept the picked preset's id.
        if (c.sameId)
        {
            // The rename's rescan lists the file that stands there now, which the browser shows
            // as the picked preset: that file is the one the trash asks about and deletes.
            EXPECT_EQ (current_path(), moved.getFullPathName().toStdString()) << c.label << ": the pick went along with its pack";
            // The rename's rescan made the moved file the marked row.
            EXPECT_TRUE (marked (moved)) << c.label;
            click (*find<juce::Component> ("presetDeleteB"));
            EXPECT_TRUE (panel().isVisible()) << c.label;
            // The question names the new pack.
            EXPECT_EQ (panel().title, "Delete preset Soft Brush from " + packName + "?") << c.label;
            if (panel().isVisible())
                click (panel().confirmButton);
            EXPECT_FALSE (moved.exists()) << c.label;
            EXPECT_EQ (current_name(), "INIT") << c.label;
            if (panel().isVisible())
                click (panel().confirmButton); // the next case starts without a notice open
        }
        else
        {
            // The replacement holds another id, so nothing is current after the rename.
            EXPECT_EQ (current_path(), "none") << c.label;
            click (*find<juce::Component> ("presetDeleteB"));
            // The trash asks nothing and the moved file keeps the replacement's text.
            EXPECT_FALSE (panel().isVisible()) << c.label << ": nothing to ask about";
            if (panel().isVisible())
                click (panel().cancelButton); // the next case starts without a question open
            EXPECT_EQ (bytes_of (moved), text) << c.label;
        }
        // Factory's file, which holds the same preset, is never touched.
        EXPECT_TRUE (preset_root().getChildFile ("Factory/Soft Brush.orvelo").existsAsFile()) << c.label;
    }
}

// The same preset put back at the path of a picked file already found gone.
struct ComingBackCase
{
    const char* label;
    // Answers whether the file could be put back.
    bool (*putBack) (const juce::File& factory, const juce::File& picked);
};

// Two cases: a byte copy of Factory's file, or a hard link to it.
const ComingBackCase comingBackCases[] = {
    { "copied back", [] (const juce::File& factory, const juce::File& picked) { return factory.copyFileTo (picked); } },
    { "linked back to Factory's file", [] (const juce::File& factory, const juce::File& picked) {
          return ::link (factory.getFullPathName().toRawUTF8(), picked.getFullPathName().toRawUTF8()) == 0; } },
};

TEST_F (PickedPreset, APickedFileFoundGoneStaysGoneWhenTheSamePresetComesBackToItsPath)
{
    const auto factory = preset_root().getChildFile ("Factory/Soft Brush.orvelo");
    const auto picked = preset_root().getChildFile ("Mine/Soft Brush.orvelo");
    for (const auto& c : comingBackCases)
    {
        copy_factory_kit();
        click_row_of (picked);
        // Deletes the picked file and rescans, so the pick is found gone and nothing is current.
        ASSERT_TRUE (picked.deleteFile()) << c.label;
        state().reloadDatabase();
        ASSERT_EQ (current_path(), "none") << c.label;

        // The same preset returns to the same path, but a pick once found gone is not restored.
        ASSERT_TRUE (c.putBack (factory, picked)) << c.label;
        state().reloadDatabase();
        EXPECT_EQ (current_path(), "none") << c.label;
        EXPECT_FALSE (marked (picked)) << c.label;
        click (*find<juce::Component> ("presetDeleteB"));
        // With nothing current the trash asks nothing, and the file put back stays.
        EXPECT_FALSE (panel().isVisible()) << c.label << ": nothing to ask about";
        if (panel().isVisible())
            click (panel().cancelButton); // the next case starts without a question open
        EXPECT_TRUE (picked.existsAsFile()) << c.label;

        // A state from elsewhere is found by its id again.
        ASSERT_TRUE (load ("Mine", "One")) << c.label;
        // A state restored without a path is still matched by id, and Factory's file comes first
        // in the browser's order.
        processor.getState().nonParams.preset_state.set (nlohmann::json::parse (factory.loadFileAsString().toStdString()));
        EXPECT_EQ (current_path(), factory.getFullPathName().toStdString()) << c.label;
        // Removes the file put back so the next case starts from copy_factory_kit's own copy.
        ASSERT_TRUE (picked.deleteFile());
    }
}
/** Mine's pack archive, made by the browser's own export through Mine's card into ~/outbox. */
juce::File export_mine (PickedPreset& test)
{
    // The outbox is emptied first, so the wait below sees the new archive rather than an old one.
    const juce::File outbox ("~/outbox");
    outbox.deleteRecursively();
    outbox.createDirectory();
    const auto archive = outbox.getChildFile ("Mine.zorvelo");
    // The chooser answers with the outbox folder, where the export writes "Mine.zorvelo".
    test.state().chooseFiles = [outbox] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ outbox }); };
    auto* card = test.card_of ("Mine");
    // EXPECT rather than ASSERT, because this helper returns a value; the archive path is returned
    // even when no card is found.
    EXPECT_NE (card, nullptr);
    if (card == nullptr)
        return archive;
    test.click (card->editButton);
    test.click (card->editPanel.exportButton);
    // Waits until the archive exists and the window accepts input again.
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return archive.existsAsFile() && test.window->isEnabled(); }));
    return archive;
}

/** An archive of Mine's files as they stand, as a person zips them. */
juce::File zip_of_mine()
{
    // Each entry holds the bytes as they stand, so the archive carries the same presets with the
    // same ids.
    std::vector<vamba::test::RawZipEntry> entries;
    for (const auto* name : { "One.orvelo", "Three.orvelo", "Two.orvelo" })
        entries.push_back ({ name, bytes_of (preset_root().getChildFile ("Mine").getChildFile (name)) });
    const auto bytes = vamba::test::make_zip (entries);
    // Replaces any earlier archive of the same name under ~/downloads.
    const auto archive = juce::File ("~/downloads").getChildFile ("Mine.zorvelo");
    archive.getParentDirectory().createDirectory();
    archive.replaceWithData (bytes.data(), bytes.size());
    return archive;
}

/** The archive imported through the packs menu over Mine, its replacement confirmed. */
void import_over_mine (PickedPreset& test, const juce::File& archive)
{
    // The chooser answers with the one archive, without a dialog.
    test.state().chooseFiles = [archive] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ archive }); };
    int rescans = 0;
    rocket::scoped_connection counting = test.state().databaseChanged.connect ([&rescans] { ++rescans; });
    test.click (*test.find<PresetPacksMenu>()->importButton);
    // Waits for the question about the existing pack of that name.
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return test.panel().isVisible() && test.panel().title == "A pack named \"Mine\" already exists."; }));
    // The count matches the three presets the caller wrote into Mine.
    EXPECT_EQ (test.panel().message, "Replace its 3 presets?");
    test.click (test.panel().confirmButton);
    // Waits for the rescan after the replacement and for the window to take input again.
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return rescans > 0 && test.window->isEnabled(); }));
}

/** Saved over through the save button: the name, the pack Mine, the overwrite question. */
void save_over_two (PickedPreset& test)
{
    // The save button opens the panel asking for a name.
    test.click (*test.find<juce::Component> ("presetSaveB"));
    // Sets the name "Two" without sending a change message.
    test.panel().textField.setText ("Two", false);
    test.click (test.panel().confirmButton);
    // The pack selector lists one cell per pack; clicking Mine's cell chooses the target pack.
    auto& selector = test.find<PackSelectionView>()->selector;
    for (auto* cell : selector.cells)
        if (cell->pack != nullptr && cell->pack->name == "Mine")
            test.click (*cell);
    // Confirms the pack; since Two already exists in Mine, the overwrite question follows.
    test.click (test.panel().confirmButton);
    ASSERT_EQ (test.panel().title, "are you sure you want to overwrite \"Two\"?");
    test.click (test.panel().confirmButton);
}

// One action of the program itself that leaves a new file at the picked preset's path.
struct OwnRewriteCase
{
    const char* label;
    /** What the program itself does that puts a new file at the picked preset's path. */
    void (*rewrite) (PickedPreset&);
};

// Three cases: an import of a zip of Mine's own files, an export of Mine imported back over
// itself, and a save over Two.
const OwnRewriteCase ownRewriteCases[] = {
    { "its pack replaced by an import of the same presets", [] (PickedPreset& test) { import_over_mine (test, zip_of_mine()); } },
    { "its pack exported, then imported over itself", [] (PickedPreset& test) { import_over_mine (test, export_mine (test)); } },
    { "saved over through the save button", save_over_two },
};

TEST_F (PickedPreset, TheFirstPressAfterTheProgramPutANewFileInThePickedOnesPlaceAsksAndDeletesIt)
{
    const auto mine = preset_root().getChildFile ("Mine");
    const auto file = mine.getChildFile ("Two.orvelo");
    for (const auto& c : ownRewriteCases)
    {
        // Writes three presets so the import question's count of 3 holds.
        vamba::test::write_pack (processor, "Mine", { "One", "Two", "Three" });
        state().reloadDatabase();
        click_row_of (file);
        ASSERT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;
        struct stat before {};
        // Records the inode before the program's rewrite.
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

        c.rewrite (*this);
        struct stat after {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &after), 0) << c.label;
        // A different inode afterwards shows a new file stands at the path.
        ASSERT_NE (after.st_ino, before.st_ino) << c.label << ": a new file stands there";
        // The program's own rewrite keeps the pick on the same path.
        EXPECT_EQ (current_path(), file.getFullPathName().toStdString()) << c.label;
        EXPECT_TRUE (marked (file)) << c.label;

        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        ASSERT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
        click (panel().confirmButton);

        // The first press deletes the file, with no "Can't delete" notice, because the program
        // listed the new file itself.
        EXPECT_FALSE (file.exists()) << c.label << ": deleted at the first press";
        // On failure the panel's message is printed to show why the delete was refused.
        EXPECT_FALSE (panel().isVisible() && panel().title == "Can't delete preset Two") << c.label << ": " << panel().message;
        EXPECT_EQ (current_name(), "INIT") << c.label;
        EXPECT_TRUE (mine.getChildFile ("One.orvelo").existsAsFile()) << c.label;
        EXPECT_TRUE (mine.getChildFile ("Three.orvelo").existsAsFile()) << c.label;
        if (panel().isVisible())
            click (panel().confirmButton); // the next case starts without a notice open
    }
}

// The kit with or without unsaved edits, and the question text expected for each.
struct UnsavedCase
{
    const char* label;
    bool changed;
    const char* message;
};

// The second message adds that the unsaved changes are lost, because INIT is loaded after the
// delete.
const UnsavedCase unsavedCases[] = {
    { "the kit as saved", false, "are you sure you want to delete this preset?" },
    { "the kit changed and not saved", true,
      "are you sure you want to delete this preset? Your unsaved changes to it are lost too, as INIT is loaded after the delete" },
};

TEST_F (PickedPreset, TheDeleteQuestionSaysWhenTheKitsUnsavedChangesGoToo)
{
    const auto file = preset_root().getChildFile ("Mine/Two.orvelo");
    auto& kit = processor.getState();
    // The first parameter of the processor is the one edited.
    auto* param = processor.getParameters()[0];
    for (const auto& c : unsavedCases)
    {
        vamba::test::write_pack (processor, "Mine", { "Two" });
        state().reloadDatabase();
        click_row_of (file);
        ASSERT_EQ (current_name(), "Two") << c.label;
        ASSERT_FALSE (kit.nonParams.preset_dirty_state.get()) << c.label;
        // Picks a value far from the current one: below 0.5 gives 0.9, otherwise 0.1. For example,
        // 0.3 gives 0.9, so the edit always moves the parameter by more than 0.4.
        const auto edited = param->getValue() < 0.5f ? 0.9f : 0.1f;
        if (c.changed)
        {
            param->setValueNotifyingHost (edited);
            // The dirty flag is set through messages, so the test waits until it turns on.
            ASSERT_TRUE (vamba::test::run_messages_until ([&] { return kit.nonParams.preset_dirty_state.get(); })) << c.label;
        }

        click (*find<juce::Component> ("presetDeleteB"));
        ASSERT_TRUE (panel().isVisible()) << c.label;
        EXPECT_EQ (panel().title, "Delete preset Two from Mine?") << c.label;
        EXPECT_EQ (panel().message, c.message) << c.label;

        // Cancel keeps the file and the sound as they are.
        click (panel().cancelButton);
        EXPECT_TRUE (file.existsAsFile()) << c.label;
        EXPECT_EQ (current_name(), "Two") << c.label;
        // Cancel leaves the dirty flag as it was before the question.
        EXPECT_EQ (kit.nonParams.preset_dirty_state.get(), c.changed) << c.label;
        if (c.changed)
        {
            // The edited value stays within 0.01 of what was set.
            EXPECT_NEAR (param->getValue(), edited, 0.01f) << c.label;
        }

        // The question shows the same message on the second press.
        click (*find<juce::Component> ("presetDeleteB"));
        EXPECT_EQ (panel().message, c.message) << c.label;
        click (panel().confirmButton);
        EXPECT_FALSE (file.exists()) << c.label;
        EXPECT_EQ (current_name(), "INIT") << c.label;
        // Loading INIT after the delete clears the dirty flag.
        EXPECT_FALSE (kit.nonParams.preset_dirty_state.get()) << c.label;
    }
}
} // namespace picked_preset_test
