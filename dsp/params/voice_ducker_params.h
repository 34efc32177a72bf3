#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dsp/params/voice.h"
#include "framework/bool_parameter.h"
#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** The ducking part of a mixer strip: how deep the strip's voice is pulled down, and which voices
    pull it down. Switch j on makes voice j a source; the strip's own switch exists and is saved
    like the others, but the mixer never reads it. Group "{name} Duck". */
class VoiceDuckerParams : public chowdsp::ParamHolder
{
public:
    /** `idPrefix` ends in "_mixer_" (the strip's prefix); `namePrefix` is the voice set's name. */
    template <size_t N, size_t M>
    VoiceDuckerParams (chowdsp::ParamHolder* parent,
                       const chowdsp::StringLiteral<N>& idPrefix,
                       const chowdsp::StringLiteral<M>& namePrefix,
                       int versionHint = effect_params::version_hint)
        : chowdsp::ParamHolder (parent, (namePrefix + " Duck").toStringView()),
          duck_gain (juce::ParameterID { (idPrefix + "duck_gain").toJUCEString(), versionHint },
                     (namePrefix + " duck gain").toJUCEString(),
                     0.0f,
                     false)
    {
        build_switches (idPrefix.toStringView(), namePrefix.toStringView(), versionHint);
        add (duck_gain, switches);
    }

    ~VoiceDuckerParams();

    /** Duck depth, 0 to 1. */
    chowdsp::OptionalPointer<vamba::PercentParameter> duck_gain;

    /** Indexed by `vamba::Voice`: element j on means voice j ducks this strip's voice. */
    std::array<chowdsp::OptionalPointer<chowdsp::BoolParameter>, num_voices> switches;

private:
    /** "{idPrefix}dk{Enumerator without underscores}" named "{namePrefix} duck {short voice name}". */
    void build_switches (std::string_view idPrefix, std::string_view namePrefix, int versionHint);

    JUCE_DECLARE_NON_COPYABLE (VoiceDuckerParams)
};
} // namespace vamba::dsp
