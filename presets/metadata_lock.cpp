#include "presets/metadata_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/file_errors.h"
#include "platform/log.h"

namespace vamba::presets
{
juce::File MetadataWriteLock::lock_file_for (const juce::File& metadataFile)
{
    return metadataFile.getSiblingFile (metadataFile.getFileNameWithoutExtension() + ".lock");
}

MetadataWriteLock::MetadataWriteLock (const juce::File& metadataFile, int waitMs)
{
    const auto lockFile = lock_file_for (metadataFile);
    const auto descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
    {
        chowdsp::log_warning ("Preset metadata written without its lock: {}: {}", file_errors::reason_for (errno), lockFile.getFullPathName());
        return;
    }

    // Never blocks for good: an instance stopped while it holds the lock must not freeze this one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (waitMs);
    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            fd = descriptor;
            return;
        }
        const auto error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline)
        {
            const auto reason = error == EWOULDBLOCK ? juce::String ("another instance holds it") : file_errors::reason_for (error);
            chowdsp::log_warning ("Preset metadata written without its lock: {}: {}", reason, lockFile.getFullPathName());
            ::close (descriptor);
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

MetadataWriteLock::~MetadataWriteLock()
{
    // Closing the descriptor releases the lock.
    if (fd >= 0)
        ::close (fd);
}
} // namespace vamba::presets
