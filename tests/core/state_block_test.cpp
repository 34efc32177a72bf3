/*
 * Tests how `State` writes itself into a host block and reads one back. Writing gives a
 * little-endian UTF-16 byte-order mark followed by compact JSON with "non-params", "params" and
 * "version" members. Reading accepts that form, plain text and an older three-element array form,
 * takes numbers leniently, and on any malformed block logs two lines and resets everything to
 * defaults. The fixture captures `defaults` from the freshly built state, and `atDefaults`
 * compares against it. Loads started off the message thread wait for `deferredAction`'s timer and
 * are dropped if the state is destroyed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/json_utils.h"
#include "core/param_values_json.h"
#include "core/state.h"
#include "platform/float_equality.h"
#include "testing/message_loop.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"

namespace state_block_test
{
using json = nlohmann::json;
using vamba::state::State;
using vamba::test::setParameter;
using vamba::test::Bytes;
using vamba::test::bytesOf;
using vamba::test::sameDocument;

// Joins each little-endian byte pair from `from` onward into one code unit and keeps it as a char.
// The result is right only while every unit is below 0x80. A trailing odd byte is ignored. For
// example, 0x7B, 0x00 gives '{'.
std::string asciiFromUTF16 (const Bytes& bytes, size_t from)
{
    std::string text;
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
        text += (char) (bytes[i] | (bytes[i + 1] << 8));
    return text;
}

void setBool (chowdsp::BoolParameter& p, bool b) { p.setValueNotifyingHost (b ? 1.0f : 0.0f); }

/** Moves every kind of value away from its default. */
void changeEverything (State& state)
{
    auto& p = state.params;
    setParameter (*p.humanizer.humanize, 0.7f);
    setParameter (*p.humanizer.accent_x, 1.1f);
    setParameter (*p.swing.rhythm, 0.0f);
    setParameter (*p.swing.amount, 0.33f);
    setBool (*p.mixer.bypass, true);
    setParameter (*p.mixer.master_gain, -6.5f);

    auto& e = state.nonParams;
    e.editor_size = 0.8;
    e.edit_voice = vamba::Voice::Crash;
    // Sets bits 0 and 2 of the pitch states.
    e.voice_pitch_states = 0b101u;
    e.preset_state = json { { "name", "Warm Kit" } };
    e.preset_packs_state = json { { "Factory", { { "is_active", false } } } };
    e.preset_dirty_state = true;
    auto names = e.voice_preset_states.get();
    names[3] = "tight \u00e9";
    e.voice_preset_states = names;
}

struct StateBlockTest : testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };
    // Taken during construction, before any test changes anything; it relies on `state` being
    // declared above it.
    const json defaults = State::serialize (state);

    // Every load in these tests goes through `deserialize` on a copied `MemoryBlock`; text and
    // JSON are passed as raw bytes with no byte-order mark.
    void loadBytes (const Bytes& bytes) { state.deserialize (juce::MemoryBlock (bytes.data(), bytes.size())); }
    void loadText (const std::string& text) { loadBytes (Bytes (text.begin(), text.end())); }
    void load (const json& document) { loadText (document.dump()); }

    bool atDefaults() { return sameDocument (State::serialize (state), defaults); }

    // A failed load writes exactly two lines: the exception line with a non-empty message after
    // its prefix, then the reset line.
    static bool loggedFailure (const vamba::test::CapturedLog& log)
    {
        return log.lines.size() == 2
               && log.lines[0].rfind ("Encountered exception while deserializing plugin state: ", 0) == 0
               && log.lines[0].size() > std::string ("Encountered exception while deserializing plugin state: ").size()
               && log.lines[1] == "Resetting plugin state...";
    }

    std::string id (const juce::AudioProcessorParameterWithID& p) { return p.paramID.toStdString(); }
};

