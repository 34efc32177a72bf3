#include "framework/message_thread_wake.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace vamba
{
Message_Thread_Wake::Message_Thread_Wake()
{
    // The loop watches descriptors only while the message manager's run loop exists.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    descriptor = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (descriptor < 0)
        return;

    self = std::make_shared<Message_Thread_Wake*> (this);
    juce::LinuxEventLoop::registerFdCallback (descriptor,
                                              [weak = std::weak_ptr<Message_Thread_Wake*> (self)] (int)
                                              {
                                                  if (const auto alive = weak.lock(); alive != nullptr && *alive != nullptr)
                                                      (*alive)->on_readable();
                                              });
    registered = true;
}

Message_Thread_Wake::~Message_Thread_Wake()
{
    if (self != nullptr)
        *self = nullptr;
    if (descriptor < 0)
        return;
    if (registered)
        juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    ::close (descriptor);
}

void Message_Thread_Wake::write_wake() noexcept
{
    if (descriptor < 0)
        return;

    // A non-blocking write of a counter: no lock, no allocation. It fails only when the counter
    // would overflow, and then the loop has a wake waiting anyway.
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (descriptor, &one, sizeof (one));
}

void Message_Thread_Wake::on_readable()
{
    uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read (descriptor, &count, sizeof (count));
    woken();
}
} // namespace vamba
