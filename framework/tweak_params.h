#pragma once

#include "framework/array.h"

#include <string_view>

namespace chowdsp
{
class FloatParameter;
}

namespace vamba
{
/** One calibration group: the title a calibration page shows above it and up to ten of the
    detailed parameters of a voice or an effect. The parameters are owned by their parameter
    sets; the group only points at them. */
struct TweakParams
{
    static constexpr size_t maxParams = 10;

    std::string_view name {};
    Array<chowdsp::FloatParameter*, maxParams> params {};
};
} // namespace vamba
