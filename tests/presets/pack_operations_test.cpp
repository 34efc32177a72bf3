/*
 * Tests the pack operations (create, rename, change image, delete) through a test browser that
 * records each panel request and file chooser, counts rescans and keeps the selection. A test
 * calls an operation with `browser.services()`, which only records a request. `browser.confirm`
 * then answers it, optionally with typed text, and the test checks the files under the library
 * root and the thumbnails folder, the counter file, the log and the follow-up notice. The direct
 * forms (`create_pack_named`, `rename_pack_to`, `delete_pack_files`) skip the dialog and return a
 * result whose failure the tests check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "presets/file_system.h"
#include "presets/pack_images.h"
#include "presets/pack_names.h"
#include "presets/pack_operations.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/pack_test_fixture.h"
#include "tests/support/file_permissions_hold.h"

namespace pack_operations_test
{
using vamba::presets::PackRequest;
// Fixture adding the stock image folder, the turn counter file and a ready-made "Drums" pack to
// the shared pack test base.
struct PackOperationsTest : vamba::test::PackTest
{
    // Folder of stock images that new packs take in turn; it lies under the settings folder.
    static juce::File generic() { return settings().getChildFile ("generic"); }
    // Counter file in the settings folder that holds the index of the next stock image.
    static juce::File counter() { return settings().getChildFile ("img.orvelo"); }

    /** A pack "Drums" with two presets and its image, scanned. */
    void make_drums (const std::string& imageName = "Drums.png")
    {
        // Both presets go into the same "Drums" folder, so the scanned pack lists exactly two
        // presets.
        write_preset (root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
        write_preset (root().getChildFile ("Drums"), "Snare.orvelo", "Snare");
        // The image is named after the pack; a caller can pass another extension, as the jpeg
        // rename test does.
        write_image (thumbnails().getChildFile (imageName), "drums image");
        // Rescans so that `browser.pack ("Drums")` finds the pack before any operation runs.
        browser.rescan_now();
    }

    // Precondition: at least one request was recorded, since `back()` on an empty vector is
    // undefined.
    const PackRequest& last_request() const { return browser.requests.back(); }
};

// Creating a pack.

TEST_F (PackOperationsTest, CreateAsksForANameThenMakesAUserPackAndSelectsIt)
{
    // Only records the name question; nothing is created and no rescan happens until the confirm.
    vamba::presets::create_pack (browser.services());
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (last_request().title, "Create new pack, enter name");
    EXPECT_EQ (last_request().text, "");
    EXPECT_TRUE (last_request().show_text_input);
    EXPECT_TRUE (last_request().show_cancel);
    EXPECT_TRUE (last_request().show_confirm);
    EXPECT_EQ (browser.rescans, 0);

    // Confirming with text stands for the person typing "Beats" and pressing confirm.
    browser.confirm ("Beats");
    EXPECT_TRUE (root().getChildFile ("Beats").isDirectory());
    EXPECT_EQ (browser.rescans, 1);
    ASSERT_NE (browser.pack ("Beats"), nullptr);
    EXPECT_TRUE (browser.pack ("Beats")->user_pack);
    // The new pack is expected to be the only selected pack after the single rescan.
    EXPECT_EQ (browser.selected, std::vector<std::string> { "Beats" });
}

TEST_F (PackOperationsTest, NewPacksTakeTheStockImagesInTurnAndTheCounterRemembersTheTurn)
{
    // Written out of order: the turn follows the sorted names a, b, c, not the order in which they
    // were written.
    for (const auto* name : { "c.png", "a.png", "b.png" })
        write_image (generic().getChildFile (name), std::string ("stock ") + name);

    struct Turn { const char* pack; const char* image; const char* counterAfter; };
    // Trace: with no counter the index is 0, so "One" gets a and the counter becomes 1; "Three"
    // uses index 2, gets c and wraps the counter to 0; "Four" starts over at a.
    constexpr Turn turns[] = { { "One", "stock a.png", "1" }, { "Two", "stock b.png", "2" }, { "Three", "stock c.png", "0" }, { "Four", "stock a.png", "1" } };
    for (const auto& turn : turns)
    {
        // The direct form creates the pack without a dialog; `wasOk()` shows it succeeded.
        ASSERT_TRUE (vamba::presets::create_pack_named (turn.pack).wasOk()) << turn.pack;
        // The copied image takes the pack's name with the stock image's extension.
        EXPECT_EQ (label_of (thumbnails().getChildFile (juce::String (turn.pack) + ".png")), turn.image) << turn.pack;
        EXPECT_EQ (text_of (counter()), turn.counterAfter) << turn.pack;
    }
}

