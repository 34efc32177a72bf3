#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/parameter_changes.h"

namespace chowdsp
{
namespace ParamUtils
{
    /** What a plug-in host may ask of a parameter about modulation: whether it takes a monophonic
        or a polyphonic offset, and delivering one. Only plug-in formats with host modulation call it;
        the standalone application never does. */
    struct ParameterModulationCapabilities
    {
        virtual ~ParameterModulationCapabilities() = default;

        virtual bool supportsMonophonicModulation() = 0;
        virtual void applyMonophonicModulation (double value) = 0;
        virtual bool supportsPolyphonicModulation() = 0;
        virtual void applyPolyphonicModulation (int32_t note_id, int16_t port_index, int16_t channel, int16_t key, double value) = 0;
    };

    /** Modulation capabilities that a parameter kind takes as they are: no monophonic and no
        polyphonic modulation. The float parameter overrides the monophonic pair. */
    struct ModParameterMixin : ParameterModulationCapabilities
    {
        ~ModParameterMixin() override = default;

        bool supportsMonophonicModulation() override { return false; }
        void applyMonophonicModulation (double) override {}
        bool supportsPolyphonicModulation() override { return false; }
        void applyPolyphonicModulation (int32_t, int16_t, int16_t, int16_t, double) override {}
    };
} // namespace ParamUtils

/** Continuous, host-automatable parameter with its own text conversions, an unsnapped default and a
    normalised offset a host's modulation may add. DSP code reads it with getCurrentValue(). */
class FloatParameter : public juce::AudioParameterFloat,
                       public ParamUtils::ModParameterMixin
{
public:
    using ValueToText = std::function<juce::String (float)>;
    using TextToValue = std::function<float (const juce::String&)>;

    /** The value-to-text function must be given; an empty text-to-value function leaves the
        parameter reading the text's leading number. */
    FloatParameter (const juce::ParameterID& parameterID,
                    const juce::String& parameterName,
                    const juce::NormalisableRange<float>& valueRange,
                    float defaultFloatValue,
                    const ValueToText& valueToTextFunction,
                    TextToValue textToValueFunction);

    ~FloatParameter() override;

    /** The default, normalised through the range but not snapped to its interval. */
    float getDefaultValue() const override;

    bool supportsMonophonicModulation() override { return true; }
    void applyMonophonicModulation (double value) override;

    /** The plain value with the host's modulation offset folded in, clamped to the range.
        Allocation-free and lock-free: safe on the audio thread. */
    float getCurrentValue() const noexcept;

protected:
    /** Counts the change (ParameterChanges); an override calls this last. */
    void valueChanged (float newValue) override;

    /** Normalised offset from the host's modulation; read on the audio thread, written by the host's
        modulation path, so atomic (relaxed: it is one independent value). */
    float getModulationOffset() const noexcept { return modulationOffset.load (std::memory_order_relaxed); }

private:
    const float unsnappedDefault;
    const juce::NormalisableRange<float> normalisableRange;
    std::atomic<float> modulationOffset { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};
} // namespace chowdsp
