#pragma once

#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the humaniser that all voices share: a master amount that scales the random
    trigger delay, the random accent and the random parameter offsets. Group "Humanizer". */
class HumanizerParams : public chowdsp::ParamHolder
{
public:
    explicit HumanizerParams (chowdsp::ParamHolder* parent);
    ~HumanizerParams();

    /** Master amount, multiplies the three scales. */
    chowdsp::OptionalPointer<vamba::PercentParameter> humanize;
    /** Scale of the random trigger delay. */
    chowdsp::OptionalPointer<vamba::PercentParameter> time_x;
    /** Scale of the random accent; may go past 100 %, to 1.2. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> accent_x;
    /** Scale of the random offsets of the voices' parameters. */
    chowdsp::OptionalPointer<vamba::PercentParameter> params_x;

    JUCE_DECLARE_NON_COPYABLE (HumanizerParams)
};
} // namespace vamba::dsp
