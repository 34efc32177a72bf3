/*
 * Tests importing and exporting preset pack archives through the browser's dialogs, from the click
 * to the files on disk. The fixture makes every file chooser answer at once with a chosen list of
 * files, counts database rescans, and answers each confirm question with a key once it appears.
 * Import cases come from a table that gives the archives chosen, the questions expected in order
 * with the key for each, whether renames across file systems are refused, and which packs must end
 * replaced or unchanged. The export tests cover the overwrite question for an existing archive,
 * and what closing the editor does to an export still running, given the grace period set on the
 * browser's pack work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_services.h"
#include "gui/presets/preset_browser_window.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/solid_svg_button.h"
#include "platform/folders.h"
#include "presets/import_folders.h"
#include "presets/pack_archive.h"
#include "testing/gui_probe.h"
#include "testing/keys.h"
#include "tests/gui/sections/top_bar/preset_packs_rig.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/support/system_call_stand_ins.h"

namespace vamba::test
{
namespace pack_archive_dialog
{
    // Builds the text of a preset file: JSON with CRLF line breaks, the given name, a fixed plugin
    // and preset_id, and a state whose pad field holds the padding. Empty padding keeps the file
    // small.
    std::string archived_preset (const std::string& name, const std::string& padding = {})
    {
        return "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {\"pad\": \"" + padding
               + "\"}\r\n}";
    }

    /** The preset files every test archive holds. */
    const std::vector<std::string> archived_presets { "n1.orvelo", "n2.orvelo", "n3.orvelo" };

    /** A rename across the settings folder and the preset root refused as between two file systems. */
    int refuse_across_file_systems (const char* from, const char* to)
    {
        // Paths are compared as plain string prefixes of the settings folder's full path: a path
        // counts as inside if it starts with those characters.
        const auto settings = folders::settings_folder().getFullPathName().toStdString();
        const std::string a { from }, b { to };
        // The rename is refused with EXDEV only when exactly one of the two paths is inside the
        // settings folder. Renames that stay on one side go through real_rename.
        if ((a.rfind (settings, 0) == 0) != (b.rfind (settings, 0) == 0))
        {
            errno = EXDEV;
            return -1;
        }
        return real_rename (from, to);
    }

    // Lists the direct children, files and folders alike, without following symlinks. The list is
    // sorted so it can be compared with archived_presets, which is already in sorted order.
    std::vector<std::string> names_in (const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.push_back (f.getFileName().toStdString());
        std::sort (names.begin(), names.end());
        return names;
    }

    // Maps each file below the folder, at any depth, from its path relative to the folder to its
    // text. Two snapshots are equal only if the same files hold the same contents. Folders with no
    // files leave no entry.
    std::map<std::string, std::string> files_of (const juce::File& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            files[f.getRelativePathFrom (folder).toStdString()] = f.loadFileAsString().toStdString();
        return files;
    }

    /** The browser of an open editor on the display, packs Zx, Zy1 (2 presets), Zy2 (none) and
        Zy3 (1 preset); its file choosers answer with `chosen`; questions are answered with keys. */
    struct PackArchiveDialog : Preset_Packs
    {
        void SetUp() override
        {
            // After the base setup, empties the two home folders used for archives, shows the
            // browser, makes every chooser answer with chosen whatever it asks for, and starts
            // counting databaseChanged signals from zero.
            Preset_Packs::SetUp();
            juce::File ("~/outbox").deleteRecursively();
            juce::File ("~/incoming").deleteRecursively();
            browser().isShowingBrowser = true;
            browser().chooseFiles = [this] (const presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen (chosen); };
            rescan_count = 0;
            // The connection is kept in rescans so TearDown can disconnect it.
            rescans = browser().databaseChanged.connect ([this] { ++rescan_count; });
        }

        void TearDown() override
        {
            renames.reset();
            rescans.disconnect();
            Preset_Packs::TearDown();
        }

        gui::presets::ConfirmCancelPanel& panel()
        {
            auto* found = find_in<gui::presets::ConfirmCancelPanel> (open->editor->root_editor);
            EXPECT_NE (found, nullptr);
            return *found;
        }

        // The tests read isEnabled from this window to tell when pack work is over.
        gui::presets::PresetBrowserWindow& window() { return *find_in<gui::presets::PresetBrowserWindow> (open->editor->root_editor); }

        /** Waits for the panel to show that question, and answers it with the key. */
        ::testing::AssertionResult answer (const juce::String& title, const juce::String& message, int key)
        {
            // Pumps the message loop until the panel shows a question with this title. On a wrong
            // or missing title the failure reports what the panel shows instead.
            if (! run_messages_until ([&] { return panel().isShowing() && panel().title == title; }))
                return ::testing::AssertionFailure() << "no question \"" << title << "\"; the panel shows \"" << panel().title << "\"";
            // The message is checked only once the title matches. On a mismatch the key is not
            // pressed, and the question stays open.
            if (panel().message != message)
                return ::testing::AssertionFailure() << "the question says \"" << panel().message << "\"";
            press_key (*open->editor, key);
            return ::testing::AssertionSuccess();
        }

        static juce::File archive_for (const juce::String& pack)
        {
            // Writes ~/incoming/<pack>.zorvelo and replaces any earlier file. The archive's name
            // is the pack name, which is how each import case aims at a new pack or an existing
            // one.
            const auto archive = juce::File ("~/incoming").getChildFile (pack + ".zorvelo");
            archive.getParentDirectory().createDirectory();
            std::vector<RawZipEntry> entries;
            // Each entry holds preset text named after its own file name.
            for (const auto& name : archived_presets)
                entries.push_back ({ name, archived_preset (name) });
            const auto bytes = make_zip (entries);
            archive.replaceWithData (bytes.data(), bytes.size());
            return archive;
        }

        // Searches the browser's current database by name and returns null when no pack of that
        // name was scanned.
        const gui::presets::PresetsUIState::PackInfo* pack (std::string_view name)
        {
            for (const auto& p : browser().database->packs)
                if (p.name == name)
                    return &p;
            return nullptr;
        }

        // The files that every chooser of the browser answers with.
        juce::Array<juce::File> chosen;
        /** Renames between the settings folder and the preset root refused, in the cases that ask for it. */
        std::optional<ScopedRenameStandIn> renames;
        int rescan_count = 0;
        rocket::scoped_connection rescans;
    };

    // One expected question: the pack whose name clashes, the text of the message, and the key
    // that answers it.
    struct Question
    {
        const char* pack;
        const char* message;
        int key;
    };

    struct ImportCase
    {
        const char* label;
        std::vector<const char*> archives; // named after these packs, in the chooser's order
        std::vector<Question> questions;   // asked in this order, each answered with its key
        // Whether renames between the settings folder and the preset root are refused for this
        // case.
        bool across_file_systems;
        std::vector<const char*> replaced; // end holding the archive's presets
        std::vector<const char*> kept;     // end with every file as it was
        std::vector<const char*> extras = {}; // other files the person keeps in Zy1
    };

    const auto escape = juce::KeyPress::escapeKey;
    const auto enter = juce::KeyPress::returnKey;

    // In "several at once", Fresh is new and raises no question. Zy1 (2 presets) is asked and
    // replaced on Enter. Zy3 (1 preset) is asked and kept on Escape. Zy2 still raises a question
    // with 0 presets and is replaced on Enter. In the last case the count of other files includes
    // the two files nested in Loops.
    const ImportCase import_cases[] = {
        { "a new name", { "Fresh" }, {}, false, { "Fresh" }, { "Zy1", "Zy3" } },
        { "an existing pack, escape", { "Zy1" }, { { "Zy1", "Replace its 2 presets?", escape } }, false, {}, { "Zy1", "Zy3" } },
        { "an existing pack, enter", { "Zy1" }, { { "Zy1", "Replace its 2 presets?", enter } }, false, { "Zy1" }, { "Zy3" } },
        { "several at once", { "Fresh", "Zy1", "Zy3", "Zy2" },
          { { "Zy1", "Replace its 2 presets?", enter }, { "Zy3", "Replace its 1 preset?", escape }, { "Zy2", "Replace its 0 presets?", enter } }, false,
          { "Fresh", "Zy1", "Zy2" }, { "Zy3" } },
        { "preset folder on another file system", { "Zy1", "Fresh" }, { { "Zy1", "Replace its 2 presets?", enter } }, true, { "Zy1", "Fresh" }, { "Zy3" } },
        { "an existing pack holding other files", { "Zy1" }, { { "Zy1", "Replace its 2 presets and 3 other files?", enter } }, false, { "Zy1" }, { "Zy3" },
          { "notes.txt", "Loops/beat.wav", "Loops/Old/fill.wav" } },
    };
} // namespace pack_archive_dialog

