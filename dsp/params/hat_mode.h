#pragma once

namespace vamba::dsp
{
/** Which hat a hat parameter set (and its voice) serves: a closed hat or the open hat. */
enum class HatMode
{
    Closed = 0,
    Open = 1,
};
} // namespace vamba::dsp
