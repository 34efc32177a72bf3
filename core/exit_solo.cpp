#include "core/exit_solo.h"

#include "dsp/voices/drum_voices.h"

namespace vamba::state
{
void exit_solo (dsp::DrumVoices& voices)
{
    for (auto* voice : voices.voices)
    {
        auto& solo = *voice->mixerParams->solo;
        if (solo.get()) // its normalised value is at least 0.5
            solo.setValueNotifyingHost (0.0f);
    }
}
} // namespace vamba::state