using pack_archive_dialog::PackArchiveDialog;

TEST_F (PackArchiveDialog, ImportAsksBeforeItReplacesAPackAndAnswersTheKeys)
{
    using namespace pack_archive_dialog;
    auto* packsMenu = find_in<gui::presets::PresetPacksMenu> (open->editor->root_editor);
    ASSERT_NE (packsMenu, nullptr);

    for (const auto& c : import_cases)
    {
        if (&c != &import_cases[0])
        {
            // A fresh library for each case, scanned as the browser shows it.
            TearDown();
            SetUp();
            // The packs menu is looked up again because SetUp built a new editor.
            packsMenu = find_in<gui::presets::PresetPacksMenu> (open->editor->root_editor);
        }
        // Only cases that ask for it refuse renames across file systems.
        renames.reset();
        if (c.across_file_systems)
            renames.emplace (refuse_across_file_systems);
        chosen.clear();
        for (const auto* name : c.archives)
            chosen.add (archive_for (name));
        // The packs that must stay unchanged are snapshotted before the extras are written. Extras
        // only go into Zy1, and Zy1 is in kept only in cases without extras.
        std::map<std::string, std::map<std::string, std::string>> before;
        for (const auto* name : c.kept)
            before[name] = files_of (folders::preset_root().getChildFile (name));
        // Writing the extras before the import is what makes the question count them, as in "2
        // presets and 3 other files".
        for (const auto* path : c.extras)
            write_bytes (folders::preset_root().getChildFile ("Zy1").getChildFile (path), "kept by the person");

        ASSERT_TRUE (packsMenu->isShowing()) << c.label;
        open->click (*packsMenu->importButton);
        // Questions must come in the table's order. Each is answered before the next is awaited,
        // and the title names the clashing pack in quotes.
        for (const auto& q : c.questions)
            ASSERT_TRUE (answer ("A pack named \"" + juce::String (q.pack) + "\" already exists.", q.message, q.key)) << c.label;

        // The import ends with one rescan; the window takes clicks again.
        ASSERT_TRUE (run_messages_until ([&] { return rescan_count == 1 && window().isEnabled(); })) << c.label;
        EXPECT_FALSE (panel().isVisible()) << c.label << ": " << panel().title;
        // names_in must equal the three archive files exactly, so a replaced Zy1 also loses
        // notes.txt and the Loops folder. The rescanned database must list three presets in it.
        for (const auto* name : c.replaced)
        {
            EXPECT_EQ (names_in (folders::preset_root().getChildFile (name)), archived_presets) << c.label << ": " << name;
            ASSERT_NE (pack (name), nullptr) << c.label << ": " << name;
            EXPECT_EQ (pack (name)->presets.size(), archived_presets.size()) << c.label << ": " << name;
        }
        // Packs that were kept compare with their snapshot, file by file and byte for byte.
        for (const auto* name : c.kept)
            EXPECT_EQ (files_of (folders::preset_root().getChildFile (name)), before[name]) << c.label << ": " << name;

        // Nothing of the import is left behind.
        EXPECT_FALSE (folders::settings_folder().getChildFile ("tmp_op").exists()) << c.label;
        // No folder left under the preset root may carry an import staging name.
        for (const auto& name : names_in (folders::preset_root()))
            EXPECT_FALSE (presets::is_import_folder_name (name, presets::import_staging_prefix)) << c.label << ": " << name;
    }
}