TEST_F (PackOperationsTest, TheCounterIsReadAsAtoiDoesAndAdvancesWithTheRemainderOfItsSign)
{
    // Three stock images, so every index below is taken modulo 3.
    for (const auto* name : { "a.png", "b.png", "c.png" })
        write_image (generic().getChildFile (name), std::string ("stock ") + name);

    // The index is the remainder with the counter's sign; a negative index chooses nothing.
    struct Case { const char* counterText; const char* image; const char* counterAfter; };
    // Traces: "7abc" reads as 7 and 7 % 3 = 1 gives b, then 2; "  +2" reads as 2 and gives c, then
    // wraps to 0; "x5" reads as 0 and gives a; "-4" gives -4 % 3 = -1, so no image, and the
    // counter is expected to go to 0.
    constexpr Case cases[] = {
        { "-1", nullptr, "0" },
        { "7abc", "stock b.png", "2" },
        { "4", "stock b.png", "2" },
        { "  +2", "stock c.png", "0" },
        { "x5", "stock a.png", "1" },
        { "-4", nullptr, "0" },
        { "99999999999999999999", "stock b.png", "2" }, // held at the largest int, 2147483647
    };
    // Each case creates a fresh pack, "Pack1", "Pack2" and so on, so an image from an earlier case
    // can't pass for this one.
    int n = 0;
    for (const auto& c : cases)
    {
        const auto pack = "Pack" + juce::String (++n);
        // Written before each creation, so each case starts from its own counter text rather than
        // the previous case's result.
        write_text (counter(), c.counterText);
        ASSERT_TRUE (vamba::presets::create_pack_named (pack).wasOk()) << c.counterText;
        const auto image = thumbnails().getChildFile (pack + ".png");
        // A null image in the table means the case expects no image file at all.
        if (c.image == nullptr)
        {
            EXPECT_FALSE (image.exists()) << c.counterText;
        }
        else
        {
            EXPECT_EQ (label_of (image), c.image) << c.counterText;
        }
        EXPECT_EQ (text_of (counter()), c.counterAfter) << c.counterText;
    }
}

TEST_F (PackOperationsTest, AMissingCounterIsCreatedHoldingZeroAndThenAdvanced)
{
    // Two stock images, so index 0 picks a and the next turn is 1.
    write_image (generic().getChildFile ("a.png"), "a");
    write_image (generic().getChildFile ("b.png"), "b");
    // Precondition of the case: the counter file must not exist before the first creation.
    ASSERT_FALSE (counter().exists());
    ASSERT_TRUE (vamba::presets::create_pack_named ("One").wasOk());
    EXPECT_EQ (label_of (thumbnails().getChildFile ("One.png")), "a");
    EXPECT_EQ (text_of (counter()), "1");
}

TEST_F (PackOperationsTest, AStockImageWithAnUpperCaseExtensionCountsForTheTurnButIsNeverCopied)
{
    // "X.PNG" sorts before "a.png": upper-case letters come first in code-point order.
    write_image (generic().getChildFile ("X.PNG"), "upper");
    // Trace: the sorted list is X.PNG, a.png; index 0 picks X.PNG, which is not copied, yet the
    // counter still advances to 1, so "Two" gets a.png.
    write_image (generic().getChildFile ("a.png"), "a");
    ASSERT_TRUE (vamba::presets::create_pack_named ("One").wasOk());
    // No thumbnail at all: the turn's image is skipped rather than replaced by the next one.
    EXPECT_TRUE (files_in (thumbnails()).empty());
    EXPECT_EQ (text_of (counter()), "1");
    ASSERT_TRUE (vamba::presets::create_pack_named ("Two").wasOk());
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Two.png")), "a");
}

TEST_F (PackOperationsTest, AReadOnlyCounterIsMadeWritableReadAndAdvancedAndIsLeftWritableByItsOwnerOnly)
{
    write_image (generic().getChildFile ("a.png"), "a");
    write_image (generic().getChildFile ("b.png"), "b");
    // Trace: counter 1 with two images picks b, and the counter wraps to (1 + 1) % 2 = 0.
    write_text (counter(), "1");
    ::chmod (counter().getFullPathName().toRawUTF8(), 0444);

    ASSERT_TRUE (vamba::presets::create_pack_named ("One").wasOk());
    EXPECT_EQ (label_of (thumbnails().getChildFile ("One.png")), "b");
    EXPECT_EQ (text_of (counter()), "0");
    struct stat info {};
    ASSERT_EQ (::stat (counter().getFullPathName().toRawUTF8(), &info), 0);
    // Only the permission bits are compared: the file is expected to end at mode 644 instead of
    // its read-only 444.
    EXPECT_EQ (info.st_mode & 0777, 0644u);
}

TEST_F (PackOperationsTest, WithoutStockImagesAPackIsCreatedWithoutAnImageAndTheRescanGivesItTheDefault)
{
    // The stock folder exists but is empty, so creation must succeed without copying an image.
    generic().createDirectory();
    // The default image sits in the thumbnails folder; the rescan after creation is expected to
    // copy it under the pack's name.
    write_text (thumbnails().getChildFile ("_DEFAULT.png"), "default");
    vamba::presets::create_pack (browser.services());
    browser.confirm ("Beats");
    EXPECT_TRUE (root().getChildFile ("Beats").isDirectory());
    ASSERT_NE (browser.pack ("Beats"), nullptr);
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Beats.png")), "default");
}

// A name the create and rename tests type, paired with the notice text each of them must show.
struct RefusedPackName { const char* name; const char* reason; };
// Covers blank names, path parts, a leading dot, "~", reserved names and an existing pack; blanks
// share one reason, the others quote the name.
constexpr RefusedPackName refused_pack_names[] = {
    { "", "a pack needs a name" },
    { "   ", "a pack needs a name" },
    { ".", "\".\" can't name a pack folder" },
    { "..", "\"..\" can't name a pack folder" },
    { "a/b", "\"a/b\" can't name a pack folder" },
    { "../Escape", "\"../Escape\" can't name a pack folder" },
    { "~", "\"~\" can't name a pack folder" },
    { ".hidden", "\".hidden\" can't name a pack folder" },
    { "Factory", "\"Factory\" is reserved" },
    { "Voice Presets", "\"Voice Presets\" is reserved" },
    { "_DEFAULT", "\"_DEFAULT\" is reserved" },
    { "Drums", "a pack named \"Drums\" already exists" },
};

