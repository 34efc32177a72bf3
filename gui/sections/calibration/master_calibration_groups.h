#pragma once

#include <array>
#include <span>
#include <string_view>

namespace chowdsp
{
class FloatParameter;
class BoolParameter;
} // namespace chowdsp

namespace vamba::state
{
class ParamsState;
}

namespace vamba::gui
{
enum class Master_Calibrate : uint32_t;

/** One knob of a master calibration group: its label and where its parameter lives. */
struct Master_Knob
{
    std::string_view label;
    chowdsp::FloatParameter* (*parameter) (state::ParamsState&);
};

/** The names of the master groups, by `Master_Calibrate`: also their titles. */
inline constexpr std::array<std::string_view, 4> master_calibrate_names { "Reverb", "Limit", "Human", "Other" };

/** The knobs of master group `group`, in page order. The `Reverb` group's first knob, "pre",
    stands for whichever pre-delay parameter the sync switch selects (see `reverb_predelay`). */
std::span<const Master_Knob> master_knobs (Master_Calibrate group) noexcept;

/** Whether the page's random button shows while this group is the page: not for `Limit` and `Other`. */
bool master_group_randomises (Master_Calibrate group) noexcept;

/** The reverb pre-delay: the rhythm parameter while sync is on (at least 0.5), else the time. */
chowdsp::FloatParameter* reverb_predelay (state::ParamsState& params, bool synced) noexcept;
/** The pre-delay that is not shown: it is randomised and reset with the shown one. */
chowdsp::FloatParameter* reverb_hidden_predelay (state::ParamsState& params, bool synced) noexcept;
chowdsp::BoolParameter& reverb_predelay_sync (state::ParamsState& params) noexcept;
bool reverb_predelay_synced (state::ParamsState& params) noexcept;
} // namespace vamba::gui
