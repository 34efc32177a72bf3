#pragma once

#include "dsp/params/drum_voices_params.h"
#include "dsp/params/humanizer_params.h"
#include "dsp/params/mixer_params.h"
#include "dsp/params/swing_params.h"
#include "framework/param_holder.h"

namespace vamba::state
{
/** The root of the parameter tree. It owns the arena that every group below shares, and its
    registration order is the host's parameter order: all drum voice parameters, the humaniser,
    the swing, then the mixer and master parameters. */
class ParamsState : public chowdsp::ParamHolder
{
public:
    ParamsState();
    ~ParamsState();

    dsp::DrumVoicesParams drum_voices;
    dsp::HumanizerParams humanizer;
    dsp::SwingParams swing;
    dsp::MixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (ParamsState)
};
} // namespace vamba::state
