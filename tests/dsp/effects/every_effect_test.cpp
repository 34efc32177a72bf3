#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dsp/effects/compressor_effect.h"
#include "dsp/effects/cymbal_eq_effect.h"
#include "dsp/effects/disperser_effect.h"
#include "dsp/effects/exciter_effect.h"
#include "dsp/effects/filter_effect.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/effects/ring_mod_effect.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/subharmonics_effect.h"
#include "dsp/effects/tilt_eq_effect.h"
#include "dsp/effects/transient_shaper_effect.h"
#include "dsp/effects/transistor_drive_effect.h"
#include "dsp/kit/maths/fast_db.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/dsp/effects/voice_effect_runner.h"
#include "tests/support/alloc_counter.h"

/** What the thirteen effects do alike, as tables with a row per effect (or per effect and case):
    the name, main knobs and calibration groups they offer, ten seconds of noise and impulses at
    their loudest settings that come out finite and bounded at every rate, and blocks, knob moves,
    a reset and idle upkeep that take no heap memory. Each effect is built on parameters of its
    own, as a voice or the master section builds it. */
namespace every_effect_test
{
namespace dsp = vamba::dsp;
using chowdsp::StringLiteral;
using vamba::test::Channels;
using vamba::test::Signal;
using vamba::test::setParameter;

/** An effect with the parameters it runs on, each named as its parameter set names it. */
class EffectUnderTest
{
public:
    virtual ~EffectUnderTest() = default;
    virtual dsp::VoiceEffect& effect() = 0;

    chowdsp::FloatParameter& knob (const std::string& name) const
    {
        for (const auto& [knobName, parameter] : knobs)
            if (knobName == name)
                return *parameter;
        ADD_FAILURE() << "no parameter " << name;
        return *knobs.front().second;
    }

    /** Every parameter at the top (or the bottom) of its range. */
    void setEveryKnob (bool top) const
    {
        for (const auto& [name, k] : knobs)
            setParameter (*k, top ? k->getNormalisableRange().end : k->getNormalisableRange().start);
    }

    std::vector<std::pair<std::string, chowdsp::FloatParameter*>> knobs;
};

template <typename Params, typename Effect>
class Owned final : public EffectUnderTest
{
public:
    template <typename... EffectArgs>
    explicit Owned (std::unique_ptr<Params> ownParams, EffectArgs... effectArgs)
        : params (std::move (ownParams)), fx (*params, effectArgs...)
    {
    }

    dsp::VoiceEffect& effect() override { return fx; }

