#pragma once

#include "dsp/params/effects/compressor_params.h"
#include "dsp/params/effects/cymbal_eq_params.h"
#include "dsp/params/effects/disperser_params.h"
#include "dsp/params/effects/exciter_params.h"
#include "dsp/params/effects/filter_params.h"
#include "dsp/params/effects/ring_mod_params.h"
#include "dsp/params/effects/saturation_params.h"
#include "dsp/params/effects/subharmonics_params.h"
#include "dsp/params/effects/tilt_eq_params.h"
#include "dsp/params/effects/transient_params.h"
#include "dsp/params/effects/transistor_drive_params.h"

/** The parameter sets of the voices' five effect chains, one record per chain, its members in
    processing order: a voice's chain takes them member by member, so the order here is the
    order the sound passes through. Each voice fills its record with its own defaults. */
namespace vamba::dsp
{
/** Kick a and kick b. */
struct KickEffectsParams
{
    SubharmonicsParams subharmonics;
    ExciterParams exciter;
    TiltEQParams tilt;
    SaturationParams saturation;
    TransientParams transients;
    FilterParams filter;
};

/** Snare a, snare b, clap, rim and block. */
struct SnareClapEffectsParams
{
    DisperserParams disperser;
    ExciterParams exciter;
    SaturationParams saturation;
    TransientParams transients;
    CompressorParams compressor;
    FilterParams filter;
};

/** Hat a, hat b and the open hat. */
struct HatEffectsParams
{
    RingModParams ring_mod;
    ExciterParams exciter;
    TiltEQParams tilt;
    SaturationParams saturation;
    TransientParams transients;
    FilterParams filter;
};

/** Ride, crash and cowbell. */
struct CymbalEffectsParams
{
    RingModParams ring_mod;
    TiltEQParams tilt;
    CymbalEQParams cymbal_eq;
    SaturationParams saturation;
    TransientParams transients;
    FilterParams filter;
};

/** The toms, the congas and the tonal voice. */
struct TonalEffectsParams
{
    ExciterParams exciter;
    TransistorDriveParams transistor_drive;
    SaturationParams saturation;
    TransientParams transients;
    CompressorParams compressor;
    FilterParams filter;
};
} // namespace vamba::dsp
