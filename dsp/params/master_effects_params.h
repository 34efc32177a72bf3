#pragma once

#include <cstddef>

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the output limiter. One set serves the main output and all sixteen further outputs,
    so every output limits alike. Not a group: the master set registers the parameters itself. */
struct MasterLimiterParams
{
    template <size_t P>
    explicit MasterLimiterParams (const chowdsp::StringLiteral<P>& idPrefix)
        : drive (effect_params::make_id (idPrefix, "drive"), "- master limiter drive", effect_params::linear_range (-12.0f, 12.0f), 0.0f),
          release (effect_params::make_id (idPrefix, "release"),
                   "master limiter release",
                   juce::NormalisableRange<float> { 10.0f, 500.0f, 0.0f, 0.40903395f, false },
                   100.0f),
          drive_offset (effect_params::make_id (idPrefix, "drive_offset"), "master limiter drive offset", effect_params::linear_range (-24.0f, 24.0f), 4.0f),
          knee (effect_params::make_id (idPrefix, "knee"), "master limiter knee", effect_params::linear_range (0.0f, 24.0f), 6.0f),
          hpf (effect_params::make_id (idPrefix, "hpf"),
               "master limiter hpf",
               juce::NormalisableRange<float> { 10.0f, 500.0f, 0.0f, 0.33006054f, false },
               100.01f)
    {
    }

    ~MasterLimiterParams();

    chowdsp::OptionalPointer<vamba::GainParameter> drive;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> release;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> drive_offset;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> knee;
    /** High-pass of the limiter's detector. */
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> hpf;

    JUCE_DECLARE_NON_COPYABLE (MasterLimiterParams)
};

/** Controls of the output clipper, shared by every output like the limiter's. */
struct MasterClipperParams
{
    template <size_t P>
    explicit MasterClipperParams (const chowdsp::StringLiteral<P>& idPrefix)
        // The ceiling shares the limiter drive's travel, -12 to 12 dB.
        : ceiling (effect_params::make_id (idPrefix, "ceiling"), "master clipper ceiling", effect_params::linear_range (-12.0f, 12.0f), -0.1f),
          gain (effect_params::make_id (idPrefix, "gain"), "- master clipper gain", effect_params::linear_range (-12.0f, 6.0f), 0.0f)
    {
    }

    ~MasterClipperParams();

    chowdsp::OptionalPointer<vamba::TweakGainParameter> ceiling;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> gain;

    JUCE_DECLARE_NON_COPYABLE (MasterClipperParams)
};
} // namespace vamba::dsp
