/*
 * Tests loadPreset from a JSON document and from a file. They cover which session parameters a
 * load leaves alone, which malformed documents it refuses and what it logs, the defaults for
 * missing header fields, how the loading flag is put back, and the refusal of non-regular or
 * oversized files. Refusals are checked by comparing a Snapshot before and after, so any partial
 * application would show. kept_params finds the kept parameters from their identifiers on its own,
 * so a loader that keeps the wrong set cannot also hide it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_limits.h"
#include "presets/preset_loader.h"
#include "testing/set_parameter.h"
#include "tests/core/hostile_files.h"
#include "tests/presets/preset_state_fixture.h"

namespace preset_loader_test
{
using vamba::test::setParameter;
struct PresetLoaderTest : vamba::test::PresetStateTest
{
    /** A document holding the state's current values, named and versioned as the writer does. */
    nlohmann::json document_of_current()
    {
        // The fixed identifier "x" and pitch 5 let a load be seen setting the pitch and storing
        // this exact document.
        return { { "name", "Test" }, { "plugin", "vamba" }, { "preset_id", "x" }, { "state", values() }, { "version", "1.0.0" }, { "voice_pitch_state", 5 } };
    }

    /** The session parameters a load keeps, found by identifier independently of the loader. */
    std::vector<juce::RangedAudioParameter*> kept_params()
    {
        std::vector<juce::RangedAudioParameter*> kept;
        for (auto* p : processor.getParameters())
        {
            auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = param->paramID.toStdString();
            // The six global session parameters kept across loads.
            auto isKept = id == "master_gain" || id == "duck_release" || id == "velocity_mode" || id == "velocity_low_trigger"
                          || id == "swing_amount" || id == "swing_rhythm";
            for (auto prefix : vamba::constants::voice_param_prefixes)
            {
                const auto strip = std::string { prefix } + "mixer_";
                // For each voice prefix, such as "kick_a_", the kept ones are mixer_bus,
                // mixer_duck_gain and every mixer_ identifier that starts with "dk".
                isKept = isKept || id == strip + "bus" || id == strip + "duck_gain" || id.rfind (strip + "dk", 0) == 0;
            }
            if (isKept)
                kept.push_back (param);
        }
        // The fixed count pins the list, so a renamed parameter that stops matching fails here.
        EXPECT_EQ (kept.size(), 6u + 18u * 20u);
        return kept;
    }

    std::vector<float> values_of_kept()
    {
        std::vector<float> result;
        for (auto* param : kept_params())
            result.push_back (param->getValue());
        return result;
    }

    /** What a refused load must leave exactly as it was. */
    struct Snapshot
    {
        nlohmann::json values, preset;
        uint32_t pitch;
        bool dirty;
        // Unlike the fuzz snapshot, this one also covers the voice preset names.
        std::array<std::string, vamba::num_voices> voicePresets;
        bool operator== (const Snapshot&) const = default;
    };

    Snapshot snapshot()
    {
        auto& n = state().nonParams;
        return { values(), n.preset_state.get(), n.voice_pitch_states.get(), n.preset_dirty_state.get(), n.voice_preset_states.get() };
    }
};

TEST_F (PresetLoaderTest, KeepsSessionParametersWithoutEverTouchingThem)
{
    auto& p = state().params;
    auto document = document_of_current();
    auto& values = document["state"];
    // New values for kept parameters, which the load must ignore, and a new kick_a pan, which it
    // must apply.
    values["master_gain"] = -12.0;
    values["swing_amount"] = 0.9;
    values["kick_a_mixer_bus"] = 5;
    values["snare_b_mixer_duck_gain"] = 0.7;
    values["velocity_mode"] = 1;
    values["kick_a_mixer_pan"] = 0.5;
    // With kick_b's pan removed from the document and first set to -0.25, the load must reset it
    // to its default.
    values.erase ("kick_b_mixer_pan");
    setParameter (*p.drum_voices.kick_b.mixer.pan, -0.25f);
    state().nonParams.preset_dirty_state.set (true);
    state().nonParams.voice_preset_states.set ({ "a", "b" });

    const auto before = values_of_kept();
    // Kept parameters must not appear in the host's change notifications at all, so writing a
    // value and then restoring it would still fail.
    vamba::test::HostNotifications host { processor };
    ASSERT_TRUE (vamba::presets::loadPreset (state(), document));

    for (auto* param : kept_params())
        EXPECT_EQ (std::count (host.changed.begin(), host.changed.end(), param->getParameterIndex()), 0) << param->paramID;
    EXPECT_EQ (values_of_kept(), before);
    EXPECT_FLOAT_EQ (p.drum_voices.kick_a.mixer.pan->get(), 0.5f);
    EXPECT_FLOAT_EQ (p.drum_voices.kick_b.mixer.pan->get(), 0.0f); // absent: its default
    EXPECT_FALSE (state().nonParams.preset_dirty_state.get());
    // The load stores the document, takes the pitch from it and clears every voice preset name.
    EXPECT_EQ (state().nonParams.preset_state.get(), document);
    EXPECT_EQ (state().nonParams.voice_pitch_states.get(), 5u);
    for (const auto& name : state().nonParams.voice_preset_states.get())
        EXPECT_EQ (name, "");
}

