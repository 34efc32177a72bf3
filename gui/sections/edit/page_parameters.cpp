/*
 * Picks the parameters each edit page binds and the drawing flags for each: the synthesis page
 * takes the voice's own five, the effects page fills four effect slots and the reverb send, and
 * the flag functions test a parameter identifier against fixed lists and suffixes.
 */
#include "gui/sections/edit/page_parameters.h"

#include <algorithm>

#include "dsp/params/voice_mixer_params.h"
#include "framework/float_parameter.h"
#include "instrument/voice_parameters.h"

namespace vamba::gui
{
namespace
{
    /** Synthesis parameters whose value is an offset around a centre. */
    constexpr std::array<std::string_view, 3> bipolar_synth_ids { "cowbell_pitch", "hat_a_pitch", "tonal_tonality" };
    /** Snare a's drum-head size and ring: more of either reads as a smaller, drier drum. */
    constexpr std::array<std::string_view, 2> inverted_synth_ids { "snare_a_snare_size", "snare_a_snare_decay01" };

    // Effect slots come first, so the reverb send always lands in slot 4, the last of the five.
    constexpr size_t effect_sliders = 4;

    bool listed (auto& ids, std::string_view id) noexcept
    {
        return std::find (ids.begin(), ids.end(), id) != ids.end();
    }
} // namespace

Page_Parameters synth_page_parameters (const Voice_Parameters& voice)
{
    return voice.synthesis;
}

Page_Parameters effects_page_parameters (const Voice_Parameters& voice)
{
    // Value-initialised, so every slot left unfilled stays a null pointer, which the edit page
    // passes on with default flags.
    Page_Parameters parameters {};
    if (voice.has_effects_chain)
    {
        const auto& main = voice.effects;
        for (size_t i = 0; i < std::min (effect_sliders, main.size()); ++i)
            parameters[i] = main[i];
    }
    if (voice.mixer != nullptr)
        parameters[effect_sliders] = voice.mixer->sends.reverb_level.get();
    return parameters;
}

Slider_Flags synth_slider_flags (std::string_view parameter_id) noexcept
{
    // For example "hat_a_pitch" is bipolar, "snare_a_snare_size" is inverted, and any identifier
    // containing "repitch" is bipolar too.
    return { listed (bipolar_synth_ids, parameter_id) || parameter_id.find ("repitch") != std::string_view::npos,
             listed (inverted_synth_ids, parameter_id) };
}

Slider_Flags effects_slider_flags (std::string_view parameter_id) noexcept
{
    return { parameter_id.ends_with ("_tilt"), false };
}
} // namespace vamba::gui
