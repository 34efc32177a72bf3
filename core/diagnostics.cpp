#include "core/diagnostics.h"

#include <cmath>

#ifndef JUCE_APPLICATION_VERSION_STRING
 #define JUCE_APPLICATION_VERSION_STRING "1.0"
#endif

namespace chowdsp
{
namespace
{
    // Texts that a release build could fill in; this build leaves them empty.
    constexpr const char* commitHash = "";
    constexpr const char* commitBranch = "";
    constexpr const char* buildSystem = "";
    constexpr const char* compilerName = "";
    constexpr const char* compilerVersion = "";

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
} // namespace

juce::String PluginDiagnosticInfo::formatSampleRateKHz (double sampleRate)
{
    const auto tenths = std::floor (sampleRate / 100.0 + 0.5);
    return juce::String (tenths / 10.0, 1);
}

juce::String PluginDiagnosticInfo::getDiagnosticsString (const juce::AudioProcessor& plugin, const juce::String& wrapperTypeText)
{
    const auto sampleRate = plugin.getSampleRate();
    const auto blockSize = plugin.getBlockSize();

    juce::String text;
    text << "Version: " << plugin.getName() << " " << JUCE_APPLICATION_VERSION_STRING << "\n";
    text << "Commit: " << commitHash << " on " << commitBranch << " with JUCE version " << juce::SystemStats::getJUCEVersion() << "\n";
    text << "Build: " << build_time().toString (true, true, false, true) << " on " << buildSystem << " with " << compilerName << "-" << compilerVersion << "\n";
    text << "System: " << juce::SystemStats::getDeviceDescription() << " with " << juce::SystemStats::getOperatingSystemName() << " (64-bit)"
         << (juce::SystemStats::isRunningInAppExtensionSandbox() ? " (Sandboxed)" : "")
         << " on " << juce::SystemStats::getNumCpus() << " Core, " << juce::SystemStats::getCpuModel() << "\n";
    text << "Plugin Info: " << wrapperTypeText << " running in " << juce::PluginHostType().getHostDescription()
         << " running at sample rate " << formatSampleRateKHz (sampleRate) << " kHz"
         << " with block size " << blockSize << "\n";
    return text;
}
} // namespace chowdsp
