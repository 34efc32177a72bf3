#include "gui/panels/pads/voice_randomiser.h"

#include <array>

#include <fmt/format.h>

#include "core/randomiser.h"
#include "instrument/processor.h"

namespace vamba::gui
{
namespace
{
    /** Room for every parameter of up to six calibration groups of ten. */
    using Calibration_List = std::array<chowdsp::FloatParameter*, 60>;

    /** The parameters of all of `groups`, group after group; returns how many there are. */
    template <typename Groups>
    size_t flatten (const Groups& groups, Calibration_List& into)
    {
        size_t count = 0;
        for (const auto& group : groups)
            for (auto* param : group.params)
                if (count < into.size())
                    into[count++] = param;
        return count;
    }

    /** What the randomiser reads of a voice: its knobs, its chain's knobs and send level, and both
        calibration lists (which live in this object). */
    struct Voice_Sources
    {
        explicit Voice_Sources (const dsp::DrumVoice& voice)
        {
            sources.main = voice.getVoiceParameters();
            sources.send_level = voice.mixerParams != nullptr ? voice.mixerParams->sends.reverb_level.get() : nullptr;
            sources.main_calibration = { main_calibration.data(), flatten (voice.getVoiceTweakParameters(), main_calibration) };

            if (auto* chain = voice.effectsChain.get())
            {
                effects = chain->getParams();
                sources.has_effects_chain = true;
                sources.effects = { effects.data(), effects.size() };
                sources.effects_calibration = { effects_calibration.data(), flatten (chain->getTweakParams(), effects_calibration) };
            }
        }

        state::Random_Param_Sources sources;
        dsp::VoiceEffect::MainParams effects;
        Calibration_List main_calibration {}, effects_calibration {};
    };

    constexpr size_t list_length = 64;
} // namespace

void randomize_voice (Vamba& processor, Voice voice, Voice_Random_Set set, bool calibration)
{
    auto* drum_voice = processor.get_voices().voices[voice_index (voice)];
    if (drum_voice == nullptr)
        return;

    const Voice_Sources voice_sources { *drum_voice };
    std::array<state::Random_Param, list_length> list {};
    size_t count = 0;
    state::push_random_params (list, count, voice_sources.sources, set.main, set.effects, calibration);

    const auto text = fmt::format ("Randomizing parameter set: {} {} params (Calibration parameters: {})", drum_voice->getName(), set.name, calibration);
    state::randomize_params (processor.getState(), { list.data(), count }, text);
}
} // namespace vamba::gui
