#include <gtest/gtest.h>

#include <regex>

#include "core/diagnostics.h"
#include "core/logger.h"
#include "testing/test_processor.h"
#include "tests/support/start_up_log.h"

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

const chowdsp::BuildFacts known_build { "1a2b3c4", "main", "Linux", "GNU", "12.2.0" };

/** "Build: ", the build time as "27 Aug 2025 15:23", then `rest`. */
bool is_build_line (const juce::String& line, const std::string& rest)
{
    return std::regex_match (line.toStdString(), std::regex (R"(^Build: \d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2})" + rest + "$"));
}

TEST (Diagnostics, FiveLinesEachEndedByALineFeed)
{
    NamedProcessor plugin;
    plugin.setRateAndBufferSizeDetails (48000.0, 256);
    const auto text = chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin, known_build);
    ASSERT_TRUE (text.endsWithChar ('\n'));

    const auto lines = lines_of (text);
    ASSERT_EQ (lines.size(), 6); // five lines and the empty rest after the last line feed
    EXPECT_EQ (lines[5], "");

    EXPECT_EQ (lines[0], "Version: Vamba 1.0");
    EXPECT_EQ (lines[1], "Commit: 1a2b3c4 on main with JUCE version " + juce::SystemStats::getJUCEVersion());
    EXPECT_TRUE (is_build_line (lines[2], " on Linux with GNU-12\\.2\\.0")) << lines[2];
    // A PC describes no device model, and some processors give no brand: both are left out then.
    ASSERT_TRUE (juce::SystemStats::getDeviceDescription().isEmpty());
    const auto brand = juce::SystemStats::getCpuModel();
    EXPECT_EQ (lines[3], "System: Linux (64-bit) on " + juce::String (juce::SystemStats::getNumCpus()) + " Core" + (brand.isEmpty() ? "" : ", " + brand));
    EXPECT_EQ (lines[4], "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 48.0 kHz with block size 256");
}

struct UnknownFactCase
{
    const char* what;
    chowdsp::BuildFacts build;
    const char* commit_line; // followed by the JUCE version
    const char* build_rest;  // the build line after its time, as a pattern
};

// A fact the build does not know is left out with the words that introduce it.
const UnknownFactCase unknownFactCases[] = {
    { "nothing known", {}, "JUCE version: ", "" },
    { "no revision (an unpacked archive)", { "", "", "Linux", "GNU", "12.2.0" }, "JUCE version: ", " on Linux with GNU-12\\.2\\.0" },
    { "a revision on no branch (a CI checkout)", { "1a2b3c4", "", "Linux", "GNU", "12.2.0" }, "Commit: 1a2b3c4 with JUCE version ", " on Linux with GNU-12\\.2\\.0" },
    { "no build system", { "1a2b3c4", "main", "", "Clang", "14.0.6" }, "Commit: 1a2b3c4 on main with JUCE version ", " with Clang-14\\.0\\.6" },
    { "no compiler version", { "1a2b3c4", "main", "Linux", "GNU", "" }, "Commit: 1a2b3c4 on main with JUCE version ", " on Linux with GNU" },
    { "no compiler", { "1a2b3c4", "main", "Linux", "", "" }, "Commit: 1a2b3c4 on main with JUCE version ", " on Linux" },
};

TEST (Diagnostics, LeavesOutWhatTheBuildDoesNotKnow)
{
    for (const auto& c : unknownFactCases)
    {
        NamedProcessor plugin;
        const auto lines = lines_of (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin, c.build));
        EXPECT_EQ (lines[1], c.commit_line + juce::SystemStats::getJUCEVersion()) << c.what;
        EXPECT_TRUE (is_build_line (lines[2], c.build_rest)) << c.what << ": " << lines[2];
    }
}

TEST (Diagnostics, AnUnpreparedPluginShowsNoRate)
{
    NamedProcessor plugin;
    EXPECT_EQ (lines_of (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin))[4], "Plugin Info: Standalone running in Vamba 1.0");
}

/** A processor in a wrapper named by the test. */
struct WrappedProcessor : vamba::test::TestProcessor
{
    explicit WrappedProcessor (const char* wrapperText) : wrapper (wrapperText) {}
    const juce::String getName() const override { return "Vamba"; }
    juce::String getWrapperTypeString() const { return wrapper; }
    juce::String wrapper;
};

struct HostCase
{
    const char* wrapper;
    const char* line;
};

// The standalone wrapper's host is the program itself, named as the first line names it; a
// plug-in's host is what the framework recognises from the running program, which for this test
// program is none.
constexpr HostCase hostCases[] = {
    { "Standalone", "Plugin Info: Standalone running in Vamba 1.0" },
    { "VST3", "Plugin Info: VST3 running in Unknown" },
    { "CLAP", "Plugin Info: CLAP running in Unknown" },
};

TEST (Diagnostics, TheStandaloneNamesItselfAsItsHost)
{
    for (const auto [wrapper, line] : hostCases)
    {
        const WrappedProcessor plugin { wrapper };
        EXPECT_EQ (lines_of (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin))[4], line) << wrapper;
    }
}

TEST (Diagnostics, ThisBuildNamesItsRevisionCompilerAndSystem)
{
    const auto build = chowdsp::PluginDiagnosticInfo::thisBuild();
    EXPECT_EQ (build.buildSystem, "Linux");
    EXPECT_TRUE (build.compiler == "GNU" || build.compiler == "Clang") << build.compiler;
    EXPECT_TRUE (std::regex_match (build.compilerVersion.toStdString(), std::regex (R"(^\d+\.\d+(\.\d+)*$)"))) << build.compilerVersion;
    // Built from a checkout of its history (an unpacked archive knows no revision and says none).
    if (build.commit.isNotEmpty())
    {
        EXPECT_TRUE (std::regex_match (build.commit.toStdString(), std::regex ("^[0-9a-f]{7,40}$"))) << build.commit;
    }

    NamedProcessor plugin;
    const auto faulty = vamba::test::lines_with_empty_fields (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (plugin));
    EXPECT_TRUE (faulty.isEmpty()) << faulty.joinIntoString ("\n");
}

/** The check the application's start-up log goes through finds each kind of empty field. */
TEST (Diagnostics, TheEmptyFieldCheckFindsEachKind)
{
    const char* faulty[] = {
        "Commit:  on  with JUCE version JUCE v7.0.5",
        "Build: 15 Dec 2026 20:31 on  with -",
        "System:  with Linux (64-bit) on 8 Core, AMD EPYC",
        "System: Linux (64-bit) on 8 Core, ",
        "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 0.0 kHz with block size 0",
        "[2026-12-15 20:31:02.123] [chowdsp_log] [info] Audio device:  (ALSA) at 48.0 kHz with block size 256",
    };
    for (const auto* line : faulty)
        EXPECT_EQ (vamba::test::lines_with_empty_fields (line).size(), 1) << line;
    EXPECT_TRUE (vamba::test::lines_with_empty_fields ("Audio device: default (ALSA) at 48.0 kHz with block size 256").isEmpty());
}

struct SettingCase
{
    double sampleRate;
    int blockSize;
    const char* line;
};

constexpr SettingCase settingCases[] = {
    { 44100.0, 512, "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 44.1 kHz with block size 512" },
    { 48000.0, 256, "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 48.0 kHz with block size 256" },
    { 22050.0, 64, "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 22.1 kHz with block size 64" },
    { 96000.0, 1024, "Plugin Info: Standalone running in Vamba 1.0 running at sample rate 96.0 kHz with block size 1024" },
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
