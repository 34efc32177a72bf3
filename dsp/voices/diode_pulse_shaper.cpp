/*
 * Builds the diode pulse shaper once for each omega estimate, tonal and block.
 */
#include "dsp/voices/diode_pulse_shaper.h"

namespace vamba::dsp
{
// The header's extern declarations point every other file's uses at these two instantiations.
template class DiodePulseShaper<TonalPulseShaperOmega>;
template class DiodePulseShaper<BlockPulseShaperOmega>;
} // namespace vamba::dsp
