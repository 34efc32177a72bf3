/*
 * Tests the browser against third-party libraries and against files that change while it is open.
 * Pack images are read from the thumbnails folder by pack name and decoded once per file change.
 * The pack card, the header row and the save chooser share one copy, scaled down to the list's 790
 * width. Unreadable images leave the pack shown without its image and the file untouched. Record
 * pointers in the lists, the chooser and the filters all point into the latest scan. An export
 * runs in the background with the window disabled, and the tests also cover the rules for preset
 * and new pack names.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/pack_services.h"
#include "gui/presets/preset_cell_component.h"
#include "gui/presets/preset_search_component.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/scrollable_presets_list.h"
#include "presets/pack_archive.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/presets/pack_test_images.h"

// Libraries made by other people, and libraries that change under an open browser: pack images
// decoded once and shared, hostile images shown as no image, record pointers that follow every
// rescan, and saves that never end without a word.

namespace browser_libraries_test
{
using namespace vamba::gui::presets;

// Pack images are read from here by pack name, as in Aaa.png.
juce::File thumbnails() { return vamba::folders::settings_folder().getChildFile ("thumbnails"); }

void write_png (const juce::File& file, int width, int height, juce::Colour colour)
{
    juce::Image image { juce::Image::RGB, width, height, true };
    image.clear (image.getBounds(), colour);
    file.getParentDirectory().createDirectory();
    // Any old file is deleted first, because juce::FileOutputStream writes at the end of an
    // existing file rather than replacing it.
    file.deleteFile();
    juce::FileOutputStream out { file };
    juce::PNGImageFormat().writeImageToStream (image, out);
}

struct BrowserLibraries : ::testing::Test, vamba::test::Browser_Window_Rig
{
    ConfirmCancelPanel& panel() { return *find<ConfirmCancelPanel>(); }
    PackSelectionView& packView() { return *find<PackSelectionView>(); }
    ScrollablePresetsList& presetList() { return *find<ScrollablePresetsList>(); }
    ScrollablePacksList& packsList() { return *find<ScrollablePacksList>(); }

    // Returns nullptr when the pack has no card in the list.
    PackCellComponent* card_of (std::string_view packName)
    {
        for (auto* cell : packsList().listedCells())
            if (cell->pack->name == packName)
                return cell;
        return nullptr;
    }

    // A header row is one with a pack and no preset.
    PresetCellComponent* header_of (std::string_view packName)
    {
        for (auto* row : presetList().listedRows())
            if (row->preset == nullptr && row->pack != nullptr && row->pack->name == packName)
                return row;
        return nullptr;
    }

    void type_and_confirm (const juce::String& text)
    {
        // setText replaces whatever the field held; false sends no change message.
        panel().textField.setText (text, false);
        click (panel().confirmButton);
    }

    void start_save (const juce::String& name)
    {
        click (*find<juce::Component> ("presetSaveB"));
        type_and_confirm (name);
    }
};

// ---- pack images ---------------------------------------------------------------------------

TEST_F (BrowserLibraries, EachPackImageIsDecodedOncePerChangeOfItsFileAndShrunkToItsDrawnSize)
{
    write_png (thumbnails().getChildFile ("Aaa.png"), 2000, 1000, juce::Colours::red);
    write_png (thumbnails().getChildFile ("Mine.png"), 300, 300, juce::Colours::blue);
    state().reloadDatabase();

    auto& cache = *state().packImages;
    // The count is read before anything has asked for Aaa's image.
    const auto beforeAaa = cache.decodeCount();

    // Card, header row and the save panel's chooser share one decoded image, decoded once.
    auto* card = card_of ("Aaa");
    auto* header = header_of ("Aaa");
    ASSERT_NE (card, nullptr);
    ASSERT_NE (header, nullptr);
    EXPECT_TRUE (card->cardImage().isValid());
    // The same pixel data pointer means the card and the header row share one decoded image.
    EXPECT_EQ (card->cardImage().getPixelData(), header->headerImage().getPixelData());
    EXPECT_EQ (cache.decodeCount(), beforeAaa + 1);
    // 2000 x 1000 shrinks to the list's width (790 / 2000 = 0.395), which also covers a row's band.
    EXPECT_EQ (card->cardImage().getWidth(), 790);
    EXPECT_EQ (card->cardImage().getHeight(), 395);
    // Small images are kept as they are.
    EXPECT_EQ (card_of ("Mine")->cardImage().getWidth(), 300);

    // A full snapshot, followed by a call to every image getter in the lists and the chooser,
    // makes any decode still pending happen now.
    const auto painted = [this] {
        (void) window->createComponentSnapshot (window->getLocalBounds());
        for (auto* cell : packsList().listedCells())
            (void) cell->cardImage();
        for (auto* row : presetList().listedRows())
            (void) row->headerImage();
        for (auto* cell : packView().selector.cells)
            (void) cell->cardImage();
    };
    painted();
    // The baseline once every pack image has been decoded by a paint.
    const auto afterFirstPaint = cache.decodeCount();

    start_save ("Fresh");
    ASSERT_TRUE (packView().isVisible());
    for (auto* cell : packView().selector.cells)
    {
        if (cell->pack->name == "Aaa")
        {
            // The chooser's Aaa card shares the list card's pixels rather than decoding again.
            EXPECT_EQ (cell->cardImage().getPixelData(), card->cardImage().getPixelData());
        }
    }
    click (panel().cancelButton);

    // Keystrokes and list updates decode nothing; neither does a rescan of unchanged files.
    auto* search = find<PresetSearchComponent>();
    ASSERT_NE (search, nullptr);
    for (const auto* letter : { "a", "l" })
    {
        search->textField.insertTextAtCaret (letter);
        painted();
    }
    state().listChanged();
    state().reloadDatabase();
    painted();
    EXPECT_EQ (cache.decodeCount(), afterFirstPaint);

    // A changed file is decoded again, once.
    write_png (thumbnails().getChildFile ("Mine.png"), 200, 100, juce::Colours::green);
    state().reloadDatabase();
    painted();
    EXPECT_EQ (cache.decodeCount(), afterFirstPaint + 1);
    EXPECT_EQ (card_of ("Mine")->cardImage().getWidth(), 200);
}

TEST_F (BrowserLibraries, HostileImagesInPlaceShowThePackWithoutItsImageAndStayAsTheyAre)
{
    // Each hostile image is placed in turn as Mine's image.
    for (const auto& hostile : vamba::test::hostile_images())
    {
        const auto image = thumbnails().getChildFile ("Mine.png");
        image.deleteFile();
        ASSERT_TRUE (hostile.put (image)) << hostile.what;
        struct stat before {};
        ::lstat (image.getFullPathName().toRawUTF8(), &before);

        vamba::test::CapturedLog log;
        state().reloadDatabase();
        auto* card = card_of ("Mine");
        ASSERT_NE (card, nullptr) << hostile.what;
        EXPECT_FALSE (card->cardImage().isValid()) << hostile.what;
        ASSERT_NE (header_of ("Mine"), nullptr) << hostile.what;
        EXPECT_FALSE (header_of ("Mine")->headerImage().isValid()) << hostile.what;
        // The skipped image is named by its full path in the log.
        EXPECT_TRUE (log.contains ("Pack image not used: " + image.getFullPathName().toStdString())) << hostile.what;

        // Drawn without it; the file is left exactly as it was.
        (void) window->createComponentSnapshot (window->getLocalBounds());
        struct stat after {};
        ::lstat (image.getFullPathName().toRawUTF8(), &after);
        EXPECT_EQ (after.st_mode, before.st_mode) << hostile.what;
        EXPECT_EQ (after.st_size, before.st_size) << hostile.what;
        // The same inode, mode and size show the file was neither rewritten nor replaced.
        EXPECT_EQ (after.st_ino, before.st_ino) << hostile.what;
        // Removed so the next hostile image starts from an empty place.
        image.deleteFile();
    }
}

/** Hostile images in place before the program starts: a fixture base made before the rig. */
struct HostileImagesBeforeStart : virtual vamba::test::Fresh_Preset_Folders
{
    HostileImagesBeforeStart()
    {
        // One user pack per hostile image, each with one preset, and its image in place.
        for (const auto& hostile : vamba::test::hostile_images())
        {
            // Turns the label into a folder name by replacing spaces, slashes and dots with "_":
            // "a b.png" becomes "a_b_png".
            const auto name = juce::String (hostile.what).replace (" ", "_").replace ("/", "_").replace (".", "_");
            const auto folder = vamba::folders::preset_root().getChildFile ("Hostile_" + name);
            folder.createDirectory();
            // A minimal preset with an empty state, so each pack lists one preset.
            folder.getChildFile ("Kit.orvelo").replaceWithText ("{\r\n    \"name\": \"Kit\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {}\r\n}");
            thumbnails().createDirectory();
            // The image is put under the pack's own name, so that pack finds it when the browser
            // scans.
            hostile.put (thumbnails().getChildFile ("Hostile_" + name + ".png"));
            packs.push_back (folder);
        }
    }
    std::vector<juce::File> packs;
};

