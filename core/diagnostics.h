#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <concepts>

namespace chowdsp
{
/** The five lines near the start of every log that describe the build, the machine and the plug-in's
    setting (version, commit, build, system, plug-in info), each ended by a line feed. The text is
    meant to be written verbatim, not used as a format template. */
struct PluginDiagnosticInfo
{
    /** Reads the plug-in's name, current sample rate and block size; `wrapperTypeText` names the
        wrapper that hosts it ("Standalone" in the standalone build). The host is detected afresh. */
    static juce::String getDiagnosticsString (const juce::AudioProcessor& plugin, const juce::String& wrapperTypeText);

    /** For a plug-in that names its own wrapper type. */
    template <typename Plugin>
        requires std::derived_from<Plugin, juce::AudioProcessor> && requires (const Plugin& p) { juce::String (p.getWrapperTypeString()); }
    static juce::String getDiagnosticsString (const Plugin& plugin)
    {
        return getDiagnosticsString (static_cast<const juce::AudioProcessor&> (plugin), juce::String (plugin.getWrapperTypeString()));
    }

    /** The sample rate in kHz with exactly one decimal, halves rounded up: 44100 -> "44.1". */
    static juce::String formatSampleRateKHz (double sampleRate);
};
} // namespace chowdsp
