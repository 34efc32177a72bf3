/*
 * Table-driven tests for eleven effect parameter sets, plus single tests of filter, saturation,
 * disperser and tilt details. Each Case struct gives the table of rows for one set, a make() that
 * builds the set with non-default arguments, and members(), which ties its parameter members in
 * registration order. The helpers unpack that tuple with std::apply to collect pointers or
 * ownership flags, or to register every member in one call. The typed tests compare each parameter
 * with its row, covering ID, name, range, skew, midpoint, default and default text, then check
 * registration order and how ownership moves between a set and an owning or non-owning group.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "dsp/params/effects/compressor_params.h"
#include "dsp/params/effects/cymbal_eq_params.h"
#include "dsp/params/effects/disperser_params.h"
#include "dsp/params/effects/exciter_params.h"
#include "dsp/params/effects/filter_params.h"
#include "dsp/params/effects/ring_mod_params.h"
#include "dsp/params/effects/saturation_params.h"
#include "dsp/params/effects/subharmonics_params.h"
#include "dsp/params/effects/tilt_eq_params.h"
#include "dsp/params/effects/transient_params.h"
#include "framework/param_holder.h"

namespace effect_params_test
{
using namespace vamba::dsp;
using chowdsp::StringLiteral;

/** One parameter of a set, in registration order. A centre of 0 means a linear range; the stated
    skew is the rounded figure quoted beside the centre, checked loosely. */
struct Row
{
    // Exact parameter ID the set must produce from its prefix.
    const char* id;
    // Full display name, compared when 1024 characters are allowed.
    const char* name;
    float start;
    float end;
    // Real value shown at the range's normalised midpoint; 0 marks a linear range whose skew must
    // be exactly 1.
    float centre;
    // Compared to the actual skew only within 1e-6, while the exact check uses skew_for_centre.
    float stated_skew;
    // Default in the parameter's own units, not normalised.
    float default_value;
    // Text the host sees for the default value.
    const char* default_text;
};

// Every set below is built with non-default values so that each default visibly comes from its
// constructor argument (or from the fixed value where the set has one).