// HostileImagesBeforeStart is listed first, so its constructor has written the files before
// BrowserLibraries builds the rig.
struct BrowserStartingOnHostileImages : HostileImagesBeforeStart, BrowserLibraries
{
};

TEST_F (BrowserStartingOnHostileImages, TheBrowserOpensAndDrawsEveryPackWithoutItsImage)
{
    for (const auto& folder : packs)
    {
        const auto name = folder.getFileName().toStdString();
        ASSERT_NE (card_of (name), nullptr) << name;
        EXPECT_FALSE (card_of (name)->cardImage().isValid()) << name;
    }
    // Opens the browser and draws the whole root; drawing must get through every pack without its
    // image.
    state().isShowingBrowser.set (true);
    (void) root().createComponentSnapshot (root().getLocalBounds());
}

// ---- rescans ---------------------------------------------------------------------------------

TEST_F (BrowserLibraries, RescansUnderAnOpenBrowserLeaveNoRecordOfAnEarlierScanReachable)
{
    ASSERT_TRUE (load ("Mine", "Two"));
    start_save ("Fresh");
    ASSERT_TRUE (packView().isVisible());
    // A save question stays open on Zed while the database is rescanned three times under it.
    click (*packView().selector.cells[3]); // "Zed"

    for (int i = 0; i < 3; ++i)
        state().reloadDatabase();

    const auto& db = *state().database;
    // is_current is true only for records of the latest scan, so every pointer checked below must
    // have been moved to it.
    EXPECT_TRUE (db.is_current (state().currentPreset));
    EXPECT_EQ (current_name(), "Two");
    for (const auto* row : presetList().listedRows())
    {
        if (row->preset != nullptr)
        {
            EXPECT_TRUE (db.is_current (row->preset));
        }
        else
        {
            EXPECT_TRUE (db.is_current (row->pack));
        }
    }
    for (const auto* cell : packsList().listedCells())
        EXPECT_TRUE (db.is_current (cell->pack));
    for (const auto* cell : packView().selector.cells)
        EXPECT_TRUE (db.is_current (cell->pack));
    for (const auto& [pack, shown] : state().packFilters)
        EXPECT_TRUE (db.is_current (pack));

    // The chooser still has the pack the person picked, in the new scan.
    ASSERT_NE (state().getChosenPack(), nullptr);
    EXPECT_TRUE (db.is_current (state().getChosenPack()));
    EXPECT_EQ (state().getChosenPack()->name, "Zed");
    // Confirming after the rescans still saves into Zed.
    click (panel().confirmButton);
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Zed/Fresh.orvelo").existsAsFile());
}