// The first two bytes are the mark, and the length is even. Every high byte from index 3 onward is
// zero, so the text decodes by pairs. The JSON keys appear in sorted order because nlohmann's
// default object is a sorted map.
TEST_F (StateBlockTest, AnEmptyHostBlockGetsTheMarkAndCompactUTF16Text)
{
    juce::MemoryBlock block;
    state.serialize (block);
    const auto bytes = bytesOf (block);

    ASSERT_GE (bytes.size(), 4u);
    EXPECT_EQ (bytes[0], 0xff);
    EXPECT_EQ (bytes[1], 0xfe);
    EXPECT_EQ (bytes.size() % 2, 0u);
    for (size_t i = 3; i < bytes.size(); i += 2)
        EXPECT_EQ (bytes[i], 0) << "every character of this state is ASCII, one unit each";

    const auto text = asciiFromUTF16 (bytes, 2);
    std::string presets;
    // Builds the expected list of 18 "init" names, comma-separated.
    for (int i = 0; i < 18; ++i)
        presets += std::string (i == 0 ? "" : ",") + "\"init\"";
    const auto prefix = "{\"non-params\":{\"edit_voice\":0,\"editor_size\":0.633,\"preset_dirty_state\":false,\"preset_packs_state\":null,"
                        "\"preset_state\":null,\"voice_pitch_states\":0,\"voice_preset_states\":["
                        + presets + "]},\"params\":{";
    EXPECT_EQ (text.substr (0, prefix.size()), prefix);
    // 10000 is version 1.0.0 in the encoding that `ReadsTheVersionNumber` checks, for example
    // 20103 for 2.1.3.
    EXPECT_EQ (text.substr (text.size() - 18), "},\"version\":10000}");
    // 0.4000000059604645 is the float nearest 0.4 widened to double, which shows floats are
    // written from their float value.
    EXPECT_NE (text.find ("\"humanize_accent_x\":0.4000000059604645,"), std::string::npos);
    EXPECT_NE (text.find ("\"swing_rhythm\":1,"), std::string::npos);
    EXPECT_NE (text.find ("\"" + id (*state.params.mixer.bypass) + "\":false"), std::string::npos);
    // No spaces at all means the dump is compact, and `export_with_fx` is never written.
    EXPECT_EQ (text.find (' '), std::string::npos);
    EXPECT_EQ (text.find ("export_with_fx"), std::string::npos);
}

// Serializing into a block that already holds bytes replaces them. The three junk fillings each
// give the same bytes as an empty block, and another state reads the result back exactly.
TEST_F (StateBlockTest, APrefilledHostBlockIsRewrittenAndReadsBack)
{
    changeEverything (state);
    juce::MemoryBlock empty;
    state.serialize (empty);

    for (const auto& before : { Bytes (10, 0x41), Bytes { 0xff, 0xfe, '{', 0 }, Bytes (3, 0x00) })
    {
        juce::MemoryBlock block (before.data(), before.size());
        state.serialize (block);
        EXPECT_EQ (bytesOf (block), bytesOf (empty));

        vamba::test::ParameterOwner otherProcessor;
        State other { otherProcessor };
        other.deserialize (std::move (block));
        EXPECT_EQ (State::serialize (other), State::serialize (state));
    }
}

// Loading the block that was just saved changes no value, so it sends no host notification, no
// value change signal, no message-thread parameter listener call and no log line.
TEST_F (StateBlockTest, SaveThenLoadChangesNothingAndSignalsNothing)
{
    changeEverything (state);
    const auto saved = State::serialize (state);
    juce::MemoryBlock block;
    state.serialize (block);

    vamba::test::HostNotifications host { processor };
    auto valueSignals = 0;
    rocket::scoped_connection_container connections;
    for (auto* value : state.nonParams.getValues())
        connections += value->changeBroadcaster.connect ([&valueSignals] { ++valueSignals; });
    auto messageSignals = 0;
    std::vector<rocket::scoped_connection> listeners;
    for (auto* param : processor.getParameters())
        listeners.push_back (state.getParameterListeners().connectParameterListener (*param, chowdsp::BroadcastThread::Message, [&messageSignals] { ++messageSignals; }));

    vamba::test::CapturedLog log;
    state.deserialize (std::move (block));

    EXPECT_EQ (State::serialize (state), saved);
    EXPECT_TRUE (host.changed.empty());
    EXPECT_EQ (valueSignals, 0);
    EXPECT_EQ (messageSignals, 0);
    EXPECT_TRUE (log.lines.empty());
}

