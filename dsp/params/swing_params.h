#pragma once

#include <array>

#include "framework/choice_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"
#include "platform/enum_names.h"

namespace vamba::dsp
{
/** The grid the swing works on. The names are the choice texts of "swing_rhythm" and the order
    is its saved index, so neither may change. */
enum class SwingRhythm
{
    Eighth,
    Sixteenth,
};
} // namespace vamba::dsp

template <>
struct vamba::enum_table<vamba::dsp::SwingRhythm>
{
    static constexpr std::array<enum_entry<vamba::dsp::SwingRhythm>, 2> entries { { { vamba::dsp::SwingRhythm::Eighth, "1/8" },
                                                                                    { vamba::dsp::SwingRhythm::Sixteenth, "1/16" } } };
};

namespace vamba::dsp
{
/** Swing amount and grid of the MIDI re-timer. Group "Swing". */
class SwingParams : public chowdsp::ParamHolder
{
public:
    explicit SwingParams (chowdsp::ParamHolder* parent);
    ~SwingParams();

    chowdsp::OptionalPointer<vamba::PercentParameter> amount;
    chowdsp::OptionalPointer<chowdsp::EnumChoiceParameter<SwingRhythm>> rhythm;

    JUCE_DECLARE_NON_COPYABLE (SwingParams)
};
} // namespace vamba::dsp