TEST_F (PackArchiveDialog, ExportIntoAFolderHoldingTheArchiveAsksAndEscapeKeepsIt)
{
    using namespace pack_archive_dialog;
    struct ExportCase
    {
        int key;
        bool replaced;
    };
    // Two rounds on the same existing archive: Escape must leave the earlier text, and Enter must
    // replace it with the export of Zy1.
    for (const auto c : { ExportCase { escape, false }, ExportCase { enter, true } })
    {
        const juce::File outbox ("~/outbox");
        outbox.deleteRecursively();
        ASSERT_TRUE (outbox.createDirectory());
        const auto archive = outbox.getChildFile ("Zy1.zorvelo");
        ASSERT_TRUE (archive.replaceWithText ("an archive made earlier"));
        // The chooser answers with the folder, so the export aims at outbox/Zy1.zorvelo, which
        // already exists.
        chosen = { outbox };

        // The export is started directly with the browser's pack services instead of through a
        // menu click.
        presets::export_pack (*pack ("Zy1"), gui::presets::packServicesFor (browser()));
        // The overwrite question carries the file name in its title and has an empty message.
        ASSERT_TRUE (answer ("are you sure you want to overwrite \"Zy1.zorvelo\"?", "", c.key));
        if (c.replaced)
        {
            // The earlier text is no zip, so the wait ends only once the new archive has at least
            // two entries and the window takes clicks again.
            ASSERT_TRUE (run_messages_until ([&] { return juce::ZipFile (archive).getNumEntries() >= 2 && window().isEnabled(); }));
            juce::ZipFile zip (archive);
            EXPECT_EQ (zip.getEntry (0)->filename, "a1.orvelo");
            EXPECT_EQ (zip.getEntry (1)->filename, "a2.orvelo");
        }
        else
        {
            run_messages_for (100); // nothing is to happen
            EXPECT_EQ (archive.loadFileAsString(), "an archive made earlier");
        }
        EXPECT_FALSE (panel().isVisible());
        EXPECT_TRUE (window().isEnabled());
        // Both rounds end with only the archive in the folder, so the export leaves no temporary
        // file beside it.
        EXPECT_EQ (names_in (outbox), std::vector<std::string> { "Zy1.zorvelo" });
    }
}

