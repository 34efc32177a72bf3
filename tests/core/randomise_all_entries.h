#pragma once

#include <cstddef>
#include <type_traits>

#include "instrument/processor.h"

namespace vamba::test
{
namespace randomise_all_entries
{
    template <typename Groups>
    size_t parameters_in (const Groups& groups)
    {
        size_t count = 0;
        for (const auto& group : groups)
            count += group.params.size();
        return count;
    }

    /** What randomise-all hands over: per voice its five main knobs, four effect controls and
        the send; with the calibration also every calibration group of the voice and of its chain,
        then the reverb's float parameters, the two send filters and the three humaniser scales. */
    size_t entries_of_randomise_all (Vamba& processor, bool calibration)
    {
        size_t count = 0;
        for (const auto* voice : processor.get_voices().voices)
        {
            count += 5 + 4 + 1;
            if (calibration)
            {
                count += parameters_in (voice->getVoiceTweakParameters());
                if (voice->effectsChain.get() != nullptr)
                    count += parameters_in (voice->effectsChain->getTweakParams());
            }
        }
        if (calibration)
        {
            processor.getState().params.mixer.send_effects.reverb.doForAllParameters (
                [&count] (auto& param, size_t)
                {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype (param)>, chowdsp::FloatParameter>)
                        ++count;
                });
            count += 2 + 3;
        }
        return count;
    }
} // namespace randomise_all_entries

using randomise_all_entries::entries_of_randomise_all;
} // namespace vamba::test
