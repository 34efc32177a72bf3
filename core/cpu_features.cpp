/*
 * Builds the process-wide CPU feature record. On x86-64 the constructor logs each vector extension
 * the framework reports, and it enables the AVX DSP path only when both AVX and FMA3 are present.
 * On other architectures nothing is logged and use_avx stays false.
 */
#include "core/cpu_features.h"

#include <juce_core/juce_core.h>

namespace vamba
{
namespace
{
#if defined(__x86_64__) || defined(_M_X64)
    juce::String yes_no (bool flag) { return flag ? "TRUE" : "FALSE"; }
#endif
} // namespace

CPU_Features::CPU_Features()
{
    // This is the only assignment non-x86-64 builds reach, so there the answer is always false.
    use_avx = false;

#if defined(__x86_64__) || defined(_M_X64)
    // Straight to the framework logger: these lines must reach standard error too when no
    // logger is current.
    using Stats = juce::SystemStats;
    juce::Logger::writeToLog ("CPU supports SSE: " + yes_no (Stats::hasSSE()));
    juce::Logger::writeToLog ("CPU supports SSE2: " + yes_no (Stats::hasSSE2()));
    juce::Logger::writeToLog ("CPU supports SSE3: " + yes_no (Stats::hasSSE3()));
    juce::Logger::writeToLog ("CPU supports SSE4.1: " + yes_no (Stats::hasSSE41()));
    juce::Logger::writeToLog ("CPU supports SSE4.2: " + yes_no (Stats::hasSSE42()));
    juce::Logger::writeToLog ("CPU supports AVX: " + yes_no (Stats::hasAVX()));
    juce::Logger::writeToLog ("CPU supports AVX2: " + yes_no (Stats::hasAVX2()));
    juce::Logger::writeToLog ("CPU supports FMA3: " + yes_no (Stats::hasFMA3()));
    juce::Logger::writeToLog ("CPU supports FMA4: " + yes_no (Stats::hasFMA4()));

    // AVX alone is not enough: the accelerated variants also need FMA3.
    use_avx = Stats::hasAVX() && Stats::hasFMA3();
    juce::Logger::writeToLog ("Using AVX-acceleration for selected DSP: " + yes_no (use_avx));
#endif
}
} // namespace vamba
