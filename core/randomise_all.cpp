#include "core/randomise_all.h"

#include "core/randomiser.h"
#include "core/state.h"
#include "core/voice_randomiser.h"
#include "dsp/voices/drum_voices.h"

namespace vamba::state
{
namespace randomise_all
{
    /** Entries a voice can hand over without a parameter behind them: five main knobs and four
        effect controls at most. */
    constexpr std::size_t empty_entries_per_voice = 9;
} // namespace randomise_all

bool collect_randomise_all (std::span<Random_Param> list, std::size_t& count, const dsp::DrumVoices& voices, State& state, bool calibration)
{
    auto fits = true;
    for (const auto* voice : voices.voices)
        fits = push_voice_random_params (list, count, *voice, true, true, calibration) && fits;
    if (calibration)
        fits = push_random_master_params (list, count, state) && fits;
    return fits;
}

std::size_t randomise_all_capacity (std::size_t parameter_count, const dsp::DrumVoices& voices)
{
    return parameter_count + voices.voices.size() * randomise_all::empty_entries_per_voice;
}
} // namespace vamba::state
