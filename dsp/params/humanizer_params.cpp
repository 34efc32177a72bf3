/*
 * Builds the humaniser's four parameters under the group "Humanizer" and registers them in
 * declaration order.
 */
#include "dsp/params/humanizer_params.h"

#include "dsp/params/effects/effect_params_common.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    // Pairs a fixed identifier with the shared effect version hint, so these identifiers carry no
    // voice prefix.
    juce::ParameterID humanizerId (const char* text) { return { text, effect_params::version_hint }; }
} // namespace

// accent_x uses a 0 to 1.2 range with percent text and starts at 0.4; the other three are percent
// parameters.
HumanizerParams::HumanizerParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, "Humanizer"),
      humanize (humanizerId ("humanize"), "- master humanize", 0.0f, false),
      time_x (humanizerId ("humanize_time_x"), "humanize time scale", 0.25f, false),
      accent_x (humanizerId ("humanize_accent_x"),
                "humanize accent scale",
                effect_params::linear_range (0.0f, 1.2f),
                0.4f,
                &chowdsp::ParamUtils::percentValToString,
                &chowdsp::ParamUtils::stringToPercentVal),
      params_x (humanizerId ("humanize_params_x"), "humanize parameters scale", 0.3f, false)
{
    add (humanize, time_x, accent_x, params_x);
}

HumanizerParams::~HumanizerParams() = default;
} // namespace vamba::dsp