// ---- export ------------------------------------------------------------------------------------

TEST_F (BrowserLibraries, ExportRunsOffTheMessageThreadWithTheWindowDisabledMeanwhile)
{
    // A copy of the state's services with two changes: choose answers with the outbox at once, and
    // run_in_background records on which thread its completion ran.
    auto services = packServicesFor (state());
    // JUCE reads the leading "~" as the home folder.
    const juce::File outbox ("~/outbox");
    ASSERT_TRUE (outbox.createDirectory());
    services.choose = [outbox] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ outbox }); };
    bool finished = false, onMessageThread = false;
    auto inner = services.run_in_background;
    services.run_in_background = [inner, &finished, &onMessageThread] (vamba::presets::StoppableWork work, std::function<void (const juce::Result&)> done) {
        // The work goes to the original runner unchanged; only the completion callback is wrapped.
        inner (std::move (work), [done, &finished, &onMessageThread] (const juce::Result& result) {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            done (result);
            finished = true;
        });
    };

    vamba::presets::export_pack (*pack ("Mine"), services);
    // Checked right after export_pack returns, before the background work has finished.
    EXPECT_FALSE (window->isEnabled()) << "the controls wait while the archive is written";
    EXPECT_TRUE (panel().isVisible());
    // Message loops run until the completion has been called.
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return finished; }));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (window->isEnabled());
    EXPECT_FALSE (panel().isVisible());
    juce::ZipFile archive (outbox.getChildFile ("Mine.zorvelo"));
    EXPECT_GE (archive.getNumEntries(), 3);
}