TEST_F (PackOperationsTest, CreateRefusesInvalidReservedAndExistingNamesWithANoticeAndChangesNothing)
{
    // "Drums" must exist for the last table entry to be refused as an existing name.
    make_drums();
    const auto before = files_in (root());
    for (const auto& refused : refused_pack_names)
    {
        // Cleared each turn so that exactly two requests, the question and the notice, are counted
        // for this name.
        browser.requests.clear();
        vamba::presets::create_pack (browser.services());
        browser.confirm (refused.name);
        ASSERT_EQ (browser.requests.size(), 2u) << refused.name;
        // The title repeats the typed name, so for "" it ends right after the colon.
        EXPECT_EQ (last_request().title, juce::String ("Can't create pack: ") + refused.name);
        EXPECT_EQ (last_request().text, refused.reason);
        EXPECT_FALSE (last_request().show_text_input);
        // A refused name must leave the root listing exactly as it was, with no partial folder
        // such as "a" from "a/b".
        EXPECT_EQ (files_in (root()), before) << refused.name;
    }
    EXPECT_EQ (files_in (root().getChildFile ("Drums")), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo" }));
    // No refusal rescans or selects anything.
    EXPECT_EQ (browser.rescans, 0);
    EXPECT_TRUE (browser.selected.empty());
}

// Renaming a pack.

TEST_F (PackOperationsTest, RenameMovesTheFolderAndTheImageAndLogsIt)
{
    make_drums();
    // Captures log lines only while it exists, so it is created before the rename.
    vamba::test::CapturedLog log;
    // Opens the rename question for the scanned pack; the folder is unchanged until the confirm.
    vamba::presets::rename_pack (*browser.pack ("Drums"), browser.services());
    EXPECT_EQ (last_request().title, "Rename pack Drums to");
    EXPECT_EQ (last_request().text, "");
    EXPECT_TRUE (last_request().show_text_input);

    browser.confirm ("Beats");
    EXPECT_FALSE (root().getChildFile ("Drums").exists());
    EXPECT_EQ (files_in (root().getChildFile ("Beats")), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo" }));
    // The image moves with the folder and keeps its contents.
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Beats.png")), "drums image");
    EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists());
    EXPECT_TRUE (log.contains ("Renaming pack Drums, to Beats"));
    EXPECT_EQ (browser.rescans, 1);
    ASSERT_NE (browser.pack ("Beats"), nullptr);
    // The rescan finds both presets under the new name.
    EXPECT_EQ (browser.pack ("Beats")->presets.size(), 2u);
}

TEST_F (PackOperationsTest, RenameKeepsTheImagesExtensionAndReplacesAStaleImageOfTheNewName)
{
    make_drums ("Drums.jpeg");
    thumbnails().getChildFile ("Drums.png").deleteFile(); // the rescan's copy of the default, if any
    // An older image already named after the target must not survive beside the renamed one.
    write_text (thumbnails().getChildFile ("Beats.png"), "stale");
    browser.rescan_now();
    // `place_of` gives the pack's location for the direct rename, which skips the dialog.
    ASSERT_TRUE (vamba::presets::rename_pack_to (vamba::presets::place_of (*browser.pack ("Drums")), "Beats").wasOk());
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Beats.jpeg")), "drums image");
    // The stale png is removed and the jpeg extension of the old image is kept.
    EXPECT_FALSE (thumbnails().getChildFile ("Beats.png").exists());
}

TEST_F (PackOperationsTest, RenameToItsOwnNameChangesNothing)
{
    make_drums();
    const auto place = vamba::presets::place_of (*browser.pack ("Drums"));
    // Renaming to the same name succeeds and must neither drop nor move the presets or the image.
    ASSERT_TRUE (vamba::presets::rename_pack_to (place, "Drums").wasOk());
    EXPECT_EQ (files_in (root().getChildFile ("Drums")), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo" }));
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Drums.png")), "drums image");
}

TEST_F (PackOperationsTest, TwoRenamesInARowLeaveEachPackWithExactlyItsOwnPresets)
{
    make_drums();
    // A second pack, so each rename can be checked for leaving the other pack's presets alone.
    write_preset (root().getChildFile ("Perc"), "Shaker.orvelo", "Shaker");
    browser.rescan_now();

    vamba::presets::rename_pack (*browser.pack ("Drums"), browser.services());
    browser.confirm ("Beats");
    // The pack is looked up again after the first rename's rescan, by its current name.
    vamba::presets::rename_pack (*browser.pack ("Perc"), browser.services());
    browser.confirm ("Hands");
    EXPECT_EQ (files_in (root().getChildFile ("Beats")), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo" }));
    EXPECT_EQ (files_in (root().getChildFile ("Hands")), std::vector<std::string> { "Shaker.orvelo" });
    // No "tmp_op" entry may remain in the settings folder after the renames.
    EXPECT_FALSE (settings().getChildFile ("tmp_op").exists());
}

TEST_F (PackOperationsTest, RenameRefusesInvalidReservedAndExistingNamesWithANoticeAndChangesNothing)
{
    make_drums();
    write_preset (root().getChildFile ("Perc"), "Shaker.orvelo", "Shaker");
    browser.rescan_now();
    const auto before = files_in (root());
    for (const auto& refused : refused_pack_names)
    {
        // Renaming "Drums" to "Drums" succeeds as a no-op, so the existing-name case uses "Perc"
        // and its reason quotes "Perc" instead.
        const auto target = juce::String (refused.name) == "Drums" ? juce::String ("Perc") : juce::String (refused.name);
        const auto reason = juce::String (refused.reason).replace ("\"Drums\"", "\"Perc\"");
        browser.requests.clear();
        vamba::presets::rename_pack (*browser.pack ("Drums"), browser.services());
        browser.confirm (target);
        // Two requests: the rename question and the refusal notice.
        ASSERT_EQ (browser.requests.size(), 2u) << refused.name;
        EXPECT_EQ (last_request().title, "Can't rename pack Drums to " + target);
        EXPECT_EQ (last_request().text, reason);
        EXPECT_EQ (files_in (root()), before) << refused.name;
        EXPECT_EQ (files_in (root().getChildFile ("Drums")), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo" })) << refused.name;
        EXPECT_EQ (files_in (root().getChildFile ("Perc")), std::vector<std::string> { "Shaker.orvelo" }) << refused.name;
        // The pack's image stays under its old name after every refusal.
        EXPECT_TRUE (thumbnails().getChildFile ("Drums.png").existsAsFile()) << refused.name;
    }
    // No refusal may rescan.
    EXPECT_EQ (browser.rescans, 0);
}

TEST_F (PackOperationsTest, RenameOfAPackThatIsNoLongerThereIsRefusedAndLeavesTheNewNameFree)
{
    make_drums();
    // The place is captured while the pack exists; the folder is then removed behind the program's
    // back.
    const auto place = vamba::presets::place_of (*browser.pack ("Drums"));
    root().getChildFile ("Drums").deleteRecursively();
    const auto result = vamba::presets::rename_pack_to (place, "Beats");
    EXPECT_TRUE (result.failed());
    // A failed rename must not leave the target name taken by a new folder.
    EXPECT_FALSE (root().getChildFile ("Beats").exists());
}

// Changing a pack's image.

TEST_F (PackOperationsTest, ChangeImageOpensTheChooserOnTheStockImagesAndAsksBeforeReplacing)
{
    make_drums();
    // JUCE resolves "~" to the home folder, so the chosen file lies outside the library.
    const auto cover = write_image (juce::File ("~/pictures/cover.jpeg"), "cover");
    // The test browser returns this list as the chooser's result.
    browser.choice = { cover };
    vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());

    ASSERT_EQ (browser.choosers.size(), 1u);
    EXPECT_EQ (browser.choosers[0].title, "Select a png or jpeg image.");
    // The chooser opens on the stock image folder.
    EXPECT_EQ (browser.choosers[0].start, generic());
    EXPECT_EQ (browser.choosers[0].patterns, "*.png;*.jpeg;*.jpg");
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (last_request().title, "Change image of pack Drums");
    // The question names only the chosen file, not its full path.
    EXPECT_EQ (last_request().text, "cover.jpeg");
    EXPECT_FALSE (last_request().show_text_input);
    // Nothing is replaced before the confirm.
    EXPECT_TRUE (thumbnails().getChildFile ("Drums.png").existsAsFile());

    browser.confirm();
    EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists());
    // The old png is removed and the copy takes the chosen file's extension.
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Drums.jpeg")), "cover");
    EXPECT_EQ (browser.rescans, 1);
    // The rescanned pack's image path must point at the new jpeg.
    EXPECT_EQ (juce::String (std::string (browser.pack ("Drums")->image_path)), thumbnails().getChildFile ("Drums.jpeg").getFullPathName());
}

TEST_F (PackOperationsTest, ChangeImageStoresTheExtensionInLowerCase)
{
    make_drums();
    // An upper-case ".JPG" is expected to be stored as "Drums.jpg".
    browser.choice = { write_image (juce::File ("~/pictures/COVER.JPG"), "cover") };
    vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
    browser.confirm();
    EXPECT_EQ (files_in (thumbnails()), std::vector<std::string> { "Drums.jpg" });
}

TEST_F (PackOperationsTest, ImagesUpToTheLimitAreAcceptedAndLargerOnesRefusedWithTheirName)
{
    struct Case { int64_t bytes; bool accepted; };
    // The limit lies between these two sizes: exactly 10,000,000 bytes is accepted and one byte
    // more is refused.
    constexpr Case cases[] = { { 10'000'000, true }, { 10'000'001, false } };
    for (const auto& c : cases)
    {
        // `make_drums` runs each turn to restore the original "drums image" before the next case.
        make_drums();
        browser.requests.clear();
        const auto photo = juce::File ("~/pictures/photo.png");
        photo.getParentDirectory().createDirectory();
        // A valid image, padded after its end to the size of the case.
        const auto image = vamba::test::labelled_png ({});
        // Precondition: `c.bytes` is at least the png's own size, or the size_t subtraction wraps.
        const auto padded = image + std::string ((size_t) c.bytes - image.size(), 'x');
        photo.replaceWithData (padded.data(), padded.size());
        browser.choice = { photo };
        vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
        ASSERT_EQ (browser.requests.size(), 1u) << c.bytes;
        EXPECT_EQ (last_request().title, "Change image of pack Drums");
        // A too-big file is refused already in the question, which still has the same title.
        EXPECT_EQ (last_request().text, c.accepted ? "photo.png" : "photo.png is too big...");
        browser.confirm();
        // Accepted: the thumbnail has the padded size; refused: the confirm changes nothing, and
        // the thumbnail keeps the size of the labelled png the test takes `make_drums` to have
        // written.
        EXPECT_EQ (thumbnails().getChildFile ("Drums.png").getSize(), c.accepted ? c.bytes : (int64_t) vamba::test::labelled_png ("drums image").size()) << c.bytes;
    }
}

TEST_F (PackOperationsTest, AnImageThatGrowsPastTheLimitBeforeTheConfirmIsRefusedWhenCopied)
{
    make_drums();
    const auto photo = write_image (juce::File ("~/pictures/photo.png"), "small");
    browser.choice = { photo };
    vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
    // The file grows after the question was asked but before the confirm, so only the check at
    // copy time can catch it.
    photo.replaceWithData (std::string (10'000'001, 'x').data(), 10'000'001);
    browser.confirm();

    EXPECT_EQ (last_request().title, "Can't change image of pack Drums");
    EXPECT_EQ (last_request().text, "photo.png is too big...");
    // The refused copy must leave the old image untouched.
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Drums.png")), "drums image");
    EXPECT_EQ (browser.rescans, 0);
}

TEST_F (PackOperationsTest, ChoosingNothingOrAFolderDoesNothing)
{
    make_drums();
    const auto folder = juce::File ("~/pictures");
    folder.createDirectory();
    // Three choices: nothing chosen, a folder, and a file that does not exist.
    for (const auto& choice : { juce::Array<juce::File> {}, juce::Array<juce::File> { folder }, juce::Array<juce::File> { folder.getChildFile ("gone.png") } })
    {
        browser.choice = choice;
        vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
    }
    // None of them may open a question.
    EXPECT_TRUE (browser.requests.empty());
}

TEST_F (PackOperationsTest, ChoosingThePacksOwnImageLeavesItInPlace)
{
    make_drums();
    const auto image = thumbnails().getChildFile ("Drums.png");
    // Choosing the image already in place means copying the file onto itself.
    browser.choice = { image };
    vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
    browser.confirm();
    // The image must keep its contents rather than being truncated by a copy onto itself.
    EXPECT_EQ (label_of (image), "drums image");
}

// Deleting a pack.

TEST_F (PackOperationsTest, TheFactoryPackIsNotDeletedAndEitherButtonOnlyClosesThePanel)
{
    // A pack folder named "Factory" counts as the factory pack.
    write_preset (root().getChildFile ("Factory"), "Kit.orvelo", "Kit");
    browser.rescan_now();
    vamba::presets::delete_pack (*browser.pack ("Factory"), browser.services());
    ASSERT_EQ (browser.requests.size(), 1u);
    EXPECT_EQ (last_request().title, "Can't delete factory pack: Factory");
    EXPECT_EQ (last_request().text, "");
    // Either button only closes the panel: no further request, no deletion and no rescan.
    browser.confirm();
    EXPECT_EQ (browser.requests.size(), 1u);
    EXPECT_TRUE (root().getChildFile ("Factory").getChildFile ("Kit.orvelo").existsAsFile());
    EXPECT_EQ (browser.rescans, 0);
}

TEST_F (PackOperationsTest, APackThatIsALinkIsNotDeletedAndItsFolderKeepsItsFiles)
{
    const auto elsewhere = juce::File ("~/elsewhere/Linked");
    write_preset (elsewhere, "Shaker.orvelo", "Shaker");
    root().createDirectory();
    const auto link = root().getChildFile ("Linked");
    // The pack folder is a symbolic link to a folder outside the library.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    browser.rescan_now();
    ASSERT_NE (browser.pack ("Linked"), nullptr);
    const auto* linked = browser.pack ("Linked");

    vamba::presets::delete_pack (*linked, browser.services());
    ASSERT_EQ (browser.requests.size(), 1u);
    // The link pack is refused already in the question.
    EXPECT_EQ (last_request().title, "Can't delete pack: Linked");
    EXPECT_EQ (last_request().text, "it is a link to a folder elsewhere; the program removes no link");
    browser.confirm();

    // Nor when it became a link after the question was asked.
    const auto place = vamba::presets::place_of (*linked);
    // The direct delete also refuses, since the folder is a link when the files would go; the
    // braced empty second argument is passed as it stands.
    EXPECT_TRUE (vamba::presets::delete_pack_files (place, {}).failed());
    // Both the link and the files it points at must survive.
    EXPECT_TRUE (vamba::presets::is_link (link));
    EXPECT_TRUE (elsewhere.getChildFile ("Shaker.orvelo").existsAsFile());
    EXPECT_EQ (browser.rescans, 0);
}

TEST_F (PackOperationsTest, DeleteAsksThenRemovesTheFolderAndImageAndLeavesTheOtherPacks)
{
    make_drums();
    write_preset (root().getChildFile ("Perc"), "Shaker.orvelo", "Shaker");
    // A second pack with its own image, to check that deletion removes only "Drums".
    write_text (thumbnails().getChildFile ("Perc.png"), "perc image");
    browser.rescan_now();

    vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
    EXPECT_EQ (last_request().title, "Delete pack: Drums");
    EXPECT_EQ (last_request().text, "are you sure you want to delete this pack?");
    // Asking the question must not remove anything.
    EXPECT_TRUE (root().getChildFile ("Drums").isDirectory());

    browser.confirm();
    EXPECT_FALSE (root().getChildFile ("Drums").exists());
    EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists());
    EXPECT_EQ (files_in (root().getChildFile ("Perc")), std::vector<std::string> { "Shaker.orvelo" });
    EXPECT_EQ (label_of (thumbnails().getChildFile ("Perc.png")), "perc image");
    EXPECT_EQ (browser.rescans, 1);
    // After the rescan the deleted pack is no longer found.
    EXPECT_EQ (browser.pack ("Drums"), nullptr);
}

/** Every path below the folder (links not followed), by its path inside it, sorted; none when it
    is gone. */
std::vector<std::string> paths_below (const juce::File& folder)
{
    // Each entry is relative to `folder`, so "samples/kick.wav" rather than a full path.
    std::vector<std::string> paths;
    const auto top = vamba::presets::to_std_path (folder);
    std::error_code error;
    // A constructor error, such as a missing folder, or a later one ends the loop, so such a
    // folder yields an empty or partial list; this iterator does not descend into directory links.
    for (std::filesystem::recursive_directory_iterator entry (top, error), end; ! error && entry != end; entry.increment (error))
        paths.push_back (std::filesystem::relative (entry->path(), top).string());
    // Sorted so that two listings can be compared with `EXPECT_EQ`.
    std::sort (paths.begin(), paths.end());
    return paths;
}

/** Writes `text` over the start of the file in place (the same inode), then puts its
    modification time back. */
void rewrite_keeping_its_time (const juce::File& file, const std::string& text)
{
    const auto path = vamba::presets::to_std_path (file);
    struct stat info {};
    // The times are read first, before the write changes them.
    ASSERT_EQ (::lstat (path.c_str(), &info), 0);
    // Opening with in and out does not truncate the file, so it keeps its inode and, if the text
    // fits, its size.
    std::ofstream (path, std::ios::binary | std::ios::in | std::ios::out) << text;
    // Access and modification times as they were before the write; the kernel still moves the
    // status-change time.
    const struct timespec times[2] = { info.st_atim, info.st_mtim };
    // Restoring the times leaves contents and the status-change time as the only traces of the
    // change.
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, 0), 0);
}

