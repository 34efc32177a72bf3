#pragma once

#include <string_view>

#include "dsp/params/voice.h"

namespace vamba
{
class Vamba;
}

namespace vamba::gui
{
/** Which of a voice's parameters a dice covers: its synthesis knobs, its effect knobs with the
    reverb send, or both; `name` is the word the log line uses. */
struct Voice_Random_Set
{
    std::string_view name;
    bool main;
    bool effects;
};

inline constexpr Voice_Random_Set all_voice_params { "all", true, true };
inline constexpr Voice_Random_Set synth_voice_params { "synth", true, false };
inline constexpr Voice_Random_Set effect_voice_params { "effect", false, true };

/** Gives the parameters of `voice` in `set` new random values (with their calibration parameters
    too when `calibration`), after the log line "Randomizing parameter set: {voice} {set} params
    (Calibration parameters: {true|false})". Message thread. */
void randomize_voice (Vamba& processor, Voice voice, Voice_Random_Set set, bool calibration);
} // namespace vamba::gui
