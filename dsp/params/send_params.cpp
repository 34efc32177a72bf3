/*
 * Holds the shared send rack, group "Send Effects": the reverb set plus a high-pass and a low-pass
 * used on every voice send, registered in that order.
 */
#include "dsp/params/send_params.h"

#include "dsp/params/effects/effect_params_common.h"

namespace vamba::dsp
{
// Both cuts use a continuous range (interval 0) with a skew below 1, which gives the lower
// frequencies more knob travel.
SendEffectsParams::SendEffectsParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, "Send Effects"),
      reverb (this),
      low_cut (juce::ParameterID { "send_low_cut", effect_params::version_hint },
               "send low cut",
               juce::NormalisableRange<float> { 20.0f, 1000.0f, 0.0f, 0.84143561f, false },
               180.01f),
      high_cut (juce::ParameterID { "send_high_cut", effect_params::version_hint },
                "send high cut",
                juce::NormalisableRange<float> { 100.0f, 20000.0f, 0.0f, 0.29509869f, false },
                9000.0f)
{
    add (reverb, low_cut, high_cut);
}

SendEffectsParams::~SendEffectsParams() = default;
} // namespace vamba::dsp
