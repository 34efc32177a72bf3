/*
 * Builds the drum voices' part of the parameter tree: each voice set is constructed with this
 * holder as parent, followed by the two shared velocity controls, and only the constructor body
 * registers them all, in member order.
 */
#include "dsp/params/drum_voices_params.h"

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
// The velocity mode starts On; the low trigger spans 0.1 to 0.5, starts at 0.25, and is shown and
// parsed through the plain float helpers.
DrumVoicesParams::DrumVoicesParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      kick_a (this),
      kick_b (this),
      snare_a (this),
      snare_b (this),
      clap (this),
      hat_a (this),
      hat_b (this),
      hat_open (this),
      ride (this),
      crash (this),
      tom_low (this),
      tom_high (this),
      conga_low (this),
      conga_high (this),
      rim (this),
      block (this),
      cowbell (this),
      tonal (this),
      velocity_mode (juce::ParameterID { "velocity_mode", voice_params::versionHint }, juce::String { "velocity mode" }, Velocity_Mode::On),
      velocity_low_trigger (juce::ParameterID { "velocity_low_trigger", voice_params::versionHint },
                            juce::String { "velocity low trigger" },
                            juce::NormalisableRange<float> { 0.1f, 0.5f },
                            0.25f,
                            &chowdsp::ParamUtils::floatValToString,
                            &chowdsp::ParamUtils::stringToFloatVal)
{
    // Registered only now, after every set has built and registered its own entries.
    add (kick_a, kick_b, snare_a, snare_b, clap,
         hat_a, hat_b, hat_open, ride, crash,
         tom_low, tom_high, conga_low, conga_high, rim,
         block, cowbell, tonal,
         velocity_mode, velocity_low_trigger);
}

DrumVoicesParams::~DrumVoicesParams() = default;
} // namespace vamba::dsp
