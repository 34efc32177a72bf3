#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <concepts>

namespace chowdsp
{
/** The facts a build fixes about itself; any of them may be unknown (empty), as in a build from an
    unpacked archive without its revision history. */
struct BuildFacts
{
    juce::String commit, branch, buildSystem, compiler, compilerVersion;
};

/** The five lines near the start of every log that describe the build, the machine and the plug-in's
    setting (version, commit, build, system, plug-in info), each ended by a line feed. The text is
    meant to be written verbatim, not used as a format template. A fact that is not known is left
    out with the words that introduce it, so no line holds an empty field: an unprepared plug-in
    (rate 0) shows no rate and block size, a build without its revision shows no commit. */
struct PluginDiagnosticInfo
{
    /** Reads the plug-in's name, current sample rate and block size; `wrapperTypeText` names the
        wrapper that hosts it ("Standalone" in the standalone build). The host is detected afresh;
        in the standalone wrapper the host is the program itself, named with its version
        ("Standalone running in Vamba 1.0"). */
    static juce::String getDiagnosticsString (const juce::AudioProcessor& plugin,
                                              const juce::String& wrapperTypeText,
                                              const BuildFacts& build = thisBuild());

    /** For a plug-in that names its own wrapper type. */
    template <typename Plugin>
        requires std::derived_from<Plugin, juce::AudioProcessor> && requires (const Plugin& p) { juce::String (p.getWrapperTypeString()); }
    static juce::String getDiagnosticsString (const Plugin& plugin, const BuildFacts& build = thisBuild())
    {
        return getDiagnosticsString (static_cast<const juce::AudioProcessor&> (plugin), juce::String (plugin.getWrapperTypeString()), build);
    }

    /** What this program's build recorded: the source revision and branch, the build machine's
        system, the compiler's name and version. */
    static BuildFacts thisBuild();

    /** The sample rate in kHz with exactly one decimal, halves rounded up: 44100 -> "44.1". */
    static juce::String formatSampleRateKHz (double sampleRate);
};
} // namespace chowdsp
