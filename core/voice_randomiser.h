#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vamba::dsp
{
class DrumVoice;
}

namespace vamba::state
{
class State;
struct Random_Param;

/** Which of a voice's parameters a randomise button hands to the randomiser, and the set's name
    in the log line. */
struct Voice_Random_Set
{
    std::string_view name;
    bool main = false;
    bool effects = false;
};

inline constexpr Voice_Random_Set synth_random_set { "synth", true, false };
inline constexpr Voice_Random_Set effect_random_set { "effect", false, true };

/** Appends the voice's entries of the switched-on kinds at `count` (see `state::push_random_params`),
    each write checked against the list's size; false when something did not fit. */
bool push_voice_random_params (std::span<state::Random_Param> list,
                               std::size_t& count,
                               const dsp::DrumVoice& voice,
                               bool main,
                               bool effects,
                               bool calibration);

/** Gives the voice's parameters of `set` new random values (with `calibration` also those of the
    matching calibration groups, which return to their defaults half of the time) and logs
    "Randomizing parameter set: {voice} {set} params (Calibration parameters: {flag})". Message thread. */
void randomise_voice (state::State& state, const dsp::DrumVoice& voice, Voice_Random_Set set, bool calibration);
} // namespace vamba::state
