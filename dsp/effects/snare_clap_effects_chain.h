#pragma once

#include "dsp/effects/compressor_effect.h"
#include "dsp/effects/disperser_effect.h"
#include "dsp/effects/exciter_effect.h"
#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/transient_shaper_effect.h"

namespace vamba::dsp
{
using SnareClapEffectsChain = FixedVoiceEffectsChain<DisperserEffect, ExciterEffect, SaturationEffect, TransientShaperEffect, CompressorEffect, FilterEffect>;
} // namespace vamba::dsp
