#pragma once

#include "dsp/effects/exciter_effect.h"
#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/subharmonics_effect.h"
#include "dsp/effects/tilt_eq_effect.h"
#include "dsp/effects/transient_shaper_effect.h"

namespace vamba::dsp
{
using KickEffectsChain = FixedVoiceEffectsChain<SubharmonicsEffect, ExciterEffect, TiltEQEffect, SaturationEffect, TransientShaperEffect, FilterEffect>;
} // namespace vamba::dsp
