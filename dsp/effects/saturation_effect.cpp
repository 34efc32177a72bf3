#include "dsp/effects/saturation_effect.h"

#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vamba::dsp
{
namespace
{
    constexpr double knobRampSeconds = 0.05;
    constexpr double crossFadeSeconds = 0.025;
    constexpr double biasRampSeconds = 0.25;
    constexpr float shelfCutoffHz = 200.0f;
    constexpr float dcBlockerCutoffHz = 45.0f;
    /** A processed block quieter than this is numerical residue of the filters: it becomes silence. */
    constexpr float silenceThreshold = 1.0e-9f;
    /** Samples over which a freshly started processed signal fades in, under the cross-fade. */
    constexpr int fadeInSamples = 32;

    /** Bytes of one 16-byte-aligned buffer of `numSamples` floats, padded to whole groups of four. */
    constexpr size_t alignedBufferBytes (int numSamples) noexcept
    {
        return ((size_t) std::max (numSamples, 0) * sizeof (float) + 15) & ~(size_t) 15;
    }

    /** dest = src x the smoother's block: per sample while it glides, one constant otherwise. */
    template <typename Smoother>
    void applyGain (float* dest, const float* src, const Smoother& smoother, int numSamples) noexcept
    {
        if (smoother.isSmoothing())
            vec::multiply (dest, src, smoother.getSmoothedBuffer(), numSamples);
        else
            vec::scale (dest, src, smoother.getCurrentValue(), numSamples);
    }

    /** 20 bytes per sample, or what the buffers truly take where that is more (very short blocks). */
    size_t reportedScratchBytes (int maxBlockSize) noexcept
    {
        return std::max ((size_t) 20 * (size_t) maxBlockSize, SaturationEffect::scratchBytesFor (maxBlockSize));
    }

    /** Drive into the model: 4 s^1.5 dB, so 0 dB without saturation and 4 dB at full. */
    float driveGain (float saturation) noexcept
    {
        return fast_db_to_gain (4.0f * saturation * std::sqrt (saturation));
    }

    /** Level after the model: more saturation compresses harder, so more make-up, less the drive's share. */
    float makeupGain (float saturation) noexcept
    {
        return (1.25f / (1.25f * (1.0f - saturation) + 0.5f)) / std::pow (driveGain (saturation), 0.1f);
    }
} // namespace

SaturationEffect::SaturationEffect (SaturationParams& saturationParams)
    : params (saturationParams),
      oversampling (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
{
    saturation_smoother.setParameterHandle (params.saturation.get());

    drive_smoother.setParameterHandle (params.saturation.get());
    drive_smoother.mappingFunction = [] (float s) { return driveGain (s); };

    makeup_smoother.setParameterHandle (params.saturation.get());
    makeup_smoother.mappingFunction = [] (float s) { return makeupGain (s); };

    bias_smoother.setParameterHandle (params.bias.get());
    bias_smoother.mappingFunction = [] (float b) { return 0.03f * b * b; };

    // The shelf's boost is the knob's decibels scaled by how much the voice is saturated.
    bass_smoother.setParameterHandle (params.bassboost.get());
    bass_smoother.mappingFunction = [this] (float boostDb) { return fast_db_to_gain (boostDb * saturation_smoother.getCurrentValue()); };

    for (auto* smoother : { &saturation_smoother, &drive_smoother, &makeup_smoother })
        smoother->setRampLength (knobRampSeconds);
    dry_smoother.setRampLength (crossFadeSeconds);
    wet_smoother.setRampLength (crossFadeSeconds);
    bias_smoother.setRampLength (biasRampSeconds);
    bass_smoother.setRampLength (knobRampSeconds);

    // The saturation first: the shelf's mapping reads it.
    for (auto* smoother : { &saturation_smoother, &drive_smoother, &makeup_smoother, &bias_smoother })
        smoother->reset();
    bass_smoother.reset();
    dry_smoother.reset (0.0f);
    wet_smoother.reset (0.0f);

    bass_shelf.setQValue (0.7071068f);
}

SaturationEffect::~SaturationEffect() = default;

size_t SaturationEffect::scratchBytesFor (int numSamples) noexcept
{
    // Oversampled saturation values (2N) and the dry copy stay all block; one smoother buffer at a
    // time joins them; up to 16 bytes reach the first aligned address.
    return alignedBufferBytes (2 * numSamples) + 2 * alignedBufferBytes (numSamples) + 16;
}

size_t SaturationEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    const auto blockSize = std::max (maxBlockSize, 0);
    oversampling.initProcessing ((size_t) blockSize);
    hysteresis.set_sample_rate (2.0 * sampleRate);

    saturation_smoother.prepare (2.0 * sampleRate, 2 * blockSize, false);
    for (auto* smoother : { &drive_smoother, &makeup_smoother, &dry_smoother, &wet_smoother, &bias_smoother })
        smoother->prepare (sampleRate, blockSize, false);
    bass_smoother.prepare (sampleRate, blockSize, false);

    bass_shelf.prepare (sampleRate);
    bass_shelf.setCutoffFrequency (shelfCutoffHz);
    dc_blocker.prepare ((float) sampleRate);

    warmUp (blockSize);

    return reportedScratchBytes (blockSize);
}

void SaturationEffect::warmUp (int maxBlockSize)
{
    if (maxBlockSize <= 0)
        return;

    const auto wasWarmingUp = std::exchange (warming_up, true);

    chowdsp::ArenaAllocator<std::vector<std::byte>> warmUpArena { reportedScratchBytes (maxBlockSize) + 32 };
    std::vector<float> silence ((size_t) maxBlockSize);
    const chowdsp::BufferView<float> block { silence.data(), maxBlockSize };

    for (int done = 0; done < warmUpSamples; done += maxBlockSize)
    {
        std::fill (silence.begin(), silence.end(), 0.0f);
        warmUpArena.clear();
        processBlock (block, ScratchArena { warmUpArena });
    }

    // The bias alone has driven the model: this is the DC blocker's state at rest.
    dc_settled_state = dc_blocker.s;
    warming_up = wasWarmingUp;

    // The warm-up ran the processed path whatever the knob says; the cross-fade starts where the
    // knob puts it, so the first block after preparation is not a fade from processed to dry.
    const auto isZero = saturation_smoother.getCurrentValue() == 0.0f;
    dry_smoother.reset (isZero ? 1.0f : 0.0f);
    wet_smoother.reset (isZero ? 0.0f : 1.0f);
}

void SaturationEffect::reset()
{
    hysteresis.clear_state();

    for (auto* smoother : { &bias_smoother, &drive_smoother, &makeup_smoother })
        smoother->reset();
    bass_smoother.reset();

    bass_shelf.reset();
    dc_blocker.s = dc_settled_state;
    fade_in_pending = true;

    if (full_reset)
    {
        saturation_smoother.reset();
        const auto isZero = saturation_smoother.getCurrentValue() == 0.0f;
        dry_smoother.reset (isZero ? 1.0f : 0.0f);
        wet_smoother.reset (isZero ? 0.0f : 1.0f);
    }
}

void SaturationEffect::updateParametersInactive()
{
    // The saturation first: the shelf's mapping reads it.
    for (auto* smoother : { &saturation_smoother, &bias_smoother, &drive_smoother, &makeup_smoother })
        smoother->reset();
    bass_smoother.reset();
}

void SaturationEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() < 1)
        return;
    // An arena smaller than this effect needs is the owner's sizing fault; the voice then passes
    // unprocessed rather than writing through a null buffer.
    if (scratch.get_total_num_bytes() - scratch.get_bytes_used() < scratchBytesFor (numSamples))
        return;

    const auto frame = scratch.create_frame();
    const auto count = (size_t) numSamples;
    const auto numOversampled = 2 * numSamples;

    auto* saturationValues = scratch.allocate<float> ((size_t) numOversampled, 16);
    saturation_smoother.process (numOversampled, saturationValues);

    auto bypassing = false;
    if (saturationValues[0] == 0.0f && saturationValues[numOversampled - 1] == 0.0f)
    {
        if (! warming_up && wet_smoother.getCurrentValue() == 0.0f)
        {
            // Faded out: the block passes untouched and the state stays primed for the next
            // non-zero setting, without snapping the cross-fade gains.
            full_reset = false;
            reset();
            full_reset = true;
            return;
        }
        bypassing = ! warming_up;
    }

    auto* data = block.getWritePointer (0);
    auto* dryCopy = scratch.allocate<float> ((count + 3) & ~(size_t) 3, 16);
    {
        const auto smootherFrame = scratch.create_frame();
        dry_smoother.process (bypassing ? 1.0f : 0.0f, numSamples, scratch.allocate<float> (count, 16));
        applyGain (dryCopy, data, dry_smoother, numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        bias_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        vec::add (data, data, bias_smoother.getSmoothedBuffer(), numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        drive_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        applyGain (data, data, drive_smoother, numSamples);
    }

    // The model's curve makes harmonics well above the voice's band; at twice the rate they fold
    // back far less. The filters' latency stays uncompensated: the dry path is a cross-fade partner
    // only while the saturation reaches or leaves zero.
    const juce::dsp::AudioBlock<const float> input { block.getArrayOfWritePointers(), 1, count };
    auto oversampled = oversampling.processSamplesUp (input);
    runHysteresis (oversampled.getChannelPointer (0), numOversampled, saturationValues);
    hysteresis.settle();
    juce::dsp::AudioBlock<float> output { block.getArrayOfWritePointers(), 1, count };
    oversampling.processSamplesDown (output);

    {
        const auto smootherFrame = scratch.create_frame();
        makeup_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        applyGain (data, data, makeup_smoother, numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        bass_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        runBassShelf (data, numSamples);
    }

    dc_blocker.process (data, numSamples);

    if (vec::max_magnitude (data, numSamples) < silenceThreshold)
        vec::clear (data, numSamples);

    {
        const auto smootherFrame = scratch.create_frame();
        wet_smoother.process (bypassing ? 0.0f : 1.0f, numSamples, scratch.allocate<float> (count, 16));
        applyGain (data, data, wet_smoother, numSamples);
    }

    if (fade_in_pending)
    {
        // The model and shelf start from cleared state: a short ramp keeps their first sample from clicking.
        const auto length = std::min (numSamples, fadeInSamples);
        for (int i = 0; i < length; ++i)
            data[i] *= (float) i / (float) length;
        fade_in_pending = false;
    }

    vec::add (data, data, dryCopy, numSamples);
}

void SaturationEffect::runHysteresis (float* data, int numSamples, const float* saturationValues) noexcept
{
    // The model's coefficients cost a few divisions: per sample only while the amount glides.
    if (saturation_smoother.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            hysteresis.set_saturation (saturationValues[i]);
            data[i] = (float) hysteresis.process_sample ((double) data[i]);
        }
        return;
    }

    hysteresis.set_saturation (saturation_smoother.getCurrentValue());
    for (int i = 0; i < numSamples; ++i)
        data[i] = (float) hysteresis.process_sample ((double) data[i]);
}

void SaturationEffect::runBassShelf (float* data, int numSamples) noexcept
{
    if (bass_smoother.isSmoothing())
    {
        const auto* gains = bass_smoother.getSmoothedBuffer();
        for (int n = 0; n < numSamples; ++n)
        {
            bass_shelf.setGain (gains[n]);
            data[n] = bass_shelf.processSample (0, data[n]);
        }
        return;
    }

    bass_shelf.setGain (bass_smoother.getCurrentValue());
    bass_shelf.processBlock (data, numSamples);
}

VoiceEffect::MainParams SaturationEffect::getParams() const
{
    return { params.saturation.get() };
}

VoiceEffect::TweakGroups SaturationEffect::getTweakParams() const
{
    return { TweakParams { "Saturation", { params.bias.get(), params.bassboost.get() } } };
}

void SaturationEffect::DCBlocker::prepare (float sampleRate) noexcept
{
    T = 1.0f / sampleRate;
    g = std::tan (dcBlockerCutoffHz * juce::MathConstants<float>::pi * T);
    G = 1.0f / (1.0f + g);
    s = 0.0f;
}

void SaturationEffect::DCBlocker::process (float* data, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = data[n];
        const auto high = (x - s) * G;
        const auto low = x - high;
        s = 2.0f * low - s;
        data[n] = high;
    }
}
} // namespace vamba::dsp
