#pragma once

namespace vamba::dsp
{
template <typename... Effects>
class FixedVoiceEffectsChain;
class FilterEffect;
class MasterLimiterEffect;
class MasterClipper;

/** Filter, limiter and clipper of the main output. Named here apart from the chain's headers, so a
    holder of one can name it without parsing the effects. */
using MasterChain = FixedVoiceEffectsChain<FilterEffect, MasterLimiterEffect, MasterClipper>;
} // namespace vamba::dsp
