#include "platform/avx_support.h"

#include <juce_core/juce_core.h>

namespace vamba
{
bool avx_acceleration_available() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The compiler's own check also asks whether the system saves the AVX registers on a context
    // switch; a processor flag alone says nothing about that (a kernel or VM may turn AVX off).
    // Initialised first, as this may run from a static constructor before the runtime's own.
    static const bool available = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") && __builtin_cpu_supports ("fma");
    }();
    return available;
#elif defined(_M_X64)
    static const bool available = juce::SystemStats::hasAVX() && juce::SystemStats::hasFMA3();
    return available;
#else
    return false;
#endif
}
} // namespace vamba
