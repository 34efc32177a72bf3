/*
 * Resolves the program's Linux folders from the environment each time they are asked for,
 * preferring absolute XDG and HOME values over their defaults. The data root holds the preset,
 * settings and renders folders, and create_data_folders makes all three in one pass. The log and
 * standalone property paths come from their own XDG bases.
 */
#include "platform/folders.h"

#include <cstdlib>

#include "platform/file_errors.h"

namespace vamba::folders
{
namespace
{
    juce::File home()
    {
        // A HOME that is unset, empty or relative falls back to the framework's home lookup.
        if (const char* value = std::getenv ("HOME"); value != nullptr && *value == '/')
            return juce::File (juce::CharPointer_UTF8 (value));
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    /** An XDG base folder: the variable when it holds an absolute path (relative ones are to be
        ignored), otherwise the default below the home folder. */
    juce::File xdg_folder (const char* variable, const char* defaultBelowHome)
    {
        if (const char* value = std::getenv (variable); value != nullptr && *value == '/')
            return juce::File (juce::CharPointer_UTF8 (value));
        return home().getChildFile (defaultBelowHome);
    }
} // namespace

juce::File application_data_root()
{
    // With XDG_DATA_HOME unset and HOME=/home/u, this gives /home/u/.local/share/ORVELO Audio.
    return xdg_folder ("XDG_DATA_HOME", ".local/share").getChildFile ("ORVELO Audio");
}

juce::File preset_root() { return application_data_root().getChildFile ("presets/Vamba"); }
juce::File settings_folder() { return application_data_root().getChildFile ("settings/Vamba"); }
juce::File renders_folder() { return application_data_root().getChildFile ("renders/Vamba"); }

juce::Result create_data_folders()
{
    juce::StringArray failures;
    // Every folder is tried even after one fails, so the message lists each failure, as in "could
    // not create A (reason), B (reason)".
    for (const auto& folder : { preset_root(), settings_folder(), renders_folder() })
        if (const auto created = file_errors::create_folder (folder); created.failed())
            failures.add (folder.getFullPathName() + " (" + created.getErrorMessage() + ")");

    if (failures.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail ("could not create " + failures.joinIntoString (", "));
}

juce::File log_folder()
{
    return xdg_folder ("XDG_STATE_HOME", ".local/state").getChildFile ("OrveloAudio/Vamba/Logs");
}

juce::File standalone_properties_folder()
{
    return xdg_folder ("XDG_CONFIG_HOME", ".config").getChildFile ("Vamba");
}

juce::File standalone_properties_file() { return standalone_properties_folder().getChildFile ("Vamba.settings"); }
} // namespace vamba::folders

namespace vamba::constants
{
juce::File getSettingsFolderPath() { return folders::settings_folder(); }
} // namespace vamba::constants
