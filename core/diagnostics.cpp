#include "core/diagnostics.h"

#include <cmath>

#include "vamba_build_info.h"

#ifndef JUCE_APPLICATION_VERSION_STRING
 #define JUCE_APPLICATION_VERSION_STRING "1.0"
#endif

namespace chowdsp
{
namespace
{
    /** `words` followed by `value`, or nothing when the value is unknown. */
    juce::String part (const char* words, const juce::String& value)
    {
        return value.isEmpty() ? juce::String() : words + value;
    }

    /** When this file was compiled, as local time. */
    juce::Time build_time()
    {
        static constexpr const char* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

        juce::StringArray date;
        date.addTokens (__DATE__, true); // "Aug 27 2025" (the day may be padded with a blank)
        date.removeEmptyStrings();
        juce::StringArray time;
        time.addTokens (__TIME__, ":", {}); // "15:23:07"

        int month = 0;
        for (int i = 0; i < 12; ++i)
            if (date[0] == months[i])
                month = i;

        return juce::Time (date[2].getIntValue(), month, date[1].getIntValue(), time[0].getIntValue(), time[1].getIntValue());
    }

    /** The program the plug-in runs in. The standalone wrapper's host is this program itself, which
        the framework's host detection knows by no name ("Unknown"): it is named, with its version,
        as the first line names it. Any other wrapper's host is what the detection recognises. */
    juce::String host_description (const juce::AudioProcessor& plugin, const juce::String& wrapperTypeText)
    {
        if (wrapperTypeText == "Standalone")
            return plugin.getName() + " " + JUCE_APPLICATION_VERSION_STRING;
        return juce::PluginHostType().getHostDescription();
    }
} // namespace

juce::String PluginDiagnosticInfo::formatSampleRateKHz (double sampleRate)
{
    const auto tenths = std::floor (sampleRate / 100.0 + 0.5);
    return juce::String (tenths / 10.0, 1);
}

BuildFacts PluginDiagnosticInfo::thisBuild()
{
    return { VAMBA_BUILD_COMMIT, VAMBA_BUILD_BRANCH, VAMBA_BUILD_SYSTEM, VAMBA_BUILD_COMPILER, VAMBA_BUILD_COMPILER_VERSION };
}

juce::String PluginDiagnosticInfo::getDiagnosticsString (const juce::AudioProcessor& plugin, const juce::String& wrapperTypeText, const BuildFacts& build)
{
    const auto sampleRate = plugin.getSampleRate();
    const auto blockSize = plugin.getBlockSize();
    const auto juceVersion = juce::SystemStats::getJUCEVersion();

    juce::String text;
    text << "Version: " << plugin.getName() << " " << JUCE_APPLICATION_VERSION_STRING << "\n";
    if (build.commit.isNotEmpty())
        text << "Commit: " << build.commit << part (" on ", build.branch) << " with JUCE version " << juceVersion << "\n";
    else
        text << "JUCE version: " << juceVersion << "\n";
    text << "Build: " << build_time().toString (true, true, false, true) << part (" on ", build.buildSystem)
         << part (" with ", build.compiler) << (build.compiler.isNotEmpty() ? part ("-", build.compilerVersion) : juce::String()) << "\n";
    const auto device = juce::SystemStats::getDeviceDescription(); // none on a PC without a "Hardware" entry
    text << "System: " << (device.isEmpty() ? juce::String() : device + " with ") << juce::SystemStats::getOperatingSystemName() << " (64-bit)"
         << (juce::SystemStats::isRunningInAppExtensionSandbox() ? " (Sandboxed)" : "")
         << " on " << juce::SystemStats::getNumCpus() << " Core" << part (", ", juce::SystemStats::getCpuModel()) << "\n";
    text << "Plugin Info: " << wrapperTypeText << " running in " << host_description (plugin, wrapperTypeText);
    // Before its first preparation a plug-in has no rate: the device's own line tells it later.
    if (sampleRate > 0.0 && blockSize > 0)
        text << " running at sample rate " << formatSampleRateKHz (sampleRate) << " kHz with block size " << blockSize;
    text << "\n";
    return text;
}
} // namespace chowdsp
