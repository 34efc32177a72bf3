/*
 * Builds each voice through a small factory and runs five gtest suites over tables of rows, with
 * one suite per table. A factory is a function pointer to an instantiation of play, with the voice
 * type, parameter type, position and an optional tweak baked in as template arguments. Because of
 * that a row can hold it and the tables can be constexpr. Each test calls the row's make to get a
 * fresh owner, which holds the voice, its parameters and a rig reached through driver(). The test
 * prepares the rig at a rate and block size before any press, note-on or render, then checks what
 * comes out. INSTANTIATE_TEST_SUITE_P feeds every table row to its suite, and rowName turns the
 * row's name into the test's suffix.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "dsp/params/humanizer_params.h"
#include "dsp/params/voice_notes.h"
#include "dsp/voices/block.h"
#include "dsp/voices/clap.h"
#include "dsp/voices/conga_voice.h"
#include "dsp/voices/cowbell.h"
#include "dsp/voices/crash.h"
#include "dsp/voices/hat_a.h"
#include "dsp/voices/hat_b.h"
#include "dsp/voices/kick_a.h"
#include "dsp/voices/kick_b.h"
#include "dsp/voices/ride.h"
#include "dsp/voices/rim.h"
#include "dsp/voices/snare_a.h"
#include "dsp/voices/snare_b.h"
#include "dsp/voices/tom_voice.h"
#include "dsp/voices/tonal_voice.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/parameter_ids.h"
#include "tests/support/sound_measures.h"

/** What the eighteen drum voices do alike, as tables with a row per voice (or per voice and
    case): the names they give their humanised and calibration parameters, the life of one hit at
    every rate, a hit train without heap memory, a preview copy that plays like the voice, and a
    render of a few hits, written for listening when VAMBA_VOICE_RENDER_DIR names a folder.
    Each voice is set up as the voice set sets it up for the processor: at its own position,
    velocity on with the low trigger at 0.25, MIDI on. */
