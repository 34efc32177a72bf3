#pragma once

#include <juce_core/juce_core.h>

/** Where the program keeps its files on Linux. Every path of the program derives from these roots.

    The machine-wide data of the product (presets, settings, renders) lives in the user's data home,
    because the system-wide data folder is not writable by users. The environment is read on every
    call, so a changed XDG variable takes effect at once. Only create_data_folders creates folders;
    no installer does, so the program calls it when it starts. */
namespace vamba::folders
{
/** $XDG_DATA_HOME (default ~/.local/share) / "ORVELO Audio" */
juce::File application_data_root();

/** application data root / "presets/Vamba": the pack folders and "Voice Presets". */
juce::File preset_root();

/** application data root / "settings/Vamba": global settings, the initial preset, metadata, pack images. */
juce::File settings_folder();

/** application data root / "renders/Vamba": voices rendered for drag-out. */
juce::File renders_folder();

/** Creates the preset root, the settings folder and the renders folder (with their parents) where
    they are missing. Answers success, or a failure naming every folder that is still missing. */
juce::Result create_data_folders();

/** $XDG_STATE_HOME (default ~/.local/state) / "OrveloAudio/Vamba/Logs" */
juce::File log_folder();

/** $XDG_CONFIG_HOME (default ~/.config) / "Vamba": the standalone application's properties. */
juce::File standalone_properties_folder();

/** standalone properties folder / "Vamba.settings" */
juce::File standalone_properties_file();
} // namespace vamba::folders

namespace vamba::constants
{
/** The settings folder (see vamba::folders::settings_folder). Creates nothing. */
juce::File getSettingsFolderPath();
} // namespace vamba::constants
