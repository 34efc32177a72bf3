#pragma once

#include <cstdint>

#include <sys/stat.h>

#include <juce_core/juce_core.h>

namespace vamba
{
/** Whether a link at the file's own name is followed to what it points to, or refused (a file of
    the program's own, where a link can only have been planted). */
enum class Links
{
    follow,
    refuse,
};

/** Reads a file only when it is a regular file (after following links, unless refused) no larger
    than a cap.

    A FIFO, a device such as /dev/zero, a socket or a folder standing where a file is expected would
    block the open, or never end, or fill memory; none of them is read. The file is opened without
    blocking (O_NONBLOCK, so even a FIFO that appears between the check and the open cannot hold the
    caller), then checked again on the open descriptor. Reading stops at the cap even when the file
    grows after the check. Any thread but the audio thread. */
class RegularFileInputStream final : public juce::InputStream
{
public:
    RegularFileInputStream (const juce::File& file, int64_t maxBytes, Links links = Links::follow);
    ~RegularFileInputStream() override;

    /** Why the file is not read ("... is not a regular file", "... is larger than N bytes", the
        system's error), or a success. */
    const juce::Result& getStatus() const noexcept { return status; }
    bool openedOk() const noexcept { return status.wasOk(); }

    /** What the open descriptor's fstat said of the file read (its device, inode, size and
        times), valid when opened. */
    const struct stat& fileInfo() const noexcept { return info; }

    /** Whether the file turned out to hold more than the cap while it was read. */
    bool grewPastCap() const noexcept { return grew; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)

private:
    juce::String path;
    int descriptor = -1;
    int64_t cap = 0, size = 0, position = 0;
    bool grew = false, atEnd = false;
    struct stat info {};
    juce::Result status = juce::Result::ok();
};

/** The whole file, when it is a regular file of at most maxBytes; otherwise a failure naming the
    file and the reason, and `contents` empty. `readInfo`, when given, receives what fstat said of
    the file read. */
juce::Result read_regular_file (const juce::File& file, int64_t maxBytes, juce::MemoryBlock& contents, Links links = Links::follow, struct stat* readInfo = nullptr);
} // namespace vamba
