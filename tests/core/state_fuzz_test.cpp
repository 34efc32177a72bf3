/*
 * Feeds 600 generated blocks to `State::deserialize` and checks that each one either fails,
 * logging and resetting to defaults, or loads with no log line and meets the checks in
 * `expectLoaded`. The blocks come from five generators in turn: raw random bytes, bit-level damage
 * to a valid block, random changes inside the valid JSON document, one member replaced by a random
 * value, and a changed document in the older array form. `randomValue` and `mutateDocument` build
 * the JSON changes, and the fixed seed makes every run produce the same blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/json_utils.h"
#include "core/state.h"
#include "tests/core/state_test_helpers.h"

namespace state_fuzz_test
{
using json = nlohmann::json;
using vamba::state::State;
using vamba::test::Bytes;
using vamba::test::bytesOf;
using vamba::test::near;
using vamba::test::sameDocument;

// Returns random JSON. Once `depth` exceeds 1, only the seven scalar kinds are drawn, so nesting
// stops after three levels.
json randomValue (juce::Random& r, int depth = 0)
{
    switch (r.nextInt (depth > 1 ? 7 : 9))
    {
        case 0: return nullptr;
        case 1: return r.nextBool();
        // Integers from -10 to 29.
        case 2: return r.nextInt (40) - 10;
        // A value in [-0.5, 0.5) scaled by a power of ten from 10^-4 to 10^7.
        case 3: return (r.nextDouble() - 0.5) * std::pow (10.0, r.nextInt (12) - 4);
        case 4: return (int64_t) r.nextInt64();
        // One to six copies of a single lowercase letter.
        case 5: return std::string (1 + (size_t) r.nextInt (6), (char) ('a' + r.nextInt (26)));
        // A huge finite double, or negative zero.
        case 6: return r.nextBool() ? 1.0e300 : -0.0;
        case 7:
        {
            auto a = json::array();
            // Up to 19 elements.
            for (int i = r.nextInt (20); --i >= 0;)
                a.push_back (randomValue (r, depth + 1));
            return a;
        }
        default:
        {
            auto o = json::object();
            // Up to three one-letter keys; a repeated key overwrites, so the object can end up
            // smaller.
            for (int i = r.nextInt (4); --i >= 0;)
                o[std::string (1, (char) ('a' + r.nextInt (26)))] = randomValue (r, depth + 1);
            return o;
        }
    }
}

/** Replaces one value somewhere in the document (or removes a member) by chance. */
void mutateDocument (json& document, juce::Random& r)
{
    json* node = &document;
    for (int depth = 0; depth < 3 && (node->is_object() || node->is_array()) && ! node->empty(); ++depth)
    {
        const auto index = (size_t) r.nextInt ((int) node->size());
        auto it = node->begin();
        // Advancing a `begin` iterator reaches the index'th child in both objects and arrays.
        std::advance (it, (long) index);
        if (node->is_object() && r.nextInt (6) == 0)
        {
            node->erase (it);
            return;
        }
        node = &*it;
        if (r.nextInt (3) == 0)
            break;
    }
    *node = randomValue (r);
}

// Plain dumped text with no byte-order mark, which `deserialize` also accepts.
Bytes utf8 (const json& document)
{
    const auto text = document.dump();
    return { text.begin(), text.end() };
}

