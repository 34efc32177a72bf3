#include "dsp/mix/output_stage.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/maths/simd4.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    template <size_t... Is>
    std::array<OutputBusChain, sizeof...(Is)> make_output_chains (OutputStage::ConstructionArena& arena,
                                                                  MixerParams::MasterEffectsParams& master,
                                                                  std::index_sequence<Is...>)
    {
        // Every further output limits and clips by the main output's knobs.
        return { ((void) Is, OutputBusChain { arena, master.shared_limiter, master.shared_clipper })... };
    }

    /** Multiplies every channel by the smoother's block: sample by sample while it glides,
        otherwise by its settled value. */
    void apply_gain (const chowdsp::BufferView<float>& block, const chowdsp::SmoothedBufferValue<float>& smoother, int numSamples) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            if (smoother.isSmoothing())
                juce::FloatVectorOperations::multiply (block.getWritePointer (ch), smoother.getSmoothedBuffer(), numSamples);
            else
                juce::FloatVectorOperations::multiply (block.getWritePointer (ch), smoother.getCurrentValue(), numSamples);
        }
    }
} // namespace

OutputBusLayout OutputBusLayout::of (const juce::AudioProcessor& processor) noexcept
{
    OutputBusLayout layout;
    layout.bus_count = std::clamp (processor.getBusCount (false), 0, num_output_buses);
    int next = 0;
    for (int b = 0; b < layout.bus_count; ++b)
    {
        const auto* bus = processor.getBus (false, b);
        // A disabled bus has no channels; the channel count is the cheaper question.
        auto count = bus != nullptr ? bus->getNumberOfChannels() : 0;
        if (count > 0 && ! bus->isEnabled())
            count = 0;
        layout.first_channel[(size_t) b] = next;
        layout.num_channels[(size_t) b] = count;
        next += count;
    }
    return layout;
}

chowdsp::BufferView<float> OutputBusLayout::channels (juce::AudioBuffer<float>& buffer, int bus) const noexcept
{
    if (bus < 0 || bus >= bus_count)
        return {};

    const auto first = first_channel[(size_t) bus];
    // A host may hand over fewer channels than the layout promises: use those that exist.
    const auto count = std::clamp (buffer.getNumChannels() - first, 0, std::min (num_channels[(size_t) bus], 2));
    if (count == 0)
        return {};
    return { buffer.getArrayOfWritePointers() + first, count, buffer.getNumSamples() };
}

float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept
{
    if (bypass || masterDb <= floorDb)
        return 0.0f;
    return fast_db_to_gain (masterDb);
}

bool channel_is_broken (const float* data, int numSamples) noexcept
{
    constexpr float limit = 100.0f;
    // Written so a NaN fails the test too: every comparison with NaN is false. Four lanes at a
    // time, looking at the verdict once per sixteen samples.
    int n = 0;
    for (; n + 16 <= numSamples; n += 16)
    {
        auto bad = ! (xsimd::abs (float4::load_unaligned (data + n)) < float4 (limit));
#pragma GCC unroll 3
        for (int i = 4; i < 16; i += 4)
            bad = bad || ! (xsimd::abs (float4::load_unaligned (data + n + i)) < float4 (limit));
        if (xsimd::any (bad))
            return true;
    }
    for (; n < numSamples; ++n)
        if (! (std::abs (data[n]) < limit))
            return true;
    return false;
}

bool outputs_are_broken (const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (channel_is_broken (buffer.getReadPointer (ch), buffer.getNumSamples()))
            return true;
    return false;
}

bool is_silent (const chowdsp::BufferView<float>& block) noexcept
{
    // Zero of either sign is the only float whose bits, less the sign, are all clear; a NaN or an
    // infinity has exponent bits set, so it never passes for silence. The bits of sixty-four
    // samples are gathered with one OR per four before they are looked at.
    constexpr std::int32_t magnitudeBits = 0x7fffffff;
    const auto numSamples = block.getNumSamples();
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* data = block.getReadPointer (ch);
        const auto* words = reinterpret_cast<const std::int32_t*> (data);
        int n = 0;
        for (; n + 64 <= numSamples; n += 64)
        {
            auto bits = int4::load_unaligned (words + n);
#pragma GCC unroll 15
            for (int i = 4; i < 64; i += 4)
                bits |= int4::load_unaligned (words + n + i);
            if (xsimd::any ((bits & int4 (magnitudeBits)) != int4 (0)))
                return false;
        }
        for (; n < numSamples; ++n)
            if ((std::bit_cast<std::int32_t> (data[n]) & magnitudeBits) != 0)
                return false;
    }
    return true;
}

//==============================================================================
void OutputMeter::prepare (double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    attack = std::exp (-1.0f / (0.001f * fs));
    release = std::exp (-1.0f / (20.0f * 0.001f * fs));
    one_minus_attack = 1.0f - attack;
    one_minus_release = 1.0f - release;
    envelopes = {};
    level_db.store (unprepared_db, std::memory_order_release);
}

void OutputMeter::process (const chowdsp::BufferView<float>& main, bool editorOpen) noexcept
{
    if (! editorOpen)
    {
        // Nobody looks: skip the work and forget the envelopes, so an editor opens on a clean meter.
        envelopes = {};
        level_db.store (floor_db, std::memory_order_release);
        return;
    }

    // The block's level is its loudest envelope value, so the envelopes need no buffer of their own.
    const auto numSamples = main.getNumSamples();
    float peak = 0.0f;
    for (int ch = 0; ch < std::min (main.getNumChannels(), 2); ++ch)
    {
        const auto* in = main.getReadPointer (ch);
        auto env = envelopes[(size_t) ch];
        for (int n = 0; n < numSamples; ++n)
        {
            const auto x = std::abs (in[n]);
            env += (x > env ? one_minus_attack : one_minus_release) * (x - env);
            peak = std::max (peak, env);
        }
        envelopes[(size_t) ch] = env;
    }

    const auto p = std::min (peak, 1.0f);
    const auto level = p > 0.0f ? std::max (fast_gain_to_db (p), floor_db) : floor_db;
    level_db.store (level, std::memory_order_release);
}

