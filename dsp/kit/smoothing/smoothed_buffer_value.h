#pragma once

#include "platform/fixed_size_function.h"
#include "platform/float_equality.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cassert>
#include <type_traits>
#include <vector>

namespace chowdsp
{
/** A parameter value smoothed once per block into a buffer of one value per sample.

    Each block takes one target (a given value, or the bound parameter's `getCurrentValue()` read
    once), passes it once through `mappingFunction`, and glides toward it with JUCE's SmoothedValue:
      Linear:          v[k+1] = v[k] + (T - v0) / S
      Multiplicative:  v[k+1] = v[k] * exp ((ln|T| - ln|v0|) / S)
    where S = floor (rampSeconds * sampleRate) steps; the last step lands exactly on T. A target
    within float tolerance of the current one starts no new glide, and S = 0 jumps.

    The buffer is the smoother's own (sized by `prepare`) or one the caller lends to each `process`
    call (a scratch arena's block). It holds the block's values: the ramp while the smoother
    glides, the constant value otherwise (unless the owner turned that fill off). `isSmoothing()` tells whether the last processed block
    held a ramp, so callers may use `getCurrentValue()` instead of the buffer when it did not. */
template <typename FloatType, typename SmoothingType = juce::ValueSmoothingTypes::Linear>
class SmoothedBufferValue
{
    static constexpr bool isMultiplicative = std::is_same_v<SmoothingType, juce::ValueSmoothingTypes::Multiplicative>;

public:
    /** Room for a mapping that captures a few pointers (an effect, a parameter set, a voice index). */
    using MappingFunction = FixedSizeFunction<64, FloatType (FloatType)>;

    /** Maps the block's value to the smoothed quantity; the identity unless an owner installs one.
        It runs once per `process` and once per `reset` (never per sample), on the audio thread. */
    MappingFunction mappingFunction = [] (FloatType x) { return x; };

    SmoothedBufferValue() { smoother.reset (sampleRate, rampLengthSeconds); }

    SmoothedBufferValue (const SmoothedBufferValue&) = delete;
    SmoothedBufferValue& operator= (const SmoothedBufferValue&) = delete;

    /** Binds the smoother to a parameter: anything with `getCurrentValue()` (a chowdsp::FloatParameter,
        a test's fake). `process (numSamples)` and `reset()` then read it. The parameter must outlive
        the smoother; nullptr unbinds. */
    template <typename ParameterType>
    void setParameterHandle (const ParameterType* parameter) noexcept
    {
        parameterHandle = parameter;
        readParameter = parameter == nullptr ? nullptr
                                             : +[] (const void* p) { return (FloatType) static_cast<const ParameterType*> (p)->getCurrentValue(); };
    }

    bool hasParameterHandle() const noexcept { return parameterHandle != nullptr; }

    /** Sets the sample rate and, with `useInternalBuffer`, sizes the own buffer for `maximumBlockSize`
        (otherwise every `process` call lends one). Any glide ends at its target; a bound smoother
        then jumps to its parameter's mapped current value. Allocates: not for the audio thread. */
    void prepare (double newSampleRate, int maximumBlockSize, bool useInternalBuffer = true)
    {
        sampleRate = newSampleRate;
        if (useInternalBuffer)
            ownBuffer.assign ((std::size_t) maximumBlockSize, FloatType {});
        else
            std::vector<FloatType>().swap (ownBuffer);
        bufferInUse = ownData();
        maxBlockSize = maximumBlockSize;

        smoother.reset (sampleRate, rampLengthSeconds);
        if (hasParameterHandle())
            reset();
        smoothingThisBlock = false;
    }

    /** Ramp length in seconds (0.05 s until set). As with JUCE's SmoothedValue, a glide in progress
        ends at its target. */
    void setRampLength (double rampSeconds) noexcept
    {
        rampLengthSeconds = rampSeconds;
        smoother.reset (sampleRate, rampLengthSeconds);
    }

    double getSampleRate() const noexcept { return sampleRate; }

    /** Jumps without a ramp: to the bound parameter's mapped current value, or, when unbound, stays
        where it is (current and target become the current value). */
    void reset() noexcept
    {
        if (hasParameterHandle())
            jumpTo (mappingFunction (readParameter (parameterHandle)));
        else
            jumpTo (smoother.getCurrentValue());
    }

