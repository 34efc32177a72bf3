/*
 * Gathers a drum voice's randomisable parameters into a fixed-size list and hands it to the
 * randomiser. push_voice_random_params collects the main knobs, effect-chain knobs, reverb send
 * and calibration groups into Random_Param_Sources, flattening the calibration groups into stack
 * arrays. push_random_params then decides which kinds are appended. randomise_voice builds the
 * list on the stack, formats a log text with the set and flag, and randomises the filled prefix.
 */
#include "core/voice_randomiser.h"

#include <array>

#include <fmt/format.h>

#include "core/randomiser.h"
#include "core/state.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::state
{
namespace voice_randomiser
{
    /** Room for every entry one voice can hand over: five main knobs, four effect knobs and the
        send, and the calibration groups of the voice or of its chain. */
    constexpr size_t list_capacity = 64;
    // Room for six groups of TweakParams::maxParams each; Flat_Parameters never writes past it.
    constexpr size_t calibration_capacity = 6 * TweakParams::maxParams;

    /** The calibration groups' parameters one after another, group by group. */
    struct Flat_Parameters
    {
        std::array<chowdsp::FloatParameter*, calibration_capacity> items {};
        size_t count = 0;

        explicit Flat_Parameters (const Array<TweakParams, 6>& groups)
        {
            // Parameters beyond the capacity are dropped rather than written past the array.
            for (const auto& group : groups)
                for (auto* param : group.params)
                    if (count < items.size())
                        items[count++] = param;
        }

        std::span<chowdsp::FloatParameter* const> span() const noexcept { return { items.data(), count }; }
    };
} // namespace voice_randomiser

bool push_voice_random_params (std::span<Random_Param> list,
                               std::size_t& count,
                               const dsp::DrumVoice& voice,
                               bool main,
                               bool effects,
                               bool calibration)
{
    // With no effects chain, empty knob and calibration lists stand in, and has_effects_chain is
    // false.
    const auto* chain = voice.effectsChain.get();
    const auto effects_params = chain != nullptr ? chain->getParams() : dsp::VoiceEffect::MainParams {};
    // The spans in sources point into these locals, so they must outlive the call to
    // push_random_params.
    const voice_randomiser::Flat_Parameters voice_calibration { voice.getVoiceTweakParameters() };
    const voice_randomiser::Flat_Parameters chain_calibration { chain != nullptr ? chain->getTweakParams() : dsp::VoiceEffect::TweakGroups {} };

    Random_Param_Sources sources;
    sources.main = voice.getVoiceParameters();
    sources.has_effects_chain = chain != nullptr;
    sources.effects = { effects_params.begin(), effects_params.size() };
    sources.send_level = voice.mixerParams != nullptr ? voice.mixerParams->sends.reverb_level.get() : nullptr;
    sources.main_calibration = voice_calibration.span();
    sources.effects_calibration = chain_calibration.span();

    return push_random_params (list, count, sources, main, effects, calibration);
}

void randomise_voice (State& state, const dsp::DrumVoice& voice, Voice_Random_Set set, bool calibration)
{
    std::array<Random_Param, voice_randomiser::list_capacity> list {};
    size_t count = 0;
    // Only the first count entries are passed on; entries that did not fit into the 64 slots are
    // left out.
    push_voice_random_params (list, count, voice, set.main, set.effects, calibration);

    const auto text = fmt::format ("Randomizing parameter set: {} {} params (Calibration parameters: {})", voice.getName(), set.name, calibration);
    randomize_params (state, std::span { list.data(), count }, text);
}
} // namespace vamba::state
