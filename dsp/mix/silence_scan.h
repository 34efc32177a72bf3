#pragma once

#include "dsp/kit/buffers/buffer_view.h"

namespace vamba::dsp
{
/** True when every sample of every channel is zero (either sign); a NaN or infinity is not silence. */
bool is_silent (const chowdsp::BufferView<float>& block) noexcept;
} // namespace vamba::dsp
