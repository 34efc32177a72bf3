#pragma once

#include <cstddef>
#include <span>

namespace vamba::dsp
{
class DrumVoices;
}

namespace vamba::state
{
class State;
struct Random_Param;

/** Collects what randomise-all changes, from `count` on: every voice's main knobs, effect controls
    and send, with `calibration` also their calibration groups, then the reverb's float parameters,
    the send filters and the humaniser scales (all marked). Every write is checked against the
    list's end; false when something did not fit. */
bool collect_randomise_all (std::span<Random_Param> list, std::size_t& count, const dsp::DrumVoices& voices, State& state, bool calibration);

/** Room for whatever `collect_randomise_all` can hand over: each entry is one of the instrument's
    `parameter_count` parameters or one of a voice's few empty slots. */
std::size_t randomise_all_capacity (std::size_t parameter_count, const dsp::DrumVoices& voices);
} // namespace vamba::state