TEST_F (PackArchiveDialog, ClosingTheWindowDuringAnExportWaitsForAShortOneAndStopsALongOne)
{
    using namespace pack_archive_dialog;
    struct CloseCase
    {
        const char* label;
        const char* pack;
        // Copied into packWork.closeGrace: how long closing the editor may wait for running pack
        // work.
        std::chrono::milliseconds grace;
        bool written; // the archive is whole under its name; otherwise there is none
    };
    // 5000 ms lets the short Zy1 export finish during the close. 0 ms stops the long export at
    // once.
    const CloseCase cases[] = {
        { "a short export", "Zy1", std::chrono::milliseconds (5000), true },
        { "a long export", "Big", std::chrono::milliseconds (0), false },
    };
    for (const auto& c : cases)
    {
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        if (c.pack == std::string ("Big"))
        {
            // A long export: 300 presets of 64 kB that deflate slowly.
            juce::Random random { 7 };
            const auto big = folders::preset_root().getChildFile ("Big");
            ASSERT_TRUE (big.createDirectory());
            for (int i = 0; i < 300; ++i)
            {
                std::string padding;
                // 8192 numbers of eight hex digits make 65536 characters of padding per preset.
                // The fixed seed 7 gives the same content on every run.
                for (int j = 0; j < 8192; ++j)
                    padding += juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8).toStdString();
                const auto text = archived_preset ("p" + std::to_string (i), padding);
                ASSERT_TRUE (big.getChildFile ("p" + juce::String (i) + ".orvelo").replaceWithData (text.data(), text.size()));
            }
        }
        const juce::File outbox ("~/outbox");
        ASSERT_TRUE (outbox.createDirectory());
        chosen = { outbox };
        // Reloading lets the database list Big before pack() looks it up.
        browser().reloadDatabase();
        ASSERT_NE (pack (c.pack), nullptr) << c.label;
        browser().packWork.closeGrace = c.grace;

        presets::export_pack (*pack (c.pack), gui::presets::packServicesFor (browser()));
        // The work must still be running when the editor closes, or the close would not meet it.
        ASSERT_TRUE (browser().packWork.isRunning()) << c.label;
        rescans.disconnect();
        // Closing the editor is where closeGrace applies.
        close_editor (open->rig.processor, open->editor);

        const auto archive = outbox.getChildFile (juce::String (c.pack) + ".zorvelo");
        if (c.written)
        {
            ASSERT_TRUE (archive.existsAsFile()) << c.label;
            juce::ZipFile zip (archive);
            // Three entries: the two presets of Zy1 and its image.
            ASSERT_EQ (zip.getNumEntries(), 3) << c.label;
            EXPECT_EQ (zip.getEntry (0)->filename, "a1.orvelo") << c.label;
            EXPECT_EQ (zip.getEntry (1)->filename, "a2.orvelo") << c.label;
            EXPECT_EQ (zip.getEntry (2)->filename, "Zy1.png") << c.label; // the image the rescan gave it
            EXPECT_EQ (names_in (outbox), std::vector<std::string> { archive.getFileName().toStdString() }) << c.label;
        }
        else
        {
            EXPECT_TRUE (names_in (outbox).empty()) << c.label; // neither the archive nor a part of it
        }
        run_messages_for (50); // the stopped work's answer finds no browser
        open.reset();
    }
}
} // namespace vamba::test
