#pragma once

#include "dsp/params/block_params.h"
#include "dsp/params/clap_params.h"
#include "dsp/params/conga_params.h"
#include "dsp/params/cowbell_params.h"
#include "dsp/params/crash_params.h"
#include "dsp/params/hat_a_params.h"
#include "dsp/params/hat_b_params.h"
#include "dsp/params/kick_a_params.h"
#include "dsp/params/kick_b_params.h"
#include "dsp/params/ride_params.h"
#include "dsp/params/rim_params.h"
#include "dsp/params/snare_a_params.h"
#include "dsp/params/snare_b_params.h"
#include "dsp/params/tom_params.h"
#include "dsp/params/tonal_params.h"
#include "dsp/params/velocity_mode.h"
#include "framework/choice_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** The drum voices' share of the parameter tree: the sets of the eighteen voices and the two
    velocity settings they share. Its registration order is the host's parameter order, so the
    sets stand here in that order, which is not the order of vamba::Voice (the clap is fifth,
    the crash tenth). Built once with the plug-in state, on the message thread. */
class DrumVoicesParams : public chowdsp::ParamHolder
{
public:
    explicit DrumVoicesParams (chowdsp::ParamHolder* parent);
    ~DrumVoicesParams();

    KickAParams kick_a;
    KickBParams kick_b;
    SnareAParams snare_a;
    SnareBParams snare_b;
    ClapParams clap;
    HatAParams<HatMode::Closed> hat_a;
    HatBParams<HatMode::Closed> hat_b;
    HatBParams<HatMode::Open> hat_open;
    RideParams ride;
    CrashParams crash;
    TomParams<TomsMode::Low> tom_low;
    TomParams<TomsMode::High> tom_high;
    CongaParams<CongaMode::Low> conga_low;
    CongaParams<CongaMode::High> conga_high;
    RimParams rim;
    BlockParams block;
    CowbellParams cowbell;
    TonalParams tonal;

    /** Whether the voices follow the note velocity; sampled once per block. */
    chowdsp::OptionalPointer<chowdsp::EnumChoiceParameter<Velocity_Mode>> velocity_mode;
    /** The lowest trigger level a soft note still gets. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> velocity_low_trigger;

    JUCE_DECLARE_NON_COPYABLE (DrumVoicesParams)
};
} // namespace vamba::dsp
