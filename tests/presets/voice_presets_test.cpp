/*
 * Tests the per-voice preset store of the Vamba processor: the initial presets written at first
 * start, which parameter identifiers a saved voice preset holds, what a load changes and records,
 * how typed names become files, the listing order, and how symbolic links are treated when listing
 * and deleting. Each test builds a Voice_Presets_Rig, which owns a GUI initialiser and a processor
 * and reaches the store, the voices and the recorded preset names through it. Saved files are read
 * back as JSON with chowdsp::JSONUtils or as raw bytes. The later helpers create links with POSIX
 * calls and clear the shared folders, so each link test starts from the initial preset alone.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/json_utils.h"
#include "dsp/voices/drum_voice.h"
#include "instrument/processor.h"
#include "platform/folders.h"
#include "presets/voice_presets.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"

namespace vamba::test
{
namespace voice_presets_test
{
    /** An instrument built on an empty disk (the test main gives every test a fresh home). */
    struct Voice_Presets_Rig
    {
        // Declared before the processor, so it exists while Vamba is built and is destroyed after
        // it, members being destroyed in reverse order.
        juce::ScopedJuceInitialiser_GUI message_manager;
        Vamba processor;

        presets::VoicePresets& store() { return processor.get_voice_presets(); }
        // Looks the voice up by voice_index and dereferences the pointer stored there.
        dsp::DrumVoice& voice (Voice v) { return *processor.get_voices().voices[voice_index (v)]; }
        // Returns a copy of the recorded names, one per voice; changing it changes nothing until
        // it is passed back through set.
        std::array<std::string, num_voices> names() { return processor.getState().nonParams.voice_preset_states.get(); }
        juce::File folder (Voice v) { return store().get_voice_presets_dir (v); }
        // Appends the extension to the typed name, e.g. file (Voice::Snare_A, "init") gives
        // init.vambavoicepreset in Snare_A's folder.
        juce::File file (Voice v, const char* name) { return folder (v).getChildFile (juce::String (name) + ".vambavoicepreset"); }
    };

    // Indexed by voice number for failure labels, and looked up by name below "Voice Presets" in
    // the first test.
    const char* const voice_folder_names[] = {
        "Kick_A", "Kick_B", "Snare_A", "Snare_B", "High_Hat_Closed_A", "High_Hat_Closed_B",
        "High_Hat_Open", "Tom_Low", "Tom_High", "Clap", "Rimshot", "Conga_Low",
        "Conga_High", "Ride", "Tonal", "Cowbell", "Block", "Crash",
    };

    /** The identifiers a voice's group must list: the voice's main parameters, its chain's first
        four main parameters, its reverb send level, and every calibration parameter of voice and chain. */
    std::set<std::string> expected_ids (const dsp::DrumVoice& voice)
    {
        std::set<std::string> ids;
        // Skips null parameters, so a voice or chain lacking one adds nothing for it.
        const auto add = [&ids] (const chowdsp::FloatParameter* p)
        {
            if (p != nullptr)
                ids.insert (p->paramID.toStdString());
        };
        for (auto* p : voice.getVoiceParameters())
            add (p);
        const auto chain = voice.effectsChain->getParams();
        // Only the first four main chain parameters count: a chain of six gives indices 0 to 3, a
        // chain of two gives both.
        for (size_t i = 0; i < std::min<size_t> (4, chain.size()); ++i)
            add (chain[i]);
        // The reverb send is added for every voice, though it sits in the mixer parameters rather
        // than the voice.
        add (voice.mixerParams->sends.reverb_level.get());
        // Every calibration parameter of every tweak group counts, both the voice's groups and the
        // chain's.
        for (const auto& group : voice.getVoiceTweakParameters())
            for (auto* p : group.params)
                add (p);
        for (const auto& group : voice.effectsChain->getTweakParams())
            for (auto* p : group.params)
                add (p);
        return ids;
    }

    juce::MemoryBlock bytes_of (const juce::File& file)
    {
        juce::MemoryBlock block;
        // The bool result of loadFileAsData is not checked; callers compare sizes or bytes
        // instead.
        file.loadFileAsData (block);
        return block;
    }

