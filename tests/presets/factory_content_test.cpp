/*
 * Checks the placement of each bundled file kind, a full write on an empty machine, and that a
 * second write adds nothing. It also checks that entries standing under factory names survive,
 * that a fresh start plays the first factory preset, and that every factory kit renders audibly
 * below its clipper ceiling. The fixture keeps a JUCE GUI initialiser alive for each test and
 * lists the Factory pack's presets and the stock images as regular files only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "instrument/processor.h"
#include "presets/factory_content.h"
#include "presets/folder_listing.h"
#include "presets/preset_database.h"
#include "presets/preset_loader.h"
#include "presets/preset_startup.h"
#include "testing/groove_render.h"
#include "tests/core/hostile_files.h"
#include "tests/presets/preset_test_helpers.h"

// The factory content the program carries: written where it is missing at start, never over
// anything that stands, and each kit of the "Factory" pack playable.

namespace factory_content_test
{
using vamba::test::PresetFolders;

struct FactoryContentTest : PresetFolders
{
    // Held as a member so the JUCE initialiser lives as long as the fixture.
    juce::ScopedJuceInitialiser_GUI messageManager;

    static juce::File factory() { return root().getChildFile ("Factory"); }
    static juce::File generic() { return settings().getChildFile ("generic"); }
    static juce::File default_image() { return settings().getChildFile ("thumbnails/_DEFAULT.png"); }

    // Only regular files with a preset extension are listed, so a folder or a dangling link under
    // a preset name is left out.
    static std::vector<juce::File> factory_presets()
    {
        return vamba::presets::list_folder (factory(), vamba::presets::EntryKind::regular_files, vamba::presets::has_preset_extension);
    }

    static std::vector<juce::File> stock_images()
    {
        // The .png match ignores case.
        return vamba::presets::list_folder (generic(), vamba::presets::EntryKind::regular_files,
                                            [] (std::string_view name) { return vamba::presets::ends_with_ignoring_case (name, ".png"); });
    }

    // Copies a string_view into a std::string for comparisons and failure messages.
    static std::string text (std::string_view view) { return std::string (view); }
};

struct DestinationCase
{
    const char* fileName;
    const char* expected; // relative to the preset root ("presets:") or the settings folder ("settings:"); empty for none
};

// The extension match ignores case, and _DEFAULT.png goes to thumbnails rather than generic. Other
// kinds and ".." get no destination.
constexpr DestinationCase destinations[] = {
    { "Analog Tight.orvelo", "presets:Factory/Analog Tight.orvelo" },
    { "kit.ORVELO", "presets:Factory/kit.ORVELO" },
    { "_DEFAULT.png", "settings:thumbnails/_DEFAULT.png" },
    { "Amber_Rings.png", "settings:generic/Amber_Rings.png" },
    { "Shout.PNG", "settings:generic/Shout.PNG" },
    { "notes.txt", "" },
    { "cover.jpeg", "" },
    { "..", "" },
};

TEST_F (FactoryContentTest, EachFileKindHasItsPlace)
{
    for (const auto& [fileName, expected] : destinations)
    {
        const auto where = vamba::presets::factory_destination (fileName, root(), settings());
        const std::string wanted = expected;
        if (wanted.empty())
        {
            EXPECT_FALSE (where.has_value()) << fileName;
            continue;
        }
        // Splits "settings:generic/Shout.PNG" into the base "settings" and the relative path
        // "generic/Shout.PNG".
        const auto colon = wanted.find (':');
        const auto base = wanted.substr (0, colon) == "presets" ? root() : settings();
        ASSERT_TRUE (where.has_value()) << fileName;
        EXPECT_EQ (*where, base.getChildFile (wanted.substr (colon + 1))) << fileName;
    }
}

TEST_F (FactoryContentTest, FreshMachineGetsThePackAndTheImages)
{
    root().deleteRecursively();
    settings().deleteRecursively();

    const auto written = vamba::presets::write_missing_factory_content();

    const auto presets = factory_presets();
    const auto images = stock_images();
    EXPECT_GE (presets.size(), 12u);
    EXPECT_GE (images.size(), 1u);
    // The returned count covers every file written: each preset, each stock image and the one
    // default image.
    EXPECT_EQ (written, (int) (presets.size() + images.size() + 1));

    // The images decode, the default one among them.
    auto pictures = images;
    pictures.push_back (default_image());
    for (const auto& file : pictures)
    {
        const auto image = juce::ImageFileFormat::loadFrom (file);
        EXPECT_TRUE (image.isValid()) << file.getFullPathName();
        EXPECT_GE (image.getWidth(), 160) << file.getFullPathName();
        // Each image is square and at least 160 pixels wide.
        EXPECT_EQ (image.getWidth(), image.getHeight()) << file.getFullPathName();
    }

    // Every preset is listed under its own name: its header parses, and the "Factory" pack is
    // the factory pack, first after the initial one, not a user pack, its presets untagged.
    vamba::presets::PresetDatabase database;
    database.load_from_directory (root());
    // Index 0 is the initial pack, so Factory must be at index 1.
    ASSERT_EQ (database.packs.size(), 2u);
    const auto& pack = database.packs[1];
    EXPECT_EQ (text (pack.name), "Factory");
    EXPECT_FALSE (pack.user_pack);
    ASSERT_EQ (pack.presets.size(), presets.size());
    for (const auto& preset : pack.presets)
    {
        EXPECT_EQ (juce::File (juce::String (text (preset.path))).getFileNameWithoutExtension().toStdString(), text (preset.name));
        // Each factory preset carries a 32-character id.
        EXPECT_EQ (preset.preset_id.size(), 32u) << text (preset.name);
        EXPECT_EQ (preset.colour, vamba::presets::PresetColourTag::grey) << text (preset.name);
    }
}

TEST_F (FactoryContentTest, NothingIsWrittenTwice)
{
    ASSERT_GT (vamba::presets::write_missing_factory_content(), 0);
    // A second call finds everything in place and writes 0 files.
    EXPECT_EQ (vamba::presets::write_missing_factory_content(), 0);
}

TEST_F (FactoryContentTest, AnythingStandingUnderAFactoryNameStays)
{
    // A person's edit, an emptied file, a folder, links (one to nowhere) and a FIFO under the names
    // of factory files: each stays as it is, and the missing files around them are written.
    ASSERT_GT (vamba::presets::write_missing_factory_content(), 0);
    const auto presets = factory_presets();
    const auto images = stock_images();
    ASSERT_GE (presets.size(), 4u);
    ASSERT_GE (images.size(), 1u);
    // The first write fixes which names exist; the files are then removed and the folders
    // recreated empty to hold the entries that block them.
    root().deleteRecursively();
    settings().deleteRecursively();
    factory().createDirectory();
    generic().createDirectory();
    default_image().getParentDirectory().createDirectory();

    const auto edited = presets[0], emptied = presets[1], folder = presets[2], dangling = presets[3];
    const auto fifo = images[0];
    const auto linked = default_image();
    ASSERT_TRUE (edited.replaceWithText ("my own kit"));
    ASSERT_TRUE (emptied.create());
    ASSERT_TRUE (folder.createDirectory());
    // dangling links to a path that does not exist; the checks below expect the writer neither to
    // replace the link nor to create its target.
    vamba::test::link_to (dangling, "/nowhere/at/all");
    vamba::test::make_fifo (fifo);
    const auto elsewhere = settings().getChildFile ("mine.png");
    ASSERT_TRUE (elsewhere.replaceWithText ("not an image"));
    // The default image name becomes a link to a non-image file, so writing through the link would
    // change elsewhere's text.
    vamba::test::link_to (linked, elsewhere.getFullPathName().toRawUTF8());

    vamba::presets::write_missing_factory_content();

    EXPECT_EQ (edited.loadFileAsString(), "my own kit");
    EXPECT_EQ (emptied.getSize(), 0);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_FALSE (dangling.exists());
    EXPECT_TRUE (linked.isSymbolicLink());
    EXPECT_EQ (elsewhere.loadFileAsString(), "not an image");
    EXPECT_EQ (factory_presets().size(), presets.size() - 2); // the folder and the dangling link are no files
    for (const auto& file : presets)
    {
        if (file != edited && file != emptied && file != folder && file != dangling)
        {
            // Each preset that nothing blocked has been written again, at more than 1000 bytes.
            EXPECT_GT (file.getSize(), 1000) << file.getFullPathName();
        }
    }
    EXPECT_EQ (stock_images().size(), images.size() - 1); // the FIFO is no regular file
}

TEST_F (FactoryContentTest, FreshStartWritesThePackAndPlaysItsFirstPreset)
{
    root().deleteRecursively();
    settings().deleteRecursively();

    // Constructing the instrument on the emptied folders writes the factory content and loads a
    // preset, as the checks below expect.
    vamba::Vamba instrument;

    // The first factory preset by the database's order of names.
    vamba::presets::PresetDatabase database;
    database.load_from_directory (root());
    ASSERT_EQ (database.packs.size(), 2u);
    ASSERT_FALSE (database.packs[1].presets.empty());
    const auto& first = database.packs[1].presets.front();
    EXPECT_EQ (instrument.getState().nonParams.preset_state.get().value ("name", std::string {}), text (first.name));
    // default_preset_file resolves to that same first preset.
    EXPECT_EQ (vamba::presets::default_preset_file (root()), std::optional { juce::File (juce::String (text (first.path))) });
    // The start also leaves INIT.orvelo in the settings folder.
    EXPECT_TRUE (settings().getChildFile ("INIT.orvelo").existsAsFile());
    EXPECT_TRUE (default_image().existsAsFile());
}

TEST_F (FactoryContentTest, EveryFactoryKitLoadsAndSoundsUnderTheCeiling)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    vamba::Vamba instrument;
    const auto presets = factory_presets();
    ASSERT_GE (presets.size(), 12u);

    for (const auto& file : presets)
    {
        const auto name = file.getFileNameWithoutExtension().toStdString();
        // Loading must succeed and set the state's preset name to the file name without its
        // extension.
        ASSERT_TRUE (vamba::presets::loadPreset (instrument.getState(), file)) << name;
        EXPECT_EQ (instrument.getState().nonParams.preset_state.get().value ("name", std::string {}), name);

        // Each kit gets its own prepare and release, so every render starts fresh.
        instrument.prepareToPlay (rate, blockSize);
        const auto out = vamba::test::render_groove (instrument, rate, blockSize, 1.0);
        instrument.releaseResources();

        const auto ceilingDb = instrument.getState().params.mixer.master_effects.clipper.ceiling->get();
        // The ceiling is stored in dB and converted to linear gain: -1 dB gives 10^(-1/20), about
        // 0.891.
        const auto ceiling = std::pow (10.0f, ceilingDb / 20.0f);
        float peak = 0.0f;
        bool finite = true;
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int n = 0; n < out.getNumSamples(); ++n)
            {
                finite = finite && std::isfinite (out.getSample (ch, n));
                peak = std::max (peak, std::abs (out.getSample (ch, n)));
            }
        EXPECT_TRUE (finite) << name;
        // 0.1 is -20 dBFS, so every kit must be clearly audible.
        EXPECT_GT (peak, 0.1f) << name << ": heard, louder than -20 dBFS";
        EXPECT_LT (peak, ceiling) << name << ": under the clipper's ceiling";
    }
}
} // namespace factory_content_test
