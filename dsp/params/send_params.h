#pragma once

#include "dsp/params/reverb_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** The send-effects rack that every voice's send feeds: the reverb, and the band that each send
    keeps of its voice on the way in. Group "Send Effects", holding "Reverb". How much of a voice
    is sent belongs to the voice's strip. */
class SendEffectsParams : public chowdsp::ParamHolder
{
public:
    explicit SendEffectsParams (chowdsp::ParamHolder* parent);
    ~SendEffectsParams();

    ReverbParams reverb;
    /** High-pass of every voice send. */
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> low_cut;
    /** Low-pass of every voice send. */
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> high_cut;

    JUCE_DECLARE_NON_COPYABLE (SendEffectsParams)
};
} // namespace vamba::dsp