// For each voice folder, checks that the initial preset exists, begins with the two bytes 0xFF
// 0xFE, and that its text has no spaces or line breaks.
TEST (VoicePresets, FirstStartWritesEveryVoicesInitialPresetAsCompactUtf16)
{
    Voice_Presets_Rig rig;
    const auto base = folders::preset_root().getChildFile ("Voice Presets");
    for (const auto* name : voice_folder_names)
    {
        const auto init = base.getChildFile (name).getChildFile ("init.vambavoicepreset");
        ASSERT_TRUE (init.existsAsFile()) << name;

        const auto block = bytes_of (init);
        // At least the two leading bytes must be present before they are indexed.
        ASSERT_GE (block.getSize(), 2u) << name;
        EXPECT_EQ ((uint8_t) block[0], 0xFF) << name;
        EXPECT_EQ ((uint8_t) block[1], 0xFE) << name;
        // Skips the two leading bytes and reads (size − 2) / 2 UTF-16 code units: a 10-byte file
        // gives 4 units.
        const auto text = juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) ((const char*) block.getData() + 2)),
                                        (size_t) (block.getSize() - 2) / 2);
        EXPECT_FALSE (text.containsAnyOf (" \r\n")) << name;
    }
}

TEST (VoicePresets, ASecondStartLeavesAnEditedInitialPresetAlone)
{
    juce::File init;
    {
        Voice_Presets_Rig rig;
        init = rig.file (Voice::Snare_A, "init");
        ASSERT_TRUE (init.replaceWithText ("{}"));
    }
    Voice_Presets_Rig again;
    EXPECT_EQ (init.loadFileAsString(), "{}");
}

TEST (VoicePresets, AGroupListsItsVoicesSoundAndItsReverbSendAndNothingElse)
{
    Voice_Presets_Rig rig;
    // Each voice gets its own probe file, compared with the identifiers expected_ids builds from
    // that voice's own parameters.
    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto voice = static_cast<Voice> (v);
        const auto probe = rig.file (voice, "probe");
        ASSERT_TRUE (rig.store().save_preset (voice, probe));
        const auto document = chowdsp::JSONUtils::fromFile (probe, 1 << 22);
        // Deleted once read, so the probe doesn't remain among that voice's presets.
        probe.deleteFile();
        std::set<std::string> ids;
        // Only the top-level keys are compared: the saved preset must be an object keyed by
        // parameter identifier.
        for (const auto& [key, value] : document.items())
            ids.insert (key);
        EXPECT_EQ (ids, expected_ids (rig.voice (voice))) << voice_folder_names[v];
        // The set comparison above already implies it; this line names the send on its own when it
        // is missing.
        EXPECT_TRUE (ids.count (rig.voice (voice).mixerParams->sends.reverb_level->paramID.toStdString()) == 1) << voice_folder_names[v];
    }
}

