#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/folders.h"
#include "core/global_state.h"
#include "instrument/processor.h"

namespace data_folders_test
{
/** Points XDG_DATA_HOME at a fresh, not yet existing folder for the test's duration. */
struct FreshDataHome
{
    FreshDataHome()
    {
        if (const char* old = std::getenv ("XDG_DATA_HOME"))
            previous = old;
        setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~FreshDataHome()
    {
        if (previous)
            setenv ("XDG_DATA_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        root.deleteRecursively();
    }

    // Below the process's own home, which the test main makes fresh: test processes run side by side.
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("vamba-data-home", "");
    std::optional<std::string> previous;
};

const char* const failureLine = "Unable to create data folders! Error: could not create ";

TEST (DataFolders, AFirstStartCreatesThemAndSavesTheSettings)
{
    FreshDataHome home;
    juce::ScopedJuceInitialiser_GUI messageManager;
    {
        vamba::Vamba processor;
        for (const auto& folder : { vamba::folders::preset_root(), vamba::folders::settings_folder(), vamba::folders::renders_folder() })
            EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
        EXPECT_TRUE (vamba::state::Global_State::get_save_file().existsAsFile());
    }
    // Every folder existing is no failure, and a second start keeps what is there.
    EXPECT_TRUE (vamba::folders::create_data_folders().wasOk());
}

TEST (DataFolders, WhenTheyCannotBeMadeTheStartSaysSoOnceAndGoesOn)
{
    FreshDataHome home;
    ASSERT_TRUE (home.root.create()); // a file where the data home should be

    const auto result = vamba::folders::create_data_folders();
    ASSERT_TRUE (result.failed());
    for (const auto& folder : { vamba::folders::preset_root(), vamba::folders::settings_folder(), vamba::folders::renders_folder() })
        EXPECT_TRUE (result.getErrorMessage().contains (folder.getFullPathName())) << result.getErrorMessage();

    const auto logs = [] { return vamba::folders::log_folder().findChildFiles (juce::File::findFiles, false, "*.log"); };
    const auto before = logs();
    juce::ScopedJuceInitialiser_GUI messageManager;
    std::optional<vamba::Vamba> processor;
    processor.emplace();
    processor.reset();

    std::optional<juce::File> log;
    for (const auto& file : logs())
        if (! before.contains (file))
            log = file;
    ASSERT_TRUE (log.has_value());
    juce::StringArray lines;
    log->readLines (lines);
    int failures = 0;
    for (const auto& line : lines)
        failures += line.contains (failureLine) ? 1 : 0;
    EXPECT_EQ (failures, 1);
}
} // namespace data_folders_test
