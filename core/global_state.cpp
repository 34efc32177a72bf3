/*
 * Reads and writes the process-wide settings file. load_global_state registers the values, then
 * reads the file, and falls back to writing the current defaults when the file is missing or
 * cannot be read; save logs any failure and reports it through its result.
 */
#include "core/global_state.h"

#include <exception>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace vamba::state
{
juce::File Global_State::get_save_file()
{
    return vamba::constants::getSettingsFolderPath().getChildFile ("global_settings.json");
}

bool Global_State::save() const
{
    try
    {
        const auto file = get_save_file();
        chowdsp::log ("Saving global state to file {}", file.getFullPathName());
        if (chowdsp::JSONUtils::toFile (chowdsp::NonParamState::serialize_json (*this), file, 2, ' '))
            return true;

        chowdsp::log ("Unable to save global settings! Error: {}", "could not write " + file.getFullPathName());
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Unable to save global settings! Error: {}", e.what());
    }
    return false;
}

void load_global_state (Global_State& state)
{
    // A second processor in the same process finds the shared state already loaded and keeps the
    // values read before.
    if (state.loaded)
        return;

    chowdsp::log ("Initializing global state...");
    state.addStateValues ({ &state.show_tooltips });

    const auto file = Global_State::get_save_file();
    if (! file.exists())
    {
        // A first start: the defaults are the settings, and they are written for the next one.
        chowdsp::log ("No global settings file yet: {}", file.getFullPathName());
        chowdsp::log ("Resetting global state...");
        state.save();
        state.loaded = true;
        return;
    }

    try
    {
        // The size cap refuses an oversized file before it is read; any throw lands in the catch
        // below, which rewrites the file with the values held at that point.
        chowdsp::NonParamState::deserialize_json (chowdsp::JSONUtils::fromFile (Global_State::get_save_file(), vamba::file_limits::settings_bytes), state);
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Unable to load global state! Error: {}", e.what());
        chowdsp::log ("Resetting global state...");
        state.save();
    }

    state.loaded = true;
}
} // namespace vamba::state