TEST (VoicePresets, LoadingSetsTheGroupAndItsNameAndNothingOutsideIt)
{
    Voice_Presets_Rig rig;
    auto& kick = rig.voice (Voice::Kick_A);
    auto& sound = *kick.getVoiceParameters()[0];
    auto& send = *kick.mixerParams->sends.reverb_level;
    auto& fader = *kick.mixerParams->gain;
    auto& other_voice = *rig.voice (Voice::Snare_A).getVoiceParameters()[0];

    // The saved preset holds sound at 0.9 of its range and the send at -10.
    setParameter (sound, sound.convertFrom0to1 (0.9f));
    setParameter (send, -10.0f);
    ASSERT_TRUE (rig.store().save_preset (Voice::Kick_A, rig.file (Voice::Kick_A, "bright")));

    // Everything changed after the save: the group's two values, the fader outside the group, and
    // another voice's sound.
    setParameter (sound, sound.convertFrom0to1 (0.1f));
    setParameter (send, -30.0f);
    // The mixer gain is not in the group, so the load must leave its -6 in place.
    setParameter (fader, -6.0f);
    setParameter (other_voice, other_voice.convertFrom0to1 (0.8f));
    auto names = rig.names();
    names[voice_index (Voice::Kick_A)] = "init";
    names[voice_index (Voice::Snare_A)] = "dry";
    // Known names for both voices, so the checks can see that only Kick's name changes.
    rig.processor.getState().nonParams.voice_preset_states.set (names);
    const auto other_before = other_voice.get();

    ASSERT_TRUE (rig.store().load_preset (Voice::Kick_A, rig.file (Voice::Kick_A, "bright")));

    // Values are compared on the 0..1 scale with tolerance, since the parameter converts between
    // scales.
    EXPECT_NEAR (sound.convertTo0to1 (sound.get()), 0.9f, 1.0e-5f);
    EXPECT_NEAR (send.get(), -10.0f, 1.0e-4f);
    EXPECT_NEAR (fader.get(), -6.0f, 1.0e-4f);
    EXPECT_EQ (other_voice.get(), other_before);
    EXPECT_EQ (rig.names()[voice_index (Voice::Kick_A)], "bright");
    EXPECT_EQ (rig.names()[voice_index (Voice::Snare_A)], "dry");
}

// A file that is an empty JSON object still loads, and a listed parameter it lacks returns to its
// default.
TEST (VoicePresets, AFileLackingAParameterSetsItToItsDefault)
{
    Voice_Presets_Rig rig;
    auto& sound = *rig.voice (Voice::Tonal).getVoiceParameters()[0];
    setParameter (sound, sound.convertFrom0to1 (0.95f));
    const auto file = rig.file (Voice::Tonal, "sparse");
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (nlohmann::json::object(), file));

    ASSERT_TRUE (rig.store().load_preset (Voice::Tonal, file));
    // getDefaultValue is compared against the 0..1 form of the current value.
    EXPECT_NEAR (sound.convertTo0to1 (sound.get()), sound.getDefaultValue(), 1.0e-6f);
}

// Each case must fail the load, write a log line naming the file, and leave both values and all
// names as they were.
TEST (VoicePresets, ADamagedFileIsSkippedWithALogLineAndChangesNothing)
{
    Voice_Presets_Rig rig;
    auto& kick = rig.voice (Voice::Kick_A);
    auto& first = *kick.getVoiceParameters()[0];
    auto& second = *kick.getVoiceParameters()[1];
    const auto first_id = first.paramID.toStdString();
    const auto second_id = second.paramID.toStdString();

    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "not JSON", "{ this is not" },
        { "an array", "[1, 2, 3]" },
        { "a text where a number belongs", "{\"" + first_id + "\": 0.5, \"" + second_id + "\": \"loud\"}" },
        { "empty", "" },
    };

    setParameter (first, first.convertFrom0to1 (0.3f));
    setParameter (second, second.convertFrom0to1 (0.7f));
    for (const auto& [name, text] : cases)
    {
        // One file name for all cases, its text replaced each time.
        const auto file = rig.file (Voice::Kick_A, "damaged");
        ASSERT_TRUE (file.replaceWithText (text)) << name;
        const auto names_before = rig.names();
        const auto first_before = first.get(), second_before = second.get();

        // A new CapturedLog for each case, so each looks for its own line.
        CapturedLog log;
        EXPECT_FALSE (rig.store().load_preset (Voice::Kick_A, file)) << name;
        EXPECT_TRUE (log.contains ("Error loading voice preset from file " + file.getFullPathName().toStdString() + ": ")) << name;
        EXPECT_EQ (first.get(), first_before) << name;
        EXPECT_EQ (second.get(), second_before) << name;
        EXPECT_EQ (rig.names(), names_before) << name;
    }

    // A file that does not exist is logged with the same prefix.
    CapturedLog log;
    EXPECT_FALSE (rig.store().load_preset (Voice::Kick_A, rig.file (Voice::Kick_A, "missing")));
    EXPECT_TRUE (log.contains ("Error loading voice preset from file"));
}

