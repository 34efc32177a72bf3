#include "dsp/effects/send_reverb.h"

#include "dsp/kit/maths/fast_db.h"
#include "platform/float_equality.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <tuple>
#include <utility>

namespace vamba::dsp
{
namespace
{
    constexpr double rampSeconds = 0.05;
    /** Below this output peak, with no input and after the minimum awake time, the tail is over. */
    constexpr float silencePeak = 0.00001f;
    constexpr double minAwakeSeconds = 0.35;
    /** At or below this return level the reverb is silent. */
    constexpr float levelFloorDb = -60.0f;

    template <typename Smoothed>
    void set_target (Smoothed& value, float target, bool force) noexcept
    {
        if (force)
            value.setCurrentAndTargetValue (target);
        else if (! vamba::floats_equal (target, value.getTargetValue()))
            value.setTargetValue (target); // a ramp of 0 steps jumps
    }

    /** The output mix gains (a, b) for width w: sqrt (0.5 +- 0.5 w). A linear glide may end a hair
        past its target, and at full width that would be the root of a negative number: w is
        held to -1..1 first. */
    std::pair<float, float> width_gains (float w) noexcept
    {
        const auto clamped = std::clamp (w, -1.0f, 1.0f);
        return { std::sqrt (0.5f + 0.5f * clamped), std::sqrt (0.5f - 0.5f * clamped) };
    }

