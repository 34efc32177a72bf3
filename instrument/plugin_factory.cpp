/*
 * Host entry point: builds a new processor, times its construction with the steady clock and logs
 * the result.
 */
#include "instrument/plugin_factory.h"

#include <chrono>

#include "instrument/processor.h"
#include "platform/log.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const auto start = std::chrono::steady_clock::now();
    auto* processor = new vamba::Vamba();
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start);
    // For example, 2,500,000 nanoseconds logs as 2.500 milliseconds.
    chowdsp::log ("Loaded plugin in {:.3f} milliseconds", (double) elapsed.count() / 1000000.0);
    return processor;
}