TEST (VoicePresets, ASaveThatWritesNothingRecordsNoName)
{
    Voice_Presets_Rig rig;
    const auto before = rig.names();
    // The parent folder "no such folder" does not exist, so nothing can be written.
    const auto nowhere = rig.folder (Voice::Clap).getChildFile ("no such folder").getChildFile ("x.vambavoicepreset");

    EXPECT_FALSE (rig.store().save_preset (Voice::Clap, nowhere));
    EXPECT_FALSE (nowhere.exists());
    EXPECT_EQ (rig.names(), before);

    // A save that does write records the file's name without extension for the voice.
    EXPECT_TRUE (rig.store().save_preset (Voice::Clap, rig.file (Voice::Clap, "wide")));
    EXPECT_EQ (rig.names()[voice_index (Voice::Clap)], "wide");
}

// From the table: an extension after a dot is replaced by the preset extension ("a.b" becomes
// a.vambavoicepreset, "x.vambavoicepreset" keeps one); empty names, dot-only names, a leading dot,
// space or tilde, slashes, backslashes, a colon and a tab are refused.
TEST (VoicePresets, TypedNamesBecomeFilesDirectlyInTheVoicesFolderOrNothing)
{
    Voice_Presets_Rig rig;
    const auto folder = rig.folder (Voice::Cowbell);

    struct Case
    {
        const char* typed;
        const char* file; // nullptr: refused
    };
    const Case cases[] = {
        { "bell", "bell.vambavoicepreset" },
        { "two words", "two words.vambavoicepreset" },
        { "a.b", "a.vambavoicepreset" },
        { "x.vambavoicepreset", "x.vambavoicepreset" },
        { "", nullptr },
        { ".", nullptr },
        { "..", nullptr },
        { ".hidden", nullptr },
        { "...", nullptr },
        { " ", nullptr },
        { " .x", nullptr },
        { "~home", nullptr },
        { "a/b", nullptr },
        { "../escape", nullptr },
        { "a\\b", nullptr },
        { "time: 9", nullptr },
        { "tab\there", nullptr },
    };
    for (const auto& [typed, expected] : cases)
    {
        // fromUTF8 so the bytes of each case reach the store unchanged.
        const auto file = rig.store().file_for_name (Voice::Cowbell, juce::String::fromUTF8 (typed));
        if (expected == nullptr)
        {
            EXPECT_FALSE (file.has_value()) << typed;
            continue;
        }
        ASSERT_TRUE (file.has_value()) << typed;
        // An accepted name must land directly in the voice's folder, never in a subfolder.
        EXPECT_EQ (*file, folder.getChildFile (expected)) << typed;
    }

    // The length limit: 128 letters are accepted, 129 refused.
    EXPECT_TRUE (rig.store().file_for_name (Voice::Cowbell, juce::String::repeatedString ("a", 128)).has_value());
    EXPECT_FALSE (rig.store().file_for_name (Voice::Cowbell, juce::String::repeatedString ("a", 129)).has_value());
}

TEST (VoicePresets, TheListHasInitFirstThenTheOthersByPathIgnoringCase)
{
    Voice_Presets_Rig rig;
    // Saved out of order, so the listing's order comes from sorting.
    for (const auto* name : { "zeta", "Alpha", "beta" })
        ASSERT_TRUE (rig.store().save_preset (Voice::Ride, rig.file (Voice::Ride, name)));
    // A file without the preset extension that must not be listed.
    rig.folder (Voice::Ride).getChildFile ("notes.txt").replaceWithText ("not a preset");

    std::vector<juce::String> listed;
    for (const auto& file : rig.store().list_presets (Voice::Ride))
        listed.push_back (file.getFileNameWithoutExtension());
    // init first, then the rest ignoring case: Alpha before beta though 'A' and 'b' differ in
    // case.
    EXPECT_EQ (listed, (std::vector<juce::String> { "init", "Alpha", "beta", "zeta" }));
}

