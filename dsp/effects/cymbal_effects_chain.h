#pragma once

#include "dsp/effects/cymbal_eq_effect.h"
#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/ring_mod_effect.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/tilt_eq_effect.h"
#include "dsp/effects/transient_shaper_effect.h"

namespace vamba::dsp
{
using CymbalEffectsChain = FixedVoiceEffectsChain<RingModEffect, TiltEQEffect, CymbalEQEffect, SaturationEffect, TransientShaperEffect, FilterEffect>;
} // namespace vamba::dsp
