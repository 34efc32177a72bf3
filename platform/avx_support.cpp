#include "platform/avx_support.h"

#include <juce_core/juce_core.h>

namespace vamba
{
bool avx_acceleration_available() noexcept
{
#if defined(__x86_64__) || defined(_M_X64)
    static const bool available = juce::SystemStats::hasAVX() && juce::SystemStats::hasFMA3();
    return available;
#else
    return false;
#endif
}
} // namespace vamba
