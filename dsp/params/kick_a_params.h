#pragma once

#include <array>

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"
#include "platform/version.h"

namespace vamba::dsp
{
/** Parameters of the resonant kick ("kick a"): five main controls, the resonator's calibration,
    the kick effect chain and the mixer strip, registered in the host's order. Its group carries
    the one version-upgrade step of the drum voices: lengths saved before 0.2.23 are rescaled. */
class KickAParams : public chowdsp::ParamHolder
{
public:
    static constexpr chowdsp::StringLiteral name { "kick a" };

    explicit KickAParams (chowdsp::ParamHolder* parent);
    ~KickAParams();

    /** Multiplies the stored length by 1/0.65 when the loaded version is older than 0.2.23, so that
        an old kick keeps its decay under the newer length scale. Does nothing otherwise. */
    void upgrade_length (const chowdsp::Version& loadedVersion);

    chowdsp::OptionalPointer<vamba::FreqParameter> cutoff;
    chowdsp::OptionalPointer<vamba::FreqParameter> frequency;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> q_val;
    chowdsp::OptionalPointer<vamba::PercentParameter> length;
    chowdsp::OptionalPointer<vamba::FreqParameter> tone;
    std::array<chowdsp::OptionalPointer<vamba::FloatParameterBase>, 3> drive;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> portamento;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> damp_range;

    /** The kick's effect chain, in processing order. */
    KickEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (KickAParams)
};
} // namespace vamba::dsp
