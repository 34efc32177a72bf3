#pragma once

#include <array>
#include <string_view>

namespace chowdsp
{
class FloatParameter;
}

namespace vamba
{
struct Voice_Parameters;
}

namespace vamba::gui
{
/** The five parameters an edit page shows, slider by slider. */
using Page_Parameters = std::array<chowdsp::FloatParameter*, 5>;

/** How a slider of an edit page draws its parameter. */
struct Slider_Flags
{
    /** The bar grows from the middle: the parameter sweeps both ways around a centre. */
    bool bipolar = false;
    /** Value 1 sits at the bottom: the parameter reads as "less" going up. */
    bool inverted = false;
};

/** The synthesis page: the voice's five main sound parameters, in the voice's own order. */
Page_Parameters synth_page_parameters (const Voice_Parameters& voice);

/** The effects page: the main parameters of the first four effects of the voice's chain that have
    one, then the voice's reverb send level. A voice without a chain shows only the send. */
Page_Parameters effects_page_parameters (const Voice_Parameters& voice);

/** The synthesis page's drawing flags for the parameter of that identifier: pitch offsets and the
    tonal voice's tonality grow from the middle, snare a's size and ring read upside down. */
Slider_Flags synth_slider_flags (std::string_view parameter_id) noexcept;

/** The effects page's drawing flags: only the tilt equaliser sweeps both ways; nothing is inverted. */
Slider_Flags effects_slider_flags (std::string_view parameter_id) noexcept;
} // namespace vamba::gui