TEST_F (StateBlockTest, AnotherStateReadsBackEveryValueExactly)
{
    changeEverything (state);
    juce::MemoryBlock block;
    state.serialize (block);

    vamba::test::ParameterOwner otherProcessor;
    State other { otherProcessor };
    // `export_with_fx` is neither saved nor loaded, so the false set here must survive the load.
    other.nonParams.export_with_fx = false;
    other.deserialize (std::move (block));

    EXPECT_EQ (State::serialize (other), State::serialize (state));
    EXPECT_EQ (other.nonParams.voice_preset_states.get()[3], "tight \u00e9");
    EXPECT_FALSE (other.nonParams.export_with_fx.get()) << "never saved, never loaded";
    EXPECT_EQ (other.loadedVersion, (chowdsp::Version { 1, 0, 0 }));
}

// An integer version is split into three parts. Text, a fraction, null or a missing member leave a
// default `Version`. Each load starts from 9.9.9, so a value left over from an earlier case cannot
// pass.
TEST_F (StateBlockTest, ReadsTheVersionNumber)
{
    struct Case
    {
        json version;
        chowdsp::Version expected;
    };
    const Case cases[] {
        { 20103, { 2, 1, 3 } },
        { 10000, { 1, 0, 0 } },
        { "2.1.3", {} },
        { 2.5, {} },
        { nullptr, {} },
    };

    for (const auto& c : cases)
    {
        auto document = defaults;
        document["version"] = c.version;
        state.loadedVersion = { 9, 9, 9 };
        load (document);
        EXPECT_EQ (state.loadedVersion, c.expected) << c.version.dump();
    }

    auto document = defaults;
    document.erase ("version");
    load (document);
    EXPECT_EQ (state.loadedVersion, chowdsp::Version {});
}

// Floats accept booleans as 1 and 0. Choices take a fraction by truncating it (1.7 gives 1), clamp
// past the last index (5 gives 1) and take booleans as 1 and 0. None of these log anything.
TEST_F (StateBlockTest, AcceptsNumbersLeniently)
{
    auto& humanize = *state.params.humanizer.humanize;
    auto& rhythm = *state.params.swing.rhythm;

    struct Case
    {
        const char* what;
        json humanizeValue;
        json rhythmValue;
        float expectedHumanize;
        int expectedRhythm;
    };
    const Case cases[] {
        { "plain values", 0.25, 0, 0.25f, 0 },
        { "float true, choice fraction", true, 1.7, 1.0f, 1 },
        { "float false, choice beyond the last", false, 5, 0.0f, 1 },
        { "integer float, choice true", 1, true, 1.0f, 1 },
        { "choice false", 0.5, false, 0.5f, 0 },
    };

    for (const auto& c : cases)
    {
        vamba::test::CapturedLog log;
        auto document = defaults;
        document["params"][id (humanize)] = c.humanizeValue;
        document["params"][id (rhythm)] = c.rhythmValue;
        load (document);
        EXPECT_FLOAT_EQ (humanize.get(), c.expectedHumanize) << c.what;
        EXPECT_EQ (rhythm.getIndex(), c.expectedRhythm) << c.what;
        EXPECT_TRUE (log.lines.empty()) << c.what;
    }
}

// A missing member loads as the default (humanize 0) and notifies only that parameter. Loading the
// same document again notifies nothing, because the value already matches.
TEST_F (StateBlockTest, AMissingMemberMeansTheDefaultAndNotifiesOnlyAChange)
{
    auto& humanize = *state.params.humanizer.humanize;
    setParameter (humanize, 0.5f);
    auto document = State::serialize (state);
    document["params"].erase (id (humanize));

    vamba::test::HostNotifications host { processor };
    load (document);
    EXPECT_FLOAT_EQ (humanize.get(), 0.0f);
    EXPECT_EQ (host.changed, (std::vector<int> { humanize.getParameterIndex() }));

    host.changed.clear();
    load (document);
    EXPECT_TRUE (host.changed.empty());
}