TEST_F (PresetLoaderTest, RefusedDocumentsChangeNothing)
{
    struct BadCase
    {
        const char* what;
        nlohmann::json patch; // merged over a valid document; a null member removes it
        const char* logged;
    };
    const BadCase cases[] {
        { "no state", { { "state", nullptr } }, "[json.exception.out_of_range.403] key 'state' not found" },
        { "state not an object", { { "state", nlohmann::json::array() } }, "Unable to load preset: " },
        { "float as text", { { "state", { { "kick_a_mixer_pan", "x" } } } }, "type must be number" },
        { "bool as number", { { "state", { { "kick_a_mixer_mute", 1 } } } }, "type must be boolean" },
        { "version number", { { "version", 2 } }, "type must be string" },
        { "version without digits", { { "version", "1.x" } }, "stoi" },
        { "pitch as text", { { "voice_pitch_state", "x" } }, "Unable to load preset: " },
        { "pitch negative", { { "voice_pitch_state", -1 } }, "voice_pitch_state out of range" },
        { "pitch fractional", { { "voice_pitch_state", 1.5 } }, "voice_pitch_state out of range" },
        { "pitch too large", { { "voice_pitch_state", 4294967296ull } }, "voice_pitch_state out of range" },
        { "name a number", { { "name", 5 } }, "type must be string" },
    };

    // Each case starts from a valid document with kick_a's pan at 0.75, so an applied load would
    // change the snapshot.
    for (const auto& [what, patch, logged] : cases)
    {
        auto document = document_of_current();
        document["state"]["kick_a_mixer_pan"] = 0.75;
        // A null patch erases the key, an object under "state" is merged so the other entries
        // stay, and anything else replaces the key. "no state" removes state entirely; "float as
        // text" replaces only kick_a_mixer_pan.
        for (const auto& [key, value] : patch.items())
        {
            if (value.is_null())
                document.erase (key);
            else if (value.is_object() && key == "state")
                document["state"].update (value);
            else
                document[key] = value;
        }

        // Dirty is set so that a refusal must leave it set.
        state().nonParams.preset_dirty_state.set (true);
        const auto before = snapshot();
        vamba::test::CapturedLog log;
        EXPECT_FALSE (vamba::presets::loadPreset (state(), document)) << what;
        EXPECT_TRUE (snapshot() == before) << what;
        // On failure the message shows the last logged line, for comparison with the expected
        // text.
        EXPECT_TRUE (log.contains (logged)) << what << ": " << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_FALSE (state().nonParams.is_loading) << what;
    }

    vamba::test::CapturedLog log;
    // A top-level array is refused before any member is read.
    EXPECT_FALSE (vamba::presets::loadPreset (state(), nlohmann::json::array()));
    EXPECT_TRUE (log.contains ("Unable to load preset: [json.exception.type_error.306] cannot use value() with array"));
}

TEST_F (PresetLoaderTest, VersionPitchAndNameDefaults)
{
    auto document = document_of_current();
    // A version of "2" without further parts is accepted.
    document["version"] = "2";
    document.erase ("voice_pitch_state");
    document.erase ("name");
    state().nonParams.voice_pitch_states.set (3u);

    vamba::test::CapturedLog log;
    EXPECT_TRUE (vamba::presets::loadPreset (state(), document));
    EXPECT_EQ (state().nonParams.voice_pitch_states.get(), 0u);
    // A missing name is logged as "---", and a missing pitch becomes 0 even though it was 3.
    EXPECT_TRUE (log.contains ("Successfully loaded preset: ---"));

    // A boolean pitch is taken as 1, and a foreign plugin name does not stop the load.
    document["voice_pitch_state"] = true;
    document["plugin"] = "another";
    EXPECT_TRUE (vamba::presets::loadPreset (state(), document));
    EXPECT_EQ (state().nonParams.voice_pitch_states.get(), 1u);
}

