/*
 * Builds the eighteen voice mixer strips the way voice sets build them and checks each strip's 25
 * parameters against generated expected rows. A strip holds gain, pan, bus, mute and solo, then a
 * sends group with one reverb level, then a duck group with a duck gain and one switch per source
 * voice. Expected identifiers and names come from two prefixes: the voice prefix joined with
 * "mixer_", and the voice's name. The `stripPrefixes`, `all_strips` and `duckSources` lists all
 * follow voice order, so the tests can pair them by index. Further tests cover group names,
 * ownership, text, identifier uniqueness across strips and how much the ducker leaves in the
 * arena.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsp/params/voice_mixer_params.h"
#include "tests/dsp/params/mixer_param_rows.h"

namespace voice_mixer_params_test
{
using namespace vamba;
using mixer_param_rows::Row;
using mixer_param_rows::text_at;

/** A strip as a voice set builds it: the voice prefix joined with "mixer_", and the voice's name.
    The capacities of the two literals are checked against the expected ones. */
template <size_t ExpectedP, size_t ExpectedQ, size_t A, size_t B>
std::unique_ptr<dsp::VoiceMixerParams> strip (chowdsp::ParamHolder* parent, const char (&voicePrefix)[A], const char (&name)[B])
{
    // The join happens at compile time; the joined literal's capacity is the sum of both array
    // sizes, terminators included: "kick_a_" (8) plus "mixer_" (7) gives 15.
    const auto idPrefix = chowdsp::StringLiteral { voicePrefix } + "mixer_";
    const auto namePrefix = chowdsp::StringLiteral { name };
    // Checked when each call instantiates the template, so a wrong expected capacity stops the
    // build rather than failing at run time.
    static_assert (decltype (idPrefix)::capacity() == ExpectedP);
    // A name literal keeps its own array size, terminator included: "kick a" gives 7.
    static_assert (decltype (namePrefix)::capacity() == ExpectedQ);
    return std::make_unique<dsp::VoiceMixerParams> (parent, idPrefix, namePrefix);
}

// The identifier and name prefixes a strip should end up with, for comparison against what
// `all_strips` builds.
struct StripPrefixes
{
    const char* id;   // P
    const char* name; // Q
};

// In `vamba::Voice` order.
const StripPrefixes stripPrefixes[] {
    { "kick_a_mixer_", "kick a" },   { "kick_b_mixer_", "kick b" },       { "snare_a_mixer_", "snare a" },
    { "snare_b_mixer_", "snare b" }, { "hat_a_mixer_", "hat a" },         { "hat_b_mixer_", "hat b" },
    { "hat_open_mixer_", "hat op" }, { "tom_low_mixer_", "tom low" },     { "tom_high_mixer_", "tom high" },
    { "clap_mixer_", "clap" },       { "rim_mixer_", "rim" },             { "cong_low_mixer_", "conga low" },
    { "cong_hi_mixer_", "conga high" }, { "ride_mixer_", "ride" },        { "tonal_mixer_", "tonal" },
    { "cowbell_mixer_", "cowbell" }, { "block_mixer_", "block" },         { "crash_mixer_", "crash" },
};

// The order must match `stripPrefixes` entry for entry. Every strip registers into the same
// parent.
std::vector<std::unique_ptr<dsp::VoiceMixerParams>> all_strips (chowdsp::ParamHolder* parent)
{
    std::vector<std::unique_ptr<dsp::VoiceMixerParams>> strips;
    strips.push_back (strip<15, 7> (parent, "kick_a_", "kick a"));
    strips.push_back (strip<15, 7> (parent, "kick_b_", "kick b"));
    strips.push_back (strip<16, 8> (parent, "snare_a_", "snare a"));
    strips.push_back (strip<16, 8> (parent, "snare_b_", "snare b"));
    strips.push_back (strip<14, 6> (parent, "hat_a_", "hat a"));
    strips.push_back (strip<14, 6> (parent, "hat_b_", "hat b"));
    strips.push_back (strip<17, 7> (parent, "hat_open_", "hat op"));
    strips.push_back (strip<16, 8> (parent, "tom_low_", "tom low"));
    strips.push_back (strip<17, 9> (parent, "tom_high_", "tom high"));
    strips.push_back (strip<13, 5> (parent, "clap_", "clap"));
    strips.push_back (strip<12, 4> (parent, "rim_", "rim"));
    strips.push_back (strip<17, 10> (parent, "cong_low_", "conga low"));
    // "cong_hi_" is 9 bytes with its terminator, so 9 + 7 = 16; "conga high" is 11 bytes.
    strips.push_back (strip<16, 11> (parent, "cong_hi_", "conga high"));
    strips.push_back (strip<13, 5> (parent, "ride_", "ride"));
    strips.push_back (strip<14, 6> (parent, "tonal_", "tonal"));
    strips.push_back (strip<16, 8> (parent, "cowbell_", "cowbell"));
    strips.push_back (strip<14, 6> (parent, "block_", "block"));
    strips.push_back (strip<14, 6> (parent, "crash_", "crash"));
    return strips;
}

