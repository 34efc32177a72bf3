#include "dsp/params/swing_params.h"

#include "dsp/params/effects/effect_params_common.h"

namespace vamba::dsp
{
SwingParams::SwingParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, "Swing"),
      amount (juce::ParameterID { "swing_amount", effect_params::version_hint }, "swing amount", 0.0f, false),
      // The display name keeps its underscore, the same text as the identifier.
      rhythm (juce::ParameterID { "swing_rhythm", effect_params::version_hint }, "swing_rhythm", SwingRhythm::Sixteenth)
{
    add (amount, rhythm);
}

SwingParams::~SwingParams() = default;
} // namespace vamba::dsp
