#pragma once

#include "dsp/mix/output_bus_layout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba
{
/** "Main" and the sixteen further outputs "Bus 1" ... "Bus 16". */
using dsp::num_output_buses;

/** The layouts the instrument plays into. Outside the AAX wrapper: no input bus and either the
    main output alone or all seventeen outputs, every one of them stereo. Inside AAX: no input
    channels, a stereo main output and any enabled further outputs (up to the processor's current
    bus count) stereo. */
bool is_layout_supported (const juce::AudioProcessor::BusesLayout& layout,
                          juce::AudioProcessor::WrapperType wrapper,
                          int currentNumOutputBuses);
} // namespace vamba
