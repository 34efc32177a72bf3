#include <gtest/gtest.h>

#include <regex>

#include "core/diagnostics.h"
#include "core/logger.h"
#include "testing/test_processor.h"

namespace diagnostics_test
{
/** Just enough of a processor: a name, and the wrapper type text the diagnostics ask for. */
struct NamedProcessor : vamba::test::TestProcessor
{
    const juce::String getName() const override { return "Vamba"; }
    juce::String getWrapperTypeString() const { return "Standalone"; }
};

juce::StringArray lines_of (const juce::String& text)
{
    return juce::StringArray::fromLines (text);
}

TEST (Diagnostics, FiveLinesEachEndedByALineFeed)
{
    NamedProcessor plugin;
    const auto text = chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin);
    ASSERT_TRUE (text.endsWithChar ('\n'));

    const auto lines = lines_of (text);
    ASSERT_EQ (lines.size(), 6); // five lines and the empty rest after the last line feed
    EXPECT_EQ (lines[5], "");

    EXPECT_EQ (lines[0], "Version: Vamba 1.0");
    EXPECT_EQ (lines[1], "Commit:  on  with JUCE version " + juce::SystemStats::getJUCEVersion());
    EXPECT_TRUE (std::regex_match (lines[2].toStdString(), std::regex (R"(^Build: \d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2} on  with -$)"))) << lines[2];
    EXPECT_EQ (lines[3],
               "System: " + juce::SystemStats::getDeviceDescription() + " with Linux (64-bit) on " + juce::String (juce::SystemStats::getNumCpus())
                   + " Core, " + juce::SystemStats::getCpuModel());
    EXPECT_EQ (lines[4], "Plugin Info: Standalone running in Unknown running at sample rate 0.0 kHz with block size 0");
}

struct SettingCase
{
    double sampleRate;
    int blockSize;
    const char* line;
};

constexpr SettingCase settingCases[] = {
    { 44100.0, 512, "Plugin Info: Standalone running in Unknown running at sample rate 44.1 kHz with block size 512" },
    { 48000.0, 256, "Plugin Info: Standalone running in Unknown running at sample rate 48.0 kHz with block size 256" },
    { 22050.0, 64, "Plugin Info: Standalone running in Unknown running at sample rate 22.1 kHz with block size 64" },
    { 96000.0, 1024, "Plugin Info: Standalone running in Unknown running at sample rate 96.0 kHz with block size 1024" },
};

TEST (Diagnostics, LastLineShowsTheSampleRateAndBlockSize)
{
    for (const auto [sampleRate, blockSize, line] : settingCases)
    {
        NamedProcessor plugin;
        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
        EXPECT_EQ (lines_of (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin))[4], line) << sampleRate;
    }
}

TEST (Diagnostics, IsOneRecordInTheLogFollowedByAnEmptyLine)
{
    juce::ScopedJuceInitialiser_GUI gui;
    chowdsp::LogFileParams params;
    params.maintainInBackground = false;

    NamedProcessor plugin;
    const auto text = chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin);
    juce::File logFile;
    {
        chowdsp::Logger logger { params, nullptr };
        logFile = logger.getLogFile();
        juce::Logger::writeToLog (text);
    }

    juce::StringArray lines;
    logFile.readLines (lines);
    ASSERT_GE (lines.size(), 8);
    EXPECT_TRUE (lines[1].endsWith ("] [chowdsp_log] [info] Version: Vamba 1.0"));
    EXPECT_TRUE (lines[2].startsWith ("Commit: "));
    EXPECT_TRUE (lines[5].startsWith ("Plugin Info: "));
    EXPECT_EQ (lines[6], "");
    EXPECT_TRUE (lines[7].endsWith ("] [chowdsp_log] [info] Exiting gracefully..."));
}
} // namespace diagnostics_test
