/*
 * Checks that a shared CPU_Features record logs the processor's vector features once per record.
 * Two pointers held at once share one record and one set of lines. Once both are gone, a new
 * pointer makes and logs a fresh record. On x86-64 the expected lines come from JUCE's SystemStats
 * flags; elsewhere nothing is logged and use_avx is false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "tests/core/state_test_helpers.h"

namespace cpu_features_test
{
// Writes a flag in capitals, as the log lines show it.
std::string flag (bool value) { return value ? "TRUE" : "FALSE"; }

TEST (CpuFeatures, LogsTheVectorUnitOnceWhileShared)
{
    vamba::test::CapturedLog log;
    using Stats = juce::SystemStats;
    {
        juce::SharedResourcePointer<vamba::CPU_Features> first;
        juce::SharedResourcePointer<vamba::CPU_Features> second; // shares the record: no new lines
        EXPECT_EQ (&first.get(), &second.get());

#if defined(__x86_64__) || defined(_M_X64)
        const std::vector<std::string> expected {
            "CPU supports SSE: " + flag (Stats::hasSSE()),
            "CPU supports SSE2: " + flag (Stats::hasSSE2()),
            "CPU supports SSE3: " + flag (Stats::hasSSE3()),
            "CPU supports SSE4.1: " + flag (Stats::hasSSE41()),
            "CPU supports SSE4.2: " + flag (Stats::hasSSE42()),
            "CPU supports AVX: " + flag (Stats::hasAVX()),
            "CPU supports AVX2: " + flag (Stats::hasAVX2()),
            "CPU supports FMA3: " + flag (Stats::hasFMA3()),
            "CPU supports FMA4: " + flag (Stats::hasFMA4()),
            "Using AVX-acceleration for selected DSP: " + flag (Stats::hasAVX() && Stats::hasFMA3()),
        };
        EXPECT_EQ (log.lines, expected);
        // use_avx needs both AVX and FMA3.
        EXPECT_EQ (first->use_avx, Stats::hasAVX() && Stats::hasFMA3());
#else
        EXPECT_TRUE (log.lines.empty());
        EXPECT_FALSE (first->use_avx);
#endif
    }

    // Every holder gone: the next one makes (and logs) a new record.
    const auto linesBefore = log.lines.size();
    juce::SharedResourcePointer<vamba::CPU_Features> later;
#if defined(__x86_64__) || defined(_M_X64)
    // The new record logs the same lines again, doubling the count.
    EXPECT_EQ (log.lines.size(), 2 * linesBefore);
#endif
}
} // namespace cpu_features_test
