/*
 * Feeds random and mutated preset and metadata files to the pack scanner and to the preset loader.
 * Inputs start from a valid document built by the writer's own functions and are broken by mutate
 * or replaced by random_bytes. One seeded generator per fixture makes every run produce the same
 * inputs. Refused loads are compared against a Snapshot taken just before the load.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_utils.h"
#include "presets/preset_database.h"
#include "presets/preset_file.h"
#include "presets/preset_loader.h"
#include "presets/preset_metadata.h"
#include "tests/presets/preset_state_fixture.h"

namespace preset_fuzz_test
{
/** Random and mutated preset files and metadata files: the scanner and the loader must neither
    crash nor throw, and a refused load must leave the state exactly as it was. */
struct PresetFuzzTest : vamba::test::PresetStateTest
{
    // A fixed seed makes a failing round reproduce; changing the seed or the order of draws
    // changes every later input.
    std::mt19937 random { 20240611u };

    // Uniform in [0, n - 1], so below(4) gives 0 to 3. For n == 0 it returns 0 rather than
    // building a distribution whose maximum is below its minimum.
    size_t below (size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t> { 0, n - 1 } (random); }

    std::string random_bytes (size_t maxSize)
    {
        // The length is uniform in [0, maxSize], so empty files are generated too.
        std::string bytes (below (maxSize + 1), '\0');
        for (auto& b : bytes)
            b = (char) below (256);
        return bytes;
    }

    /** A few edits of the kinds that break JSON and headers: changed bytes, cuts, inserted syntax. */
    std::string mutate (std::string text)
    {
        static const std::string pieces[] { "\"", ",", "\n", "\r\n", "{", "}", "[", "]", ":", "null", "-1", "1e999", "\"x\"", "true", "\\u0000", "\xff\xfe" };
        // Makes 1 to 4 edits, and stops early once a cut or an erase has emptied the text.
        const auto edits = 1 + below (4);
        for (size_t e = 0; e < edits && ! text.empty(); ++e)
        {
            const auto at = below (text.size());
            switch (below (4))
            {
                case 0: text[at] = (char) below (256); break;
                case 1: text.resize (at); break;
                case 2: text.insert (at, pieces[below (std::size (pieces))]); break;
                // An erase count running past the end removes only up to the end of the string.
                default: text.erase (at, 1 + below (16)); break;
            }
        }
        return text;
    }

    struct Snapshot
    {
        nlohmann::json values, preset;
        uint32_t pitch;
        bool dirty;
        // The defaulted comparison checks every member, so any change to the values, the document,
        // the pitch or the flag shows.
        bool operator== (const Snapshot&) const = default;
    };

    Snapshot snapshot()
    {
        auto& n = state().nonParams;
        return { values(), n.preset_state.get(), n.voice_pitch_states.get(), n.preset_dirty_state.get() };
    }

    static void write (const juce::File& file, const std::string& bytes) { file.replaceWithData (bytes.data(), bytes.size()); }
};

TEST_F (PresetFuzzTest, ScannerSurvivesBrokenPresetAndMetadataFiles)
{
    const auto valid = vamba::presets::preset_file_text (vamba::presets::make_preset_document (state(), "Valid"));
    const auto pack = root().getChildFile ("Fuzz");
    pack.createDirectory();
    const auto metadataFile = vamba::presets::preset_metadata_file();

    vamba::presets::PresetDatabase database;
    for (int round = 0; round < 60; ++round)
    {
        pack.deleteRecursively();
        pack.createDirectory();
        for (int f = 0; f < 6; ++f)
            write (pack.getChildFile ("p" + juce::String (f) + ".orvelo"), below (3) == 0 ? random_bytes (512) : mutate (valid));
        write (settings().getChildFile ("INIT.orvelo"), mutate (valid));

        metadataFile.getParentDirectory().createDirectory();
        const nlohmann::json metadata { { pack.getFullPathName().toStdString(), { { "pack_user_tag", true } } }, { "x", { { "colour_tag", "red" } } } };
        // The metadata is keyed by the pack's full path; half the rounds it is random bytes, the
        // others a mutated dump.
        write (metadataFile, below (2) == 0 ? random_bytes (256) : mutate (metadata.dump (4)));

        // The same database is reused every round, so the size checks below also show that a
        // reload replaces the earlier scan instead of adding to it.
        EXPECT_NO_THROW (database.load_from_directory (root())) << round;
        ASSERT_EQ (database.packs.size(), 2u);
        // Broken files may be skipped but never duplicated, and each listed preset must point back
        // into the database's own pack.
        EXPECT_LE (database.packs[1].presets.size(), 6u);
        for (const auto& preset : database.packs[1].presets)
            EXPECT_EQ (preset.pack, &database.packs[1]);
    }
}

TEST_F (PresetFuzzTest, LoaderRefusesBrokenDocumentsWithoutChangingTheState)
{
    auto document = vamba::presets::make_preset_document (state(), "Valid");
    // A non-default pan value, so a load that gets through visibly changes the state.
    document["state"]["kick_a_mixer_pan"] = 0.5;
    const auto valid = vamba::presets::preset_file_text (document);
    const auto file = root().getChildFile ("fuzz.orvelo");

    int refused = 0;
    for (int round = 0; round < 150; ++round)
    {
        // Every tenth round is pure random bytes; the rest mutate the valid text, which may still
        // load.
        write (file, round % 10 == 0 ? random_bytes (1024) : mutate (valid));
        // The dirty flag alternates so that a refusal is checked to keep both values.
        state().nonParams.preset_dirty_state.set (round % 2 == 0);
        const auto before = snapshot();

        bool loaded = true;
        EXPECT_NO_THROW (loaded = vamba::presets::loadPreset (state(), file)) << round;
        if (! loaded)
        {
            ++refused;
            // Only refused loads are compared; an accepted mutation may change the state
            // legitimately.
            EXPECT_TRUE (snapshot() == before) << round;
        }
        EXPECT_FALSE (state().nonParams.is_loading);
    }
    // At least one refusal must occur, or the snapshot comparison never ran.
    EXPECT_GT (refused, 0);
}
} // namespace preset_fuzz_test