// ExciterParams ("snare_a_exciter_", "snare a"; tone 2500, drive 0.375, depth 0.625, mix 0.25)
constexpr Row exciterRows[] = {
    { "snare_a_exciter_mix", "snare a exciter", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "25%" },
    { "snare_a_exciter_tone", "snare a exciter tone", 20.0f, 20000.0f, 2000.0f, 0.29985148f, 2500.0f, "2.50k" },
    { "snare_a_exciter_drive", "snare a exciter drive", 0.0f, 1.0f, 0.0f, 1.0f, 0.375f, "37%" },
    { "snare_a_exciter_depth", "snare a exciter depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.625f, "62%" },
};

// SaturationParams ("snare_a_sat_", "snare a"; bass boost 3.5 dB, bias 0.375, saturation 0.75)
constexpr Row saturationRows[] = {
    { "snare_a_sat_saturation", "snare a saturation", 0.0f, 1.0f, 0.0f, 1.0f, 0.75f, "75%" },
    { "snare_a_sat_bassboost", "snare a saturation bass", 0.0f, 12.0f, 0.0f, 1.0f, 3.5f, "3.5 dB" },
    { "snare_a_sat_bias", "snare a saturation bias", 0.01f, 1.0f, 0.0f, 1.0f, 0.375f, "37%" },
};

// FilterParams, voice ("snare_a_filter_", "snare a")
constexpr Row voiceFilterRows[] = {
    { "snare_a_filter_lpf_freq_hz", "snare a filter hi-cut", 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { "snare_a_filter_hpf_freq_hz", "snare a filter lo-cut", 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { "snare_a_filter_resonance", "snare a filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%" },
};

// FilterParams, master ("master_filter_", "- master")
constexpr Row masterFilterRows[] = {
    { "master_filter_lpf_freq_hz", "- master filter lpf cutoff", 20.0f, 20000.0f, 1000.0f, 0.22990455f, 20000.0f, "20.0 kHz" },
    { "master_filter_hpf_freq_hz", "- master filter hpf cutoff", 20.0f, 20000.0f, 1000.0f, 0.22990455f, 20.0f, "20 Hz" },
    { "master_filter_resonance", "- master filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%" },
};

// TransientParams ("snare_a_" + prefix, "snare a"; trans 0.125, pump 0.625, speed 0.75)
constexpr Row transientRows[] = {
    { "snare_a_transients_trans", "snare a transient shaper transients", 0.0f, 1.0f, 0.0f, 1.0f, 0.125f, "12%" },
    { "snare_a_transients_pump", "snare a transient shaper pump", 0.0f, 1.0f, 0.0f, 1.0f, 0.625f, "62%" },
    { "snare_a_transients_speed", "snare a transient shaper env", 0.0f, 1.0f, 0.0f, 1.0f, 0.75f, "75%" },
};

// CompressorParams ("snare_a_" + prefix, "snare a"; speed 40.5 ms, amount 0.375; ratio always 4.5)
constexpr Row compressorRows[] = {
    { "snare_a_compressor_amount", "snare a compression", 0.0f, 1.0f, 0.0f, 1.0f, 0.375f, "37%" },
    { "snare_a_compressor_speed", "snare a compression env", 1.0f, 100.0f, 25.0f, 0.48914248f, 40.5f, "40 ms" },
    { "snare_a_compressor_ratio", "snare a compression ratio", 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
};

// RingModParams ("hat_b_" + prefix, "hat b"; rate 60.5 Hz, delay 2.5 ms, low cut 1500 Hz; ringmod always 0)
constexpr Row ringModRows[] = {
    { "hat_b_ring_mod_ringmod", "hat b ring mod", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
    { "hat_b_ring_mod_rate", "hat b ring mod rate", 1.0f, 150.0f, 0.0f, 1.0f, 60.5f, "60 Hz" },
    { "hat_b_ring_mod_lowcut", "hat b ring mod low cut", 100.0f, 10000.0f, 1000.0f, 0.28906482f, 1500.0f, "1.50k" },
    { "hat_b_ring_mod_delay", "hat b ring mod delay", 0.1f, 10.0f, 1.0f, 0.28906482f, 2.5f, "2.5 ms" },
};

// TiltEQParams ("hat_b_tilt_", "hat b"; tone 8000 Hz, tilt -0.25; gain always 6 dB)
constexpr Row tiltRows[] = {
    { "hat_b_tilt_tilt", "hat b tilt", -1.0f, 1.0f, 0.0f, 1.0f, -0.25f, "-25%" },
    { "hat_b_tilt_gain", "hat b tilt gain", 0.0f, 16.0f, 0.0f, 1.0f, 6.0f, "6.0 dB" },
    { "hat_b_tilt_tone", "hat b tilt freq", 100.0f, 10000.0f, 1000.0f, 0.28906482f, 8000.0f, "8.00k" },
};

// CymbalEQParams ("crash_" + prefix, "crash"; amount 0.25, body 3.5, hard -7, bright 5.5)
constexpr Row cymbalRows[] = {
    { "crash_cymbal_eq_amount", "crash shape", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "25%" },
    { "crash_cymbal_eq_body", "crash shape body", -9.0f, 9.0f, 0.0f, 1.0f, 3.5f, "3.5 dB" },
    { "crash_cymbal_eq_hard", "crash shape hard", -9.0f, 9.0f, 0.0f, 1.0f, -7.0f, "-7.0 dB" },
    { "crash_cymbal_eq_bright", "crash shape bright", -9.0f, 9.0f, 0.0f, 1.0f, 5.5f, "5.5 dB" },
};

// DisperserParams ("clap_" + prefix, "clap"; frequency 440.5 Hz, q 0.5; dispersion always 0)
constexpr Row disperserRows[] = {
    { "clap_disperser_dispersion", "clap dispersion", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
    { "clap_disperser_freq", "clap dispersion freq", 100.0f, 1000.0f, 400.0f, 0.63092977f, 440.5f, "440 Hz" },
    { "clap_disperser_q", "clap dispersion q", 0.1f, 2.0f, 0.2f, 0.23540892f, 0.5f, "0.500" },
};

// SubharmonicsParams ("kick_a_sub_", "kick a"; depth 0.625, amount 0.25, in hpf 30.5, in lpf 150.5,
// out lpf 90.5, attack 2.5 ms, release 20.5 ms)
constexpr Row subharmonicsRows[] = {
    { "kick_a_sub_amount", "kick a subharmonics", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "25%" },
    { "kick_a_sub_depth", "kick a subharmonics depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.625f, "62%" },
    { "kick_a_sub_inhpf", "kick a subharmonics in hpf", 5.0f, 50.0f, 22.5f, 0.73390722f, 30.5f, "30 Hz" },
    { "kick_a_sub_inlpf", "kick a subharmonics in lpf", 20.0f, 500.0f, 100.0f, 0.38685280f, 150.5f, "150 Hz" },
    { "kick_a_sub_outlpf", "kick a subharmonics out lpf", 20.0f, 500.0f, 100.0f, 0.38685280f, 90.5f, "90 Hz" },
    { "kick_a_sub_attack", "kick a subharmonics attack", 0.01f, 5.0f, 1.0f, 0.42853358f, 2.5f, "2.5 ms" },
    { "kick_a_sub_release", "kick a subharmonics release", 0.1f, 50.0f, 10.0f, 0.42853358f, 20.5f, "20 ms" },
};

/** Each case builds one set the way a voice (or the master) would and lists its members in
    registration order. */
struct ExciterCase
{
    // A span over the constexpr table lets every case hand the same type to the typed tests,
    // whatever its row count.
    static constexpr std::span<const Row> rows = exciterRows;
    static auto make() { return std::make_unique<ExciterParams> (StringLiteral { "snare_a_" } + "exciter_", StringLiteral { "snare a" }, 2500.0f, 0.375f, 0.625f, 0.25f); }
    // std::tie gives references, so helpers read the live members, and registering through the
    // tuple touches the members themselves; the order must match the rows.
    static auto members (ExciterParams& p) { return std::tie (p.mix, p.tone, p.drive, p.depth); }
};

struct SaturationCase
{
    static constexpr std::span<const Row> rows = saturationRows;
    static auto make() { return std::make_unique<SaturationParams> (StringLiteral { "snare_a_" } + "sat_", StringLiteral { "snare a" }, 3.5f, 0.375f, 0.75f); }
    static auto members (SaturationParams& p) { return std::tie (p.saturation, p.bassboost, p.bias); }
};

struct VoiceFilterCase
{
    static constexpr std::span<const Row> rows = voiceFilterRows;
    static auto make() { return std::make_unique<FilterParams> (StringLiteral { "snare_a_" } + "filter_", StringLiteral { "snare a" }, false); }
    static auto members (FilterParams& p) { return std::tie (p.lpf_freq_hz, p.hpf_freq_hz, p.resonance); }
};

struct MasterFilterCase
{
    static constexpr std::span<const Row> rows = masterFilterRows;
    static auto make() { return std::make_unique<FilterParams> (StringLiteral { "master_filter_" }, StringLiteral { "- master" }, true); }
    static auto members (FilterParams& p) { return std::tie (p.lpf_freq_hz, p.hpf_freq_hz, p.resonance); }
};

struct TransientCase
{
    static constexpr std::span<const Row> rows = transientRows;
    static auto make() { return std::make_unique<TransientParams> (StringLiteral { "snare_a_" } + TransientParams::prefix, StringLiteral { "snare a" }, 0.125f, 0.625f, 0.75f); }
    static auto members (TransientParams& p) { return std::tie (p.trans, p.pump, p.speed); }
};

struct CompressorCase
{
    static constexpr std::span<const Row> rows = compressorRows;
    static auto make() { return std::make_unique<CompressorParams> (StringLiteral { "snare_a_" } + CompressorParams::prefix, StringLiteral { "snare a" }, 40.5f, 0.375f); }
    static auto members (CompressorParams& p) { return std::tie (p.amount, p.speed, p.ratio); }
};

struct RingModCase
{
    static constexpr std::span<const Row> rows = ringModRows;
    static auto make() { return std::make_unique<RingModParams> (StringLiteral { "hat_b_" } + RingModParams::prefix, StringLiteral { "hat b" }, 60.5f, 2.5f, 1500.0f); }
    static auto members (RingModParams& p) { return std::tie (p.ringmod, p.rate, p.lowcut, p.delay); }
};

struct TiltCase
{
    static constexpr std::span<const Row> rows = tiltRows;
    static auto make() { return std::make_unique<TiltEQParams> (StringLiteral { "hat_b_" } + "tilt_", StringLiteral { "hat b" }, 8000.0f, -0.25f); }
    static auto members (TiltEQParams& p) { return std::tie (p.tilt, p.gain, p.tone); }
};

struct CymbalCase
{
    static constexpr std::span<const Row> rows = cymbalRows;
    static auto make() { return std::make_unique<CymbalEQParams> (StringLiteral { "crash_" } + CymbalEQParams::prefix, StringLiteral { "crash" }, 0.25f, 3.5f, -7.0f, 5.5f); }
    static auto members (CymbalEQParams& p) { return std::tie (p.amount, p.body, p.hard, p.bright); }
};

struct DisperserCase
{
    static constexpr std::span<const Row> rows = disperserRows;
    static auto make() { return std::make_unique<DisperserParams> (StringLiteral { "clap_" } + DisperserParams::prefix, StringLiteral { "clap" }, 440.5f, 0.5f); }
    static auto members (DisperserParams& p) { return std::tie (p.dispersion, p.freq, p.q); }
};

struct SubharmonicsCase
{
    static constexpr std::span<const Row> rows = subharmonicsRows;
    static auto make()
    {
        return std::make_unique<SubharmonicsParams> (StringLiteral { "kick_a_" } + "sub_", StringLiteral { "kick a" }, 0.625f, 0.25f, 30.5f, 150.5f, 90.5f, 2.5f, 20.5f);
    }
    static auto members (SubharmonicsParams& p) { return std::tie (p.amount, p.depth, p.in_hpf, p.in_lpf, p.out_lpf, p.attack, p.release); }
};

template <typename Members>
std::vector<chowdsp::FloatParameter*> parameters_of (Members members)
{
    // One raw pointer per member, in tuple order, so index i lines up with rows[i].
    return std::apply ([] (auto&... m) { return std::vector<chowdsp::FloatParameter*> { m.get()... }; }, members);
}

template <typename Members>
std::vector<bool> ownership_of (Members members)
{
    // Captured as plain bools, so each flag reflects ownership at the moment of the call and does
    // not follow later changes.
    return std::apply ([] (auto&... m) { return std::vector<bool> { m.is_owned()... }; }, members);
}

template <typename Members>
void register_all (chowdsp::ParamHolder& holder, Members members)
{
    // All members are passed to one add call, in tuple order, which is the order walked_ids later
    // expects.
    std::apply ([&] (auto&... m) { holder.add (m...); }, members);
}

std::vector<juce::String> walked_ids (const chowdsp::ParamHolder& holder)
{
    std::vector<juce::String> ids;
    // The index argument is ignored; IDs are appended in the order the holder walks them.
    holder.doForAllParameters ([&] (const auto& param, size_t) { ids.push_back (param.getParameterID()); });
    return ids;
}

float skew_for_centre (float start, float end, float centre)
{
    // Skew that sends normalised 0.5 to centre. For 20 to 20000 with centre 2000: log(0.5) /
    // log(1980 / 19980) = -0.6931 / -2.3116 = 0.29985, the exciter tone row. For 1 to 20 with
    // centre 4: -0.6931 / log(3 / 19) = 0.3755, the compressor ratio row.
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

// The host-facing text calls, reached as the host reaches them.
juce::String text_of (const juce::AudioProcessorParameter& param, float normalised)
{
    // A 1024-character limit keeps the text from being shortened, so the full string is compared.
    return param.getText (normalised, 1024);
}

float value_for_text (const juce::AudioProcessorParameter& param, const juce::String& text)
{
    // Returns the normalised value, so callers convert back through the range before comparing
    // real units.
    return param.getValueForText (text);
}

template <typename Case>
class EffectParamSet : public ::testing::Test
{
};

using AllSets = ::testing::Types<ExciterCase, SaturationCase, VoiceFilterCase, MasterFilterCase, TransientCase, CompressorCase,
                                 RingModCase, TiltCase, CymbalCase, DisperserCase, SubharmonicsCase>;
// Every TYPED_TEST below runs once for each of the eleven cases.
TYPED_TEST_SUITE (EffectParamSet, AllSets);

TYPED_TEST (EffectParamSet, BuildsEachParameterAsItsTableRowSays)
{
    auto set = TypeParam::make();
    const auto params = parameters_of (TypeParam::members (*set));
    // Fails before the loop, so rows[i] is never read past the table's end.
    ASSERT_EQ (params.size(), TypeParam::rows.size());

    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& row = TypeParam::rows[i];
        const auto* param = params[i];
        // A null here means the member was never built, and the checks below would dereference it.
        ASSERT_NE (param, nullptr) << row.id;
        SCOPED_TRACE (row.id);

        EXPECT_EQ (param->getParameterID(), juce::String (row.id));
        EXPECT_EQ (param->getVersionHint(), 10000);
        EXPECT_EQ (param->getName (1024), juce::String (row.name));

        const auto& range = param->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);

        const bool linear = row.centre == 0.0f;
        // The skew must match the formula exactly; a linear row must have a skew of exactly 1.
        EXPECT_EQ (range.skew, linear ? 1.0f : skew_for_centre (row.start, row.end, row.centre));
        EXPECT_NEAR (range.skew, row.stated_skew, 1.0e-6f);

        const float middle = linear ? 0.5f * (row.start + row.end) : row.centre;
        // On a linear range the midpoint is the average, for example -1 and 1 give 0; on a skewed
        // range it is the centre. The tolerance grows with the end, so 20000 allows 0.2.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), middle, 1.0e-5f * std::abs (row.end));

        EXPECT_EQ (param->get(), row.default_value);
        // getDefaultValue is normalised, so the row's real default is converted before comparing.
        EXPECT_FLOAT_EQ (param->getDefaultValue(), range.convertTo0to1 (row.default_value));
        // Shows the text the host would display for the default, in that parameter's own format,
        // such as "2.50k" or "4.5 : 1".
        EXPECT_EQ (text_of (*param, param->getDefaultValue()), juce::String (row.default_text));
    }
}

TYPED_TEST (EffectParamSet, RegistersInTableOrderAndHandsOwnershipToAnOwningGroup)
{
    chowdsp::ParamHolder holder;
    auto set = TypeParam::make();
    // Pointers taken before registering, to show afterwards that registering neither moves nor
    // replaces them.
    const auto params = parameters_of (TypeParam::members (*set));

    register_all (holder, TypeParam::members (*set));

    std::vector<juce::String> expected;
    for (const auto& row : TypeParam::rows)
        expected.emplace_back (row.id);
    // The holder walks the IDs in the same order as the table, which is the order add received
    // them.
    EXPECT_EQ (walked_ids (holder), expected);

    // The members keep pointing at their parameters, but the group is the owner now.
    EXPECT_EQ (parameters_of (TypeParam::members (*set)), params);
    // With an owning holder, every member must report that it no longer owns its parameter.
    for (bool owned : ownership_of (TypeParam::members (*set)))
        EXPECT_FALSE (owned);

    // Destroying the set deletes nothing: the group still holds every parameter.
    set.reset();
    // The same IDs still walk after the set is gone, so the holder's parameters do not depend on
    // the set's lifetime.
    EXPECT_EQ (walked_ids (holder), expected);
}

TYPED_TEST (EffectParamSet, KeepsOwnershipWhenTheGroupDoesNotOwn)
{
    auto set = TypeParam::make();
    // The third argument false builds a holder that does not take ownership.
    chowdsp::ParamHolder holder { nullptr, {}, false };
    register_all (holder, TypeParam::members (*set));

    // count() returns int, so the row count is cast to match it.
    EXPECT_EQ (holder.count(), static_cast<int> (TypeParam::rows.size()));
    for (bool owned : ownership_of (TypeParam::members (*set)))
        EXPECT_TRUE (owned);
}

TEST (EffectParamSets, SetsWithOtherPrefixesDifferOnlyByPrefix)
{
    // Two sets with equal values but different prefixes, to show that IDs and names follow the
    // prefix and that the values are not shared.
    TransientParams snare { StringLiteral { "snare_a_" } + TransientParams::prefix, StringLiteral { "snare a" }, 0.1f, 0.2f, 0.3f };
    TransientParams clap { StringLiteral { "clap_" } + TransientParams::prefix, StringLiteral { "clap" }, 0.1f, 0.2f, 0.3f };

    // Separate parameter objects, not one shared between the two sets.
    EXPECT_NE (snare.trans.get(), clap.trans.get());
    EXPECT_EQ (snare.speed->getParameterID(), "snare_a_transients_speed");
    EXPECT_EQ (clap.speed->getParameterID(), "clap_transients_speed");
    EXPECT_EQ (clap.speed->getName (1024), "clap transient shaper env");

    // Changing one set leaves the other alone.
    snare.pump->setValueNotifyingHost (1.0f);
    EXPECT_EQ (snare.pump->get(), 1.0f);
    // The clap's pump still holds its constructor value of 0.2.
    EXPECT_EQ (clap.pump->get(), 0.2f);
}

TEST (EffectParamSets, EffectPrefixesAreTheirIdentifierWords)
{
    EXPECT_EQ (TransientParams::prefix.toJUCEString(), "transients_");
    EXPECT_EQ (CompressorParams::prefix.toJUCEString(), "compressor_");
    EXPECT_EQ (RingModParams::prefix.toJUCEString(), "ring_mod_");
    EXPECT_EQ (CymbalEQParams::prefix.toJUCEString(), "cymbal_eq_");
    EXPECT_EQ (DisperserParams::prefix.toJUCEString(), "disperser_");
}

struct QCase
{
    float resonance;
    float q;
};
// Resonance 0, 0.5 and 1 map to Q 0.5, 1/√2 and 2.5. The skew 0.30566 follows from the middle
// case: log(0.5) / log((0.7071 - 0.5) / 2) = -0.6931 / -2.2677.
constexpr QCase resonanceToQ[] = { { 0.0f, 0.5f }, { 0.5f, 0.70710678f }, { 1.0f, 2.5f } };

TEST (FilterParams, MapsResonanceToQThroughItsRange)
{
    FilterParams filter { StringLiteral { "kick_a_filter_" }, StringLiteral { "kick a" }, false };

    EXPECT_EQ (filter.q_range.start, 0.5f);
    EXPECT_EQ (filter.q_range.end, 2.5f);
    EXPECT_EQ (filter.q_range.interval, 0.0f);
    EXPECT_FALSE (filter.q_range.symmetricSkew);
    // Loose comparison, since the skew is derived from logarithms in float.
    EXPECT_NEAR (filter.q_range.skew, 0.30566519f, 1.0e-6f);

    for (auto [resonance, q] : resonanceToQ)
        EXPECT_NEAR (filter.q_range.convertFrom0to1 (resonance), q, 1.0e-6f) << resonance;
}

TEST (FilterParams, CentresTheCutOffsByKind)
{
    FilterParams voice { StringLiteral { "kick_a_filter_" }, StringLiteral { "kick a" }, false };
    FilterParams master { StringLiteral { "master_filter_" }, StringLiteral { "- master" }, true };

    EXPECT_EQ (voice.centre_freq_hz, 4000.0f);
    // The voice filter is centred at 4000 Hz and the master at 1000 Hz, which gives the two
    // different skews in the tables.
    EXPECT_EQ (master.centre_freq_hz, 1000.0f);
    EXPECT_EQ (FilterParams::maxFreqHz, 20000.0f);
    EXPECT_EQ (FilterParams::minFreqHz, 20.0f);
}

struct TypedCase
{
    const char* text;
    float value;
};
// Bare numbers and "Hz" read as hertz; "k", "kHz" and "khz" read as kilohertz, in either case.
constexpr TypedCase typedCutOffs[] = { { "1.5k", 1500.0f }, { "2 kHz", 2000.0f }, { "3khz", 3000.0f }, { "440", 440.0f }, { "440 Hz", 440.0f } };

// The master cut-offs read only the leading number, in hertz, limited to the range.
// The master filter shows kilohertz ("20.0 kHz"), so its typed text reads kilohertz back, as a voice
// filter's does: the text it shows must set the value it shows.
constexpr TypedCase typedMasterCutOffs[] = { { "1.5k", 1500.0f }, { "2 kHz", 2000.0f }, { "20.0 kHz", 20000.0f }, { "440", 440.0f }, { "440 Hz", 440.0f }, { "3000", 3000.0f } };

TEST (FilterParams, MasterCutOffsReadTypedTextInHertzOrKilohertz)
{
    FilterParams master { StringLiteral { "master_filter_" }, StringLiteral { "- master" }, true };

    for (auto* param : { master.lpf_freq_hz.get(), master.hpf_freq_hz.get() })
    {
        for (auto [text, value] : typedMasterCutOffs)
        {
            const auto& range = param->getNormalisableRange();
            // Typed text becomes a normalised value, which the range turns back into hertz. The
            // tolerance is relative: 440 Hz allows 0.0044 Hz.
            EXPECT_NEAR (range.convertFrom0to1 (value_for_text (*param, text)), value, value * 1.0e-5f) << text;
        }
    }
}

TEST (FilterParams, VoiceCutOffsReadTypedCutOffsInHertzOrKilohertz)
{
    FilterParams voice { StringLiteral { "kick_a_filter_" }, StringLiteral { "kick a" }, false };

    for (auto* param : { voice.lpf_freq_hz.get(), voice.hpf_freq_hz.get() })
    {
        for (auto [text, value] : typedCutOffs)
        {
            const auto& range = param->getNormalisableRange();
            EXPECT_NEAR (range.convertFrom0to1 (value_for_text (*param, text)), value, value * 1.0e-5f) << text;
        }
    }
}

TEST (SaturationParams, BiasStopsAtOnePercentAndReadsPercentText)
{
    SaturationParams sat { StringLiteral { "kick_a_sat_" }, StringLiteral { "kick a" }, 0.0f, 0.5f, 0.0f };
    const auto& range = sat.bias->getNormalisableRange();

    // "0%" lies below the 0.01 start and reads back as exactly 0.01, the range's start.
    EXPECT_EQ (range.convertFrom0to1 (value_for_text (*sat.bias, "0%")), 0.01f);
    // Percent text divides by 100, so "25%" reads as 0.25 in real units.
    EXPECT_NEAR (range.convertFrom0to1 (value_for_text (*sat.bias, "25%")), 0.25f, 1.0e-6f);
    EXPECT_EQ (text_of (*sat.bias, range.convertTo0to1 (0.25f)), "25%");
}

TEST (DisperserParams, QReadsPlainNumbersAndShowsThreeDecimals)
{
    DisperserParams disperser { StringLiteral { "snare_a_" } + DisperserParams::prefix, StringLiteral { "snare a" }, 400.0f, 0.2f };
    const auto& range = disperser.q->getNormalisableRange();

    // Bare decimal text with no unit.
    const auto typed = value_for_text (*disperser.q, "0.5");
    EXPECT_NEAR (range.convertFrom0to1 (typed), 0.5f, 1.0e-6f);
    // The default 0.2 and the typed 0.5 both show three decimals.
    EXPECT_EQ (text_of (*disperser.q, typed), "0.500");
    EXPECT_EQ (text_of (*disperser.q, disperser.q->getDefaultValue()), "0.200");
}

TEST (TiltEQParams, TiltIsBipolarAndGainStartsAtSixDecibels)
{
    TiltEQParams tilt { StringLiteral { "kick_a_tilt_" }, StringLiteral { "kick a" }, 500.0f, 0.0f };

    // A bipolar range from -1 to 1.
    EXPECT_EQ (tilt.tilt->getNormalisableRange().start, -1.0f);
    // Linear, so the normalised middle lands exactly on 0.
    EXPECT_EQ (tilt.tilt->getNormalisableRange().convertFrom0to1 (0.5f), 0.0f);
    // Gain is not a constructor argument and starts at 6 dB whatever tone and tilt are given.
    EXPECT_EQ (tilt.gain->get(), 6.0f);
}
} // namespace effect_params_test