// One change made between the delete question and the confirm, and whether the pack must then
// survive.
struct ChangeCase
{
    const char* label;
    /** Done outside the program between the question and the confirm, to the pack "Drums" that
        holds samples/kick.wav beside its presets. */
    void (*change) (const juce::File& drums);
    // True if the pack must be kept and the refusal shown; false if it must be deleted.
    bool kept;
};

const ChangeCase changeCases[] = {
    { "nothing changed", [] (const juce::File&) {}, false },
    { "another folder of the name put in its place", [] (const juce::File& drums) {
          // The original folder moves aside, and a new "Drums" with a different preset takes its
          // path.
          drums.moveFileTo (drums.getSiblingFile ("Drums kept"));
          // Written through the class, since the lambda has no fixture instance.
          vamba::test::PackTest::write_preset (drums, "Other.orvelo", "Other");
      },
      true },
    { "a file added to it", [] (const juce::File& drums) { vamba::test::PackTest::write_text (drums.getChildFile ("notes.txt"), "notes"); }, true },
    { "a file added below samples/", [] (const juce::File& drums) { vamba::test::PackTest::write_text (drums.getChildFile ("samples/deep/snare.wav"), "snare"); }, true },
    // Its name written over the old one, of the same length.
    { "a preset rewritten in place, the same size, its time put back", [] (const juce::File& drums) { rewrite_keeping_its_time (drums.getChildFile ("Kick.orvelo"), "{\r\n    \"name\": \"Kack\""); }, true },
    { "a file removed from a subfolder", [] (const juce::File& drums) { drums.getChildFile ("samples/kick.wav").deleteFile(); }, true },
    { "a subfolder added below samples/", [] (const juce::File& drums) { drums.getChildFile ("samples/loops").createDirectory(); }, true },
};

