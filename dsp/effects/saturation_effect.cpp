#include "dsp/effects/saturation_effect.h"

#include "dsp/effects/saturation_oversampled.h"
#include "dsp/effects/scratch_sizes.h"
#include "dsp/effects/warm_up_on_silence.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/avx_support.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

    /** Whether a smoother's next block toward the (mapped) `target` may hold a ramp. When it
        cannot, the block needs no buffer: the smoother's current value stands for every sample. */
    template <typename Smoother>
    bool glides (const Smoother& smoother, float target) noexcept
    {
        return smoother.isSmoothing() || ! (target == smoother.getTargetValue());
    }

    /** One block of a smoother toward the mapped `value` (its parameter's, read once by the
        caller, or a cross-fade target). The buffer comes from the arena only when the block may
        hold a ramp; otherwise nothing is written and null comes back. */
    template <typename Smoother>
    const float* smoothBlock (Smoother& smoother, float value, int numSamples, VoiceEffect::ScratchArena& scratch) noexcept
    {
        if (! glides (smoother, smoother.mappingFunction (value)))
        {
            smoother.process (value, numSamples, nullptr);
            return nullptr;
        }
        auto* buffer = scratch.allocate<float> ((size_t) numSamples, 16);
        smoother.process (value, numSamples, buffer);
        return buffer;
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
      use_avx (avx_acceleration_available())
{
    saturation_smoother.setParameterHandle (params.saturation.get());

    drive_smoother.setParameterHandle (params.saturation.get());
    drive_smoother.mappingFunction = [this] (float s) { return drive_mapping (s, driveGain); };

    makeup_smoother.setParameterHandle (params.saturation.get());
    makeup_smoother.mappingFunction = [this] (float s) { return makeup_mapping (s, makeupGain); };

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
    return scratch_bytes_for_buffers (1, 2 * numSamples) + scratch_bytes_for_buffers (2, numSamples) + 16;
}

size_t SaturationEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    const auto blockSize = std::max (maxBlockSize, 0);
    oversampling.prepare (blockSize);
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

    warm_up_on_silence (*this, warmUpSamples, maxBlockSize, reportedScratchBytes (maxBlockSize));

    // The bias alone has driven the model: these are the states at rest, all taken together, since
    // each one's rest depends on the offset the others hand on.
    oversampling_settled_state = oversampling.get_state();
    model_settled_state = hysteresis.get_state();
    shelf_settled_state = bass_shelf.loadCore (0);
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
    // Back to rest, not to zero: a cleared model would re-magnetise under the bias, and a cleared
    // shelf would charge up to its offset again; either passes a step through the settled DC
    // blocker, which the voice's later stages make audible just before its next hit. The
    // oversampling filters go back with the model: after loud input the model keeps a remanent
    // magnetisation, and down-sampling filters still holding that level would step to the
    // restored one.
    hysteresis.set_state (model_settled_state);
    oversampling.set_state (oversampling_settled_state);

    for (auto* smoother : { &bias_smoother, &drive_smoother, &makeup_smoother })
        smoother->reset();
    bass_smoother.reset();

    bass_shelf.storeCore (0, shelf_settled_state);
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
    // One read of the saturation serves its three smoothers; it goes first, as the shelf's
    // mapping reads it.
    const auto saturation = (float) params.saturation->getCurrentValue();
    for (auto* smoother : { &saturation_smoother, &drive_smoother, &makeup_smoother })
        smoother->reset (saturation);
    bias_smoother.reset();
    bass_smoother.reset();
}

void SaturationEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto frame = scratch.create_frame();
    hysteresis::Lane model;
    if (processBlockFront (block, scratch, model))
    {
        hysteresis::run_lane_alone (model, use_avx);
        processBlockBack (block, scratch);
    }
}

