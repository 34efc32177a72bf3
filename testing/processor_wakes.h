#pragma once

#include "instrument/processor.h"

namespace vamba::test
{
/** The processor's wake of the hit counters, for tests and benchmarks that watch when a block
    wakes the message thread. The processor keeps it private: nothing of the program arms or reads
    it but the processor and its counters. */
struct Processor_Wakes
{
    static Message_Thread_Wake& hit_wake (Vamba& processor) noexcept { return processor.hit_wake; }
};
} // namespace vamba::test