    float max_magnitude (const chowdsp::BufferView<float>& bus) noexcept
    {
        float peak = 0.0f;
        for (int ch = 0; ch < bus.getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (bus.getReadPointer (ch), bus.getNumSamples());
            peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
        }
        return peak;
    }
} // namespace

std::uint32_t ReverbSend::system_random_seed()
{
    try
    {
        std::random_device device { "/dev/urandom" };
        return device();
    }
    catch (...)
    {
        // No random device: the clock still differs from one preparation to the next.
        return (std::uint32_t) std::chrono::steady_clock::now().time_since_epoch().count();
    }
}

void ReverbSend::SineLFO::prepare (float fs) noexcept
{
    sample_rate = fs;
    e = 2.0f * std::sin (std::numbers::pi_v<float> * frequency / fs);
    reset();
}

ReverbSend::ReverbSend (ReverbParams& reverbParams) : params (reverbParams)
{
    size_ms.setCurrentAndTargetValue (1.0f);
    decay_low_ms.setCurrentAndTargetValue (1.0f);
    decay_high_ms.setCurrentAndTargetValue (1.0f);
    mod_depth.setCurrentAndTargetValue (0.0f);
    width.setCurrentAndTargetValue (0.0f);

    level_smoother.setRampLength (rampSeconds);
    level_smoother.setParameterHandle (params.level.get());
    level_smoother.mappingFunction = [] (float db) { return fast_db_to_gain (db, levelFloorDb); };

    lfo_1.frequency = 2.0f;
    lfo_2.frequency = 0.95f;
}

ReverbSend::~ReverbSend() = default;

void ReverbSend::setParameters (bool force) noexcept
{
    const auto decay = params.decay->getCurrentValue();
    const auto sizeFactor = 0.065f * std::pow (0.04f + 0.96f * params.size->getCurrentValue(), 1.25f);

    // The base size follows the decay only a little (about 100 to 126 ms), so long decays come
    // from the feedback gains rather than from ever longer lines.
    set_target (size_ms, 100.0f + 0.1f * sizeFactor * std::clamp (decay, 1500.0f, 4000.0f), force);
    set_target (decay_low_ms, decay, force);
    set_target (decay_high_ms, decay * (0.1f + 0.9f * (1.0f - params.damp_amount->getCurrentValue())), force);
    set_target (mod_depth, 0.25f + 1.25f * params.mod_amount->getCurrentValue(), force);
    set_target (width, params.damp_width->getCurrentValue(), force);

    if (force)
        level_smoother.reset();
}

void ReverbSend::reset()
{
    lfo_1.reset();
    lfo_2.reset();
    fdn.decay_states.fill (0.0f);
    for (auto& line : lines)
        line.fill (0.0f);
    setParameters (true);
}

void ReverbSend::draw_delay_multipliers() noexcept
{
    for (int k = 0; k < numLines; ++k)
    {
        std::mt19937 generator { seed_source() };
        const auto low = (double) generator();
        const auto high = (double) generator();
        // Two 32-bit draws make a double in [0, 1); the sum can round up to 2^64, so hold it below 1.
        const auto unit = std::min ((low + high * 4294967296.0) * 0x1p-64, std::nextafter (1.0, 0.0));

        // Line k owns the slice [(k + 1) / 13, (k + 2) / 13): the lines never share a length,
        // and line 0 is always the shortest.
        const auto sliceStart = (float) (k + 1) / 13.0f;
        const auto sliceEnd = (float) (k + 2) / 13.0f;
        const auto multiplier = (float) (((double) k + 1.0 + unit) / 13.0);
        fdn.delay_multipliers[(size_t) k] = std::clamp (multiplier, sliceStart, std::nextafter (sliceEnd, 0.0f));
    }
}

void ReverbSend::prepareSendEffect (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    samples_per_ms = (float) (sampleRate / 1000.0);

    for (auto& line : lines)
        line.fill (0.0f);
    line_write_position = 0;
    draw_delay_multipliers();

    fdn.sample_rate = sample_rate;
    predelay.clear();

    // juce::SmoothedValue::reset sets the ramp to floor (0.05 fs) steps and jumps to the target.
    size_ms.reset (sampleRate, rampSeconds);
    decay_low_ms.reset (sampleRate, rampSeconds);
    decay_high_ms.reset (sampleRate, rampSeconds);
    mod_depth.reset (sampleRate, rampSeconds);
    width.reset (sampleRate, rampSeconds);

    level_smoother.prepare (sampleRate, maxBlockSize);
    // Start from the knobs, not from the placeholders of construction: a block with input right
    // after preparation would otherwise glide from a 1 ms network and zero width.
    setParameters (true);

    lfo_1.prepare (sample_rate);
    lfo_2.prepare (sample_rate);

    last_peak = 0.0f;
    active_samples = (int) std::trunc (100.0 * sampleRate);
    active = false; // nothing has been sent yet
    idle_knob_changes.forget(); // the first idle block takes the knobs
}

float ReverbSend::predelay_samples (double tempoBpm) const noexcept
{
    // A host may report no tempo, zero, a negative or a broken value; the pre-delay then keeps
    // time as at the usual default tempo instead of dividing by it.
    const auto tempo = std::isfinite (tempoBpm) && tempoBpm > 0.0 ? tempoBpm : fallbackTempoBpm;

    double seconds;
    if (params.predelay_sync->get())
    {
        const auto index = std::min (ReverbParams::predelay_rhythm_index (params.predelay_rhythm->getCurrentValue()),
                                     ReverbParams::predelay_rhythms.size() - 1);
        seconds = ReverbParams::predelay_rhythms[index].beats * 60.0 / tempo;
    }
    else
    {
        seconds = (double) params.predelay->getCurrentValue() * 0.001;
    }

    // Slow tempos ask for more than the line holds (1/8 D at 30 BPM is 1.5 s): keep the whole
    // interpolation window inside it.
    return (float) std::clamp (seconds * (double) sample_rate,
                               (double) ReverbPreDelay::minDelaySamples,
                               (double) ReverbPreDelay::maxDelaySamples);
}

void ReverbSend::update_chunk (int numSamples, float crossoverHz) noexcept
{
    mod_depth.skip (numSamples);
    const auto depth = mod_depth.getCurrentValue();
    const float modulation[2] { 1.0f + 0.1f * depth * lfo_1.last_output, 1.0f + 0.1f * depth * lfo_2.last_output };

    size_ms.skip (numSamples);
    const auto baseLength = size_ms.getCurrentValue() * samples_per_ms;
    for (int k = 0; k < numLines; ++k)
    {
        auto length = fdn.delay_multipliers[(size_t) k] * baseLength;
        if (k < 2)
            length *= modulation[k];
        line_lengths[(size_t) k] = length;
        read_positions[(size_t) k] = std::fmod (std::max (length, 1.0f) + (float) line_write_position, (float) lineSize);
    }

    decay_low_ms.skip (numSamples);
    decay_high_ms.skip (numSamples);
    const auto lowMs = decay_low_ms.getCurrentValue();
    const auto highMs = decay_high_ms.getCurrentValue();
    for (int k = 0; k < numLines; ++k)
    {
        // Each line loses 60 dB per decay time, however long it is.
        const auto lengthMs = line_lengths[(size_t) k] / samples_per_ms;
        const auto gainLow = std::pow (0.001f, lengthMs / lowMs);
        const auto gainHigh = std::pow (0.001f, lengthMs / highMs);
        fdn.decay_filters[(size_t) k] = chowdsp::FirstOrderShelf::calcCoefs (gainLow, gainHigh, crossoverHz, sample_rate);
    }
}

void ReverbSend::process_network (float* left, float* right, int numSamples) noexcept
{
    const auto crossoverHz = params.trans_freq->getCurrentValue();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        update_chunk (n, crossoverHz);

        auto [a, b] = width_gains (width.getCurrentValue());

        for (int i = start; i < start + n; ++i)
        {
            lfo_1.next();
            lfo_2.next();

            std::array<float, numLines> mixed;
            float sum = 0.0f;
            for (int k = 0; k < numLines; ++k)
            {
                // A position just below 0 wraps to lineSize - 1 + a fraction that the float may
                // round up to lineSize itself: the mask keeps that read inside the line.
                auto& position = read_positions[(size_t) k];
                mixed[(size_t) k] = lines[(size_t) k][(size_t) position & (size_t) (lineSize - 1)];
                sum += mixed[(size_t) k];
                position -= 1.0f;
                if (position < 0.0f)
                    position += (float) lineSize;
            }

            const auto inLeft = left[i];
            const auto inRight = right[i];
            for (int k = 0; k < numLines; ++k)
            {
                auto& m = mixed[(size_t) k];
                m -= sum * (1.0f / 6.0f);
                const auto feedback = fdn.process_decay (k, m);
                lines[(size_t) k][(size_t) line_write_position] = feedback + ((k & 1) == 0 ? inLeft : inRight);
            }
            line_write_position = line_write_position == 0 ? lineSize - 1 : line_write_position - 1;

            if (width.isSmoothing())
                std::tie (a, b) = width_gains (width.getNextValue());

            float outLeft = 0.0f, outRight = 0.0f;
            for (int j = 0; j < numLines / 2; ++j)
            {
                const auto even = mixed[(size_t) (2 * j)];
                const auto odd = mixed[(size_t) (2 * j + 1)];
                outLeft += b * even + a * odd;
                outRight += a * even + b * odd;
            }
            left[i] = outLeft;
            right[i] = outRight; // a mono bus keeps the right sum
        }
    }
}