TEST_F (PresetLoaderTest, PutsBackARaisedLoadingFlag)
{
    // loadPreset restores the flag to its value before the call, after both a success and a
    // refusal; the empty object is refused.
    state().nonParams.is_loading = true;
    EXPECT_TRUE (vamba::presets::loadPreset (state(), document_of_current()));
    EXPECT_TRUE (state().nonParams.is_loading);
    EXPECT_FALSE (vamba::presets::loadPreset (state(), nlohmann::json::object()));
    EXPECT_TRUE (state().nonParams.is_loading);
}

TEST_F (PresetLoaderTest, LoadsFilesAndReportsUnreadableOnes)
{
    const auto file = write_preset (root().getChildFile ("P"), "p.orvelo", "From File");
    vamba::test::CapturedLog log;
    EXPECT_TRUE (vamba::presets::loadPreset (state(), file));
    EXPECT_TRUE (log.contains ("Successfully loaded preset: From File"));

    const auto before = snapshot();
    const auto missing = root().getChildFile ("missing.orvelo");
    EXPECT_FALSE (vamba::presets::loadPreset (state(), missing));
    // The refusal log names the missing file's path.
    EXPECT_TRUE (log.contains ("Unable to load preset file " + missing.getFullPathName().toStdString() + ": "));
    EXPECT_TRUE (snapshot() == before);
}

TEST_F (PresetLoaderTest, FilesThatAreNotRegularOrTooLargeAreRefusedAtOnce)
{
    const vamba::test::MemoryCeiling ceiling;
    const auto folder = root().getChildFile ("P");
    ASSERT_TRUE (folder.createDirectory());
    const auto fifo = folder.getChildFile ("fifo.orvelo");
    const auto zero = folder.getChildFile ("zero.orvelo");
    const auto random = folder.getChildFile ("random.orvelo");
    const auto large = folder.getChildFile ("large.orvelo");
    vamba::test::make_fifo (fifo);
    // Links to endless device files must be refused as "not a regular file", so the link's target
    // type is checked before any read.
    vamba::test::link_to (zero, "/dev/zero");
    vamba::test::link_to (random, "/dev/urandom");
    // A valid preset document padded with white space past the preset size cap.
    auto text = document_of_current().dump();
    // Spaces inserted after "{" push the file past the cap while keeping it valid JSON, so only
    // its size can refuse it.
    text.insert (1, std::string ((size_t) vamba::file_limits::preset_bytes, ' '));
    ASSERT_TRUE (large.replaceWithText (text));
    const vamba::test::FifoWatchdog watchdog { fifo };

    struct FileCase
    {
        juce::File file;
        const char* reason;
    };
    const FileCase cases[] {
        { fifo, "is not a regular file" },
        { zero, "is not a regular file" },
        { random, "is not a regular file" },
        { large, "is larger than 4194304 bytes" },
    };
    const auto before = snapshot();
    for (const auto& [file, reason] : cases)
    {
        vamba::test::CapturedLog log;
        EXPECT_FALSE (vamba::presets::loadPreset (state(), file)) << file.getFullPathName();
        const auto path = file.getFullPathName().toStdString();
        // Each refusal logs exactly one line, with the path repeated in the reason.
        EXPECT_EQ (log.lines, (std::vector<std::string> { "Unable to load preset file " + path + ": " + path + " " + reason }));
        EXPECT_TRUE (snapshot() == before) << path;
    }
    // The FIFO must be refused without the watchdog having to unblock it.
    EXPECT_FALSE (watchdog.hadToUnblock());

    // Just under the cap it loads.
    text = document_of_current().dump();
    // Pads the text to exactly preset_bytes bytes; a file of exactly that size must still load.
    text.insert (1, std::string ((size_t) vamba::file_limits::preset_bytes - text.size(), ' '));
    ASSERT_TRUE (large.replaceWithText (text));
    EXPECT_TRUE (vamba::presets::loadPreset (state(), large));
}
} // namespace preset_loader_test