// Each case starts from a changed state and must log the two failure lines and leave every saved
// value at its default. `export_with_fx` is set to false first, and the reset must not touch it.
TEST_F (StateBlockTest, EveryMalformedBlockResetsEverythingWithTwoLogLines)
{
    const auto bypassId = id (*state.params.mixer.bypass);
    // The helpers copy the defaults and change or remove one member, so each case has exactly one
    // fault.
    const auto withParam = [&] (const std::string& key, json value)
    {
        auto d = defaults;
        d["params"][key] = std::move (value);
        return d.dump();
    };
    const auto withValue = [&] (const std::string& key, json value)
    {
        auto d = defaults;
        d["non-params"][key] = std::move (value);
        return d.dump();
    };
    const auto withoutMember = [&] (const std::string& key)
    {
        auto d = defaults;
        d.erase (key);
        return d.dump();
    };

    juce::MemoryBlock valid;
    state.serialize (valid);
    const auto validBytes = bytesOf (valid);

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const auto text = [] (const std::string& s) { return Bytes (s.begin(), s.end()); };
    const Case cases[] {
        { "empty block", {} },
        { "random bytes", { 0x01, 0x9c, 0xff, 0x00, 0x13 } },
        { "mark only", { 0xff, 0xfe } },
        { "truncated UTF-16", Bytes (validBytes.begin(), validBytes.begin() + (long) validBytes.size() / 2) },
        { "truncated UTF-16, odd length", Bytes (validBytes.begin(), validBytes.end() - 1) },
        { "not JSON", text ("version 10000") },
        { "empty object", text ("{}") },
        { "a number", text ("42") },
        { "a text", text ("\"state\"") },
        { "params missing", text (withoutMember ("params")) },
        { "non-params missing", text (withoutMember ("non-params")) },
        { "float member null", text (withParam ("humanize", nullptr)) },
        { "bool member 1", text (withParam (bypassId, 1)) },
        { "float member as text", text (withParam ("humanize", "0.5")) },
        { "choice member null", text (withParam ("swing_rhythm", nullptr)) },
        { "editor_size as text", text (withValue ("editor_size", "big")) },
        { "editor_size overflowing", text (R"({"non-params":{"editor_size":1e400},"params":{},"version":10000})") },
        { "edit_voice as text", text (withValue ("edit_voice", "Crash")) },
        { "too few voice presets", text (withValue ("voice_preset_states", json { "init" })) },
        { "voice preset not a text", text (withValue ("voice_preset_states", json (std::vector<int> (18, 1)))) },
        { "voice_pitch_states as text", text (withValue ("voice_pitch_states", "5")) },
        { "dirty flag as number", text (withValue ("preset_dirty_state", 1)) },
    };

    for (const auto& c : cases)
    {
        changeEverything (state);
        state.nonParams.export_with_fx = false;
        vamba::test::CapturedLog log;
        loadBytes (c.bytes);
        EXPECT_TRUE (loggedFailure (log)) << c.what << ": " << (log.lines.empty() ? "no log" : log.lines[0]);
        EXPECT_TRUE (atDefaults()) << c.what;
        EXPECT_FALSE (state.nonParams.export_with_fx.get()) << c.what;
    }
}

// "params" as an array, a number or text fails like a malformed block.
TEST_F (StateBlockTest, ParamsOfTheWrongJSONTypeFail)
{
    for (const auto& params : { json::array(), json (3), json ("x") })
    {
        changeEverything (state);
        auto document = defaults;
        document["params"] = params;
        vamba::test::CapturedLog log;
        load (document);
        EXPECT_TRUE (loggedFailure (log)) << params.dump();
        EXPECT_TRUE (atDefaults()) << params.dump();
    }
}

// This block gives a version and an empty "non-params" but no "params", so it fails. The version
// read before the failure stays in `loadedVersion` after the reset.
TEST_F (StateBlockTest, AFailedLoadKeepsTheVersionItRead)
{
    vamba::test::CapturedLog log;
    loadText (R"({"version":20103,"non-params":{}})");
    EXPECT_TRUE (loggedFailure (log));
    EXPECT_EQ (state.loadedVersion, (chowdsp::Version { 2, 1, 3 }));
}

