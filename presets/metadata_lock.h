#pragma once

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The advisory lock (flock) on "presets_metadata.lock" beside the metadata file, held from reading
    the file to replacing it: two program instances writing tags at once take turns, so neither
    replaces the file with a copy that lacks the other's tag. Readers take no lock; the file is
    replaced in one step.

    The lock is tried once and never waited for: another program that holds it (stopped, or on a
    hung network drive) must not freeze the window. Its caller decides what to do when it is not
    held; this class logs nothing. */
class MetadataWriteLock
{
public:
    enum class Outcome
    {
        /** Held until destruction. */
        held,
        /** Another program holds it now. */
        busy,
        /** No program can hold it: the file system keeps no such locks, or the lock file is
            missing and can't be made (the write then meets the folder's own trouble). */
        unsupported,
        /** The lock file can't serve (a link, not a regular file, can't be opened). */
        unusable,
    };

    /** Opens the lock file (creating it, never following a link) and tries the lock once. */
    explicit MetadataWriteLock (const juce::File& metadataFile);
    ~MetadataWriteLock();

    Outcome outcome() const noexcept { return result; }
    bool held() const noexcept { return result == Outcome::held; }

    /** Why the lock is not held, for a log line; empty when it is. */
    const juce::String& reason() const noexcept { return why; }

    /** The lock file of a metadata file. */
    static juce::File lock_file_for (const juce::File& metadataFile);

private:
    void give_up (Outcome outcome, const juce::String& reason);

    int fd = -1;
    Outcome result = Outcome::unusable;
    juce::String why;
    JUCE_DECLARE_NON_COPYABLE (MetadataWriteLock)
};
} // namespace vamba::presets
