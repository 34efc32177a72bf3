#pragma once

namespace vamba
{
/** Which vector instruction sets the DSP may use. One record per process, shared through
    juce::SharedResourcePointer<CPU_Features>: the first processor creates (and logs) it, the last
    one to go destroys it. Written only by its constructor. */
struct CPU_Features
{
    /** Logs the processor's vector features (x86-64 only) and decides use_avx. Message thread. */
    CPU_Features();

    /** The AVX-accelerated DSP variants may run: x86-64 with both AVX and FMA3. False elsewhere. */
    bool use_avx = false;
};
} // namespace vamba