// Editor values inside their limits load without a log line. The size is kept exactly as given,
// and the voice index truncates, so 17.9 gives the same voice as 17.
TEST_F (StateBlockTest, TheEditorLimitsThemselvesLoad)
{
    struct Case
    {
        json size;
        json voice;
        vamba::Voice expectedVoice;
    };
    const Case cases[] {
        { 364.0 / 1822.0, 17, vamba::Voice::Crash },
        { 1.0, 0, vamba::Voice::Kick_A },
        { 1, 17.9, vamba::Voice::Crash },
        { 0.5, 3u, vamba::Voice::Snare_B },
    };

    for (const auto& c : cases)
    {
        auto document = defaults;
        document["non-params"]["editor_size"] = c.size;
        document["non-params"]["edit_voice"] = c.voice;
        vamba::test::CapturedLog log;
        load (document);
        EXPECT_TRUE (log.lines.empty()) << c.size << " " << c.voice;
        EXPECT_EQ (state.nonParams.editor_size.get(), c.size.get<double>());
        EXPECT_EQ (state.nonParams.edit_voice.get(), c.expectedVoice);
    }
}

// A load from a thread other than the message thread is not applied at once. The state stays at
// defaults until the deferred action's timer callback runs, called directly here.
TEST_F (StateBlockTest, ALoadFromAnotherThreadWaitsForTheNextTick)
{
    vamba::test::ParameterOwner otherProcessor;
    State source { otherProcessor };
    changeEverything (source);
    juce::MemoryBlock block;
    source.serialize (block);

    // The block is moved into the thread's `deserialize`, and `join` ensures that call has
    // returned before the checks.
    std::thread host { [&] { state.deserialize (std::move (block)); } };
    host.join();
    EXPECT_TRUE (atDefaults());

    state.deferredAction.timerCallback();
    EXPECT_EQ (State::serialize (state), State::serialize (source));
}

TEST_F (StateBlockTest, TheMessageLoopRunsAQueuedLoad)
{
    vamba::test::ParameterOwner otherProcessor;
    State source { otherProcessor };
    changeEverything (source);
    juce::MemoryBlock block;
    source.serialize (block);

    std::thread host { [&] { state.deserialize (std::move (block)); } };
    host.join();

    // Here the running message loop fires the deferred load, and messages are pumped until the
    // state leaves its defaults.
    vamba::test::run_messages_until ([&] { return ! atDefaults(); });
    EXPECT_EQ (State::serialize (state), State::serialize (source));
}

// An empty block would fail and log, so an empty log after the state is destroyed shows the queued
// load never ran.
TEST (StateBlock, DestroyingAStateDropsAQueuedLoad)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::CapturedLog log;
    {
        vamba::test::ParameterOwner processor;
        State state { processor };
        std::thread host { [&] { state.deserialize (juce::MemoryBlock {}); } };
        host.join();
    }
    EXPECT_TRUE (log.lines.empty()) << "the queued (failing) load never ran";
}

