#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vamba
{
namespace
{
    juce::Result refusal (const juce::String& path, const juce::String& reason) { return juce::Result::fail (path + " " + reason); }

    /** The reason a file of this kind and size is not read, or an empty text when it may be. */
    juce::String reason_to_refuse (const struct stat& info, int64_t maxBytes)
    {
        if (! S_ISREG (info.st_mode))
            return "is not a regular file";
        if ((int64_t) info.st_size > maxBytes)
            return "is larger than " + juce::String (maxBytes) + " bytes";
        return {};
    }
} // namespace

RegularFileInputStream::RegularFileInputStream (const juce::File& file, int64_t maxBytes, Links links)
    : path (file.getFullPathName()), cap (maxBytes)
{
    // stat first: opening some devices has effects of its own, so they are refused unopened.
    const auto looked = links == Links::follow ? ::stat (path.toRawUTF8(), &info) : ::lstat (path.toRawUTF8(), &info);
    if (looked != 0)
    {
        status = refusal (path, "cannot be read: " + juce::String (std::strerror (errno)));
        return;
    }
    if (const auto reason = reason_to_refuse (info, cap); reason.isNotEmpty())
    {
        status = refusal (path, reason);
        return;
    }

    descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0));
    if (descriptor < 0)
    {
        status = refusal (path, "cannot be opened: " + juce::String (std::strerror (errno)));
        return;
    }

    // The name may have been replaced between the stat and the open: check what was opened.
    const auto reopened = ::fstat (descriptor, &info) == 0;
    if (const auto reason = reopened ? reason_to_refuse (info, cap) : juce::String ("cannot be examined"); reason.isNotEmpty())
    {
        status = refusal (path, reason);
        ::close (descriptor);
        descriptor = -1;
        return;
    }
    size = (int64_t) info.st_size;
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::int64 RegularFileInputStream::getTotalLength() { return descriptor >= 0 ? size : 0; }

bool RegularFileInputStream::isExhausted() { return descriptor < 0 || atEnd || position >= cap; }

int RegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (descriptor < 0 || maxBytesToRead <= 0)
        return 0;

    if (position >= cap)
    {
        // One byte more tells a file that grew past the cap from one that ends exactly at it.
        char probe;
        grew = grew || ::pread (descriptor, &probe, 1, position) > 0;
        atEnd = true;
        return 0;
    }

    const auto wanted = (size_t) std::min<int64_t> (maxBytesToRead, cap - position);
    for (;;)
    {
        const auto numRead = ::pread (descriptor, destBuffer, wanted, position);
        if (numRead < 0 && errno == EINTR)
            continue;
        if (numRead <= 0)
        {
            atEnd = true;
            return 0;
        }
        position += numRead;
        return (int) numRead;
    }
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    if (descriptor < 0 || newPosition < 0)
        return false;
    position = std::min<int64_t> (newPosition, cap);
    atEnd = false;
    return true;
}

juce::Result read_regular_file (const juce::File& file, int64_t maxBytes, juce::MemoryBlock& contents, Links links, struct stat* readInfo)
{
    contents.reset();
    RegularFileInputStream stream (file, maxBytes, links);
    if (! stream.openedOk())
        return stream.getStatus();
    if (readInfo != nullptr)
        *readInfo = stream.fileInfo();

    // Read to the end rather than to the size found at the open: a file that grew past the cap
    // while it was read is refused rather than cut.
    contents.ensureSize ((size_t) stream.getTotalLength());
    size_t filled = 0;
    for (;;)
    {
        if (filled == contents.getSize())
            contents.ensureSize (filled + 65536, false);
        const auto numRead = stream.read (static_cast<char*> (contents.getData()) + filled, (int) std::min<size_t> (contents.getSize() - filled, 1 << 30));
        if (numRead <= 0)
            break;
        filled += (size_t) numRead;
    }
    contents.setSize (filled);
    if (stream.grewPastCap())
    {
        contents.reset();
        return refusal (file.getFullPathName(), "is larger than " + juce::String (maxBytes) + " bytes");
    }
    return juce::Result::ok();
}
} // namespace vamba
