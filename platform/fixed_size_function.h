#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <utility>

namespace chowdsp
{
/** The project's one fixed-size callable, built on JUCE's (module juce_dsp).
    A callable with `Bytes` of inline storage: it never allocates, it cannot be copied, and moving it
    leaves the source empty (JUCE's own move leaves a moved-from callable behind, which would still run).
    Calling an empty one throws std::bad_function_call, so it must never happen on the audio thread. */
template <size_t Bytes, typename Signature>
class FixedSizeFunction : public juce::dsp::FixedSizeFunction<Bytes, Signature>
{
    using Base = juce::dsp::FixedSizeFunction<Bytes, Signature>;

public:
    using Base::Base;
    using Base::operator=;

    FixedSizeFunction() noexcept = default;
    FixedSizeFunction (FixedSizeFunction&& other) noexcept : Base (static_cast<Base&&> (other)) { other = nullptr; }

    FixedSizeFunction& operator= (FixedSizeFunction&& other) noexcept
    {
        if (this != &other)
        {
            Base::operator= (static_cast<Base&&> (other));
            other = nullptr;
        }
        return *this;
    }

    FixedSizeFunction (const FixedSizeFunction&) = delete;
    FixedSizeFunction& operator= (const FixedSizeFunction&) = delete;
};
} // namespace chowdsp