TEST_F (PackOperationsTest, APackFolderThatChangedWhileTheQuestionWasOpenIsNotDeleted)
{
    for (const auto& c : changeCases)
    {
        // The loop runs every case in one test, so each case calls the fixture's `SetUp` again to
        // start from fresh files.
        SetUp();
        // Written before `make_drums`, so the question mentions one other file besides the two
        // presets.
        write_text (root().getChildFile ("Drums/samples/kick.wav"), "kick");
        make_drums();
        const auto drums = root().getChildFile ("Drums");
        vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
        ASSERT_EQ (last_request().title, "Delete pack: Drums") << c.label;
        ASSERT_EQ (last_request().text, "are you sure you want to delete this pack? It also holds 1 other file: samples/") << c.label;
        // A file's times move at the kernel clock's tick: a change a tick later shows in them.
        juce::Thread::sleep (20);
        c.change (drums);
        // Snapshot after the change: a kept case must leave the whole tree exactly so.
        const auto before = paths_below (root());

        vamba::test::CapturedLog log;
        browser.confirm();
        if (! c.kept)
        {
            // The unchanged pack must be fully gone.
            EXPECT_FALSE (vamba::presets::something_stands_at (drums)) << c.label;
            EXPECT_TRUE (log.contains ("Deleted pack " + drums.getFullPathName().toStdString() + ": 2 presets and 1 other file")) << c.label;
            continue;
        }
        // A refusal must not touch anything under the root.
        EXPECT_EQ (paths_below (root()), before) << c.label;
        const auto reason = "it changed since the question was asked: " + drums.getFullPathName();
        EXPECT_EQ (last_request().title, "Can't delete pack: Drums") << c.label;
        EXPECT_EQ (last_request().text, reason) << c.label;
        EXPECT_TRUE (log.contains ("Can't delete pack: Drums: " + reason.toStdString())) << c.label;
        // A kept pack keeps its image as well.
        EXPECT_EQ (label_of (thumbnails().getChildFile ("Drums.png")), "drums image") << c.label;
    }
}