TEST (VoicePresets, ALoadRaisesTheUnsavedMarkAndRecordsItsName)
{
    Voice_Presets_Rig rig;
    // preset_dirty_state is the unsaved mark.
    auto& values = rig.processor.getState().nonParams;
    auto& sound = *rig.voice (Voice::Conga_Low).getVoiceParameters()[0];
    setParameter (sound, sound.convertFrom0to1 (0.99f));
    ASSERT_TRUE (rig.store().save_preset (Voice::Conga_Low, rig.file (Voice::Conga_Low, "deep")));
    // Back to the default before the load, so the load has a change to make.
    setParameter (sound, sound.convertFrom0to1 (sound.getDefaultValue()));
    // Cleared, so the later true can only come from the load.
    values.preset_dirty_state.set (false);

    ASSERT_TRUE (rig.store().load_preset (Voice::Conga_Low, rig.file (Voice::Conga_Low, "deep")));
    EXPECT_TRUE (values.preset_dirty_state.get());
    EXPECT_EQ (rig.names()[voice_index (Voice::Conga_Low)], "deep");
}
} // namespace voice_presets_test
} // namespace vamba::test

namespace vamba::test
{
namespace voice_presets_test
{
    /** Every file below a folder with its bytes (links not followed). */
    std::map<std::string, std::string> voice_test_files_below (const juce::File& folder)
    {
        // Recursive, not following links; maps each full path to its text, so a comparison shows
        // whether anything below the folder was added, removed or changed.
        std::map<std::string, std::string> tree;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            tree[f.getFullPathName().toStdString()] = f.loadFileAsString().toStdString();
        return tree;
    }

    bool voice_test_link (const juce::File& link, const juce::String& target)
    {
        ::unlink (link.getFullPathName().toRawUTF8()); // tests of one process share the folders
        // True only when symlink succeeds. A relative target such as "." or ".." is resolved from
        // the folder holding the link, so "." points to that folder itself.
        return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    }
    /** The voice's folder with its initial preset alone, and an empty folder outside the preset
        root: tests of one process share both. */
    juce::File voice_test_fresh_folders (const juce::File& folder, const juce::File& outside)
    {
        // Only the folder's direct entries, links not followed.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        {
            if (entry.getFileName() == "init.vambavoicepreset")
                continue;
            // Links and plain files go through unlink, which removes the entry itself and never
            // what a link points to; only real folders are deleted recursively.
            if (entry.isSymbolicLink() || ! entry.isDirectory())
                ::unlink (entry.getFullPathName().toRawUTF8());
            else
                entry.deleteRecursively (false);
        }
        // Rebuilt empty, so the outside files each test writes are the only ones there.
        outside.deleteRecursively (false);
        outside.createDirectory();
        return folder;
    }

// Expects the six links to the folder, the link to the subfolder, the link to the parent and the
// links outside to add nothing: init, mine and deep appear once each.
TEST (VoicePresets, LinksInAVoicesFolderListEachFileOnceAndNothingOutsideTheFolder)
{
    Voice_Presets_Rig rig;
    const auto outside = juce::File ("~/elsewhere");
    const auto folder = voice_test_fresh_folders (rig.folder (Voice::Ride), outside);
    ASSERT_TRUE (rig.store().save_preset (Voice::Ride, rig.file (Voice::Ride, "mine")));
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    ASSERT_TRUE (rig.store().save_preset (Voice::Ride, sub.getChildFile ("deep.vambavoicepreset")));
    // Outside the preset root; reached only through the links made below.
    outside.getChildFile ("theirs.vambavoicepreset").replaceWithText ("{}");

    // Six links to the folder itself, one to its parent (the other voices), one to a folder
    // outside the preset root, one to a file there, and one within the folder to its own subfolder.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE (voice_test_link (folder.getChildFile ("self" + juce::String (i)), "."));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("up"), ".."));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("out"), outside.getFullPathName()));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("theirs.vambavoicepreset"), outside.getChildFile ("theirs.vambavoicepreset").getFullPathName()));
    // A second path to sub from inside the folder: deep must still be listed once.
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("again"), "sub"));

    std::vector<juce::String> listed;
    for (const auto& file : rig.store().list_presets (Voice::Ride))
        listed.push_back (file.getFileNameWithoutExtension());
    EXPECT_EQ (listed, (std::vector<juce::String> { "init", "mine", "deep" }));
}