struct Fuzz : testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };
    const json defaults = State::serialize (state);
    // Counts the loads that passed the member-by-member comparison, not just the range checks.
    int checkedLoads = 0;

    /** The oracle for a load that did not fail: every parameter holds its member (or default), every
        saved value its member (or default), and the editor values stay inside what the editor shows. */
    void expectLoaded (const Bytes& bytes, const std::string& what)
    {
        json document;
        try
        {
            juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
            document = chowdsp::JSONUtils::fromInputStream (stream);
        }
        catch (...)
        {
            ADD_FAILURE() << what << ": loaded although it does not parse";
            return;
        }

        const auto& extra = state.nonParams;
        // Editor size must be finite and between `EditorSizeValue::minimum` and 1, and the voice
        // index must be below `num_voices`.
        EXPECT_TRUE (std::isfinite (extra.editor_size.get()) && extra.editor_size.get() >= vamba::state::EditorSizeValue::minimum
                     && extra.editor_size.get() <= 1.0)
            << what;
        EXPECT_LT ((size_t) extra.edit_voice.get(), vamba::num_voices) << what;

        state.params.doForAllParameters (
            [&] (auto& param, size_t)
            {
                auto& base = static_cast<juce::AudioProcessorParameter&> (param);
                EXPECT_TRUE (base.getValue() >= 0.0f && base.getValue() <= 1.0f) << what << " " << param.paramID;
            });

        // The older form, and states of older versions (which the voice sets' upgrade steps
        // convert): the invariants above.
        if (! document.is_object() || state.loadedVersion < chowdsp::Version { 1, 0, 0 })
            return;
        ++checkedLoads;

        const auto& values = document.at ("params");
        state.params.doForAllParameters (
            [&] (auto& param, size_t)
            {
                using Param = std::remove_cvref_t<decltype (param)>;
                const auto id = param.paramID.toStdString();
                auto& base = static_cast<juce::AudioProcessorParameter&> (param);
                const auto member = values.find (id);
                if constexpr (std::is_same_v<Param, chowdsp::BoolParameter>)
                {
                    // A successful load implies a present bool member really is a boolean;
                    // otherwise `get<bool>` would throw here.
                    const auto expected = member == values.end() ? base.getDefaultValue() >= 0.5f : member->template get<bool>();
                    EXPECT_EQ (param.get(), expected) << what << " " << id;
                }
                else if constexpr (std::is_same_v<Param, chowdsp::ChoiceParameter>)
                {
                    // A boolean counts as 1 or 0. The number is clamped to ±1e9 before the int
                    // cast, so the cast stays defined, and then to a valid index. For example, 1.7
                    // gives 1, and 5 with two choices gives 1.
                    const auto number = member == values.end() ? (double) param.convertFrom0to1 (base.getDefaultValue())
                                                                : (member->is_boolean() ? (member->template get<bool>() ? 1.0 : 0.0) : member->template get<double>());
                    const auto expected = juce::jlimit (0, param.choices.size() - 1, (int) juce::jlimit (-1.0e9, 1.0e9, number));
                    EXPECT_EQ (param.getIndex(), expected) << what << " " << id;
                }
                else
                {
                    const auto number = member == values.end() ? (double) param.convertFrom0to1 (base.getDefaultValue())
                                                                : (member->is_boolean() ? (member->template get<bool>() ? 1.0 : 0.0) : member->template get<double>());
                    // The value is clamped to the float range first, so 1.0e300 becomes FLT_MAX. A
                    // round trip through the parameter's own 0..1 mapping then gives the value
                    // after its range clamp. `near` allows for rounding along that path.
                    const auto clamped = (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, number);
                    const auto expected = param.convertFrom0to1 (param.convertTo0to1 (clamped));
                    EXPECT_TRUE (near (param.get(), expected)) << what << " " << id << ": " << param.get() << " vs " << expected;
                }
            });

        const auto& nonParams = document.at ("non-params");
        for (auto* value : extra.getValues())
        {
            const auto name = std::string (value->name);
            if (name == "voice_pitch_states" || name == "edit_voice" || name == "editor_size")
                continue; // their number conversions and range clamps are the value's own
            // When "non-params" is not an object, every value is treated as missing and must hold
            // its default.
            const auto member = nonParams.is_object() ? nonParams.find (name) : nonParams.end();
            if (member == nonParams.end())
            {
                EXPECT_TRUE (sameDocument (value->serialize_json(), defaults["non-params"][name])) << what << " " << name;
                continue;
            }
            auto expected = *member;
            if (name == "voice_preset_states")
                expected = json (std::vector<json> (member->begin(), member->begin() + 18));
            EXPECT_TRUE (sameDocument (value->serialize_json(), expected)) << what << " " << name;
        }
    }
};