TEST_F (PackOperationsTest, AFolderReadWholeAtTheQuestionAndNotAtTheConfirmOrTheReverseKeepsThePack)
{
    struct ReadCase
    {
        const char* label;
        // Held to the permissions, the folder of mode 000 can't be read.
        bool heldAtQuestion;
        bool heldAtConfirm;
    };
    // Each case reads the folder whole at one moment and not at the other; the two readings
    // differ, so the pack must be kept.
    constexpr ReadCase cases[] = {
        { "read whole at the question, not at the confirm", false, true },
        { "not read whole at the question, read at the confirm", true, false },
    };
    for (const auto& c : cases)
    {
        SetUp();
        write_text (root().getChildFile ("Drums/samples/kick.wav"), "kick");
        make_drums();
        const auto drums = root().getChildFile ("Drums");
        const auto samples = drums.getChildFile ("samples").getFullPathName();
        // Mode 0 makes "samples" unreadable once permissions are held.
        ASSERT_EQ (::chmod (samples.toRawUTF8(), 0), 0);
        {
            // The optional keeps the hold only inside this block, so it ends before the next step.
            std::optional<vamba::test::FilePermissionsHold> held;
            if (c.heldAtQuestion)
            {
                // The case is meaningful only if the hold actually applies.
                ASSERT_TRUE (held.emplace().holds()) << c.label;
            }
            vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
        }
        ASSERT_EQ (last_request().title, "Delete pack: Drums") << c.label;
        {
            std::optional<vamba::test::FilePermissionsHold> held;
            if (c.heldAtConfirm)
            {
                ASSERT_TRUE (held.emplace().holds()) << c.label;
            }
            browser.confirm();
        }
        ::chmod (samples.toRawUTF8(), 0700);

        EXPECT_EQ (last_request().text, "it changed since the question was asked: " + drums.getFullPathName()) << c.label;
        // Nothing inside the pack may be removed, including the file in the once unreadable
        // folder.
        EXPECT_EQ (paths_below (drums), (std::vector<std::string> { "Kick.orvelo", "Snare.orvelo", "samples", "samples/kick.wav" })) << c.label;
    }
}