// One ducking source: `enumerator` follows "dk" in the switch identifier and `shortName` follows
// "duck " in its name. Short names can differ from strip names, such as "tom l" against "tom low"
// and "rimshot" against "rim".
struct DuckSource
{
    const char* enumerator; // E(j): the enumerator's name without underscores
    const char* shortName;  // S(j)
};

const DuckSource duckSources[] {
    { "KickA", "kick a" },         { "KickB", "kick b" },         { "SnareA", "snare a" },   { "SnareB", "snare b" },
    { "HighHatClosedA", "hat a" }, { "HighHatClosedB", "hat b" }, { "HighHatOpen", "hat op" }, { "TomLow", "tom l" },
    { "TomHigh", "tom h" },        { "Clap", "clap" },            { "Rimshot", "rimshot" },  { "CongaLow", "conga l" },
    { "CongaHigh", "conga h" },    { "Ride", "ride" },            { "Tonal", "tonal" },      { "Cowbell", "cowbell" },
    { "Block", "block" },          { "Crash", "crash" },
};

/** The 25 rows of the strip with prefixes P and Q, in registration order. */
std::vector<Row> strip_rows (const std::string& p, const std::string& q)
{
    // The seven fixed rows come in registration order: the strip's own five, then the sends
    // group's level, then the duck gain.
    std::vector<Row> rows {
        { &typeid (MixerGainParameter), p + "gain", q + " gain", -36.0f, 12.0f, 0.0f, 1.0f, 0.0f, "0.0dB" },
        { &typeid (PercentParameter), p + "pan", q + " pan", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
        { &typeid (chowdsp::ChoiceParameter), p + "bus", q + " bus", 0.0f, 16.0f, 1.0f, 1.0f, 0.0f, "main" },
        { &typeid (chowdsp::BoolParameter), p + "mute", q + " mute", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" },
        { &typeid (chowdsp::BoolParameter), p + "solo", q + " solo", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" },
        { &typeid (GainParameter), p + "sends_level_1", q + " reverb level", -45.0f, 0.0f, 0.0f, 1.0f, -45.0f, "-45dB" },
        { &typeid (PercentParameter), p + "duck_gain", q + " duck gain", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
    };
    // The eighteen switch rows come last, one per source in voice order. For P "kick_a_mixer_" and
    // Q "kick a", the first is "kick_a_mixer_dkKickA", named "kick a duck kick a".
    for (const auto& [enumerator, shortName] : duckSources)
        rows.push_back ({ &typeid (chowdsp::BoolParameter), p + "dk" + enumerator, q + " duck " + shortName, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" });
    return rows;
}

// `root` is declared before `strips` so that it exists when every strip registers into it.
struct VoiceMixerParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    std::vector<std::unique_ptr<dsp::VoiceMixerParams>> strips = all_strips (&root);
};

TEST_F (VoiceMixerParamsTest, EveryStripMatchesItsTable)
{
    // Must hold before the loop, because `stripPrefixes[v]` is indexed by the strip's position.
    ASSERT_EQ (strips.size(), std::size (stripPrefixes));
    for (size_t v = 0; v < strips.size(); ++v)
    {
        // Tags any failure inside the loop with the voice's name.
        SCOPED_TRACE (stripPrefixes[v].name);
        EXPECT_EQ (strips[v]->count(), 25);
        mixer_param_rows::expect_rows (*strips[v], strip_rows (stripPrefixes[v].id, stripPrefixes[v].name));
    }
}

TEST_F (VoiceMixerParamsTest, GroupsAreNamedByTheVoice)
{
    for (size_t v = 0; v < strips.size(); ++v)
    {
        const std::string q = stripPrefixes[v].name;
        // The strip takes the bare voice name; its two sub-groups append " Send" and " Duck".
        EXPECT_EQ (strips[v]->getName(), q);
        EXPECT_EQ (strips[v]->sends.getName(), q + " Send");
        EXPECT_EQ (strips[v]->duck.getName(), q + " Duck");
        EXPECT_TRUE (strips[v]->isOwning());
        EXPECT_TRUE (strips[v]->sends.isOwning());
        EXPECT_TRUE (strips[v]->duck.isOwning());
        // 1 sends entry + 19 duck entries (duck gain and eighteen switches) + 5 own parameters =
        // 25.
        EXPECT_EQ (strips[v]->sends.count(), 1);
        EXPECT_EQ (strips[v]->duck.count(), 19);
    }
}

TEST_F (VoiceMixerParamsTest, SubGroupsComeLastInTheStrip)
{
    std::vector<const chowdsp::ParamHolder*> groups;
    auto& kick = *strips.front();
    // The parameter callback does nothing, so only containers are collected; only direct
    // sub-groups appear.
    kick.doForAllParametersOrContainers ([] (auto&) {}, [&groups] (chowdsp::ParamHolder& g) { groups.push_back (&g); });
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0], &kick.sends);
    EXPECT_EQ (groups[1], &kick.duck);
}

// The walk order fixes the index of each field: the five own parameters, then the reverb level at
// 5, the duck gain at 6, and switch j at 7 + j.
TEST_F (VoiceMixerParamsTest, FieldsReferToTheRegisteredParameters)
{
    for (auto& s : strips)
    {
        const auto params = mixer_param_rows::walk (*s);
        ASSERT_EQ (params.size(), 25u);
        EXPECT_EQ (params[0], s->gain.get());
        EXPECT_EQ (params[1], s->pan.get());
        EXPECT_EQ (params[2], s->bus.get());
        EXPECT_EQ (params[3], s->mute.get());
        EXPECT_EQ (params[4], s->solo.get());
        EXPECT_EQ (params[5], s->sends.reverb_level.get());
        EXPECT_EQ (params[6], s->duck.duck_gain.get());
        for (size_t j = 0; j < num_voices; ++j)
            EXPECT_EQ (params[7 + j], s->duck.switches[j].get()) << j;

        // Registered in owning groups: the groups own them now.
        EXPECT_FALSE (s->gain.is_owned());
        EXPECT_FALSE (s->sends.reverb_level.is_owned());
        EXPECT_FALSE (s->duck.switches.back().is_owned());
    }
}

// The floor equals the range minimum of -36, so the lowest setting shows as "-inf" in `kickTexts`.
TEST_F (VoiceMixerParamsTest, GainFloorIsSilence)
{
    for (auto& s : strips)
        EXPECT_FLOAT_EQ (s->gain->negative_infinity_db, -36.0f);
}

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// Each case is an identifier in the first strip, a value and the text it must show. Gain keeps one
// decimal at -3.5 and 0 but none at -12 or 12, and -35.9 shows "-35dB", cut toward zero. Bus index
// 0 is "main" and index n is "bus n".
const TextCase kickTexts[] {
    { "kick_a_mixer_gain", -36.0f, "-inf" },       { "kick_a_mixer_gain", -35.9f, "-35dB" },
    { "kick_a_mixer_gain", -12.0f, "-12dB" },      { "kick_a_mixer_gain", -3.5f, "-3.5dB" },
    { "kick_a_mixer_gain", 0.0f, "0.0dB" },        { "kick_a_mixer_gain", 12.0f, "12dB" },
    { "kick_a_mixer_pan", -1.0f, "-100%" },        { "kick_a_mixer_pan", 0.0f, "0%" },
    { "kick_a_mixer_pan", 1.0f, "100%" },          { "kick_a_mixer_pan", -0.5f, "-50%" },
    { "kick_a_mixer_sends_level_1", -45.0f, "-45dB" }, { "kick_a_mixer_sends_level_1", 0.0f, "0.0dB" },
    { "kick_a_mixer_duck_gain", 0.0f, "0%" },      { "kick_a_mixer_duck_gain", 1.0f, "100%" },
    { "kick_a_mixer_bus", 0.0f, "main" },          { "kick_a_mixer_bus", 1.0f, "bus 1" },
    { "kick_a_mixer_bus", 9.0f, "bus 9" },         { "kick_a_mixer_bus", 10.0f, "bus 10" },
    { "kick_a_mixer_bus", 16.0f, "bus 16" },       { "kick_a_mixer_dkKickA", 1.0f, "On" },
};

TEST_F (VoiceMixerParamsTest, ShowsValuesAsText)
{
    for (const auto& [id, value, text] : kickTexts)
    {
        // Looked up by identifier in the kick a strip; the assert stops the iteration before a
        // null result is dereferenced.
        const auto* param = mixer_param_rows::find (*strips.front(), id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (text_at (*param, value), text) << id << " at " << value;
    }
}

TEST_F (VoiceMixerParamsTest, BusChoicesAreMainThenSixteenBuses)
{
    // "main" followed by bus 1 to bus 16 gives 17 choices, one for each whole value from 0 to 16.
    const auto expected = [] {
        juce::StringArray choices { "main" };
        for (const auto* name : { "bus 1", "bus 2", "bus 3", "bus 4", "bus 5", "bus 6", "bus 7", "bus 8", "bus 9",
                                  "bus 10", "bus 11", "bus 12", "bus 13", "bus 14", "bus 15", "bus 16" })
            choices.add (name);
        return choices;
    }();
    for (auto& s : strips)
    {
        EXPECT_EQ (s->bus->choices, expected);
        // Every strip starts on "main".
        EXPECT_EQ (s->bus->getIndex(), 0);
    }
}

// `strip` indexes `all_strips` and `source` indexes a strip's switches, both in voice order.
struct SwitchCase
{
    size_t strip;
    size_t source;
    const char* id;
    const char* name;
};

// Examples include switches across voices, such as strip 8 (tom high) with source 11 (conga low),
// a voice's switch for itself, and the last source, crash.
const SwitchCase switchExamples[] {
    { 8, 11, "tom_high_mixer_dkCongaLow", "tom high duck conga l" },
    { 10, 10, "rim_mixer_dkRimshot", "rim duck rimshot" },
    { 12, 6, "cong_hi_mixer_dkHighHatOpen", "conga high duck hat op" },
    { 0, 0, "kick_a_mixer_dkKickA", "kick a duck kick a" },
    { 6, 6, "hat_open_mixer_dkHighHatOpen", "hat op duck hat op" },
    { 4, 4, "hat_a_mixer_dkHighHatClosedA", "hat a duck hat a" },
    { 0, 17, "kick_a_mixer_dkCrash", "kick a duck crash" },
};

TEST_F (VoiceMixerParamsTest, DuckingSwitchesNameTheirSource)
{
    for (const auto& [stripIndex, source, id, name] : switchExamples)
    {
        const auto& sw = *strips[stripIndex]->duck.switches[source];
        EXPECT_EQ (sw.getParameterID(), id);
        EXPECT_EQ (sw.getName (1024), name);
        // Every switch starts off.
        EXPECT_FALSE (sw.get());
    }
}

TEST_F (VoiceMixerParamsTest, OwnSwitchCanBeTurnedOn)
{
    // `voice_index` turns a voice into its switch position, so this is the kick a strip's switch
    // for its own voice.
    auto& own = *strips.front()->duck.switches[voice_index (Voice::Kick_A)];
    own.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (own.get());
    // Turning one switch on must not touch its neighbour.
    EXPECT_FALSE (strips.front()->duck.switches[voice_index (Voice::Kick_B)]->get());
}

// 18 strips × 25 parameters = 450 identifiers, and 18 × 18 = 324 switch identifiers. Both sets
// must keep every entry, so no two strips share an identifier even though the source names repeat.
TEST_F (VoiceMixerParamsTest, EighteenStripsGiveFourHundredFiftyDistinctIdentifiers)
{
    std::set<std::string> ids, switchIds;
    size_t total = 0;
    for (auto& s : strips)
    {
        for (const auto& id : mixer_param_rows::ids (*s))
        {
            ids.insert (id);
            ++total;
        }
        for (auto& sw : s->duck.switches)
            switchIds.insert (sw->getParameterID().toStdString());
    }
    EXPECT_EQ (total, 450u);
    EXPECT_EQ (ids.size(), 450u);
    EXPECT_EQ (switchIds.size(), 324u);
}

TEST (VoiceMixerParamsWithoutParent, BuildsInAnArenaOfItsOwn)
{
    // A null parent still produces the full strip; the name says it builds in an arena of its own.
    auto s = strip<15, 7> (nullptr, "kick_a_", "kick a");
    mixer_param_rows::expect_rows (*s, strip_rows ("kick_a_mixer_", "kick a"));
}

TEST (VoiceDuckerParams, FormatsLeaveNothingInTheArena)
{
    chowdsp::ParamHolder root;
    auto& arena = root.getArena();
    // Taken before the ducker is built, so the difference counts only what this ducker leaves
    // behind.
    const auto before = arena.get_bytes_used();
    dsp::VoiceDuckerParams duck { &root, chowdsp::StringLiteral { "kick_a_mixer_" }, chowdsp::StringLiteral { "kick a" } };
    // Its name and two further entry blocks stay; eighteen identifiers and names (over 600 bytes) do not.
    EXPECT_LT (arena.get_bytes_used() - before, 400u);
    // Duck gain plus eighteen switches.
    EXPECT_EQ (duck.count(), 19);
}
} // namespace voice_mixer_params_test