    /** Jumps without a ramp to the mapped `value`. */
    void reset (FloatType value) noexcept { jumpTo (mappingFunction (value)); }

    /** One block from the bound parameter, into the own buffer. */
    void process (int numSamples) noexcept { process (numSamples, ownData()); }

    /** One block from the bound parameter, into `buffer` (at least `numSamples` long). */
    void process (int numSamples, FloatType* buffer) noexcept
    {
        assert (hasParameterHandle());
        // Unbound, there is no new value: the block just goes on toward the current target.
        const auto target = hasParameterHandle() ? mappingFunction (readParameter (parameterHandle)) : smoother.getTargetValue();
        processMapped (target, numSamples, buffer);
    }

    /** One block toward the mapped `value`, into the own buffer. */
    void process (FloatType value, int numSamples) noexcept { process (value, numSamples, ownData()); }

    /** One block toward the mapped `value`, into `buffer` (at least `numSamples` long). */
    void process (FloatType value, int numSamples, FloatType* buffer) noexcept
    {
        processMapped (mappingFunction (value), numSamples, buffer);
    }

    /** True when the last processed block held a ramp (false after a reset). */
    bool isSmoothing() const noexcept { return smoothingThisBlock; }

    /** The last processed block's ramp, or null when it held none (settled, reset, or processed
        without a buffer). With `getCurrentValue()` it is what `vec::apply_gain` takes to apply the
        smoothed value: along the ramp while it glides, as one value otherwise. */
    const FloatType* getRamp() const noexcept { return rampInUse; }

    /** With false, a block without a ramp leaves the buffer as it was: for an owner that reads
        `getCurrentValue()` whenever `isSmoothing()` is false and would only waste the fill. */
    void setFillsSettledBlocks (bool shouldFill) noexcept { fillsSettledBlocks = shouldFill; }

    FloatType getCurrentValue() const noexcept { return smoother.getCurrentValue(); }
    FloatType getTargetValue() const noexcept { return smoother.getTargetValue(); }

    /** The values of the last processed block: the own buffer or the one last lent (which the
        caller may have taken back since). */
    const FloatType* getSmoothedBuffer() const noexcept { return bufferInUse; }

private:
    FloatType* ownData() noexcept { return ownBuffer.empty() ? nullptr : ownBuffer.data(); }

    void jumpTo (FloatType value) noexcept
    {
        smoother.setCurrentAndTargetValue (value);
        smoothingThisBlock = false;
        rampInUse = nullptr;
    }

    void setTarget (FloatType target) noexcept
    {
        if (vamba::floats_equal ((float) target, (float) smoother.getTargetValue()))
            return;

        // A multiplicative glide to or from zero (or across signs) has no finite step:
        // JUCE's ratio would be infinite or NaN, so such a change jumps instead.
        if constexpr (isMultiplicative)
        {
            if (! (target * smoother.getCurrentValue() > FloatType {}))
            {
                smoother.setCurrentAndTargetValue (target);
                return;
            }
        }

        smoother.setTargetValue (target);
    }

    void processMapped (FloatType target, int numSamples, FloatType* buffer) noexcept
    {
        setTarget (target);
        smoothingThisBlock = smoother.isSmoothing();
        rampInUse = smoothingThisBlock ? buffer : nullptr;

        // Without an own or a lent buffer the glide still advances, it just writes nothing.
        if (buffer == nullptr)
        {
            smoother.skip (numSamples);
            return;
        }

        assert (buffer != ownData() || numSamples <= maxBlockSize);
        bufferInUse = buffer;
        if (smoothingThisBlock)
        {
            for (int n = 0; n < numSamples; ++n)
                buffer[n] = smoother.getNextValue();
        }
        else if (fillsSettledBlocks)
        {
            juce::FloatVectorOperations::fill (buffer, smoother.getCurrentValue(), numSamples);
        }
    }

    juce::SmoothedValue<FloatType, SmoothingType> smoother;
    const void* parameterHandle = nullptr;
    FloatType (*readParameter) (const void*) = nullptr;

    std::vector<FloatType> ownBuffer;
    FloatType* bufferInUse = nullptr;
    const FloatType* rampInUse = nullptr;
    int maxBlockSize = 0;

    double sampleRate = 48000.0;
    double rampLengthSeconds = 0.05;
    bool smoothingThisBlock = false;
    bool fillsSettledBlocks = true;
};
} // namespace chowdsp
