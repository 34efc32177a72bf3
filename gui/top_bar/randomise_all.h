#pragma once

#include <cstddef>
#include <span>

namespace vamba
{
class Vamba;
}

namespace vamba::state
{
struct Random_Param;
}

namespace vamba::gui
{
class Context;

/** Collects what randomise-all changes, from `count` on: every voice's main knobs, effect controls
    and send, with `calibration` also their calibration groups, then the reverb's float parameters,
    the send filters and the humaniser scales (all marked). Every write is checked against the
    list's end; false when something did not fit. */
bool collect_randomise_all (std::span<state::Random_Param> list, std::size_t& count, Vamba& processor, bool calibration);

/** Room for whatever `collect_randomise_all` can hand over: each entry is one of the instrument's
    parameters or one of a voice's few empty slots. */
std::size_t randomise_all_capacity (Vamba& processor);

/** Randomises the whole instrument and logs "Randomizing all {n} parameters (Calibration
    parameters: {flag})!". The list and the text live in the context's scratch arena for the call
    only, also when something throws. Message thread. */
void randomise_all (Context& context, bool calibration);
} // namespace vamba::gui