/** What a test puts in a pack folder besides its listed presets, by raw path inside the folder. */
enum class Held
{
    // Written with the text "kept by the person".
    text,   // a file the person keeps there
    // A copy of Kick.orvelo under another name.
    preset, // a valid preset file
    empty,  // a file of 0 bytes
    folder, // an empty folder
    // Points at the three files written to "~/elsewhere".
    link,   // a link to a folder of three files outside the library
};

struct HeldEntry
{
    // Raw bytes inside the pack folder; may hold bytes that are not UTF-8 or a line break.
    std::string path;
    Held kind;
};

struct DeleteCase
{
    const char* label;
    std::vector<HeldEntry> held;
    // Appended to the question, so an empty string means nothing else is mentioned.
    const char* question; // after "are you sure you want to delete this pack?"
    // The line must match the log exactly.
    const char* logged;   // after "Deleted pack <folder>: "
};

const std::vector<HeldEntry> many_takes = [] {
    // 21 files in all: the readme and take01 to take20.
    std::vector<HeldEntry> takes { { "readme.txt", Held::text } };
    for (int i = 1; i <= 20; ++i)
        takes.push_back ({ "take" + std::string (i < 10 ? "0" : "") + std::to_string (i) + ".wav", Held::text });
    return takes;
}();

// The question lists names sorted, with upper case first, shows at most three before "...", gives
// a folder of files as one "name/" entry, and escapes bytes that are not UTF-8 and line breaks as
// "\x" codes.
const DeleteCase deleteCases[] = {
    { "presets alone", {}, "", "2 presets" },
    { "a file beside them", { { "notes.txt", Held::text } }, " It also holds 1 other file: notes.txt", "2 presets and 1 other file" },
    { "a folder of samples", { { "samples/kick.wav", Held::text }, { "samples/deep/snare.wav", Held::text } }, " It also holds 2 other files: samples/", "2 presets and 2 other files" },
    { "a preset whose name is not UTF-8", { { "Bass\xff.orvelo", Held::preset } }, " It also holds 1 other file: Bass\\xff.orvelo", "2 presets and 1 other file" },
    // Shown on one line.
    { "a name with a line break", { { "take\n1.wav", Held::text } }, " It also holds 1 other file: take\\x0a1.wav", "2 presets and 1 other file" },
    { "an empty preset file", { { "Empty.orvelo", Held::empty } }, " It also holds 1 other file: Empty.orvelo", "2 presets and 1 other file" },
    // The link goes, never what it points at.
    { "a link to a folder", { { "Linked", Held::link } }, " It also holds 1 other file: Linked", "2 presets and 1 other file" },
    // A folder without files holds nothing to lose.
    { "an empty folder", { { "Unused", Held::folder } }, "", "2 presets" },
    { "all of them", { { "notes.txt", Held::text }, { "samples/kick.wav", Held::text }, { "Empty.orvelo", Held::empty }, { "Bass\xff.orvelo", Held::preset } },
      " It also holds 4 other files: Bass\\xff.orvelo, Empty.orvelo, notes.txt, ...", "2 presets and 4 other files" },
    { "many files", many_takes, " It also holds 21 other files: readme.txt, take01.wav, take02.wav, ...", "2 presets and 21 other files" },
};