void ReverbSend::processSendEffect (const chowdsp::BufferView<float>& bus, double tempoBpm)
{
    has_output = false;
    if (bus.getNumChannels() == 0)
        return;

    const auto numSamples = bus.getNumSamples();
    auto* left = bus.getWritePointer (0);
    auto* right = bus.getNumChannels() > 1 ? bus.getWritePointer (1) : left;

    if (last_peak < silencePeak && active_samples > (int) std::trunc (minAwakeSeconds * sample_rate) && ! has_input)
    {
        // Nothing sent and the tail has died: the bus keeps the silence the rack cleared, and the
        // smoothed values sit at the knobs (taken again only when a knob may have moved).
        const auto moved = idle_knob_changes.moved();
        if (active || moved)
            setParameters (true);
        active = false;
        return;
    }
    if (! active)
        active_samples = 0; // waking up: stay awake for at least the minimum time

    setParameters (false);

    predelay.process (left, right, numSamples, predelay_samples (tempoBpm));
    process_network (left, right, numSamples);

    last_peak = max_magnitude (bus);

    level_smoother.process (numSamples);
    for (int ch = 0; ch < bus.getNumChannels(); ++ch)
        vec::apply_gain (bus.getWritePointer (ch), bus.getReadPointer (ch), level_smoother.getRamp(), level_smoother.getCurrentValue(), numSamples);

    // Saturate rather than overflow when the reverb stays awake for hours.
    active_samples = numSamples > INT_MAX - active_samples ? INT_MAX : active_samples + numSamples;
    active = true;
    has_output = true;
}
} // namespace vamba::dsp
