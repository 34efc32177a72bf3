#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

namespace vamba
{
/** Reads a file only when it is a regular file (after following links) no larger than a cap.

    A FIFO, a device such as /dev/zero, a socket or a folder standing where a file is expected would
    block the open, or never end, or fill memory; none of them is read. The file is opened without
    blocking (O_NONBLOCK, so even a FIFO that appears between the check and the open cannot hold the
    caller), then checked again on the open descriptor. Reading stops at the cap even when the file
    grows after the check. Any thread but the audio thread. */
class RegularFileInputStream final : public juce::InputStream
{
public:
    RegularFileInputStream (const juce::File& file, int64_t maxBytes);
    ~RegularFileInputStream() override;

    /** Why the file is not read ("... is not a regular file", "... is larger than N bytes", the
        system's error), or a success. */
    const juce::Result& getStatus() const noexcept { return status; }
    bool openedOk() const noexcept { return status.wasOk(); }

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
    juce::Result status = juce::Result::ok();
};

/** The whole file, when it is a regular file of at most maxBytes; otherwise a failure naming the
    file and the reason, and `contents` empty. */
juce::Result read_regular_file (const juce::File& file, int64_t maxBytes, juce::MemoryBlock& contents);
} // namespace vamba
