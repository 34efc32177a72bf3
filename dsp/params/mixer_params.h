#pragma once

#include "dsp/params/master_effects_params.h"
#include "dsp/params/send_params.h"
#include "framework/bool_parameter.h"
#include "dsp/params/effects/filter_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Everything that acts on the whole mix: the send effects, the master filter, limiter and
    clipper, the ducking release, the master level and "bypass". Group "Mixer", 25 parameters:
    the 12 of "Send Effects" first, then the 13 of its own. */
class MixerParams : public chowdsp::ParamHolder
{
public:
    /** The parent only lends its arena; adding the finished group to it is the caller's task. */
    explicit MixerParams (chowdsp::ParamHolder* parent);
    ~MixerParams();

    /** The master chain's controls. A plain record, not a group: its parameters are entries of "Mixer". */
    struct MasterEffectsParams
    {
        static constexpr auto filterParamsPrefix = chowdsp::StringLiteral { "master_filter_" };
        static constexpr auto limiterParamsPrefix = chowdsp::StringLiteral { "master_limiter_" };
        static constexpr auto clipperParamsPrefix = chowdsp::StringLiteral { "master_clipper_" };

        MasterEffectsParams();
        ~MasterEffectsParams();

        FilterParams filter;
        MasterLimiterParams limiter;
        MasterClipperParams clipper;

        /** What each of the sixteen further outputs builds its limiter and clipper from: the same
            records as the main output's. */
        MasterLimiterParams& shared_limiter = limiter;
        MasterClipperParams& shared_clipper = clipper;

        JUCE_DECLARE_NON_COPYABLE (MasterEffectsParams)
    };

    /** At or below this master level the output is silent and shows "-inf". */
    static constexpr float master_gain_floor_db = -25.0f;

    SendEffectsParams send_effects;
    MasterEffectsParams master_effects;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> duck_release;
    chowdsp::OptionalPointer<vamba::MixerGainParameter> master_gain;
    /** On (value at or above 0.5): the mixer's master level is silence. */
    chowdsp::OptionalPointer<chowdsp::BoolParameter> bypass;

    JUCE_DECLARE_NON_COPYABLE (MixerParams)
};
} // namespace vamba::dsp