// The older form is an array of a version text, a flat name/value list for non-params and a flat
// name/value list for params. A list with an odd length or no known name leaves the values
// untouched. A list that names something resets the entries it does not name, as rhythm going back
// to 1 and the presets back to "init" show. No case here logs anything.
TEST_F (StateBlockTest, ReadsTheOlderArrayForm)
{
    auto& humanize = *state.params.humanizer.humanize;
    auto& rhythm = *state.params.swing.rhythm;

    struct Case
    {
        const char* what;
        const char* document;
        chowdsp::Version version;
        float humanizeValue;
        int rhythmIndex;
        double editorSize;
        bool presetsReset;
    };
    // Before each case: humanize 0.5, rhythm 0, editor size 0.8, a changed voice preset name.
    const Case cases[] {
        { "two elements read nothing", R"(["1.0.0", []])", { 7, 7, 7 }, 0.5f, 0, 0.8, false },
        { "version with two parts", R"(["ver 1.2", [], []])", { 1, 2, 0 }, 0.5f, 0, 0.8, false },
        { "version with four parts", R"(["1.2.3.4", [], []])", { 1, 2, 0 }, 0.5f, 0, 0.8, false },
        { "version with an empty part", R"(["1..3", [], []])", { 1, 0, 3 }, 0.5f, 0, 0.8, false },
        { "version not a text", R"([12, [], []])", { 0, 0, 0 }, 0.5f, 0, 0.8, false },
        { "some parameters named", R"(["1.0.0", [], ["humanize", 0.25]])", { 1, 0, 0 }, 0.25f, 1, 0.8, false },
        { "no parameter named", R"(["1.0.0", [], ["nothing", 0.25]])", { 1, 0, 0 }, 0.5f, 0, 0.8, false },
        { "odd parameter list", R"(["1.0.0", [], ["humanize", 0.25, "swing_rhythm"]])", { 1, 0, 0 }, 0.5f, 0, 0.8, false },
        { "float given true", R"(["1.0.0", [], ["humanize", true, "swing_rhythm", 0]])", { 1, 0, 0 }, 0.0f, 0, 0.8, false },
        { "choice given a text", R"(["1.0.0", [], ["swing_rhythm", "2", "humanize", 0.5]])", { 1, 0, 0 }, 0.5f, 0, 0.8, false },
        { "choice given a fraction", R"(["1.0.0", [], ["swing_rhythm", 1.9, "humanize", 0.5]])", { 1, 0, 0 }, 0.5f, 1, 0.8, false },
        { "only editor_size named", R"(["1.0.0", ["editor_size", 0.5], []])", { 1, 0, 0 }, 0.5f, 0, 0.5, true },
        { "odd value list", R"(["1.0.0", ["editor_size", 0.5, "edit_voice"], []])", { 1, 0, 0 }, 0.5f, 0, 0.8, false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the same changed values and version 7.7.7, so anything left
        // untouched by the load is visible.
        setParameter (humanize, 0.5f);
        setParameter (rhythm, 0.0f);
        state.nonParams.editor_size = 0.8;
        auto names = state.nonParams.voice_preset_states.get();
        names[0] = "changed";
        state.nonParams.voice_preset_states = names;
        state.loadedVersion = { 7, 7, 7 };

        vamba::test::CapturedLog log;
        loadText (c.document);
        EXPECT_TRUE (log.lines.empty()) << c.what;
        EXPECT_EQ (state.loadedVersion, c.version) << c.what;
        EXPECT_FLOAT_EQ (humanize.get(), c.humanizeValue) << c.what;
        EXPECT_EQ (rhythm.getIndex(), c.rhythmIndex) << c.what;
        EXPECT_DOUBLE_EQ (state.nonParams.editor_size.get(), c.editorSize) << c.what;
        EXPECT_EQ (state.nonParams.voice_preset_states.get()[0] == "init", c.presetsReset) << c.what;
    }
}

// In the older form, a name that is not text, or a value of the wrong type, fails and resets like
// a malformed block.
TEST_F (StateBlockTest, TheOlderFormFailsOnNamesThatAreNoText)
{
    const char* const documents[] {
        R"(["1.0.0", [5, 0.5], []])",
        R"(["1.0.0", [], [5, 0.5]])",
        R"(["1.0.0", ["edit_voice", "Crash"], []])",
        R"(["1.0.0", ["editor_size", "big"], []])",
    };

    for (const auto* document : documents)
    {
        changeEverything (state);
        vamba::test::CapturedLog log;
        loadText (document);
        EXPECT_TRUE (loggedFailure (log)) << document;
        EXPECT_TRUE (atDefaults()) << document;
    }
}

// Floats are written as their float value widened to double, and choices as their index.
TEST (ParamHolderJson, WritesPlainValuesIndexesAndStates)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };

    EXPECT_EQ (chowdsp::ParamHolderJson::serialize_json (state.params.humanizer).dump(),
               R"({"humanize":0.0,"humanize_accent_x":0.4000000059604645,"humanize_params_x":0.30000001192092896,"humanize_time_x":0.25})");
    EXPECT_EQ (chowdsp::ParamHolderJson::serialize_json (state.params.swing).dump(), R"({"swing_amount":0.0,"swing_rhythm":1})");
}
} // namespace state_block_test
