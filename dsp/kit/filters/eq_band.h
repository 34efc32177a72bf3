#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "platform/float_equality.h"

#include <cmath>

namespace chowdsp::EQ
{
/** One equaliser band: a filter whose centre frequency, Q and linear gain glide multiplicatively
    (a constant ratio per sample) to each new setting over 50 ms, so a gain knob never clicks.
    While any of them glides the coefficients are recomputed for every sample; otherwise once per
    block, and only when a setting changed.

    `FilterType` needs prepare (float rate), reset(), setParameters (freq, q, gain),
    processSample (x, channel) / processBlock (BufferView) and loadCore / storeCore, as
    PeakingFilter has. */
template <typename FilterType>
class EQBand
{
public:
    static constexpr double rampSeconds = 0.05;

    EQBand() noexcept { applyCurrentValues(); }

    void setCutoffFrequency (float hz) noexcept { frequency.setTarget (hz); }
    void setQValue (float qValue) noexcept { q.setTarget (qValue); }
    void setGain (float linearGain) noexcept { gain.setTarget (linearGain); }

    float getCutoffFrequency() const noexcept { return frequency.target; }
    float getQValue() const noexcept { return q.target; }
    float getGain() const noexcept { return gain.target; }

    /** Where the glides stand now. */
    float getCurrentCutoffFrequency() const noexcept { return frequency.current; }
    float getCurrentGain() const noexcept { return gain.current; }

    /** Prepares the filter for the rate (state cleared) and puts every setting at its target. */
    void prepare (double sampleRate) noexcept
    {
        filter.prepare ((float) sampleRate);
        const auto rampSamples = (int) (rampSeconds * sampleRate);
        for (auto* glide : { &frequency, &q, &gain })
            glide->rampLength = rampSamples;
        reset();
        // A new rate changes the coefficients even where the settings stayed.
        applyCurrentValues();
    }

    /** Clears the filter state and ends every glide at its target. The coefficients are only
        recomputed when that moved a setting: an idle owner resets every block. */
    void reset() noexcept
    {
        filter.reset();
        for (auto* glide : { &frequency, &q, &gain })
            glide->skipToTarget();
        updateCoefficients();
    }

    /** Recomputes the coefficients if a setting moved since they were last computed. */
    void updateCoefficients() noexcept
    {
        if (frequency.current != applied[0] || q.current != applied[1] || gain.current != applied[2])
            applyCurrentValues();
    }

    bool isGliding() const noexcept { return frequency.isGliding() || q.isGliding() || gain.isGliding(); }

    /** Filters every channel of the view in place. */
    void processBlock (const BufferView<float>& block) noexcept
    {
        if (! isGliding())
        {
            updateCoefficients();
            filter.processBlock (block);
            return;
        }

        for (int n = 0; n < block.getNumSamples(); ++n)
        {
            frequency.step();
            q.step();
            gain.step();
            applyCurrentValues();
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.getWritePointer (ch)[n] = filter.processSample (block.getWritePointer (ch)[n], ch);
        }
    }

    FilterType& getFilter() noexcept { return filter; }

private:
    /** A value that reaches its target in `rampLength` equal ratio steps. */
    struct Glide
    {
        float current, target, factor = 1.0f;
        int stepsLeft = 0, rampLength = 0;

        explicit Glide (float start) noexcept : current (start), target (start) {}

        bool isGliding() const noexcept { return stepsLeft > 0; }

        void setTarget (float newTarget) noexcept
        {
            if (vamba::floats_equal (newTarget, target))
                return;
            target = newTarget;
            // A ratio glide cannot start or end at zero or below: such a change jumps.
            if (rampLength <= 0 || current <= 0.0f || newTarget <= 0.0f)
            {
                skipToTarget();
                return;
            }
            stepsLeft = rampLength;
            factor = std::exp ((std::log (target) - std::log (current)) / (float) rampLength);
        }

        void skipToTarget() noexcept
        {
            current = target;
            stepsLeft = 0;
        }

        void step() noexcept
        {
            if (stepsLeft <= 0)
                return;
            current = --stepsLeft == 0 ? target : current * factor;
        }
    };

    void applyCurrentValues() noexcept
    {
        filter.setParameters (frequency.current, q.current, gain.current);
        applied[0] = frequency.current;
        applied[1] = q.current;
        applied[2] = gain.current;
    }

    FilterType filter;
    Glide frequency { 1000.0f }, q { 0.7071f }, gain { 1.0f };
    float applied[3] {};
};
} // namespace chowdsp::EQ
