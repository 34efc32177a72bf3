#pragma once

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The advisory lock (flock) on "presets_metadata.lock" beside the metadata file, held from reading
    the file to replacing it: two program instances writing tags at once take turns, so neither
    replaces the file with a copy that lacks the other's tag. Readers take no lock; the file is
    replaced in one step. */
class MetadataWriteLock
{
public:
    /** Waits for the lock for up to `waitMs`. When it can't be had (the folder takes no lock file,
        another instance holds it that long) the write goes on unlocked, as it did before there was
        a lock, and a warning is logged. */
    explicit MetadataWriteLock (const juce::File& metadataFile, int waitMs = 2000);
    ~MetadataWriteLock();

    bool held() const noexcept { return fd >= 0; }

    /** The lock file of a metadata file. */
    static juce::File lock_file_for (const juce::File& metadataFile);

private:
    int fd = -1;
    JUCE_DECLARE_NON_COPYABLE (MetadataWriteLock)
};
} // namespace vamba::presets
