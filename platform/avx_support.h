#pragma once

namespace vamba
{
/** Whether the AVX-accelerated DSP variants may run on this processor: x86-64 reporting both AVX
    and FMA3, always false elsewhere (64-bit Arm included). Asked once per process, then answered
    from memory, so DSP code may call it while it is being built. Logs nothing. */
bool avx_acceleration_available() noexcept;
} // namespace vamba