//==============================================================================
OutputStage::OutputStage (ConstructionArena& arena, MixerParams& mixerParams)
    : params (mixerParams),
      master_chain (arena, mixerParams.master_effects.filter, mixerParams.master_effects.limiter, mixerParams.master_effects.clipper),
      output_chains (make_output_chains (arena, mixerParams.master_effects, std::make_index_sequence<num_further_outputs> {}))
{
    master_level_smoother.setRampLength (master_level_ramp_seconds);
    master_level_smoother.setParameterHandle (params.master_gain.get());
    master_level_smoother.mappingFunction = [this] (float x)
    { return master_level_gain (x, params.bypass->get(), params.master_gain->negative_infinity_db); };
    master_level_smoother.reset();
}

size_t OutputStage::prepare (double sampleRate, int maxBlockSize)
{
    master_level_smoother.prepare (sampleRate, maxBlockSize, false);

    auto largestNeed = master_chain.prepareToPlay (sampleRate, maxBlockSize);
    for (auto& chain : output_chains)
        largestNeed = std::max (largestNeed, chain.prepareToPlay (sampleRate, maxBlockSize));

    meter.prepare (sampleRate);
    master_resting = false;
    output_chain_resting = {};
    return largestNeed;
}

bool OutputStage::process (juce::AudioBuffer<float>& buffer,
                           const OutputBusLayout& layout,
                           const std::array<uint32_t, num_output_buses>& voiceCounts,
                           bool editorOpen,
                           ScratchArena scratch) noexcept
{
    const auto frame = scratch.create_frame();
    const auto numSamples = buffer.getNumSamples();
    const auto main = layout.channels (buffer, 0);

    const auto mainSilent = main.getNumChannels() > 0 && process_master (main, scratch);

    for (int b = 1; b < layout.bus_count; ++b)
        process_output_chain (b, layout.channels (buffer, b), voiceCounts[(size_t) b] > 0, scratch);

    apply_master_level (main, numSamples, mainSilent, scratch);
    meter.process (main, editorOpen);
    return mainSilent;
}

bool OutputStage::process_master (const chowdsp::BufferView<float>& main, ScratchArena scratch) noexcept
{
    const auto numSamples = main.getNumSamples();
    auto& filter = master_chain.get_effect<0>();
    auto& limiter = master_chain.get_effect<1>();
    auto& clipper = master_chain.get_effect<2>();

    const auto silentIn = is_silent (main);
    if (silentIn && master_resting)
    {
        // A cleared chain turns silence into silence; only the level glides have to move on.
        limiter.skip_silence (numSamples);
        clipper.skip_silence (numSamples);
        return true;
    }

    if (master_resting)
    {
        // Waking up: the filter's knobs may have moved while it rested. It starts cleared at
        // their positions, as a voice's filter does after silence.
        filter.reset();
        master_resting = false;
    }

    master_chain.processBlock (main, scratch);

    if (silentIn && limiter.is_at_rest())
    {
        bool quiet = true;
        for (int ch = 0; ch < main.getNumChannels(); ++ch)
            quiet = quiet && vec::max_magnitude (main.getReadPointer (ch), numSamples) <= rest_peak;

        if (quiet)
        {
            // The tails have died away far below hearing: clear what is left of them once, so
            // the chain rests on exact silence.
            master_chain.reset();
            main.clear();
            master_resting = true;
        }
    }
    return false;
}

void OutputStage::process_output_chain (int bus, const chowdsp::BufferView<float>& channels, bool hasVoice, ScratchArena scratch) noexcept
{
    auto& chain = output_chains[(size_t) bus - 1];
    auto& resting = output_chain_resting[(size_t) bus - 1];
    if (! hasVoice)
    {
        // Cleared once when the bus loses its voices; it stays cleared while nothing plays there.
        if (! resting)
            chain.reset();
        resting = true;
        return;
    }

    if (resting)
    {
        // A bus that comes back starts clean, with the clipper at its knobs' current positions.
        chain.reset();
        resting = false;
    }
    if (channels.getNumChannels() > 0)
        chain.processBlock (channels, scratch);
}

void OutputStage::apply_master_level (const chowdsp::BufferView<float>& main, int numSamples, bool mainSilent, ScratchArena scratch) noexcept
{
    if (mainSilent)
    {
        // Any gain keeps silence silent; the fade still moves on.
        master_level_smoother.process (numSamples, nullptr);
        return;
    }

    const auto frame = scratch.create_frame();
    auto* gains = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    master_level_smoother.process (numSamples, gains);
    // Without room for the ramp the smoother still moves; the block then takes its settled end.
    if (gains == nullptr && main.getNumChannels() > 0)
    {
        for (int ch = 0; ch < main.getNumChannels(); ++ch)
            juce::FloatVectorOperations::multiply (main.getWritePointer (ch), master_level_smoother.getCurrentValue(), numSamples);
        return;
    }
    apply_gain (main, master_level_smoother, numSamples);
}

void OutputStage::reset_chains() noexcept
{
    master_chain.reset();
    master_resting = false;
    for (auto& chain : output_chains)
        chain.reset();
}
} // namespace vamba::dsp