// Every refused path must fail without touching the outside files, the initial preset or the link;
// then a plain saved preset inside the folder is deleted.
TEST (VoicePresets, DeleteRemovesOnlyARegularFileInsideTheRootAndNeverInit)
{
    Voice_Presets_Rig rig;
    const auto outside = juce::File ("~/elsewhere");
    const auto folder = voice_test_fresh_folders (rig.folder (Voice::Ride), outside);
    ASSERT_TRUE (rig.store().save_preset (Voice::Ride, rig.file (Voice::Ride, "mine")));
    // Outside files whose content must come through unchanged.
    outside.getChildFile ("theirs.vambavoicepreset").replaceWithText ("{\"theirs\":1}");
    outside.getChildFile ("notes.txt").replaceWithText ("keep me");
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("out"), outside.getFullPathName()));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("link.vambavoicepreset"), outside.getChildFile ("theirs.vambavoicepreset").getFullPathName()));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("self"), "."));
    ASSERT_TRUE (voice_test_link (folder.getChildFile ("up"), ".."));
    // Snapshot of everything below the outside folder, compared after the refused deletes and
    // again after the allowed one.
    const auto before = voice_test_files_below (outside);
    const auto initBytes = bytes_of (rig.file (Voice::Ride, "init"));

    struct Refused { juce::File file; const char* what; };
    // Three entries reach Ride's own initial preset, directly or through a link back into the
    // folder; the others reach files outside through a linked folder, a linked file or a direct
    // path.
    const Refused refused[] = {
        { rig.file (Voice::Ride, "init"), "the initial preset" },
        { folder.getChildFile ("self").getChildFile ("init.vambavoicepreset"), "the initial preset through a link to the folder" },
        { folder.getChildFile ("up").getChildFile ("Ride").getChildFile ("init.vambavoicepreset"), "the initial preset through a link to the parent" },
        { folder.getChildFile ("out").getChildFile ("theirs.vambavoicepreset"), "a file outside through a linked folder" },
        { folder.getChildFile ("link.vambavoicepreset"), "a link to a file outside" },
        { outside.getChildFile ("theirs.vambavoicepreset"), "a file outside the root" },
        { folder.getChildFile ("out").getChildFile ("notes.txt"), "another kind of file outside" },
    };
    for (const auto& r : refused)
        EXPECT_TRUE (rig.store().delete_preset (Voice::Ride, r.file).failed()) << r.what;

    EXPECT_EQ (voice_test_files_below (outside), before);
    EXPECT_TRUE (bytes_of (rig.file (Voice::Ride, "init")) == initBytes);
    // The delete through the link was refused, so the link itself is still there.
    EXPECT_TRUE (juce::File (folder.getChildFile ("link.vambavoicepreset")).isSymbolicLink());

    // The one allowed case: a regular file saved inside the voice's folder.
    EXPECT_TRUE (rig.store().delete_preset (Voice::Ride, rig.file (Voice::Ride, "mine")).wasOk());
    EXPECT_FALSE (rig.file (Voice::Ride, "mine").exists());
    EXPECT_EQ (voice_test_files_below (outside), before);
}
} // namespace voice_presets_test
} // namespace vamba::test
