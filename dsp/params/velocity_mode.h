#pragma once

#include <array>

#include "platform/enum_names.h"

namespace vamba::dsp
{
/** Whether the voices follow the note velocity. The enumerator names are the choice texts
    of "velocity_mode", so their spelling and order are part of the saved state. */
enum class Velocity_Mode
{
    On,
    Off,
};
} // namespace vamba::dsp

template <>
struct vamba::enum_table<vamba::dsp::Velocity_Mode>
{
    static constexpr std::array<enum_entry<vamba::dsp::Velocity_Mode>, 2> entries { { { vamba::dsp::Velocity_Mode::On, "On" },
                                                                                      { vamba::dsp::Velocity_Mode::Off, "Off" } } };
};
