#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vamba
{
/** Writes the standalone properties file in the framework's XML form (root "PROPERTIES", one
    "VALUE" per key, a value that is itself XML as a child element) through the atomic writer, so
    a crash, a kill or a full disk during the write leaves the last good file, and a file that was
    private stays private. Creates the file's folder when missing. A failed write is logged as a
    warning with the file's path and the reason, answered as a failure whose message is the reason,
    and leaves the settings marked unsaved, so the next change or the quit tries again. Message thread. */
juce::Result write_settings_file (juce::PropertiesFile& settings);

/** What the start found wrong with the properties file, said once the log exists. */
struct SettingsCheck
{
    juce::StringArray log_lines;
    /** The holder will hand a stored plug-in state ("filterState") to the processor, which replaces
        the default kit with it, or resets everything when it cannot read it. */
    bool stored_state_follows = false;
    /** That stored state is a state document the processor can read. */
    bool stored_state_readable = false;
};

/** Checks the properties file the framework has just read. A file that could not be read (a
    truncated or otherwise damaged one) is moved aside as "<name>.bak" (a free "<name>.bak(2)" ...
    when that exists) and the settings start from nothing. A stored plug-in state that is not a
    state document is kept too, in a copy of the whole file made the same way and as private as the
    file: one that is not even base-64 text, which the holder would pass over in silence, is dropped
    so that the default kit stands; any other goes on to the processor, whose load reports it and
    resets to the defaults.
    Message thread, before the holder reads the settings. */
SettingsCheck check_settings_file (juce::PropertiesFile& settings);
} // namespace vamba