    std::unique_ptr<Params> params;
    Effect fx;
};

using MakeEffect = std::unique_ptr<EffectUnderTest> (*)();

std::unique_ptr<EffectUnderTest> compressor()
{
    auto owner = std::make_unique<Owned<dsp::CompressorParams, dsp::CompressorEffect>> (
        std::make_unique<dsp::CompressorParams> (StringLiteral { "snare_a_" } + dsp::CompressorParams::prefix, StringLiteral { "snare a" }, 25.0f, 0.5f));
    auto& p = *owner->params;
    owner->knobs = { { "amount", p.amount.get() }, { "speed", p.speed.get() }, { "ratio", p.ratio.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> cymbalEq()
{
    auto owner = std::make_unique<Owned<dsp::CymbalEQParams, dsp::CymbalEQEffect>> (
        std::make_unique<dsp::CymbalEQParams> (StringLiteral { "ride_" } + dsp::CymbalEQParams::prefix, StringLiteral { "ride" }, 0.0f, 3.5f, -7.0f, 5.5f));
    auto& p = *owner->params;
    owner->knobs = { { "amount", p.amount.get() }, { "body", p.body.get() }, { "hard", p.hard.get() }, { "bright", p.bright.get() } };
    return owner;
}

template <dsp::DisperserGrouping grouping>
std::unique_ptr<EffectUnderTest> disperser()
{
    auto owner = std::make_unique<Owned<dsp::DisperserParams, dsp::DisperserEffect>> (
        std::make_unique<dsp::DisperserParams> (StringLiteral { "clap_" } + dsp::DisperserParams::prefix, StringLiteral { "clap" }, 400.0f, 0.7f),
        grouping);
    auto& p = *owner->params;
    owner->knobs = { { "dispersion", p.dispersion.get() }, { "freq", p.freq.get() }, { "q", p.q.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> exciter()
{
    auto owner = std::make_unique<Owned<dsp::ExciterParams, dsp::ExciterEffect>> (
        std::make_unique<dsp::ExciterParams> (StringLiteral { "test_exciter_" }, StringLiteral { "test" }, 2000.0f, 0.0f, 1.0f, 0.0f));
    auto& p = *owner->params;
    owner->knobs = { { "mix", p.mix.get() }, { "tone", p.tone.get() }, { "drive", p.drive.get() }, { "depth", p.depth.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> filter()
{
    auto owner = std::make_unique<Owned<dsp::FilterParams, dsp::FilterEffect>> (
        std::make_unique<dsp::FilterParams> (StringLiteral { "kick_a_filter_" }, StringLiteral { "kick a" }, false));
    auto& p = *owner->params;
    owner->knobs = { { "lpf_freq_hz", p.lpf_freq_hz.get() }, { "hpf_freq_hz", p.hpf_freq_hz.get() }, { "resonance", p.resonance.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> masterClipper()
{
    auto owner = std::make_unique<Owned<dsp::MasterClipperParams, dsp::MasterClipper>> (
        std::make_unique<dsp::MasterClipperParams> (StringLiteral { "master_clipper_" }));
    auto& p = *owner->params;
    owner->knobs = { { "ceiling", p.ceiling.get() }, { "gain", p.gain.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> masterLimiter()
{
    auto owner = std::make_unique<Owned<dsp::MasterLimiterParams, dsp::MasterLimiterEffect>> (
        std::make_unique<dsp::MasterLimiterParams> (StringLiteral { "master_limiter_" }));
    auto& p = *owner->params;
    owner->knobs = { { "drive", p.drive.get() },
                     { "release", p.release.get() },
                     { "drive_offset", p.drive_offset.get() },
                     { "knee", p.knee.get() },
                     { "hpf", p.hpf.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> ringMod()
{
    auto owner = std::make_unique<Owned<dsp::RingModParams, dsp::RingModEffect>> (
        std::make_unique<dsp::RingModParams> (StringLiteral { "hat_b_" } + dsp::RingModParams::prefix, StringLiteral { "hat b" }, 60.5f, 2.5f, 1500.0f));
    auto& p = *owner->params;
    owner->knobs = { { "ringmod", p.ringmod.get() }, { "rate", p.rate.get() }, { "delay", p.delay.get() }, { "lowcut", p.lowcut.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> saturation()
{
    auto owner = std::make_unique<Owned<dsp::SaturationParams, dsp::SaturationEffect>> (
        std::make_unique<dsp::SaturationParams> (StringLiteral { "test_sat_" }, StringLiteral { "test" }, 0.0f, 0.5f, 0.0f));
    auto& p = *owner->params;
    owner->knobs = { { "saturation", p.saturation.get() }, { "bias", p.bias.get() }, { "bassboost", p.bassboost.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> subharmonics()
{
    // In-band filters around a 60 Hz kick.
    auto owner = std::make_unique<Owned<dsp::SubharmonicsParams, dsp::SubharmonicsEffect>> (std::make_unique<dsp::SubharmonicsParams> (
        StringLiteral { "test_sub_" }, StringLiteral { "test" }, 1.0f, 0.0f, 22.5f, 100.0f, 100.0f, 1.0f, 10.0f));
    auto& p = *owner->params;
    owner->knobs = { { "amount", p.amount.get() }, { "depth", p.depth.get() },     { "in_hpf", p.in_hpf.get() },
                     { "in_lpf", p.in_lpf.get() }, { "out_lpf", p.out_lpf.get() }, { "attack", p.attack.get() },
                     { "release", p.release.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> tiltEq()
{
    auto owner = std::make_unique<Owned<dsp::TiltEQParams, dsp::TiltEQEffect>> (
        std::make_unique<dsp::TiltEQParams> (StringLiteral { "kick_a_tilt_" }, StringLiteral { "kick a" }, 1000.0f, 0.0f));
    auto& p = *owner->params;
    owner->knobs = { { "tilt", p.tilt.get() }, { "gain", p.gain.get() }, { "tone", p.tone.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> transientShaper()
{
    auto owner = std::make_unique<Owned<dsp::TransientParams, dsp::TransientShaperEffect>> (
        std::make_unique<dsp::TransientParams> (StringLiteral { "snare_a_" } + dsp::TransientParams::prefix, StringLiteral { "snare a" }, 0.5f, 0.5f, 0.5f));
    auto& p = *owner->params;
    owner->knobs = { { "trans", p.trans.get() }, { "pump", p.pump.get() }, { "speed", p.speed.get() } };
    return owner;
}

std::unique_ptr<EffectUnderTest> transistorDrive()
{
    auto owner = std::make_unique<Owned<dsp::TransistorDriveParams, dsp::TransistorDriveEffect>> (std::make_unique<dsp::TransistorDriveParams> (
        dsp::make_transistor_drive (StringLiteral { "tom_low_" }, StringLiteral { "tom low" }, 0.1f)));
    owner->knobs = { { "amount", owner->params->amount.get() } };
    return owner;
}

constexpr MakeEffect disperserFourWide = disperser<dsp::DisperserGrouping::FourWide>;
constexpr MakeEffect disperserEightWide = disperser<dsp::DisperserGrouping::EightWide>;

/** A parameter (by its name in the parameter set) and the plain value a host writes to it. */
struct Setting
{
    std::string knob;
    float value;
};

void applySettings (const EffectUnderTest& owner, const std::vector<Setting>& settings)
{
    for (const auto& [knob, value] : settings)
        setParameter (owner.knob (knob), value);
}

template <typename Row>
std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

//==============================================================================
struct Group
{
    std::string name;
    std::vector<std::string> knobs;
};

/** What an effect calls itself, the main knobs it offers to the effects page and its calibration
    groups, each with its knobs in order; and, where given, the scratch bytes it asks for blocks
    of up to 480 samples. */
struct NamingRow
{
    const char* name;
    MakeEffect make;
    std::string effectName;
    std::vector<std::string> mainKnobs;
    std::vector<Group> groups;
    size_t scratchFor480 = 0;
};

const NamingRow namingRows[] = {
    { "compressor", compressor, "Compressor", { "amount" }, { { "Compressor", { "speed", "ratio" } } } },
    { "cymbal_eq", cymbalEq, "Cymbal EQ", { "amount" }, { { "Shape", { "body", "hard", "bright" } } } },
    { "disperser", disperserFourWide, "Disperser", { "dispersion" }, { { "Dispersion", { "freq", "q" } } } },
    { "exciter", exciter, "Exciter", { "mix" }, { { "Exciter", { "drive", "depth" } } } },
    { "filter", filter, "Master Filter", {}, { { "Filter", { "hpf_freq_hz", "lpf_freq_hz", "resonance" } } } },
    { "master_clipper", masterClipper, "Master Clipper", {}, {}, 8u * 480u },
    { "master_limiter", masterLimiter, "Master Limiter", {}, {}, 8u * 480u },
    { "ring_mod", ringMod, "Ring Mod.", { "ringmod" }, { { "Ring Mod", { "rate", "delay", "lowcut" } } } },
    { "saturation", saturation, "Saturation", { "saturation" }, { { "Saturation", { "bias", "bassboost" } } } },
    { "subharmonics", subharmonics, "Subharmonics", { "amount" },
      { { "Subharmonics", { "depth", "in_hpf", "in_lpf", "out_lpf", "attack", "release" } } } },
    { "tilt_eq", tiltEq, "Tilt EQ", { "tilt" }, { { "Tilt", { "gain", "tone" } } }, 8u * 480u },
    { "transient_shaper", transientShaper, "Transient Shaper", {}, { { "Transient Shaper", { "trans", "pump", "speed" } } } },
    { "transistor_drive", transistorDrive, "Transistor Drive", { "amount" }, {} },
};

struct EffectNaming : ::testing::TestWithParam<NamingRow>
{
};

TEST_P (EffectNaming, NamesItselfItsKnobsAndItsCalibrationGroups)
{
    const auto& row = GetParam();
    const auto owner = row.make();
    auto& effect = owner->effect();
    EXPECT_EQ (effect.getName(), row.effectName);

    const auto knobs = effect.getParams();
    ASSERT_EQ (knobs.size(), row.mainKnobs.size());
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i], &owner->knob (row.mainKnobs[i])) << row.mainKnobs[i];

    const auto groups = effect.getTweakParams();
    ASSERT_EQ (groups.size(), row.groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, row.groups[g].name);
        ASSERT_EQ (groups[g].params.size(), row.groups[g].knobs.size()) << row.groups[g].name;
        for (size_t i = 0; i < groups[g].params.size(); ++i)
            EXPECT_EQ (groups[g].params[i], &owner->knob (row.groups[g].knobs[i])) << row.groups[g].knobs[i];
    }
    for (size_t g = groups.size(); g < groups.capacity(); ++g)
    {
        EXPECT_TRUE (groups[g].params.empty()) << "unused group " << g;
    }

    if (row.scratchFor480 != 0)
    {
        EXPECT_EQ (effect.prepareToPlay (48000.0, 480), row.scratchFor480);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryEffect, EffectNaming, ::testing::ValuesIn (namingRows), rowName<NamingRow>);

//==============================================================================
/** Ten seconds of what an effect must survive without going non-finite or running away. */
enum class Stress
{
    NoiseAndImpulses,                   // full-scale noise, a unit impulse every 4410 samples
    NoiseImpulsesEvery4410,             // full-scale noise (another seed), the same impulses
    HalfNoiseImpulsesEvery4410,         // noise at half scale, the same impulses
    HalfNoiseImpulsesEveryEighthSecond, // noise at half scale, a unit impulse every 1/8 s
    LoudNoiseAndBigImpulses,            // noise at twice full scale, impulses of 4 every 0.37 s
};

Signal withUnitImpulses (Signal signal, size_t every)
{
    for (size_t n = 0; n < signal.size(); n += every)
        signal[n] = 1.0f;
    return signal;
}

Signal stressSignal (Stress stress, double sampleRate)
{
    const auto length = (size_t) (10.0 * sampleRate);
    switch (stress)
    {
        case Stress::NoiseAndImpulses:
            return vamba::test::noise_and_impulses ((int) length, 4410);
        case Stress::NoiseImpulsesEvery4410:
            return withUnitImpulses (vamba::test::noise (length, 1.0f, 11u), 4410);
        case Stress::HalfNoiseImpulsesEvery4410:
            return withUnitImpulses (vamba::test::noise (length, 0.5f, 7u), 4410);
        case Stress::HalfNoiseImpulsesEveryEighthSecond:
            return withUnitImpulses (vamba::test::noise (length, 0.5f, 7u), (size_t) (sampleRate / 8.0));
        case Stress::LoudNoiseAndBigImpulses:
            return vamba::test::stress_signal (sampleRate);
    }
    return {};
}

/** The largest magnitude a row allows, reached or not. */
struct Bound
{
    float value;
    bool reachable;
};

constexpr Bound below (float value) { return { value, false }; }
constexpr Bound atMost (float value) { return { value, true }; }

/** An effect at its loudest: every knob at the top of its range (where the row says so), then the
    row's own settings; the stress signal on one or two channels in blocks of `blockSize`, the
    first `firstBlock` long where given, and the `halfway` settings written once half has run. */
struct StressRow
{
    const char* name;
    MakeEffect make;
    bool everyKnobAtTop;
    std::vector<Setting> settings;
    Stress stress;
    int channels;
    int blockSize;
    Bound bound;
    int firstBlock = 0;
    std::vector<Setting> halfway = {};
};

const StressRow stressRows[] = {
    // Gain below 2 and make-up below 36 dB x (1 - 1/20): the output stays well inside 200.
    { "compressor_fastest_at_full_ratio", compressor, false, { { "amount", 1.0f }, { "speed", 1.0f }, { "ratio", 20.0f } },
      Stress::HalfNoiseImpulsesEvery4410, 1, 512, atMost (200.0f) },
    { "compressor_every_knob_at_top", compressor, true, {}, Stress::NoiseAndImpulses, 1, 480, atMost (200.0f) },
    // Three +22.5 dB bands on full-scale noise: loud, never unbounded.
    { "cymbal_eq_every_knob_at_top", cymbalEq, true, {}, Stress::NoiseAndImpulses, 1, 480, below (200.0f) },
    // An all-pass cascade can raise a peak, but only by the energy it spreads: far below 100.
    { "disperser_four_wide_every_knob_at_top", disperserFourWide, true, {}, Stress::NoiseImpulsesEvery4410, 1, 512, atMost (20.0f) },
    { "disperser_eight_wide_every_knob_at_top", disperserEightWide, true, {}, Stress::NoiseImpulsesEvery4410, 1, 512, atMost (20.0f) },
    // The saturated path is bounded near +-1, the dry path at most the input.
    { "exciter_driven_mostly_wet", exciter, false, { { "mix", 0.8f }, { "drive", 1.0f }, { "depth", 1.0f } },
      Stress::HalfNoiseImpulsesEveryEighthSecond, 1, 256, below (3.0f) },
    { "exciter_every_knob_at_top", exciter, true, {}, Stress::HalfNoiseImpulsesEveryEighthSecond, 1, 256, below (3.0f) },
    // Both stages at their top corners, resonance at its peak, on peaks of 4.
    { "filter_every_knob_at_top", filter, true, {}, Stress::LoudNoiseAndBigImpulses, 1, 256, below (50.0f) },
    // No sample exceeds the ceiling.
    { "master_clipper_ceiling_3_db", masterClipper, false, { { "ceiling", 3.0f }, { "gain", 6.0f } },
      Stress::LoudNoiseAndBigImpulses, 2, 256, atMost (vamba::dsp::fast_db_to_gain (3.0f)) },
    { "master_clipper_every_knob_at_top", masterClipper, true, {}, Stress::LoudNoiseAndBigImpulses, 2, 256, atMost (vamba::dsp::fast_db_to_gain (12.0f)) },
    // 2:1 above 0 dB: even +28 dB of drive on a peak of 4 stays within a few times full scale.
    { "master_limiter_full_drive_fastest_release", masterLimiter, false, { { "drive", 12.0f }, { "release", 10.0f } },
      Stress::LoudNoiseAndBigImpulses, 2, 256, below (20.0f) },
    // +36 dB of drive on a peak of 4 (+12 dB) comes out near +24 dB.
    { "master_limiter_every_knob_at_top", masterLimiter, true, {}, Stress::LoudNoiseAndBigImpulses, 2, 256, below (20.0f) },
    { "ring_mod_fastest_longest_lowest_cut", ringMod, false, { { "ringmod", 1.0f }, { "rate", 150.0f }, { "delay", 10.0f }, { "lowcut", 100.0f } },
      Stress::NoiseAndImpulses, 1, 480, below (8.0f) },
    { "ring_mod_every_knob_at_top", ringMod, true, {}, Stress::NoiseAndImpulses, 1, 480, below (8.0f) },
    // Uneven block lengths, and the saturation moved half way through.
    { "saturation_every_knob_at_top_then_turned_down", saturation, true, { { "saturation", 1.0f }, { "bias", 1.0f }, { "bassboost", 12.0f } },
      Stress::HalfNoiseImpulsesEveryEighthSecond, 1, 256, below (10.0f), 101, { { "saturation", 0.3f } } },
    { "subharmonics_widest_band_fastest_attack", subharmonics, false,
      { { "amount", 1.0f }, { "depth", 1.0f }, { "in_lpf", 500.0f }, { "in_hpf", 5.0f }, { "out_lpf", 500.0f }, { "attack", 0.01f } },
      Stress::HalfNoiseImpulsesEveryEighthSecond, 1, 256, below (10.0f) },
    { "subharmonics_every_knob_at_top", subharmonics, true, {}, Stress::HalfNoiseImpulsesEveryEighthSecond, 1, 256, below (10.0f) },
    // +16 dB at most (x6.3) on peaks of 4.
    { "tilt_eq_every_knob_at_top", tiltEq, true, {}, Stress::LoudNoiseAndBigImpulses, 1, 256, below (30.0f) },
    { "transient_shaper_every_knob_at_top", transientShaper, true, {}, Stress::HalfNoiseImpulsesEvery4410, 1, 512, atMost (2.0f) },
    { "transistor_drive_every_knob_at_top", transistorDrive, true, {}, Stress::NoiseAndImpulses, 1, 480, below (4.0f) },
};

struct EffectStress : ::testing::TestWithParam<StressRow>
{
};

TEST_P (EffectStress, StaysFiniteAndBoundedOnTenSecondsOfNoiseAndImpulses)
{
    const auto& row = GetParam();
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // Set up as an idle voice leaves its chain before a hit: reset, smoothers on the knobs.
        const auto owner = row.make();
        if (row.everyKnobAtTop)
            owner->setEveryKnob (true);
        applySettings (*owner, row.settings);
        auto& effect = owner->effect();
        vamba::test::EffectBlockRunner runner { effect.prepareToPlay (sampleRate, row.blockSize) };
        effect.reset();
        effect.updateParametersInactive();

        Channels channels ((size_t) row.channels, stressSignal (row.stress, sampleRate));
        const auto length = (int) channels.front().size();
        int offset = 0;
        if (row.firstBlock > 0)
        {
            runner.processBlock (effect, channels, 0, row.firstBlock);
            offset = row.firstBlock;
        }
        bool movedHalfway = row.halfway.empty();
        for (; offset < length; offset += row.blockSize)
        {
            if (! movedHalfway && offset >= length / 2)
            {
                applySettings (*owner, row.halfway);
                movedHalfway = true;
            }
            runner.processBlock (effect, channels, offset, std::min (row.blockSize, length - offset));
        }

        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            for (size_t n = 0; n < channels[ch].size(); ++n)
            {
                const auto x = std::abs (channels[ch][n]);
                ASSERT_TRUE (std::isfinite (x) && (row.bound.reachable ? x <= row.bound.value : x < row.bound.value))
                    << sampleRate << " Hz, channel " << ch << ", sample " << n << ": " << channels[ch][n];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryEffect, EffectStress, ::testing::ValuesIn (stressRows), rowName<StressRow>);

//==============================================================================
/** An effect on the audio path: prepared at 48 kHz from its starting settings, it runs the input
    (noise, or a sine where `sineHz` is given) in blocks, then again after each of the row's knob
    moves, after every knob went to its top and after every knob went to its bottom, then resets,
    does its idle upkeep and runs once more. The knob writes are counted too. */
struct HeapRow
{
    const char* name;
    MakeEffect make;
    std::vector<Setting> start;
    std::vector<std::vector<Setting>> moves;
    int channels;
    int blockSize;
    int length;
    float amplitude;
    double sineHz = 0.0;
};

const HeapRow heapRows[] = {
    { "compressor", compressor, { { "amount", 0.7f }, { "speed", 10.0f }, { "ratio", 8.0f } }, { { { "amount", 0.2f }, { "ratio", 2.0f } } }, 2, 256, 2048, 1.0f },
    { "cymbal_eq", cymbalEq, { { "amount", 0.0f } }, { { { "amount", 0.8f } } }, 1, 480, 4800, 1.0f },
    { "disperser_four_wide", disperserFourWide, { { "dispersion", 0.6f } }, { { { "freq", 700.0f }, { "dispersion", 0.0f } } }, 1, 256, 2048, 1.0f },
    { "disperser_eight_wide", disperserEightWide, { { "dispersion", 0.6f } }, { { { "freq", 700.0f }, { "dispersion", 0.0f } } }, 1, 256, 2048, 1.0f },
    { "exciter", exciter, { { "mix", 0.3f }, { "drive", 0.5f }, { "depth", 1.0f } }, { { { "mix", 0.9f }, { "drive", 1.0f }, { "depth", 0.5f } } }, 1, 256, 5000, 0.5f },
    { "filter", filter, {}, { { { "lpf_freq_hz", 900.0f } } }, 2, 256, 1024, 1.0f },
    { "master_clipper", masterClipper, {}, { { { "gain", 3.0f }, { "ceiling", -6.0f } } }, 2, 256, 1024, 3.0f },
    { "master_limiter", masterLimiter, {}, { { { "drive", 6.0f }, { "hpf", 300.0f } } }, 2, 256, 1024, 3.0f },
    { "ring_mod", ringMod, { { "ringmod", 0.6f } }, {}, 1, 480, 4800, 1.0f },
    // The bypass, the fade-in with its cross-fade and glides, the shelf's glide, the fade-out.
    { "saturation", saturation, { { "saturation", 0.0f }, { "bias", 0.5f }, { "bassboost", 6.0f } },
      { { { "saturation", 0.8f } }, { { "bassboost", 12.0f } }, { { "saturation", 0.0f } } }, 1, 256, 4800, 0.5f },
    // Switched on with its cross-fade and a glide, and off again.
    { "subharmonics", subharmonics, { { "amount", 0.0f }, { "depth", 1.0f } }, { { { "amount", 1.0f }, { "depth", 0.8f } }, { { "amount", 0.0f } } }, 1, 256, 4096, 0.5f, 60.0 },
    { "tilt_eq", tiltEq, { { "tilt", 0.0f } }, { { { "tilt", -1.0f } } }, 1, 256, 1024, 1.0f },
    { "transient_shaper", transientShaper, { { "trans", 0.7f }, { "pump", 0.5f }, { "speed", 0.5f } }, {}, 1, 256, 2048, 1.0f },
    { "transistor_drive", transistorDrive, { { "amount", 0.0f } }, { { { "amount", 0.7f } } }, 1, 480, 4800, 1.0f },
};

struct EffectHeap : ::testing::TestWithParam<HeapRow>
{
};

TEST_P (EffectHeap, TakesNoHeapMemoryOnTheAudioPath)
{
    const auto& row = GetParam();
    const auto owner = row.make();
    applySettings (*owner, row.start);
    auto& effect = owner->effect();
    vamba::test::EffectBlockRunner runner { effect.prepareToPlay (48000.0, row.blockSize) };
    const auto input = row.sineHz > 0.0 ? vamba::test::sine (row.length, row.sineHz, 48000.0, row.amplitude)
                                        : vamba::test::noise ((size_t) row.length, row.amplitude);
    Channels channels { input };
    if (row.channels == 2)
        channels.push_back (vamba::test::noise ((size_t) row.length, row.amplitude, 5u));
    const auto run = [&] { runner.process (effect, channels, row.blockSize); };
    // The parameters are looked up by name before counting starts; the writes themselves count.
    std::vector<std::vector<std::pair<chowdsp::FloatParameter*, float>>> moves;
    for (const auto& move : row.moves)
    {
        moves.emplace_back();
        for (const auto& [knob, value] : move)
            moves.back().emplace_back (&owner->knob (knob), value);
    }

    vamba::test::AllocationCounter counter;
    run();
    for (const auto& move : moves)
    {
        for (const auto& [knob, value] : move)
            setParameter (*knob, value);
        run();
    }
    owner->setEveryKnob (true);
    run();
    owner->setEveryKnob (false);
    run();
    effect.reset();
    effect.updateParametersInactive();
    run();
    EXPECT_EQ (counter.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P (EveryEffect, EffectHeap, ::testing::ValuesIn (heapRows), rowName<HeapRow>);
} // namespace every_effect_test
