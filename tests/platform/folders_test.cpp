/*
 * Checks that each folder function builds its path below the XDG base variable it depends on. When
 * that variable is unset, empty or relative, the path falls back below HOME instead. The functions
 * must compute paths only, never create them. ScopedEnv sets a variable for one scope and restores
 * it afterwards, so cases do not leak into each other or into later tests.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace folders_test
{
/** Sets (or with nullptr unsets) an environment variable for the test's duration. */
class ScopedEnv
{
public:
    // Stores the old value before changing it so the destructor can restore it. Only the name
    // pointer is kept, so the caller's string must outlive this object; setenv copies the value.
    ScopedEnv (const char* name, const char* value) : name (name)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    // A variable that did not exist before is unset again, not left empty.
    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// One row per folder function: a name for failure messages, the function, the XDG variable it
// reads, and the expected path below that variable and below HOME.
struct FolderCase
{
    const char* function;
    std::function<juce::File()> folder;
    const char* variable;
    const char* belowVariable; // path below the XDG folder
    const char* defaultBelowHome; // the XDG default below HOME
};

const FolderCase folderCases[] = {
    { "application_data_root", vamba::folders::application_data_root, "XDG_DATA_HOME", "ORVELO Audio", ".local/share" },
    { "preset_root", vamba::folders::preset_root, "XDG_DATA_HOME", "ORVELO Audio/presets/Vamba", ".local/share" },
    { "settings_folder", vamba::folders::settings_folder, "XDG_DATA_HOME", "ORVELO Audio/settings/Vamba", ".local/share" },
    { "getSettingsFolderPath", vamba::constants::getSettingsFolderPath, "XDG_DATA_HOME", "ORVELO Audio/settings/Vamba", ".local/share" },
    { "renders_folder", vamba::folders::renders_folder, "XDG_DATA_HOME", "ORVELO Audio/renders/Vamba", ".local/share" },
    { "log_folder", vamba::folders::log_folder, "XDG_STATE_HOME", "OrveloAudio/Vamba/Logs", ".local/state" },
    { "standalone_properties_folder", vamba::folders::standalone_properties_folder, "XDG_CONFIG_HOME", "Vamba", ".config" },
    { "standalone_properties_file", vamba::folders::standalone_properties_file, "XDG_CONFIG_HOME", "Vamba/Vamba.settings", ".config" },
};

TEST (Folders, FollowTheXdgVariables)
{
    ScopedEnv home ("HOME", "/tmp/vamba-home");
    for (const auto& c : folderCases)
    {
        // Scoped per case, so each row starts from the restored environment.
        ScopedEnv xdg (c.variable, "/tmp/vamba-xdg/somewhere");
        EXPECT_EQ (c.folder().getFullPathName(), juce::String ("/tmp/vamba-xdg/somewhere/") + c.belowVariable) << c.function;
    }
}

TEST (Folders, FallBackBelowHomeWhenTheVariableIsUnsetEmptyOrRelative)
{
    ScopedEnv home ("HOME", "/tmp/vamba-home");
    // nullptr unsets the variable; the empty and relative values must be treated just like that.
    for (const char* value : { (const char*) nullptr, "", "relative/path" })
        for (const auto& c : folderCases)
        {
            ScopedEnv xdg (c.variable, value);
            // The fallback is HOME, then the XDG default, then the same subpath used when the
            // variable is set.
            const auto expected = juce::String ("/tmp/vamba-home/") + c.defaultBelowHome + "/" + c.belowVariable;
            EXPECT_EQ (c.folder().getFullPathName(), expected) << c.function << " with " << (value ? value : "(unset)");
        }
}

// createTempFile gives a path that does not exist yet. All three variables point at it, so any
// function that created its folder would make that path appear.
TEST (Folders, CreateNothing)
{
    const auto root = juce::File::createTempFile ("vamba-folders");
    ScopedEnv data ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8());
    ScopedEnv state ("XDG_STATE_HOME", root.getFullPathName().toRawUTF8());
    ScopedEnv config ("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8());
    for (const auto& c : folderCases)
        c.folder();
    EXPECT_FALSE (root.exists());
}
} // namespace folders_test
