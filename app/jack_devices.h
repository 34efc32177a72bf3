#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vamba
{
/** The device name the standalone holder asks for when it has no stored device setup: the default
    output of a running JACK server (jackd, or PipeWire's JACK), so that a musician's JACK session
    is used in place of the first ALSA device, which the server often holds already. Empty when a
    setup is stored under "audioSetup" (it wins) or no JACK server answers; the framework then
    makes its own choice. Asks the server only, never starts one. Message thread. */
juce::String preferred_audio_device (juce::PropertySet* settings);

/** Sends libjack's own messages nowhere for the rest of the run. Without a server, each look for
    one (preferred_audio_device's and the device manager's) prints a screenful of failed
    connections on stderr; the framework shows no JACK messages of its own either. Does nothing
    without libjack. */
void quieten_jack_messages();
} // namespace vamba