namespace every_voice_test
{
namespace measure = vamba::test::measure;
namespace dsp = vamba::dsp;
namespace checks = vamba::test::voice_checks;
using vamba::Voice;
using vamba::test::AnyVoiceUnderTest;
using vamba::test::setParameter;
using vamba::test::VoiceUnderTest;

using MakeVoice = std::unique_ptr<AnyVoiceUnderTest> (*)();

/** Leaves a voice's parameters at their defaults. */
template <typename ParamsType>
void untouched (ParamsType&)
{
}

/** A fresh voice of a type at its position, its parameters first set by `tweak`. The default is a
    function that does nothing rather than a null pointer: GCC's undefined-behaviour sanitizer does
    not treat a comparison of a function's address with null as a constant expression. */
template <typename VoiceType, typename ParamsType, Voice position, void (*tweak) (ParamsType&) = untouched<ParamsType>>
std::unique_ptr<AnyVoiceUnderTest> play()
{
    // The owner is built for the given position, and only then does the tweak touch its
    // parameters. This happens before any test prepares the rig, so the changed values are in
    // place from the first rendered block. The returned pointer converts to the AnyVoiceUnderTest
    // base, which the tests use.
    auto owner = std::make_unique<VoiceUnderTest<VoiceType, ParamsType>> (position);
    // With the default untouched tweak this call does nothing, so the plain factories give a voice
    // with every parameter at its default.
    tweak (owner->params);
    return owner;
}

// Pushes the tom's pulse gain to 12, rumble to 1 and rumble gain to 24. The loud dry tom rows use
// it and expect the dry peak to land exactly on 1.0, the clipper's rail.
template <dsp::TomsMode mode>
void hottestPulseAndRumble (dsp::TomParams<mode>& p)
{
    // setParameter is the shared test helper. The values are in each parameter's own units: dB for
    // the gains, 0 to 1 for rumble.
    setParameter (*p.pulse_gain, 12.0f);
    setParameter (*p.rumble, 1.0f);
    setParameter (*p.rumble_gain, 24.0f);
}

/** Sets the makeup gain away from its default, so a glide is on its way through the hits. */
template <dsp::TomsMode mode>
void makeupGlide (dsp::TomParams<mode>& p)
{
    // The hit-train rows for both toms use this voice, so a glide runs while the allocation
    // counter watches.
    setParameter (*p.makeup_gain, -6.0f);
}

// Bite at 1 and attack at 5. The slapped dry conga rows use it and must still keep the dry peak
// within 1.0.
template <dsp::CongaMode mode>
void hardestSlap (dsp::CongaParams<mode>& p)
{
    setParameter (*p.bite, 1.0f);
    setParameter (*p.attack, 5.0f);
}

// Halfway settings, bite 0.5 and attack 2. The conga hit-train rows use it, so the slap path is
// active while heap use is counted.
template <dsp::CongaMode mode>
void halfSlap (dsp::CongaParams<mode>& p)
{
    setParameter (*p.bite, 0.5f);
    setParameter (*p.attack, 2.0f);
}

/** Every mode, the longest decay, corners at their tops. */
void everyModeLongest (dsp::TonalParams& p)
{
    setParameter (*p.harmonics, 16.0f);
    setParameter (*p.decay_scale, 1.0f);
    setParameter (*p.amp_scale, 1.0f);
    setParameter (*p.pulse_cutoff, 10000.0f);
    setParameter (*p.tone_cutoff, 10000.0f);
}

// Only the harmonic count is raised to 16, and decay, amplitude and cutoffs stay at their
// defaults. The tonal hit-train row uses it so that every mode is processed while allocations are
// counted.
void everyMode (dsp::TonalParams& p)
{
    setParameter (*p.harmonics, 16.0f);
}

using ClosedHatA = dsp::HatVoiceA<dsp::HatMode::Closed>;
using ClosedHatAParams = dsp::HatAParams<dsp::HatMode::Closed>;
using ClosedHatB = dsp::HatVoiceB<dsp::HatMode::Closed>;
using ClosedHatBParams = dsp::HatBParams<dsp::HatMode::Closed>;
using OpenHat = dsp::HatVoiceB<dsp::HatMode::Open>;
using OpenHatParams = dsp::HatBParams<dsp::HatMode::Open>;
using TomLow = dsp::TomVoice<dsp::TomsMode::Low>;
using TomLowParams = dsp::TomParams<dsp::TomsMode::Low>;
using TomHigh = dsp::TomVoice<dsp::TomsMode::High>;
using TomHighParams = dsp::TomParams<dsp::TomsMode::High>;
using CongaLow = dsp::CongaVoice<dsp::CongaMode::Low>;
using CongaLowParams = dsp::CongaParams<dsp::CongaMode::Low>;
using CongaHigh = dsp::CongaVoice<dsp::CongaMode::High>;
using CongaHighParams = dsp::CongaParams<dsp::CongaMode::High>;

// Each constant names one instantiation of play. Since it is an address known at compile time, the
// constexpr row tables below can store it directly.
constexpr MakeVoice kickA = play<dsp::KickVoiceA, dsp::KickAParams, Voice::Kick_A>;
constexpr MakeVoice kickB = play<dsp::KickVoiceB, dsp::KickBParams, Voice::Kick_B>;
constexpr MakeVoice snareA = play<dsp::SnareVoiceA, dsp::SnareAParams, Voice::Snare_A>;
constexpr MakeVoice snareB = play<dsp::SnareVoiceB, dsp::SnareBParams, Voice::Snare_B>;
constexpr MakeVoice hatA = play<ClosedHatA, ClosedHatAParams, Voice::High_Hat_Closed_A>;
constexpr MakeVoice hatB = play<ClosedHatB, ClosedHatBParams, Voice::High_Hat_Closed_B>;
constexpr MakeVoice hatOpen = play<OpenHat, OpenHatParams, Voice::High_Hat_Open>;
constexpr MakeVoice tomLow = play<TomLow, TomLowParams, Voice::Tom_Low>;
constexpr MakeVoice tomHigh = play<TomHigh, TomHighParams, Voice::Tom_High>;
constexpr MakeVoice clap = play<dsp::ClapVoice, dsp::ClapParams, Voice::Clap>;
constexpr MakeVoice rim = play<dsp::RimVoice, dsp::RimParams, Voice::Rimshot>;
constexpr MakeVoice congaLow = play<CongaLow, CongaLowParams, Voice::Conga_Low>;
constexpr MakeVoice congaHigh = play<CongaHigh, CongaHighParams, Voice::Conga_High>;
constexpr MakeVoice ride = play<dsp::RideVoice, dsp::RideParams, Voice::Ride>;
constexpr MakeVoice tonal = play<dsp::TonalVoice, dsp::TonalParams, Voice::Tonal>;
constexpr MakeVoice cowbell = play<dsp::CowbellVoice, dsp::CowbellParams, Voice::Cowbell>;
constexpr MakeVoice block = play<dsp::BlockVoice, dsp::BlockParams, Voice::Block>;
constexpr MakeVoice crash = play<dsp::CrashVoice, dsp::CrashParams, Voice::Crash>;

// The tweaked factories share the type and position of their plain counterparts and differ only in
// the parameter setup run by play.
constexpr MakeVoice loudTomLow = play<TomLow, TomLowParams, Voice::Tom_Low, hottestPulseAndRumble<dsp::TomsMode::Low>>;
constexpr MakeVoice loudTomHigh = play<TomHigh, TomHighParams, Voice::Tom_High, hottestPulseAndRumble<dsp::TomsMode::High>>;
constexpr MakeVoice glidingTomLow = play<TomLow, TomLowParams, Voice::Tom_Low, makeupGlide<dsp::TomsMode::Low>>;
constexpr MakeVoice glidingTomHigh = play<TomHigh, TomHighParams, Voice::Tom_High, makeupGlide<dsp::TomsMode::High>>;
constexpr MakeVoice slappedCongaLow = play<CongaLow, CongaLowParams, Voice::Conga_Low, hardestSlap<dsp::CongaMode::Low>>;
constexpr MakeVoice slappedCongaHigh = play<CongaHigh, CongaHighParams, Voice::Conga_High, hardestSlap<dsp::CongaMode::High>>;
constexpr MakeVoice halfSlappedCongaLow = play<CongaLow, CongaLowParams, Voice::Conga_Low, halfSlap<dsp::CongaMode::Low>>;
constexpr MakeVoice halfSlappedCongaHigh = play<CongaHigh, CongaHighParams, Voice::Conga_High, halfSlap<dsp::CongaMode::High>>;
constexpr MakeVoice fullTonal = play<dsp::TonalVoice, dsp::TonalParams, Voice::Tonal, everyModeLongest>;
constexpr MakeVoice everyModeTonal = play<dsp::TonalVoice, dsp::TonalParams, Voice::Tonal, everyMode>;

// gtest appends this string to the test name. So each row's name has to be unique within its table
// and made only of letters, digits and underscores.
template <typename Row>
std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

//==============================================================================
struct GroupIds
{
    // The expected label of one of the voice's calibration groups, as returned by
    // getVoiceTweakParameters.
    std::string name;
    // The expected parameter IDs of that group, compared in order.
    std::vector<std::string> ids;
};

// One expected effect-chain calibration group, checked by name and size only.
struct GroupShape
{
    std::string name;
    size_t count;
};

/** What a voice calls itself and its parameters, and the shape of its effect chain's calibration
    groups: every one named and counted where a list is given, or only counted (0: not counted). */
struct NamingRow
{
    // The row's test-name suffix.
    const char* name;
    MakeVoice make;
    // What getName must return.
    std::string voiceName;
    // The IDs getVoiceParameters must return, in this order. The humaniser test requires every one
    // of them to receive a non-zero offset.
    std::vector<std::string> humanised;
    std::vector<GroupIds> groups;
    // Every parameter in the effect chain's calibration groups must have an ID starting with this.
    std::string prefix;
    // When empty, the chain groups are not checked by name and size.
    std::vector<GroupShape> chainGroups = {};
    // When 0, the number of chain groups is not checked.
    size_t chainGroupCount = 0;
    // When 0, the number of chain knobs from getParams is not checked.
    size_t chainKnobs = 0;
};

// Six kick-chain groups in chain order, holding 18 parameters in total.
const std::vector<GroupShape> kickChain { { "Subharmonics", 6 }, { "Exciter", 2 }, { "Tilt", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Filter", 3 } };
/** Disperser, exciter, saturation, transient shaper, compressor and filter, in chain order. */
const std::vector<GroupShape> snareClapChain { { "Dispersion", 2 }, { "Exciter", 2 }, { "Saturation", 2 }, { "Transient Shaper", 3 }, { "Compressor", 2 }, { "Filter", 3 } };

// One row per voice, eighteen in all. The hats, rim, ride, tonal, cowbell, block and crash rows
// give only the prefix, so their chains face only the prefix check. The congas count four knobs
// but leave their group count unchecked.
const NamingRow namingRows[] = {
    { "kick_a", kickA, "kick a",
      { "kick_a_frequency", "kick_a_length", "kick_a_q_val", "kick_a_tone", "kick_a_cutoff" },
      { { "resonator drive", { "kick_a_drive0", "kick_a_drive1", "kick_a_drive2" } }, { "resonator", { "kick_a_portamento", "kick_a_damp_range" } } },
      "kick_a_", kickChain },
    { "kick_b", kickB, "kick b",
      { "kick_b_frequency", "kick_b_decay", "kick_b_pitch_mod", "kick_b_tone", "kick_b_trig_amp" },
      { { "pulse", { "kick_b_pulse_cutoff", "kick_b_pulse_width" } },
        { "pitch mod", { "kick_b_pitch_mod_scale", "kick_b_pitch_mod_decay" } },
        { "resonator", { "kick_b_res_rfb", "kick_b_res_rg" } } },
      "kick_b_", kickChain },
    { "snare_a", snareA, "snare a",
      { "snare_a_snare_size", "snare_a_repitch_repitch", "snare_a_snare_decay01", "snare_a_noise_decay", "snare_a_noise_level" },
      { { "noise", { "snare_a_noise_cutoff", "snare_a_noise_sizzle", "snare_a_noise_attack", "snare_a_noise_q" } },
        { "low modes", { "snare_a_modes01_range", "snare_a_modes01_m1mult", "snare_a_modes01_pitch", "snare_a_modes01_pitchspeed" } },
        { "high modes", { "snare_a_exmodes_f0", "snare_a_exmodes_f1", "snare_a_exmodes_decay", "snare_a_exmodes_level" } } },
      "snare_a_", snareClapChain },
    { "snare_b", snareB, "snare b",
      { "snare_b_snare_freq", "snare_b_repitch_repitch", "snare_b_snare_decay", "snare_b_noise_decay", "snare_b_noise_level" },
      { { "noise", { "snare_b_noise_cutoff", "snare_b_noise_sizzle", "snare_b_noise_attack", "snare_b_noise_low_cut" } },
        { "pulse", { "snare_b_pulse_width", "snare_b_pulse_attack", "snare_b_pulse_decay" } },
        { "pitch mod", { "snare_b_pitchmod_decay", "snare_b_pitchmod_scale" } },
        { "tone", { "snare_b_tone_damp", "snare_b_tone_low_cut" } } },
      "snare_b_", snareClapChain },
    { "hat_a", hatA, "hat a",
      { "hat_a_brightness", "hat_a_pitch", "hat_a_decay", "hat_a_tone", "hat_a_lo_cut" },
      { { "resonator", { "hat_a_res_rmult", "hat_a_res_rfb" } } },
      "hat_a_" },
    { "hat_b", hatB, "hat b",
      { "hat_b_brightness", "hat_b_pitch", "hat_b_decay", "hat_b_fm_depth", "hat_b_lo_cut" },
      { { "metal", { "hat_b_metal_osc0", "hat_b_metal_osc1", "hat_b_metal_osc2", "hat_b_metal_osc3" } },
        { "pulse", { "hat_b_pulse_width", "hat_b_pulse_attack" } },
        { "resonator", { "hat_b_res_rmult", "hat_b_res_rfb" } } },
      "hat_b_" },
    { "hat_op", hatOpen, "hat op",
      { "hat_open_brightness", "hat_open_pitch", "hat_open_decay", "hat_open_attack", "hat_open_lo_cut" },
      { { "metal", { "hat_open_metal_osc0", "hat_open_metal_osc1", "hat_open_metal_osc2", "hat_open_metal_osc3" } },
        { "pulse", { "hat_open_pulse_width", "hat_open_pulse_attack" } },
        { "resonator", { "hat_open_res_rmult", "hat_open_res_rfb" } },
        { "balance", { "hat_open_fm_depth", "hat_open_bal_extra_noise", "hat_open_bal_cutoff" } } },
      "hat_open_" },
    // The conga/tom/tonal chain shows four knobs and five calibration groups.
    { "tom_low", tomLow, "tom low",
      { "tom_low_pitch", "tom_low_sustain", "tom_low_q", "tom_low_rumble", "tom_low_pulse_cutoff" },
      { { "pitch", { "tom_low_pitch_low", "tom_low_pitch_high" } },
        { "rumble", { "tom_low_rumble_low_cut", "tom_low_rumble_high_cut", "tom_low_rumble_gain" } },
        { "pulse", { "tom_low_pulse_width", "tom_low_pulse_gain" } },
        { "makeup", { "tom_low_makeup_cutoff", "tom_low_makeup_gain" } } },
      "tom_low_", {}, 5, 4 },
    { "tom_high", tomHigh, "tom high",
      { "tom_high_pitch", "tom_high_sustain", "tom_high_q", "tom_high_rumble", "tom_high_pulse_cutoff" },
      { { "pitch", { "tom_high_pitch_low", "tom_high_pitch_high" } },
        { "rumble", { "tom_high_rumble_low_cut", "tom_high_rumble_high_cut", "tom_high_rumble_gain" } },
        { "pulse", { "tom_high_pulse_width", "tom_high_pulse_gain" } },
        { "makeup", { "tom_high_makeup_cutoff", "tom_high_makeup_gain" } } },
      "tom_high_", {}, 5, 4 },
    { "clap", clap, "clap",
      { "clap_resfreq", "clap_num_hands", "clap_spread", "clap_early_decay", "clap_late_decay" },
      { { "resonator", { "clap_res_rmult", "clap_res_rfb" } },
        { "hands", { "clap_hands_off0", "clap_hands_off1", "clap_hands_off2", "clap_hands_off3" } },
        { "envelope", { "clap_env_early_att", "clap_env_late_att" } } },
      "clap_", snareClapChain },
    { "rim", rim, "rim",
      { "rim_pitch1", "rim_pitch2", "rim_decay", "rim_snappy", "rim_low_cut" },
      { { "resonator 1", { "rim_res_fb0", "rim_res_rg0", "rim_res_c580", "rim_res_c590" } },
        { "resonator 2", { "rim_res_fb1", "rim_res_rg1", "rim_res_c581", "rim_res_c591" } },
        { "feedback", { "rim_fb_cut0", "rim_fb_cut1" } },
        { "balance", { "rim_osc_gain0", "rim_osc_gain1" } } },
      "rim_" },
    { "conga_low", congaLow, "conga low",
      { "cong_low_tone", "cong_low_pitch", "cong_low_decay", "cong_low_bite", "cong_low_pulse_cutoff" },
      { { "pitch", { "cong_low_pitch_low", "cong_low_pitch_high" } },
        { "resonator", { "cong_low_res_rfb" } },
        { "pulse", { "cong_low_pulse_rp", "cong_low_attack" } } },
      "cong_low_", {}, 0, 4 },
    { "conga_high", congaHigh, "conga high",
      { "cong_hi_tone", "cong_hi_pitch", "cong_hi_decay", "cong_hi_bite", "cong_hi_pulse_cutoff" },
      { { "pitch", { "cong_hi_pitch_low", "cong_hi_pitch_high" } },
        { "resonator", { "cong_hi_res_rfb" } },
        { "pulse", { "cong_hi_pulse_rp", "cong_hi_attack" } } },
      "cong_hi_", {}, 0, 4 },
    { "ride", ride, "ride",
      { "ride_repitch_repitch", "ride_decay", "ride_ring", "ride_noise_cutoff", "ride_cutoff" },
      { { "bell", { "ride_ring_osc", "ride_ring_cutoff" } }, { "noise", { "ride_attack", "ride_noise_q", "ride_noise_level" } } },
      "ride_" },
    { "tonal", tonal, "tonal",
      { "tonal_frequency", "tonal_decay", "tonal_harmonics", "tonal_pulse_cutoff", "tonal_tonality" },
      { { "modes", { "tonal_decay_scale", "tonal_amp_scale", "tonal_phase_accum" } }, { "tone", { "tonal_tone_cutoff" } } },
      "tonal_" },
    { "cowbell", cowbell, "cowbell",
      { "cowbell_pitch", "cowbell_gain_osc1", "cowbell_gain_osc2", "cowbell_snappy", "cowbell_cutoff" },
      { { "pitch", { "cowbell_pitch_osc1", "cowbell_pitch_osc2" } }, { "balance", { "cowbell_bpf_q" } } },
      "cowbell_" },
    { "block", block, "block",
      { "block_freq", "block_fb", "block_decay", "block_tone", "block_cutoff" },
      { { "pulse", { "block_pulse_width" } } },
      "block_" },
    { "crash", crash, "crash",
      { "crash_low_cut", "crash_decay", "crash_pitch", "crash_noise_q", "crash_warp" },
      { { "pulse", { "crash_pulse_width", "crash_pulse_attack" } }, { "noise", { "crash_noise_scale", "crash_resonance" } } },
      "crash_" },
};

// An empty fixture: each test reads its row through GetParam.
struct VoiceNaming : ::testing::TestWithParam<NamingRow>
{
};

TEST_P (VoiceNaming, NamesItsHumanisedParametersAndCalibrationGroups)
{
    const auto& row = GetParam();
    const auto owner = row.make();
    const auto& voice = owner->drumVoice();
    EXPECT_EQ (voice.getName(), row.voiceName);
    // idsOf maps the parameter list to its IDs, so order and count both have to match the row
    // exactly.
    EXPECT_EQ (vamba::test::idsOf (voice.getVoiceParameters()), row.humanised);

    const auto groups = voice.getVoiceTweakParameters();
    // ASSERT stops the test on a size mismatch, so the loop below never indexes past the end of
    // row.groups.
    ASSERT_EQ (groups.size(), row.groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, row.groups[g].name);
        EXPECT_EQ (vamba::test::idsOf (groups[g].params), row.groups[g].ids) << row.groups[g].name;
    }

    // The chain's calibration controls are the voice's own.
    ASSERT_NE (voice.effectsChain.get(), nullptr);
    // Each parameter is first checked for null, and only a non-null one gets the startsWith check,
    // so a missing parameter fails the test instead of being dereferenced.
    const auto chainGroups = voice.effectsChain->getTweakParams();
    for (const auto& group : chainGroups)
        for (auto* p : group.params)
            EXPECT_TRUE (p != nullptr && p->paramID.startsWith (row.prefix)) << group.name;
    if (! row.chainGroups.empty())
    {
        // As above, ASSERT guards the indexed loop against a count mismatch.
        ASSERT_EQ (chainGroups.size(), row.chainGroups.size());
        for (size_t g = 0; g < chainGroups.size(); ++g)
        {
            EXPECT_EQ (chainGroups[g].name, row.chainGroups[g].name);
            // Only the count per group is compared, not the IDs, which the prefix check already
            // covers.
            EXPECT_EQ (chainGroups[g].params.size(), row.chainGroups[g].count) << row.chainGroups[g].name;
        }
    }
    if (row.chainGroupCount > 0)
    {
        // Covers chains whose group names are not listed, such as the toms' five groups.
        EXPECT_EQ (chainGroups.size(), row.chainGroupCount);
    }
    if (row.chainKnobs > 0)
    {
        // Checks the knobs the chain shows, as opposed to its calibration groups.
        EXPECT_EQ (voice.effectsChain->getParams().size(), row.chainKnobs);
    }
}

// A humaniser at full amount, with its params_x control at 1, is given to the voice. The test
// checks that one hit moves every main parameter and leaves every float calibration control alone.
TEST_P (VoiceNaming, HitsHumaniseItsMainParametersAndNoCalibrationControl)
{
    const auto& row = GetParam();
    const auto owner = row.make();
    auto& voice = owner->drumVoice();
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizerParams { &root };
    // Humanise and params_x both go to 1, so the test runs with them at full.
    setParameter (*humanizerParams.humanize, 1.0f);
    setParameter (*humanizerParams.params_x, 1.0f);
    dsp::DrumHumanizer humanizer { &humanizerParams };
    // Set directly to match the rig's 48 kHz preparation below.
    humanizer.sampleRate = 48000.0f;
    // A fixed seed keeps the drawn offsets the same on every run.
    humanizer.random.setSeed (dsp::DrumHumanizer::preparationSeed);
    // The voice holds a plain pointer to this local humaniser, so the humaniser must stay alive
    // through the renders that follow.
    voice.humanizer = &humanizer;

    auto& rig = owner->driver();
    rig.prepare (48000.0, 512);
    rig.press();
    // One press at the default velocity, followed by eight blocks of 512 samples, about 85 ms at
    // 48 kHz.
    rig.renderBlocks (8, 512);
    for (auto* p : voice.getVoiceParameters())
        EXPECT_NE (dynamic_cast<vamba::FloatParameterBase&> (*p).humanize_offset.load(), 0.0f) << p->paramID;
    for (const auto& group : voice.getVoiceTweakParameters())
        for (auto* p : group.params)
            if (auto* humanisable = dynamic_cast<vamba::FloatParameterBase*> (p))
            {
                EXPECT_EQ (humanisable->humanize_offset.load(), 0.0f) << p->paramID;
            }
}

// Eighteen tests per case, named EveryVoice/VoiceNaming.<case>/<row name>.
INSTANTIATE_TEST_SUITE_P (EveryVoice, VoiceNaming, ::testing::ValuesIn (namingRows), rowName<NamingRow>);

//==============================================================================
/** One hit at each of 44.1, 48 and 96 kHz: the output stays finite and within its bounds,
    sounds for at least the hold, falls silent within `silentWithinSeconds` and stays silent. */
struct HitLifeRow
{
    const char* name;
    MakeVoice make;
    // True runs the effect chain after the voice; false checks the dry model alone.
    bool runEffects;
    int blockSize;
    int velocity;
    // Upper bound on sounding time. Multiplied by the rate, it caps the number of sounding
    // samples.
    double silentWithinSeconds;
    // peakAbove must be strictly less than the hit's peak, and the peak must not exceed
    // peakAtMost.
    float peakAbove, peakAtMost;
    /** Whether the loudest sample sits exactly on the upper bound: a clipper driven to its rails. */
    bool reachesTheBound = false;
};

// Aliases for the runEffects flag, so the table columns read as chain on or off.
constexpr bool dry = false, wet = true;
// Wet tom, conga and tonal rows are bounded by the voice's guard limit, and wet rim, cowbell and
// block rows by half of it.
constexpr float guard = dsp::DrumVoice::guardLimit;

// Every voice has at least one row. A voice with both dry and wet rows gets its dry bound from its
// own output stage and its wet bound from the chain or the guard.
constexpr HitLifeRow hitLifeRows[] = {
    // name                 voice              chain  block  velocity  silent within s  peak above  at most
    { "kick_a",             kickA,             wet,   256,   64,       4.0,             0.1f,       4.0f },
    { "kick_b",             kickB,             wet,   256,   64,       6.0,             0.1f,       4.0f },
    // The clip's vector estimate may pass 1 by a few parts in 10^4.
    { "snare_a_dry",        snareA,            dry,   512,   127,      2.0,             0.1f,       1.0005f },
    { "snare_a_wet",        snareA,            wet,   512,   127,      2.0,             0.1f,       8.0f },
    { "snare_b_dry",        snareB,            dry,   512,   127,      2.0,             0.1f,       1.0005f },
    { "snare_b_wet",        snareB,            wet,   512,   127,      2.0,             0.1f,       8.0f },
    { "hat_a",              hatA,              wet,   256,   127,      3.0,             0.01f,      10.0f },
    { "hat_b",              hatB,              wet,   256,   127,      3.0,             0.01f,      10.0f },
    { "hat_op",             hatOpen,           wet,   256,   127,      8.0,             0.01f,      10.0f },
    // The output stage clips at a quarter; a hot hit drives it to its rails.
    { "tom_low_dry",        tomLow,            dry,   480,   127,      6.0,             0.5f,       1.0f },
    { "tom_low_loud_dry",   loudTomLow,        dry,   480,   127,      6.0,             0.5f,       1.0f,      true },
    { "tom_low_wet",        tomLow,            wet,   512,   127,      4.0,             0.1f,       guard },
    { "tom_high_dry",       tomHigh,           dry,   480,   127,      6.0,             0.5f,       1.0f },
    { "tom_high_loud_dry",  loudTomHigh,       dry,   480,   127,      6.0,             0.5f,       1.0f,      true },
    { "tom_high_wet",       tomHigh,           wet,   512,   127,      4.0,             0.1f,       guard },
    { "clap_dry",           clap,              dry,   512,   127,      1.0,             0.1f,       1.0005f },
    { "clap_wet",           clap,              wet,   512,   127,      1.0,             0.1f,       8.0f },
    // The final soft clip holds the dry rim within 1, plus the square-root estimate's slack.
    { "rim_dry",            rim,               dry,   512,   127,      4.0,             0.01f,      1.001f },
    { "rim_wet",            rim,               wet,   512,   127,      4.0,             0.01f,      guard / 2 },
    { "conga_low_dry",      congaLow,          dry,   480,   127,      4.0,             0.05f,      1.0f },
    { "conga_low_slap_dry", slappedCongaLow,   dry,   480,   127,      4.0,             0.05f,      1.0f },
    { "conga_low_wet",      congaLow,          wet,   480,   127,      6.0,             0.05f,      guard },
    { "conga_high_dry",     congaHigh,         dry,   480,   127,      4.0,             0.05f,      1.0f },
    { "conga_high_slap_dry", slappedCongaHigh, dry,   480,   127,      4.0,             0.05f,      1.0f },
    { "conga_high_wet",     congaHigh,         wet,   480,   127,      6.0,             0.05f,      guard },
    { "ride_dry",           ride,              dry,   512,   127,      4.0,             0.05f,      8.0f },
    { "ride_wet",           ride,              wet,   512,   127,      4.0,             0.05f,      8.0f },
    { "tonal_dry",          tonal,             dry,   480,   127,      12.0,            0.05f,      1.0f },
    { "tonal_full_dry",     fullTonal,         dry,   480,   127,      12.0,            0.05f,      1.0f },
    { "tonal_wet",          tonal,             wet,   480,   127,      14.0,            0.05f,      guard },
    { "cowbell_dry",        cowbell,           dry,   512,   127,      4.0,             0.01f,      20.0f },
    { "cowbell_wet",        cowbell,           wet,   512,   127,      4.0,             0.01f,      guard / 2 },
    // The final clip holds the dry block within 0.5; the high-pass may overshoot a little.
    { "block_dry",          block,             dry,   512,   127,      4.0,             0.01f,      1.0f },
    { "block_wet",          block,             wet,   512,   127,      4.0,             0.01f,      guard / 2 },
    { "crash_dry",          crash,             dry,   512,   127,      4.0,             0.05f,      1.5f },
    { "crash_wet",          crash,             wet,   512,   127,      4.0,             0.05f,      8.0f },
};

struct VoiceHitLife : ::testing::TestWithParam<HitLifeRow>
{
};

TEST_P (VoiceHitLife, SoundsForItsHoldThenFallsSilentAtEveryRate)
{
    const auto& row = GetParam();
    // Each rate gets a fresh voice from make, so nothing left over from the previous rate's hit
    // can affect this one.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto owner = row.make();
        auto& rig = owner->driver();
        rig.prepare (rate, row.blockSize);
        // The helper reports whether the output stayed finite, its peak, how many samples sounded,
        // whether the output fell silent and whether it stayed silent afterwards.
        const auto life = checks::listenToOneHit (rig, rate, row.blockSize, row.velocity, row.runEffects, row.silentWithinSeconds, 50);
        EXPECT_TRUE (life.finite);
        EXPECT_GT (life.peak, row.peakAbove);
        EXPECT_LE (life.peak, row.peakAtMost);
        if (row.reachesTheBound)
        {
            // An exact float comparison: a clipper at its rail outputs exactly the bound, which is
            // 1.0 for the loud toms.
            EXPECT_EQ (life.peak, row.peakAtMost);
        }
        // The minimum scales with the rate, so at 96 kHz the hold needs twice as many sounding
        // samples as at 48 kHz.
        EXPECT_GE (life.soundingSamples, dsp::DrumVoice::holdSeconds * rate);
        EXPECT_TRUE (life.fellSilent);
        // For example, kick_b at 44.1 kHz may sound for at most 6 × 44100 = 264600 samples.
        EXPECT_LE (life.soundingSamples, row.silentWithinSeconds * rate);
        EXPECT_TRUE (life.silentAfterwards);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryVoice, VoiceHitLife, ::testing::ValuesIn (hitLifeRows), rowName<HitLifeRow>);

//==============================================================================
/** A voice for the hit train: the plain voice, or one with a setting that keeps more of it busy. */
struct HitTrainRow
{
    const char* name;
    MakeVoice make;
};

// Toms, congas and tonal use their tweaked factories, so a glide, half slap or every mode is
// running while heap use is counted.
constexpr HitTrainRow hitTrainRows[] = {
    { "kick_a", kickA },
    { "kick_b", kickB },
    { "snare_a", snareA },
    { "snare_b", snareB },
    { "hat_a", hatA },
    { "hat_b", hatB },
    { "hat_op", hatOpen },
    { "tom_low_makeup_glide", glidingTomLow },
    { "tom_high_makeup_glide", glidingTomHigh },
    { "clap", clap },
    { "rim", rim },
    { "conga_low_half_slap", halfSlappedCongaLow },
    { "conga_high_half_slap", halfSlappedCongaHigh },
    { "ride", ride },
    { "tonal_every_mode", everyModeTonal },
    { "cowbell", cowbell },
    { "block", block },
    { "crash", crash },
};

struct VoiceHitTrain : ::testing::TestWithParam<HitTrainRow>
{
};

TEST_P (VoiceHitTrain, TakesNoHeapMemory)
{
    // A hit every 12 blocks, pad presses at two velocities and note-ons on the voice's two notes
    // between them; blocks of 512, 480 and a short 97 at steps that move on; then a reset.
    constexpr int blockSizes[] = { 97, 512, 480, 512, 480 };
    const auto owner = GetParam().make();
    auto& voice = owner->drumVoice();
    auto& rig = owner->driver();
    // The voice answers to note 60 plus its index. The other note sits vamba::low_note_offset
    // below it.
    const auto note = 60 + (int) voice.voiceIndex;
    // The rig is prepared before the counter exists, so allocations made during preparation are
    // not counted.
    rig.prepare (48000.0, 512);

    // Every press, note-on, render and the final reset after this line must allocate nothing on
    // the heap.
    vamba::test::AllocationCounter counter;
    // Over 300 blocks there are 25 presses, at velocity 127 on blocks 0, 24, 48 and so on, and 100
    // on blocks 12, 36 and so on. Note-ons fall on block 6 (own note), 18 (low note), 30 and so
    // on. The block sizes repeat every 5 blocks and the hits every 12. Since 5 and 12 share no
    // factor, presses land on every one of the five block sizes.
    for (int b = 0; b < 300; ++b)
    {
        const auto blockSize = blockSizes[b % 5];
        if (b % 12 == 0)
            rig.press (b % 24 == 0 ? 127 : 100);
        if (b % 12 == 6)
            rig.noteOn (b % 24 == 6 ? note : note - vamba::low_note_offset, blockSize / 2, 90);
        rig.render (blockSize, b % 16);
    }
    // The reset takes the rig's arena and sits inside the counted span, so resetting must not
    // allocate either.
    voice.reset (rig.arena());
    EXPECT_EQ (counter.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P (EveryVoice, VoiceHitTrain, ::testing::ValuesIn (hitTrainRows), rowName<HitTrainRow>);

//==============================================================================
/** A preview copy: the voice's own type, name and alignment, a chain of its own, no humaniser,
    and the same sound as the voice, dry and through the chain. */
struct PreviewRow
{
    const char* name;
    MakeVoice make;
    // The preview must peak above this in both the dry and the wet pass, so two silent renders
    // cannot match by being empty.
    float peakAbove;
};

constexpr PreviewRow previewRows[] = {
    { "kick_a", kickA, 0.1f },   { "kick_b", kickB, 0.1f },         { "snare_a", snareA, 0.1f },       { "snare_b", snareB, 0.1f },
    { "hat_a", hatA, 0.01f },    { "hat_b", hatB, 0.01f },          { "hat_op", hatOpen, 0.01f },      { "tom_low", tomLow, 0.1f },
    { "tom_high", tomHigh, 0.1f }, { "clap", clap, 0.1f },          { "rim", rim, 0.01f },             { "conga_low", congaLow, 0.05f },
    { "conga_high", congaHigh, 0.05f }, { "ride", ride, 0.05f },    { "tonal", tonal, 0.05f },         { "cowbell", cowbell, 0.01f },
    { "block", block, 0.01f },   { "crash", crash, 0.05f },
};

struct VoicePreview : ::testing::TestWithParam<PreviewRow>
{
};

TEST_P (VoicePreview, CopyPlaysLikeTheVoice)
{
    const auto owner = GetParam().make();
    auto& voice = owner->drumVoice();
    // The copy is placed in this arena, and its chain is built in the separate construction arena
    // below.
    chowdsp::ChainedArenaAllocator copyArena { 65536 };
    dsp::DrumVoice::ConstructionArena copyConstruction { vamba::test::voiceConstructionArenaBytes };
    auto* copy = voice.getWaveformVoice (copyArena, &copyConstruction);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy, &voice);
    EXPECT_EQ (typeid (*copy), typeid (voice));
    EXPECT_EQ (copy->getName(), voice.getName());
    EXPECT_EQ (copy->humanizer, nullptr);
    // The copy's address must be a multiple of the alignment the owner reports for its voice type.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy) % owner->copyAlignment(), 0u);
    // Bytes taken from the construction arena show the copy built a chain of its own and does not
    // share the voice's.
    EXPECT_GT (copyConstruction.get_bytes_used(), 0u) << "the copy's own chain";

    // The voice set gives a copy its position, velocity settings and MIDI as it gives the voice.
    copy->voiceIndex = voice.voiceIndex;
    // Velocity settings are copied from the voice. Through the dry fixture voices these are Off,
    // 0.25 and 1.0; here they are the voice set's values.
    copy->velocityParams = voice.velocityParams;
    copy->trigger->midiEnabled = true;
    auto& rig = owner->driver();
    vamba::test::VoiceRig copyRig { *copy };
    // Each pass re-prepares both rigs, so the wet pass starts from the same state for voice and
    // copy.
    for (const auto runEffects : { false, true })
    {
        rig.prepare (48000.0, 512);
        copyRig.prepare (48000.0, 512);
        rig.press (127);
        copyRig.press (127);
        const auto preview = copyRig.renderBlocks (40, 512, runEffects);
        // The vectors must be equal sample for sample over 40 blocks of 512, that is 20480
        // samples, about 0.43 s at 48 kHz.
        EXPECT_EQ (preview, rig.renderBlocks (40, 512, runEffects)) << runEffects;
        EXPECT_GT (measure::peak (preview), GetParam().peakAbove) << runEffects;
    }
    // The copy lives in arena memory, so its destructor is run by hand, before copyArena and
    // copyConstruction go out of scope at the end of the test.
    std::destroy_at (copy);
}

INSTANTIATE_TEST_SUITE_P (EveryVoice, VoicePreview, ::testing::ValuesIn (previewRows), rowName<PreviewRow>);

//==============================================================================
/** Four hits a quarter second apart, alternately at velocity 127 and 64, written for listening
    when asked; the render stays finite and its peak within the voice's stated range. */
struct RenderRow
{
    const char* name;
    MakeVoice make;
    bool runEffects;
    // Length of the render in seconds. Ride and crash get 3 s so their longer tails fit.
    double seconds;
    float peakAbove, peakAtMost;
};

// Most voices render wet only. Kick, tom, rim, cowbell and block also render dry, with the dry
// bound their dry hit-life rows use, apart from the kicks, which have no dry hit-life row.
constexpr RenderRow renderRows[] = {
    // name (and file)  voice       chain  seconds  peak above  at most
    { "kick_a",         kickA,      wet,   1.5,     0.1f,       4.0f },
    { "kick_a_dry",     kickA,      dry,   1.5,     0.05f,      1.0005f },
    { "kick_b",         kickB,      wet,   1.5,     0.1f,       4.0f },
    { "kick_b_dry",     kickB,      dry,   1.5,     0.05f,      2.0f },
    { "snare_a",        snareA,     wet,   1.5,     0.1f,       8.0f },
    { "snare_b",        snareB,     wet,   1.5,     0.1f,       8.0f },
    { "hat_a",          hatA,       wet,   1.5,     0.01f,      10.0f },
    { "hat_b",          hatB,       wet,   1.5,     0.01f,      10.0f },
    { "hat_op",         hatOpen,    wet,   1.5,     0.01f,      10.0f },
    { "tom_low",        tomLow,     wet,   1.5,     0.1f,       guard },
    { "tom_low_dry",    tomLow,     dry,   1.5,     0.5f,       1.0f },
    { "tom_high",       tomHigh,    wet,   1.5,     0.1f,       guard },
    { "tom_high_dry",   tomHigh,    dry,   1.5,     0.5f,       1.0f },
    { "clap",           clap,       wet,   1.5,     0.1f,       8.0f },
    { "rim",            rim,        wet,   1.5,     0.01f,      guard / 2 },
    { "rim_dry",        rim,        dry,   1.5,     0.01f,      1.001f },
    { "conga_low",      congaLow,   wet,   1.5,     0.05f,      guard },
    { "conga_high",     congaHigh,  wet,   1.5,     0.05f,      guard },
    { "ride",           ride,       wet,   3.0,     0.05f,      8.0f },
    { "tonal",          tonal,      wet,   2.0,     0.05f,      guard },
    { "cowbell",        cowbell,    wet,   1.5,     0.01f,      guard / 2 },
    { "cowbell_dry",    cowbell,    dry,   1.5,     0.01f,      20.0f },
    { "block",          block,      wet,   1.5,     0.01f,      guard / 2 },
    { "block_dry",      block,      dry,   1.5,     0.01f,      1.0f },
    { "crash",          crash,      wet,   3.0,     0.05f,      8.0f },
};

struct VoiceRender : ::testing::TestWithParam<RenderRow>
{
};

TEST_P (VoiceRender, RendersForListening)
{
    const auto& row = GetParam();
    const auto owner = row.make();
    // Four hits 0.25 s apart are rendered over row.seconds, through the chain when runEffects is
    // set.
    const auto samples = checks::renderHits (owner->driver(), 4, 0.25, row.seconds, row.runEffects);
    // The file takes the row's name, for example kick_a_dry.wav, at 48 kHz. It is written only
    // when the render folder is named.
    checks::writeRenderIfAsked (std::string (row.name) + ".wav", samples, 48000.0);
    const auto peak = measure::peak (samples);
    // The finiteness check is made on the peak of the whole render.
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, row.peakAbove);
    EXPECT_LE (peak, row.peakAtMost);
}

INSTANTIATE_TEST_SUITE_P (EveryVoice, VoiceRender, ::testing::ValuesIn (renderRows), rowName<RenderRow>);
} // namespace every_voice_test