// The source state differs from the defaults in several values, so a load of one of its mutations
// can be told apart from a reset.
TEST_F (Fuzz, EveryBlockLoadsOrResetsAndNothingCrashes)
{
    vamba::test::ParameterOwner otherProcessor;
    State changed { otherProcessor };
    changed.params.humanizer.humanize->setValueNotifyingHost (0.8f);
    changed.params.swing.rhythm->setValueNotifyingHost (0.0f);
    changed.nonParams.editor_size = 0.9;
    changed.nonParams.edit_voice = vamba::Voice::Tonal;
    changed.nonParams.preset_state = json { { "name", "Fuzz" }, { "state", { { "humanize", 0.1 } } } };

    juce::MemoryBlock validBlock;
    changed.serialize (validBlock);
    const auto validBytes = bytesOf (validBlock);
    const auto validDocument = State::serialize (changed);
    const json legacyDocument = json::parse (R"(["1.0.0", ["editor_size", 0.5, "edit_voice", 3], ["humanize", 0.25, "swing_rhythm", 0]])");

    // A fixed seed, so every run feeds the same 600 blocks.
    juce::Random random (20240611);
    auto failures = 0, loads = 0;
    constexpr int iterations = 600;
    for (int i = 0; i < iterations; ++i)
    {
        Bytes bytes;
        std::string what;
        // `i % 5` rotates the five generators, 120 blocks each.
        switch (i % 5)
        {
            case 0: // random bytes, sometimes after a byte-order mark
            {
                bytes.resize ((size_t) random.nextInt (300));
                for (auto& b : bytes)
                    b = (uint8_t) random.nextInt (256);
                // Half of the random blocks get the mark, so the UTF-16 path sees garbage too.
                if (random.nextBool() && bytes.size() >= 2)
                    bytes[0] = 0xff, bytes[1] = 0xfe;
                what = "random bytes";
                break;
            }
            case 1: // the valid block with flipped, cut or inserted bytes
            {
                bytes = validBytes;
                for (int k = 1 + random.nextInt (4); --k >= 0;)
                {
                    // Each step flips one bit, truncates at `at`, or inserts a random byte. The
                    // loop stops once the block is empty, since no position can be drawn from it.
                    const auto at = (size_t) random.nextInt ((int) bytes.size());
                    switch (random.nextInt (3))
                    {
                        case 0: bytes[at] ^= (uint8_t) (1 << random.nextInt (8)); break;
                        case 1: bytes.resize (at); break;
                        default: bytes.insert (bytes.begin() + (long) at, (uint8_t) random.nextInt (256)); break;
                    }
                    if (bytes.empty())
                        break;
                }
                what = "mutated block";
                break;
            }
            case 2: // the valid document with values replaced or removed
            {
                auto document = validDocument;
                for (int k = 1 + random.nextInt (3); --k >= 0;)
                    mutateDocument (document, random);
                bytes = utf8 (document);
                what = "mutated document " + document.dump().substr (0, 200);
                break;
            }
            case 3: // single members of the right place with random values
            {
                auto document = validDocument;
                // One member of either section gets a random value, so the typed conversions see
                // every kind of JSON.
                auto& section = random.nextBool() ? document["params"] : document["non-params"];
                auto it = section.begin();
                std::advance (it, (long) random.nextInt ((int) section.size()));
                *it = randomValue (random);
                bytes = utf8 (document);
                // `it` still points to the replaced member, so its key and new value name the
                // case.
                what = "member " + it.key() + " = " + it.value().dump().substr (0, 100);
                break;
            }
            default: // the older form, mutated
            {
                auto document = legacyDocument;
                mutateDocument (document, random);
                bytes = utf8 (document);
                what = "legacy " + document.dump();
                break;
            }
        }

        vamba::test::CapturedLog log;
        state.deserialize (juce::MemoryBlock (bytes.data(), bytes.size()));
        // The outcome is read from the log: the exception line means a failed load that must also
        // have reset, and anything else must be a clean load.
        if (log.contains ("Encountered exception while deserializing plugin state: "))
        {
            ++failures;
            EXPECT_TRUE (log.contains ("Resetting plugin state...")) << what;
            EXPECT_TRUE (sameDocument (State::serialize (state), defaults)) << what;
        }
        else
        {
            ++loads;
            EXPECT_TRUE (log.lines.empty()) << what;
            expectLoaded (bytes, what);
        }
    }

    // Both outcomes must have been exercised for the test to mean anything.
    EXPECT_GT (failures, iterations / 5);
    // With 600 iterations, this requires more than 120 failures and more than 30 loads, 30 of
    // which must have passed the full comparison.
    EXPECT_GT (loads, iterations / 20);
    EXPECT_GT (checkedLoads, iterations / 20);
    // Writes the three counts into gtest's result output, so the balance of outcomes can be seen.
    RecordProperty ("failures", failures);
    RecordProperty ("loads", loads);
    RecordProperty ("checked", checkedLoads);
}
} // namespace state_fuzz_test
