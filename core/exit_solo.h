#pragma once

namespace vamba::dsp
{
class DrumVoices;
}

namespace vamba::state
{
/** Switches every soloed voice back to unsoloed, telling the host and the plug-in state; voices
    that are not soloed are left alone and nobody hears of them. Not a gesture: one command that
    ends a whole solo session at once. Message thread. */
void exit_solo (dsp::DrumVoices& voices);
} // namespace vamba::state
