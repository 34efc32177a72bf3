#pragma once

#include <array>
#include <string_view>

#include "framework/array.h"
#include "framework/tweak_params.h"

namespace chowdsp
{
class FloatParameter;
}

namespace vamba::dsp
{
class VoiceMixerParams;
}

namespace vamba
{
/** The parameter sets of one voice as the editor binds them: pointers into the plug-in state, which
    outlives every editor. */
struct Voice_Parameters
{
    /** The voice's own name ("kick a"), which starts the display name of each of its parameters. */
    std::string_view name;
    /** The five main sound parameters in the voice's own order; null where the voice has fewer. */
    std::array<chowdsp::FloatParameter*, 5> synthesis {};
    bool has_effects_chain = false;
    /** The main controls of the voice's effect chain, in chain order; empty without a chain. */
    Array<chowdsp::FloatParameter*, 5> effects {};
    /** The voice's mixer strip (level, pan, mute, solo, bus, sends, ducking). */
    dsp::VoiceMixerParams* mixer = nullptr;
    /** The calibration groups of the voice and of its chain, in page order. */
    Array<TweakParams, 6> calibration {};
    Array<TweakParams, 6> effects_calibration {};
};
} // namespace vamba
