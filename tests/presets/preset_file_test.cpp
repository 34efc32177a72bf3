/*
 * Tests for saving presets: the exact text layout the writer produces, how typed names turn into
 * file names and listed names, fresh identifiers, kept file permissions, failed saves, the initial
 * preset, name length limits, and refusal of targets outside the pack folder. Each test saves
 * through save_preset_to_file into the "Mine" pack under the fixture's root. It then checks the
 * result by reading the bytes back, parsing the JSON, or scanning root with PresetDatabase. The
 * state's preset document, dirty flag and voice preset names are expected to change only when a
 * save succeeds and the file reads back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "core/json_utils.h"
#include "presets/preset_database.h"
#include "presets/preset_file.h"
#include "presets/preset_file_name.h"
#include "testing/set_parameter.h"
#include "tests/presets/preset_state_fixture.h"
#include "tests/support/read_back_failure.h"

namespace preset_file_test
{
using vamba::test::setParameter;
struct PresetFileTest : vamba::test::PresetStateTest
{
    // The "Mine" pack is a path under root and does not exist until a test creates it;
    // AFailedSaveAppliesNothing relies on that to get a missing pack folder.
    juce::File pack() { return root().getChildFile ("Mine"); }

    // Splits on '\n' only, so a '\r' stays at the end of each piece. Text after the last LF
    // becomes the final element: "a\nb" gives {"a","b"} and "a\n" gives {"a",""}.
    static std::vector<std::string> lines_of (const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t lf = text.find ('\n'); lf != std::string::npos; lf = text.find ('\n', start))
        {
            lines.push_back (text.substr (start, lf - start));
            start = lf + 1;
        }
        lines.push_back (text.substr (start));
        return lines;
    }
};

TEST_F (PresetFileTest, WritesTheLayoutTheHeaderScanReads)
{
    pack().createDirectory();
    // A nonzero pitch state, so the last line shows it written as a plain integer.
    state().nonParams.voice_pitch_states.set (262143u);
    // The preset name is the file name without its final extension, so inner dots survive:
    // "My.Kit.orvelo" is named "My.Kit".
    const auto file = pack().getChildFile ("My.Kit.orvelo");
    ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), file));

    const auto bytes = bytes_of (file);
    const std::string text (bytes.begin(), bytes.end());
    ASSERT_FALSE (text.empty());
    EXPECT_EQ (text.front(), '{');

    const auto lines = lines_of (text);
    ASSERT_GT (lines.size(), 10u);
    // Every line except the last must end in '\r', which means CRLF line endings throughout; the
    // closing "}" has no line ending after it.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE (! lines[i].empty() && lines[i].back() == '\r') << "line " << i + 1;
    EXPECT_EQ (lines.back(), "}");
    // Header keys are written in byte order with a four-space indent: name, plugin, preset_id and
    // state come first, and vendor, version and voice_pitch_state follow the parameter block.
    EXPECT_EQ (lines[1], "    \"name\": \"My.Kit\",\r");
    EXPECT_EQ (lines[2], "    \"plugin\": \"vamba\",\r");
    EXPECT_EQ (lines[4], "    \"state\": {\r");
    EXPECT_EQ (lines[lines.size() - 4], "    \"vendor\": \"User\",\r");
    EXPECT_EQ (lines[lines.size() - 3], "    \"version\": \"1.0.0\",\r");
    EXPECT_EQ (lines[lines.size() - 2], "    \"voice_pitch_state\": 262143\r");

    std::smatch match;
    // The identifier is 32 lowercase hex digits; the '4' at index 12 and the 8/9/a/b at index 16
    // are the version and variant digits of a random UUID written without hyphens.
    ASSERT_TRUE (std::regex_match (lines[3], match, std::regex { "    \"preset_id\": \"([0-9a-f]{32})\",\r" })) << lines[3];
    const auto id = match[1].str();
    EXPECT_EQ (id[12], '4');
    EXPECT_NE (std::string ("89ab").find (id[16]), std::string::npos);

    // One parameter line per parameter, 8 spaces in, identifiers in byte order.
    const auto numParams = (size_t) state().params.count();
    // Lines: "{", four header lines, one line per parameter, the line closing the state object,
    // three trailing header lines and "}", which gives numParams + 10.
    EXPECT_EQ (lines.size(), numParams + 10);
    // Each parameter line has eight spaces and then a quote at index 8, so the identifier runs
    // from index 9 up to the next quote.
    const auto idOf = [] (const std::string& line) { return line.substr (9, line.find ('"', 9) - 9); };
    // Compares each parameter line with the next one, numParams - 1 comparisons in all; the strict
    // less-than also rules out duplicate identifiers.
    for (size_t i = 5; i + 1 < 5 + numParams; ++i)
    {
        ASSERT_EQ (lines[i].rfind ("        \"", 0), 0u) << lines[i];
        EXPECT_LT (idOf (lines[i]), idOf (lines[i + 1]));
    }

    juce::FileInputStream stream (file);
    const auto document = chowdsp::JSONUtils::fromInputStream (stream);
    EXPECT_EQ (document.at ("state"), values());
    // The saved document itself becomes the state's current preset document.
    EXPECT_EQ (state().nonParams.preset_state.get(), document);

    // The header scan must list the new file as the only preset of the second pack, with the same
    // name and identifier the writer put in the file.
    vamba::presets::PresetDatabase database;
    database.load_from_directory (root());
    ASSERT_EQ (database.packs.size(), 2u);
    ASSERT_EQ (database.packs[1].presets.size(), 1u);
    EXPECT_EQ (database.packs[1].presets[0].name, "My.Kit");
    EXPECT_EQ (database.packs[1].presets[0].preset_id, id);
}

// The listing must equal the typed names sorted byte-wise, so no name is altered, escaped, merged
// or dropped on the way through the file and the scan.
TEST_F (PresetFileTest, TypedNamesWithPunctuationAreListedExactlyAsTyped)
{
    pack().createDirectory();
    const char* const typed[] {
        R"(say "hi")", "x, y", "it's", R"("quoted")", R"(a,b,"c",)", "trailing comma,", "  spaced  ", "name: inside",
        "{braces} [brackets]", "100% #1 & more!?", "semi;colon=equals", "tab-less `tick` ~tilde", "caf\xc3\xa9 \xe2\x80\x9c" "curly\xe2\x80\x9d \xe2\x80\x99" "s",
        "My.Kit.", "~home",
    };
    for (const auto* name : typed)
    {
        const auto typedName = juce::String::fromUTF8 (name);
        // The file the browser's save makes of a typed name.
        const auto file = vamba::presets::preset_file_for_name (pack(), typedName);
        ASSERT_TRUE (file.has_value()) << name;
        ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), *file)) << name;
        // The document's name is compared with the raw UTF-8 bytes as typed.
        EXPECT_EQ (state().nonParams.preset_state.get().at ("name"), name);
    }

    vamba::presets::PresetDatabase database;
    database.load_from_directory (root());
    ASSERT_EQ (database.packs.size(), 2u);
    std::vector<std::string> listed;
    for (const auto& preset : database.packs[1].presets)
        listed.emplace_back (preset.name);
    std::vector<std::string> expected (std::begin (typed), std::end (typed));
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (listed, expected);
}

TEST_F (PresetFileTest, EverySaveMakesANewIdentifierAndAppliesTheDocument)
{
    pack().createDirectory();
    const auto file = pack().getChildFile ("twice.orvelo");
    // Sets a dirty flag and a voice preset name so that applying the saved document can be seen
    // clearing both.
    state().nonParams.preset_dirty_state.set (true);
    state().nonParams.voice_preset_states.set ({ "a" });

    ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), file));
    const auto first = state().nonParams.preset_state.get().at ("preset_id");
    EXPECT_FALSE (state().nonParams.preset_dirty_state.get());
    EXPECT_EQ (state().nonParams.voice_preset_states.get()[0], "");

    ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), file));
    // A second save to the same path still gets a new identifier, so the identifier does not come
    // from the file path.
    EXPECT_NE (state().nonParams.preset_state.get().at ("preset_id"), first);
    // This test never sets a pitch state, so the saved document carries 0.
    EXPECT_EQ (state().nonParams.preset_state.get().at ("voice_pitch_state"), 0);
}

TEST_F (PresetFileTest, APrivatePresetSavedAgainStaysPrivate)
{
    pack().createDirectory();
    const auto file = pack().getChildFile ("private.orvelo");
    ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), file));
    // Restricts the file to owner read and write. The next save must keep exactly these bits, so a
    // writer that replaces the file has to carry the existing mode over.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), file));
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (PresetFileTest, AFailedSaveAppliesNothing)
{
    const auto before = state().nonParams.preset_state.get();
    state().nonParams.preset_dirty_state.set (true);

    vamba::test::CapturedLog log;
    // The pack folder does not exist, and hidden or empty names are refused.
    for (const auto& file : { pack().getChildFile ("nofolder.orvelo"), root().getChildFile (".hidden.orvelo"), root().getChildFile (".orvelo") })
    {
        EXPECT_FALSE (vamba::presets::save_preset_to_file (state(), file.getParentDirectory(), file)) << file.getFullPathName();
        EXPECT_FALSE (file.exists());
    }
    // The dirty flag and the preset document are unchanged after all three refusals.
    EXPECT_TRUE (state().nonParams.preset_dirty_state.get());
    EXPECT_EQ (state().nonParams.preset_state.get(), before);
    // Both the start message and the failure message must be logged.
    EXPECT_TRUE (log.contains ("Saving preset to file: "));
    EXPECT_TRUE (log.contains ("Unable to save preset file "));
}

TEST_F (PresetFileTest, AFileWrittenButNotReadBackIsSavedAndAppliesNothing)
{
    pack().createDirectory();
    const auto file = pack().getChildFile ("kept.orvelo");
    const auto before = state().nonParams.preset_state.get();
    state().nonParams.preset_dirty_state.set (true);

    vamba::test::CapturedLog log;
    // The expected error message for this save is the wording for the EIO injected here.
    const vamba::test::ScopedReadBackFailure unreadable { EIO };
    const auto saved = vamba::presets::save_preset_to_file (state(), pack(), file);

    // The result separates "written" from "failed": the file stays on disk, but the state is
    // neither given the document nor marked clean.
    EXPECT_TRUE (saved.written);
    EXPECT_TRUE (saved.failed());
    EXPECT_EQ (saved.result.getErrorMessage(), "the disk reported an error");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (state().nonParams.preset_state.get(), before);
    EXPECT_TRUE (state().nonParams.preset_dirty_state.get());
    EXPECT_TRUE (log.contains ("Saved preset file " + file.getFullPathName().toStdString() + " can't be read back: "));
}

TEST (PresetFileName, OnlyPlainNamesBecomeFilesInsideThePack)
{
    // The folder is only a path and is never created; preset_file_for_name is checked for
    // validation alone.
    const juce::File folder { "/tmp/pack" };
    struct NameCase
    {
        const char* name;
        bool valid;
    };
    // Refused names include empty, "." and "..", a leading dot, path separators and control
    // characters (tab, LF, DEL). "~home" is accepted as an ordinary name.
    const NameCase cases[] {
        { "Kick Heavy", true }, { "My.Kit", true },  { "a_b", true },  { "", false },     { ".", false },     { "..", false },
        { ".hidden", false },   { "~home", true },  { "a/b", false }, { "a\\b", false }, { "tab\there", false }, { "line\nfeed", false },
        { "del\x7f", false },
    };
    for (const auto& [name, valid] : cases)
    {
        const auto file = vamba::presets::preset_file_for_name (folder, name);
        EXPECT_EQ (file.has_value(), valid) << name;
        if (file)
        {
            // Every accepted name must yield a file directly inside the folder.
            EXPECT_EQ (file->getParentDirectory(), folder);
        }
    }
    EXPECT_EQ (vamba::presets::preset_file_for_name (folder, "x")->getFileName(), "x.orvelo");
}

TEST_F (PresetFileTest, InitialPresetIsWrittenOnceFromTheDefaults)
{
    const auto init = settings().getChildFile ("INIT.orvelo");
    // Deleting the settings folder means write_missing_initial_preset must also create the folder.
    settings().deleteRecursively();

    ASSERT_TRUE (vamba::presets::write_missing_initial_preset (state().params));
    const auto first = bytes_of (init);
    init.deleteFile();
    ASSERT_TRUE (vamba::presets::write_missing_initial_preset (state().params));
    // Writing twice must give identical bytes, so no value in the initial preset changes from one
    // write to the next.
    EXPECT_EQ (bytes_of (init), first); // the same content on every machine

    init.replaceWithText ("mine");
    // An existing INIT file counts as success and is left untouched.
    EXPECT_TRUE (vamba::presets::write_missing_initial_preset (state().params));
    EXPECT_EQ (init.loadFileAsString(), "mine");

    init.deleteFile();
    // Moving a parameter away from its default must not change the output, because the initial
    // preset is built from defaults.
    setParameter (*state().params.mixer.master_gain, -10.0f); // the defaults, not the state as it stands
    ASSERT_TRUE (vamba::presets::write_missing_initial_preset (state().params));
    EXPECT_EQ (bytes_of (init), first);

    juce::FileInputStream stream (init);
    const auto document = chowdsp::JSONUtils::fromInputStream (stream);
    EXPECT_EQ (document.at ("name"), "INIT");
    // The initial preset holds one state entry per parameter.
    EXPECT_EQ (document.at ("state").size(), (size_t) state().params.count());
}

TEST_F (PresetFileTest, EveryNameTheFileSystemTakesCanBeSaved)
{
    // A file name holds at most 255 bytes, ".orvelo" 7 of them: names up to 248 bytes are saved,
    // whatever the writer's temporary file is called; longer ones are refused before writing.
    pack().createDirectory();
    // "é" is two bytes in UTF-8, so repeating it 124 times gives 248 bytes.
    const auto twoByteLetter = juce::String::fromUTF8 ("\xc3\xa9");
    struct LengthCase
    {
        juce::String name;
        bool saved;
    };
    // Byte lengths: 227, 240 and 248 ASCII and 124 × 2 = 248 are saved; 249 ASCII, 125 × 2 = 250
    // and 1 + 248 = 249 are refused.
    const LengthCase cases[] {
        { juce::String::repeatedString ("a", 227), true },         { juce::String::repeatedString ("a", 240), true },
        { juce::String::repeatedString ("a", 248), true },         { juce::String::repeatedString (twoByteLetter, 124), true },
        { juce::String::repeatedString ("a", 249), false },        { juce::String::repeatedString (twoByteLetter, 125), false },
        { "a" + juce::String::repeatedString (twoByteLetter, 124), false },
    };
    // 248 is 255 - 7, the file name limit minus ".orvelo".
    EXPECT_EQ (vamba::presets::max_preset_name_bytes, 248);
    for (const auto& [name, saved] : cases)
    {
        EXPECT_EQ (vamba::presets::is_valid_preset_name (name), saved) << name.getNumBytesAsUTF8();
        const juce::File file { pack().getFullPathName() + "/" + name + ".orvelo" };
        // The save result, the validity check and the file's existence must all agree for each
        // length.
        EXPECT_EQ (vamba::presets::save_preset_to_file (state(), pack(), file).wasOk(), saved) << name.getNumBytesAsUTF8();
        EXPECT_EQ (file.existsAsFile(), saved) << name.getNumBytesAsUTF8();
    }
    // Four names are saved. The count with hidden files skipped equals the full count, so no
    // hidden temporary file remains.
    EXPECT_EQ (pack().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 4);
    EXPECT_EQ (pack().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4); // no temporary file left
}

TEST_F (PresetFileTest, SavesOnlyDirectlyIntoThePackFolder)
{
    pack().createDirectory();
    const auto other = root().getChildFile ("Other");
    other.createDirectory();
    const auto before = state().nonParams.preset_state.get();

    const juce::File targets[] {
        // Targets: paths that leave the pack through "..", a sibling pack, a raw path string
        // containing "..", a subfolder, another folder, the pack folder itself and a wrong
        // extension.
        pack().getChildFile ("../../x.orvelo"),
        pack().getChildFile ("../Other/x.orvelo"),
        juce::File (pack().getFullPathName() + "/../x.orvelo"),
        pack().getChildFile ("sub/x.orvelo"),
        other.getChildFile ("x.orvelo"),
        pack(),
        pack().getChildFile ("x.txt"),
    };
    vamba::test::CapturedLog log;
    for (const auto& target : targets)
        EXPECT_FALSE (vamba::presets::save_preset_to_file (state(), pack(), target)) << target.getFullPathName();

    // The files that a refused save could have created, one level up, at root, in the other pack
    // or with a .txt extension, must all be absent.
    for (const auto& written : { root().getParentDirectory().getChildFile ("x.orvelo"), root().getChildFile ("x.orvelo"), other.getChildFile ("x.orvelo"),
                                 pack().getChildFile ("x.txt") })
        EXPECT_FALSE (written.exists()) << written.getFullPathName();
    EXPECT_EQ (state().nonParams.preset_state.get(), before);
    EXPECT_TRUE (log.contains ("Unable to save preset file "));

    // A plain file directly in the pack still saves, so the refusals above come from the targets
    // and not from the state.
    EXPECT_TRUE (vamba::presets::save_preset_to_file (state(), pack(), pack().getChildFile ("x.orvelo")));
}
} // namespace preset_file_test