TEST_F (PackOperationsTest, TheDeleteQuestionCountsAndNamesWhatThePackFolderHoldsBesidesItsPresetsAndTheDeleteLogsIt)
{
    const juce::File elsewhere ("~/elsewhere");
    for (const auto& c : deleteCases)
    {
        elsewhere.deleteRecursively(); // the test home is shared by every test of the process
        // Three files outside the pack, so the link case can check that deletion never reaches
        // them.
        for (const auto* name : { "x.wav", "y.wav", "z.wav" })
            write_text (elsewhere.getChildFile (name), "not in the pack");
        make_drums();
        const auto drums = root().getChildFile ("Drums");
        const auto drumsPath = drums.getFullPathName().toStdString();
        for (const auto& [path, kind] : c.held)
        {
            // A `std::filesystem::path` keeps the raw bytes, so the non-UTF-8 name is written as
            // it is.
            const auto full = std::filesystem::path (drumsPath) / path;
            std::filesystem::create_directories (full.parent_path());
            if (kind == Held::folder)
                std::filesystem::create_directory (full);
            else if (kind == Held::link)
                std::filesystem::create_directory_symlink (vamba::presets::to_std_path (elsewhere), full);
            else if (kind == Held::preset)
                std::filesystem::copy_file (drumsPath + "/Kick.orvelo", full);
            else
                std::ofstream (full) << (kind == Held::text ? "kept by the person" : "");
        }
        browser.rescan_now();
        // None of these is one of the presets the browser shows.
        ASSERT_EQ (browser.pack ("Drums")->presets.size(), 2u) << c.label;
        // Cleared so that the question is the only request counted.
        browser.requests.clear();

        vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
        ASSERT_EQ (browser.requests.size(), 1u) << c.label;
        EXPECT_EQ (last_request().title, "Delete pack: Drums") << c.label;
        EXPECT_EQ (last_request().text, juce::String ("are you sure you want to delete this pack?") + c.question) << c.label;

        vamba::test::CapturedLog log;
        browser.confirm();
        EXPECT_FALSE (vamba::presets::something_stands_at (drums)) << c.label;
        const auto line = "Deleted pack " + drumsPath + ": " + c.logged;
        // Compared with whole lines rather than `contains`, so a line with a longer count can't
        // match.
        EXPECT_NE (std::find (log.lines.begin(), log.lines.end(), line), log.lines.end()) << c.label << ": no line \"" << line << "\"";
        // Deleting the link must leave the folder it points at whole.
        EXPECT_EQ (files_in (elsewhere), (std::vector<std::string> { "x.wav", "y.wav", "z.wav" })) << c.label;
    }
}

TEST_F (PackOperationsTest, TheDeleteQuestionSaysWhenAFolderInThePackCantBeRead)
{
    make_drums();
    const auto drums = root().getChildFile ("Drums");
    write_text (drums.getChildFile ("notes.txt"), "kept by the person");
    write_text (drums.getChildFile ("locked/kick.wav"), "kept by the person");
    // With permissions held, "locked" can't be read while the question counts the pack's files.
    ASSERT_EQ (::chmod (drums.getChildFile ("locked").getFullPathName().toRawUTF8(), 0), 0);
    {
        vamba::test::FilePermissionsHold held;
        ASSERT_TRUE (held.holds());
        vamba::presets::delete_pack (*browser.pack ("Drums"), browser.services());
    }
    ::chmod (drums.getChildFile ("locked").getFullPathName().toRawUTF8(), 0700);
    // The unreadable folder is counted apart from files and listed as "locked/", sorted before
    // "notes.txt".
    EXPECT_EQ (last_request().text, "are you sure you want to delete this pack? It also holds 1 other file and 1 unreadable folder: locked/, notes.txt");
}

TEST_F (PackOperationsTest, TheInitPackIsNoPackFolderToDelete)
{
    make_drums();
    // The first pack in the database is the init pack, which has no name.
    const auto& init = browser.database.packs[0];
    ASSERT_TRUE (init.name.empty());
    // Deleting the files of a nameless pack must fail rather than target the library root itself.
    EXPECT_TRUE (vamba::presets::delete_pack_files (vamba::presets::place_of (init)).failed());
    EXPECT_TRUE (root().isDirectory());
    EXPECT_TRUE (root().getChildFile ("Drums").isDirectory());
}
} // namespace pack_operations_test
