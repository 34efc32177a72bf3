/*
 * Builds the "Mixer" group. The master filter, limiter and clipper records create their parameters
 * under fixed prefixes. The constructor registers the send effects group first, then each master
 * control as a direct entry, then the ducking release, master level and bypass.
 */
#include "dsp/params/mixer_params.h"

#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    // Every mixer identifier carries the shared effect version hint.
    juce::ParameterID mixerId (const char* text) { return { text, effect_params::version_hint }; }
} // namespace

// The filter's display names start with "- master". The limiter and clipper only take their
// identifier prefixes.
MixerParams::MasterEffectsParams::MasterEffectsParams()
    : filter (filterParamsPrefix, chowdsp::StringLiteral { "- master" }, true),
      limiter (limiterParamsPrefix),
      clipper (clipperParamsPrefix)
{
}

MixerParams::MasterEffectsParams::~MasterEffectsParams() = default;

MixerParams::MixerParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, "Mixer"),
      send_effects (this),
      duck_release (mixerId ("duck_release"), "duck release", juce::NormalisableRange<float> { 1.0f, 1000.0f, 0.0f, 0.29985148f, false }, 40.0f),
      master_gain (mixerId ("master_gain"), "- master level", effect_params::linear_range (master_gain_floor_db, 6.0f), 0.0f, master_gain_floor_db),
      bypass (mixerId ("bypass"), "bypass", false)
{
    // These local references only shorten the registration list below.
    auto& filter = master_effects.filter;
    auto& limiter = master_effects.limiter;
    auto& clipper = master_effects.clipper;
    // The order of this call is the host order, so moving an entry reorders the host's parameter
    // list.
    add (send_effects,
         filter.lpf_freq_hz,
         filter.hpf_freq_hz,
         filter.resonance,
         limiter.drive,
         limiter.release,
         limiter.drive_offset,
         limiter.knee,
         limiter.hpf,
         clipper.ceiling,
         clipper.gain,
         duck_release,
         master_gain,
         bypass);
}

MixerParams::~MixerParams() = default;
} // namespace vamba::dsp