// ---- saves -----------------------------------------------------------------------------------

struct RefusedName
{
    const char* typed;
    const char* reason;
};
// Each typed name paired with the note the question must show.
const RefusedName refusedNames[] = {
    // Its "/" becomes "_": still hidden, so refused as typed.
    { "../escape", "a name can't begin with \".\"" },
    { "..", "a name can't begin with \".\"" },
    { ".hidden", "a name can't begin with \".\"" },
    { "   ", "a preset needs a name" },
};

TEST_F (BrowserLibraries, ARefusedNameKeepsTheQuestionOpenWithTheNameAndWhyUnderTheField)
{
    // The file count before the cases; it must not change, since no refused name writes anything.
    const auto before = vamba::folders::preset_root().findChildFiles (juce::File::findFiles, true).size();
    for (const auto& refused : refusedNames)
    {
        start_save (refused.typed);
        EXPECT_TRUE (panel().isVisible()) << refused.typed;
        EXPECT_EQ (panel().title, "Save preset, please type the name") << refused.typed;
        EXPECT_TRUE (panel().textField.isVisible()) << refused.typed;
        // The field keeps the name exactly as typed, so it can be corrected.
        EXPECT_EQ (panel().textField.getText(), refused.typed) << refused.typed;
        EXPECT_EQ (panel().note, refused.reason) << refused.typed;
        // The pack chooser is not shown for a refused name.
        EXPECT_FALSE (packView().isVisible()) << refused.typed;
        click (panel().cancelButton);
    }
    EXPECT_EQ (vamba::folders::preset_root().findChildFiles (juce::File::findFiles, true).size(), before);
    EXPECT_FALSE (vamba::folders::preset_root().getChildFile ("escape.orvelo").exists());
}