bool SaturationEffect::processBlockFront (const chowdsp::BufferView<float>& block, ScratchArena scratch, hysteresis::Lane& pending)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() < 1)
        return false;
    // An arena smaller than this effect needs is the owner's sizing fault; the voice then passes
    // unprocessed rather than writing through a null buffer.
    if (scratch.get_total_num_bytes() - scratch.get_bytes_used() < scratchBytesFor (numSamples))
        return false;

    const auto numOversampled = 2 * numSamples;

    // Each knob is read once per block. A smoother at rest writes no buffer: its steady value
    // serves instead (the oversampled amounts, for one, only while they glide).
    const auto saturation = (float) params.saturation->getCurrentValue();
    const auto* saturationRamp = smoothBlock (saturation_smoother, saturation, numOversampled, scratch);
    const auto firstAmount = saturationRamp != nullptr ? saturationRamp[0] : saturation_smoother.getCurrentValue();
    const auto lastAmount = saturationRamp != nullptr ? saturationRamp[numOversampled - 1] : firstAmount;

    auto bypassing = false;
    if (firstAmount == 0.0f && lastAmount == 0.0f)
    {
        if (! warming_up && wet_smoother.getCurrentValue() == 0.0f)
        {
            // Faded out: the block passes untouched and the state stays primed for the next
            // non-zero setting, without snapping the cross-fade gains.
            full_reset = false;
            reset();
            full_reset = true;
            return false;
        }
        bypassing = ! warming_up;
    }

    auto* data = block.getWritePointer (0);
    auto* dryCopy = scratch.allocate<float> (round_up_to_four (numSamples), 16);
    // While the dry gain rests at 0 (the saturation sounding), the copy would hold only zeros.
    const auto dryTarget = bypassing ? 1.0f : 0.0f;
    const auto dryIsSilent = ! glides (dry_smoother, dryTarget) && dry_smoother.getCurrentValue() == 0.0f;
    {
        const auto smootherFrame = scratch.create_frame();
        const auto* ramp = smoothBlock (dry_smoother, dryTarget, numSamples, scratch);
        if (! dryIsSilent)
            vec::apply_gain (dryCopy, data, ramp, dry_smoother.getCurrentValue(), numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        if (const auto* ramp = smoothBlock (bias_smoother, (float) params.bias->getCurrentValue(), numSamples, scratch))
            vec::add (data, data, ramp, numSamples);
        else
            vec::offset (data, data, bias_smoother.getCurrentValue(), numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        vec::apply_gain (data, data, smoothBlock (drive_smoother, saturation, numSamples, scratch), drive_smoother.getCurrentValue(), numSamples);
    }

    // The model's curve makes harmonics well above the voice's band; at twice the rate they fold
    // back far less. The filters' latency stays uncompensated: the dry path is a cross-fade partner
    // only while the saturation reaches or leaves zero. The model's coefficients cost a few
    // divisions: per sample only while the amount glides.
    if (saturationRamp == nullptr)
        hysteresis.set_saturation (saturation_smoother.getCurrentValue());
    pending = upsample_for_model (oversampling, hysteresis, data, numSamples, saturationRamp, use_avx);

    split = { saturation, dryCopy, bypassing, dryIsSilent };
    return true;
}

void SaturationEffect::processBlockBack (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* data = block.getWritePointer (0);
    const auto [saturation, dryCopy, bypassing, dryIsSilent] = split;

    downsample_from_model (oversampling, data, numSamples, use_avx);

    {
        const auto smootherFrame = scratch.create_frame();
        vec::apply_gain (data, data, smoothBlock (makeup_smoother, saturation, numSamples, scratch), makeup_smoother.getCurrentValue(), numSamples);
    }
    {
        const auto smootherFrame = scratch.create_frame();
        runBassShelf (data, numSamples, smoothBlock (bass_smoother, (float) params.bassboost->getCurrentValue(), numSamples, scratch));
    }

    if (dc_blocker.process (data, numSamples, silenceThreshold))
        vec::clear (data, numSamples);

    // A wet gain resting at 1 leaves the processed signal as it is.
    {
        const auto smootherFrame = scratch.create_frame();
        const auto* ramp = smoothBlock (wet_smoother, bypassing ? 0.0f : 1.0f, numSamples, scratch);
        if (ramp != nullptr || wet_smoother.getCurrentValue() != 1.0f)
            vec::apply_gain (data, data, ramp, wet_smoother.getCurrentValue(), numSamples);
    }

    if (fade_in_pending)
    {
        // The path starts from the rest that the knobs at preparation gave; under other knobs that
        // rest is a little off, and a short ramp keeps the first sample from clicking.
        const auto length = std::min (numSamples, fadeInSamples);
        for (int i = 0; i < length; ++i)
            data[i] *= (float) i / (float) length;
        fade_in_pending = false;
    }

    if (! dryIsSilent)
    {
        vec::add (data, data, dryCopy, numSamples);
    }
    else if (! oversampling.last_input_finite())
    {
        // 0 x an infinite or undefined input is undefined: the block comes out broken, as the
        // voice's guard expects of a broken input.
        vec::fill (data, std::numeric_limits<float>::quiet_NaN(), numSamples);
    }
}

void SaturationEffect::runBassShelf (float* data, int numSamples, const float* gains) noexcept
{
    if (gains != nullptr)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            bass_shelf.setGain (gains[n]);
            data[n] = bass_shelf.processSample (0, data[n]);
        }
        shelf_gain = gains[numSamples - 1];
        return;
    }

    const auto gain = bass_smoother.getCurrentValue();
    if (gain == 1.0f)
    {
        // A unity shelf passes the signal as it is: it rests, and starts from cleared state when
        // a boost returns (its gain then glides up from 1, so the fresh start is inaudible).
        bass_shelf.reset();
        return;
    }

    // The coefficients cost a tangent and two roots: only when the gain has moved.
    if (gain != shelf_gain)
    {
        bass_shelf.setGain (gain);
        shelf_gain = gain;
    }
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

bool SaturationEffect::DCBlocker::process (float* data, int numSamples, float quiet) noexcept
{
    // The state in a local: the output stores could otherwise alias it.
    auto state = s;
    auto allQuiet = true;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = data[n];
        const auto high = (x - state) * G;
        const auto low = x - high;
        state = 2.0f * low - state;
        data[n] = high;
        allQuiet &= std::abs (high) < quiet;
    }
    s = state;
    return allQuiet;
}
} // namespace vamba::dsp
