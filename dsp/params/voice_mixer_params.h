#pragma once

#include <cstddef>

#include "dsp/params/voice_ducker_params.h"
#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** The strip's send into the shared reverb. Group "{name} Send". */
class VoiceSendParams : public chowdsp::ParamHolder
{
public:
    /** The bottom of the send range: a new strip sends nothing audible. */
    static constexpr float min_level_db = -45.0f;
    static constexpr float max_level_db = 0.0f;

    template <size_t N, size_t M>
    VoiceSendParams (chowdsp::ParamHolder* parent,
                     const chowdsp::StringLiteral<N>& idPrefix,
                     const chowdsp::StringLiteral<M>& namePrefix,
                     int versionHint = effect_params::version_hint)
        : chowdsp::ParamHolder (parent, (namePrefix + " Send").toStringView()),
          reverb_level (juce::ParameterID { (idPrefix + "sends_" + "level_1").toJUCEString(), versionHint },
                        (namePrefix + " reverb level").toJUCEString(),
                        effect_params::linear_range (min_level_db, max_level_db),
                        min_level_db)
    {
        add (reverb_level);
    }

    ~VoiceSendParams();

    /** Send level into the reverb, in decibels. */
    chowdsp::OptionalPointer<vamba::GainParameter> reverb_level;

    JUCE_DECLARE_NON_COPYABLE (VoiceSendParams)
};

/** One voice's mixer strip: fader, pan, output bus, mute, solo, reverb send and ducking; 25
    parameters, registered gain, pan, bus, mute, solo, send group, ducking group. The group is
    named by the voice's name; every identifier starts with the strip prefix ("kick_a_mixer_"),
    and presets and saved states know the parameters by these identifiers. */
class VoiceMixerParams : public chowdsp::ParamHolder
{
public:
    /** At or below this fader level the voice is silent and shows "-inf". */
    static constexpr float gain_floor_db = -36.0f;
    static constexpr float max_gain_db = 12.0f;
    /** "main" and sixteen further outputs. */
    static constexpr int num_buses = 17;

    template <size_t N, size_t M>
    VoiceMixerParams (chowdsp::ParamHolder* parent,
                      const chowdsp::StringLiteral<N>& idPrefix,
                      const chowdsp::StringLiteral<M>& namePrefix,
                      int versionHint = effect_params::version_hint)
        : chowdsp::ParamHolder (parent, namePrefix.toStringView()),
          gain (juce::ParameterID { (idPrefix + "gain").toJUCEString(), versionHint },
                (namePrefix + " gain").toJUCEString(),
                effect_params::linear_range (gain_floor_db, max_gain_db),
                0.0f,
                gain_floor_db),
          pan (juce::ParameterID { (idPrefix + "pan").toJUCEString(), versionHint }, (namePrefix + " pan").toJUCEString(), 0.0f, true),
          bus (juce::ParameterID { (idPrefix + "bus").toJUCEString(), versionHint }, (namePrefix + " bus").toJUCEString(), bus_choices(), 0),
          mute (juce::ParameterID { (idPrefix + "mute").toJUCEString(), versionHint }, (namePrefix + " mute").toJUCEString(), false),
          solo (juce::ParameterID { (idPrefix + "solo").toJUCEString(), versionHint }, (namePrefix + " solo").toJUCEString(), false),
          sends (this, idPrefix, namePrefix, versionHint),
          duck (this, idPrefix, namePrefix, versionHint)
    {
        add (gain, pan, bus, mute, solo, sends, duck);
    }

    ~VoiceMixerParams();

    /** "main", "bus 1" ... "bus 16": the choice index is the output. */
    static juce::StringArray bus_choices();

    chowdsp::OptionalPointer<vamba::MixerGainParameter> gain;
    /** -1 (left) to 1 (right). */
    chowdsp::OptionalPointer<vamba::PercentParameter> pan;
    chowdsp::OptionalPointer<chowdsp::ChoiceParameter> bus;
    chowdsp::OptionalPointer<chowdsp::BoolParameter> mute;
    chowdsp::OptionalPointer<chowdsp::BoolParameter> solo;
    VoiceSendParams sends;
    VoiceDuckerParams duck;

    JUCE_DECLARE_NON_COPYABLE (VoiceMixerParams)
};
} // namespace vamba::dsp