TEST_F (BrowserLibraries, ACorrectedNameAfterARefusalIsSavedWhereThePersonChose)
{
    start_save (".a-b");
    // ".a-b" is refused, then corrected in the same question.
    ASSERT_EQ (panel().note, "a name can't begin with \".\"");
    type_and_confirm ("a-b");
    ASSERT_TRUE (packView().isVisible());
    // Once the name is accepted, the note is cleared.
    EXPECT_EQ (panel().note, "");
    click (*packView().selector.cells[2]); // "Mine"
    click (panel().confirmButton);
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Mine/a-b.orvelo").existsAsFile());
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserLibraries, SlashesAndBackslashesInATypedNameBecomeUnderscoresInTheFileAndTheName)
{
    start_save ("a/b\\c");
    ASSERT_TRUE (packView().isVisible()) << "the name is taken, not refused";
    click (*packView().selector.cells[2]); // "Mine"
    click (panel().confirmButton);

    const auto mine = vamba::folders::preset_root().getChildFile ("Mine");
    const auto saved = mine.getChildFile ("a_b_c.orvelo");
    ASSERT_TRUE (saved.existsAsFile());
    // The name stored in the JSON is changed the same way as the file name.
    EXPECT_EQ (juce::JSON::parse (saved.loadFileAsString())["name"].toString(), "a_b_c");
    EXPECT_EQ (current_name(), "a_b_c");
    // The slash made no subfolder "a".
    EXPECT_FALSE (mine.getChildFile ("a").exists());
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserLibraries, ANameBeginningWithATildeIsSavedInThePacksFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    start_save ("~tilde");
    ASSERT_TRUE (packView().isVisible());
    click (*packView().selector.cells[2]); // "Mine"
    click (panel().confirmButton);
    // Built from the full path: juce::File::getChildFile reads a leading "~" as the home folder.
    EXPECT_TRUE (juce::File (vamba::folders::preset_root().getChildFile ("Mine").getFullPathName() + "/~tilde.orvelo").existsAsFile());
    // Nothing was written into the home folder.
    EXPECT_FALSE (home.getChildFile ("tilde.orvelo").exists());
    EXPECT_EQ (current_name(), "~tilde");

    // Saving it again asks about that very file, in the pack.
    start_save ("~tilde");
    click (*packView().selector.cells[2]);
    click (panel().confirmButton);
    // A second save under the same name asks before overwriting that file in the pack.
    EXPECT_EQ (panel().title, "are you sure you want to overwrite \"~tilde\"?");
    click (panel().cancelButton);
}

TEST_F (BrowserLibraries, WithNoUserPackTheSaveOffersToMakeOneNamedUserAndSavesThere)
{
    // Every written pack is removed and the database rescanned, so there is no user pack.
    for (const auto& folder : written)
        folder.deleteRecursively();
    state().reloadDatabase();
    ASSERT_EQ (pack ("Mine"), nullptr);

    start_save ("Fresh");
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "No pack yet: save in a new pack named");
    EXPECT_TRUE (panel().textField.isVisible());
    EXPECT_EQ (panel().textField.getText(), "User");
    EXPECT_FALSE (packView().isVisible());

    // Confirming the offered "User" makes the pack, saves into it, marks it as a user pack and
    // loads the preset.
    click (panel().confirmButton);
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("User/Fresh.orvelo").existsAsFile());
    ASSERT_NE (pack ("User"), nullptr);
    EXPECT_TRUE (pack ("User")->user_pack);
    EXPECT_EQ (current_name(), "Fresh");
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (BrowserLibraries, ARefusedNewPackNameKeepsThePackQuestionOpenWithWhy)
{
    for (const auto& folder : written)
        folder.deleteRecursively();
    state().reloadDatabase();

    start_save ("Fresh");
    // "Factory" is refused with a note, and the new pack question stays open with the typed name.
    type_and_confirm ("Factory");
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().title, "No pack yet: save in a new pack named");
    EXPECT_EQ (panel().textField.getText(), "Factory");
    EXPECT_EQ (panel().note, "\"Factory\" is reserved");

    // A name with a space is accepted and the save goes into the new pack.
    type_and_confirm ("Mine Too");
    EXPECT_TRUE (vamba::folders::preset_root().getChildFile ("Mine Too/Fresh.orvelo").existsAsFile());
    EXPECT_FALSE (panel().isVisible());
}
} // namespace browser_libraries_test
